// One Allegro window per test process with the generated interface
// datafiles loaded and the dialogs placed, as start-up leaves them; the size
// comes from TESSERA_TEST_SCREEN ("1024x768"), 800 x 600 by default.
#ifndef TESTS_UI_SCREEN_DIALOG_SCREEN_H
#define TESTS_UI_SCREEN_DIALOG_SCREEN_H

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

namespace dialog_screen {

extern const char TITLE[];

struct EARLY_COLOURS {
    int white, yellow, blue, black;   // the slots before init_screen_update
};

// Opens the window and sets everything up once; later calls do nothing.
void open();
const EARLY_COLOURS &early_colours();

// Runs a shell command in the background after delay seconds, with the
// window's id in $WIN: xdotool scripts while a modal dialog runs.
void script(double delay, const std::string &xdotool_args);
// Allegro's key buffer, for input without the X server.
void press(int scancode, int ascii = 0);

// Ends the process if a modal dialog does not return in time.
class WATCHDOG {
public:
    explicit WATCHDOG(unsigned seconds);
    ~WATCHDOG();
    WATCHDOG(const WATCHDOG &) = delete;
    WATCHDOG &operator=(const WATCHDOG &) = delete;
};

int count_colour(BITMAP *bmp, int x, int y, int w, int h, int colour);

} // namespace dialog_screen

#endif
