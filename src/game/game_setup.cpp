/*
 * Sets up the screen side of a new game around the shared set-up. begin_game readies the screen,
 * blender, palettes, list pool and music, then runs start_new_game. It then lays out the view from
 * the label font's height and shows a blank frame with the mouse.
 */
#include "game/game_setup.h"

#include <allegro.h>

#include <string>

#include "base/int_list.h"
#include "audio/music.h"
#include "display/dirty_rects.h"
#include "display/screen.h"
#include "display/screen_utils.h"
#include "game/game_start.h"
#include "game/game_view.h"
#include "game/session.h"
#include "rules/players.h"
#include "ui/gui_data.h"
#include "ui/option_dialogs.h"

void set_up_game_view(int label_font_h)
{
    view_scroll_x = START_SCROLL_X;
    view_scroll_y = START_SCROLL_Y;
    // Far from every tile: no cursor frame shows until the mouse is over
    // the board view, which the cursor then follows.
    cursor_x = START_SCROLL_X;
    cursor_y = START_SCROLL_Y;
    cursor_follows_mouse = 1;
    board_pressed = 0;
    end_turn_button = {view_w + 16, view_h - 24, 64, label_font_h + 2};
    rotate_left_button = {view_w + 21, view_h - 54};
    rotate_right_button = {view_w + 53, view_h - 54};
    pawn_selector = {view_w + 1, 24};
    // Supplies never grow past what they start with.
    counts_above_selector = 0;
    // Set when any pawn kind starts above nine, that is, with a two-digit count.
    for (int kind = 0; kind < PAWN_KINDS; kind++)
        counts_above_selector |= get_player_supply(seats[local_player].player, kind) > 9;
    // The old game's buffer is freed so that the new one matches the current view size.
    if (board_view_bitmap)
        destroy_bitmap(board_view_bitmap);
    board_view_bitmap = create_bitmap(view_w, view_h);
    board_dirty = -1;
}

void show_blank_frame()
{
    begin_screen_update();
    clear_bitmap(get_draw_bitmap());
    mark_dirty(0, 0, SCREEN_W, SCREEN_H);
    update_screen();
}

void begin_game()
{
    std::string theme = game_theme();
    clear_bitmap(screen);
    set_trans_blender(0, 128, 0, 128);
    shift_palette_hue(get_font_palette(), glow_palette, 45.0f);
    init_score_palette();
    list_pool_init();
    set_playlist(game_playlist);
    start_new_game(theme.c_str());
    // This runs after start_new_game because the view reads the local seat's player and its
    // supplies, which the game set-up fills in.
    set_up_game_view(text_height(get_label_font()));
    show_blank_frame();
    show_mouse(get_active_page());
}
