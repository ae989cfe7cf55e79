// One Allegro window per test process with the generated interface
// datafiles loaded and the dialogs placed, as start-up leaves them; the size
// comes from TESSERA_TEST_SCREEN ("1024x768"), 800 x 600 by default.
#ifndef TESTS_UI_SCREEN_DIALOG_SCREEN_H
#define TESTS_UI_SCREEN_DIALOG_SCREEN_H

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "ui/watchdog.h"

namespace dialog_screen {

extern const char TITLE[];

struct EARLY_COLOURS {
    int white, yellow, blue, black;   // the slots before init_screen_update
};

// Opens the window and sets everything up once; later calls do nothing.
void open();
const EARLY_COLOURS &early_colours();

// Runs xdotool in the background, with the window's id in $WIN, once the
// pixel (x, y) of the window no longer shows the background colour (r, g, b):
// input for a modal dialog that has been drawn.
void script_when_shown(int x, int y, int r, int g, int b, const std::string &xdotool_args);
// Allegro's key buffer, for input without the X server.
void press(int scancode, int ascii = 0);

int count_colour(BITMAP *bmp, int x, int y, int w, int h, int colour);

} // namespace dialog_screen

#endif
