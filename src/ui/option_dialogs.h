// The options menu and its dialogs: display options (written for the next
// start), sound options (live volume sliders, the digital MIDI driver) and
// the theme file selector (used from the next game on).
#ifndef UI_OPTION_DIALOGS_H
#define UI_OPTION_DIALOGS_H

#include <string>

// Runs until Return or Escape; Allegro's font is the same afterwards.
void options_menu();
void display_options_dialog();
void sound_options_dialog();
void select_theme_dialog();
// The theme chooser's check: a file that loads as a theme is stored and
// played from the next game on (0); any other is refused with a message,
// keeping the stored one (-1).
int choose_theme(const char *path);
// At start-up, before any session: the stored theme is played when it
// loads; otherwise the default is, with a message, and the stored choice
// is kept for the player to mend.
void check_stored_theme();
// The theme a game loads; a game start never waits on the player, since
// network peers start in step.
std::string game_theme();
// 1 when the confirm dialog closed with Yes, else 0.
int confirm_dialog();
// 1 Options, 2 New Game, 3 Load Game, 4 Resume, 5 Quit, -1 Escape.
int game_menu_dialog();

#endif
