/*
 * Sets up one Allegro window per test process and gives the screen tests small helpers. open runs
 * once: it brings up Allegro and the settings, a windowed 32-bit mode sized from the environment,
 * input, the game directory, the interface data and the dialogs, in that order. It keeps the
 * colour slots as they were before init_screen_update. script_when_shown polls the X display from
 * a background shell; press and count_colour work on Allegro's key buffer and bitmaps.
 */
#include "dialog_screen.h"

#include "base/paths.h"
#include "base/settings.h"
#include "display/colours.h"
#include "display/screen.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/input_latch.h"

#include <cstdio>
#include <cstdlib>

namespace dialog_screen {

const char TITLE[] = "Tesseravale dialog test";

namespace {

EARLY_COLOURS early;
// Set before any step of open, so an assertion that fails part way through still leaves later
// calls doing nothing.
bool opened = false;

void screen_size(int *w, int *h)
{
    *w = 800;
    *h = 600;
    // Only fields that sscanf matches are overwritten: "1024" alone gives 1024 by 600.
    if (const char *s = std::getenv("TESSERA_TEST_SCREEN"))
        std::sscanf(s, "%dx%d", w, h);
}

} // namespace

void open()
{
    if (opened)
        return;
    opened = true;
    ASSERT_EQ(allegro_init(), 0);
    reset_settings();
    int w, h;
    screen_size(&w, &h);
    set_color_depth(32);
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0), 0) << allegro_error;
    ASSERT_TRUE(install_game_input());
    set_window_title(TITLE);
    std::string game = std::string(TESSERA_GAME_DIR) + "/";
    set_game_dir(game.c_str());
    load_gui_data();
    // Taken before init_screen_update, which can set the slots again; the placement tests compare
    // dialog rows against these values.
    early = EARLY_COLOURS{col_white, col_yellow, col_blue, col_black};
    init_dialogs();
    init_screen_update();
}

const EARLY_COLOURS &early_colours()
{
    return early;
}

void script_when_shown(int x, int y, int r, int g, int b, const std::string &xdotool_args)
{
    char background[8], crop[64];
    std::snprintf(background, sizeof background, "%02X%02X%02X", r, g, b);
    std::snprintf(crop, sizeof crop, "1x1+%d+%d", x, y);
    std::string pixel = std::string("import -window root -crop ") + crop +
                        " -depth 8 txt:- | grep -o '#[0-9A-F]\\{6\\}'";
    // The loop polls every 0.1 s while the pixel shows the background, for at most HANG_SECONDS *
    // 10 tries. xdotool runs either way, and the trailing & makes system return at once.
    std::string cmd = std::string("(i=0; while [ \"$(") + pixel + ")\" = '#" + background +
                      "' ] && [ $i -lt " + std::to_string(HANG_SECONDS * 10) +
                      " ]; do sleep 0.1; i=$((i + 1)); done; " +
                      "WIN=$(xdotool search --onlyvisible --name '" + TITLE +
                      "' | head -n 1); xdotool " + xdotool_args + ") >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

void press(int scancode, int ascii)
{
    // A key buffer entry holds the scancode in the high byte and the ASCII code in the low byte.
    simulate_keypress(scancode << 8 | ascii);
}

int count_colour(BITMAP *bmp, int x, int y, int w, int h, int colour)
{
    int n = 0;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            n += getpixel(bmp, i, j) == colour;
    return n;
}

} // namespace dialog_screen
