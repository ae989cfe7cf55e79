// Start-up and shutdown of the program: Allegro, the settings file, the game
// directory, the command line, sound, the graphics mode, input, the data
// files and the timers, then the menu loop; afterwards everything is shut
// down in a fixed order.
#ifndef APP_STARTUP_H
#define APP_STARTUP_H

enum { START_DIR_SIZE = 1024 };

extern const char help_text[];   // the option list, one option a line

// Runs on Allegro's window thread, and for a signal that ends the run: only
// sets quit_requested and counts the press.
void close_button_callback();
// Writes text to standard output and flushes it; -1.
int print_message(const char *text);

// Applies the words after the program name in order, later ones overriding
// earlier ones. 0, or -1 at the first word that is no option (or "-w"/"-h"
// without a value), with nothing after it applied.
int apply_command_line(int argc, char **argv);
// The same answer as apply_command_line, applying nothing.
int check_command_line(int argc, char **argv);
// Shrinks the wanted size to the desktop less 96 pixels where the desktop
// is not larger.
void fit_to_desktop(int desktop_w, int desktop_h);

// The whole run: start-up, menu loop, shutdown. The exit status.
int run_program(int argc, char **argv);

#endif
