/*
 * Starts Allegro and opens a game window in a fixed order: reset settings, size and directory,
 * video mode, input, then title; use_update_method later picks the screen's update method and
 * builds its pages.
 */
#include "game/screen/game_window.h"

#include <allegro.h>

#include "base/paths.h"
#include "base/settings.h"
#include "display/screen.h"
#include "display/video_mode.h"
#include "ui/input_latch.h"

const std::vector<int> window_update_methods = {UPDATE_DOUBLE_BUFFER, UPDATE_IMMEDIATE,
                                                UPDATE_DIRTY_RECTANGLES};

bool open_game_window(const char *title, const char *game_dir, int width, int height)
{
    if (allegro_init() != 0)
        return false;
    reset_settings();
    set_video_size(width, height);
    set_game_dir(game_dir);
    // A failed mode returns false without shutting Allegro down.
    if (set_video_mode() != 0)
        return false;
    install_game_input();
    set_window_title(title);
    return true;
}

void use_update_method(int method)
{
    set_update_method(method);
    init_screen_update();
}
