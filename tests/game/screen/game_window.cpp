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
    install_timer();
    install_keyboard();
    install_mouse();
    install_input_latch();
    reset_settings();
    set_video_size(width, height);
    set_game_dir(game_dir);
    if (set_video_mode() != 0)
        return false;
    // As the game does: with Allegro's own pointer, X pointer moves that come
    // soon after Allegro warps the pointer itself are dropped, and a click
    // then lands where the pointer was before.
    enable_hardware_cursor();
    set_window_title(title);
    return true;
}

void use_update_method(int method)
{
    set_update_method(method);
    init_screen_update();
}
