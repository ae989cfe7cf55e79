#include "game/game_loop.h"

#include <allegro.h>

#include "base/int_list.h"
#include "display/theme.h"
#include "game/game_input.h"
#include "game/game_screen.h"
#include "game/game_setup.h"
#include "game/game_tick.h"
#include "base/game_timer.h"
#include "game/game_view.h"
#include "game/session.h"
#include "rules/deck.h"
#include "rules/players.h"
#include "rules/tileset.h"
#include "ui/input_latch.h"

namespace {

// Ticks that fall due during the catch-up run in the same batch; a tick
// that ends the loop leaves the rest unrun.
void catch_up()
{
    while (pending_ticks.load() != 0) {
        game_tick();
        if (game_loop_ended)
            return;
        pending_ticks.fetch_sub(1);
    }
}

}  // namespace

void game_frame_hook() {}

void game_idle_hook() {}

int run_game_frame()
{
    game_frame_hook();
    if (redraw_requested) {
        draw_game_screen();
        redraw_requested = 0;
    } else {
        game_idle_hook();
    }
    // Nothing to do before the next tick: input is read after the ticks.
    if (pending_ticks.load() == 0)
        wait_for_tick();
    int was_over = show_final_scores;
    catch_up();
    // The final table takes only the presses made while it shows.
    if (show_final_scores && !was_over)
        begin_screen_input();
    if (game_loop_ended)
        return 0;
    game_input();
    return game_loop_ended ? 0 : -1;
}

void run_game()
{
    game_loop_ended = 0;
    redraw_requested = -1;
    begin_game();
    // Presses made in the lobby or while the theme loaded are not the game's.
    begin_screen_input();
    reset_game_ticks();
    while (run_game_frame()) {
    }
    cleanup_game();
}

void cleanup_game()
{
    show_mouse(nullptr);
    show_blank_frame();
    unload_theme();
    free_tile_lines();
    free_board();
    free_players();
    if (board_view_bitmap)
        destroy_bitmap(board_view_bitmap);
    board_view_bitmap = nullptr;
    board_dirty = 0;
    list_pool_free();
    // Keys typed in the game must not reach the lobby.
    while (keypressed())
        readkey();
}
