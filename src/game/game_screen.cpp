/*
 * Draws one full frame of the game screen into the draw bitmap: the board view, the side panel,
 * the final score table when shown, the chat box and the input line. Board tiles are rendered into
 * board_view_bitmap only when board_dirty is set. Each frame copies that bitmap and lays the
 * last-tile frame, pawn spots, cursor and pawn preview over it. draw_game_screen fixes the drawing
 * order, so later pieces cover earlier ones, and each region drawn is reported through mark_dirty.
 */
#include "game/game_screen.h"

#include <allegro.h>

#include "base/geometry.h"
#include "display/board_view.h"
#include "display/colours.h"
#include "display/dirty_rects.h"
#include "display/screen.h"
#include "display/theme.h"
#include "game/game_view.h"
#include "game/score_table.h"
#include "game/session.h"
#include "rules/deck.h"
#include "rules/pawns.h"
#include "rules/players.h"
#include "ui/gui_data.h"

namespace {

constexpr int SLOT = 24;   // pawn selector and goods slots
// The tile well is three boxes stacked upwards, 50 pixels apart.
constexpr int WELL_BOXES = 3, WELL_STEP = 50;

// The scroll position has no bounds: squares and remainders stay on one
// grid also left of and above board pixel 0.
int floor_div(int a, int b) { return a / b - (a % b < 0); }
// Example with b = 48: a scroll of -10 gives floor_div -1 and floor_mod 38, where plain / and %
// give 0 and -10.
int floor_mod(int a, int b) { return a - b * floor_div(a, b); }

int mover_player() { return seats[current_player].player; }
int local_player_index() { return seats[local_player].player; }
int local_is_mover() { return current_player == local_player; }
int local_tile() { return hand[local_player]; }
BITMAP *tile_image(int tile) { return (BITMAP *)get_tile_bitmap(tile); }
int view_x(int board_x) { return BOARD_SQUARE * board_x - view_scroll_x; }
int view_y(int board_y) { return BOARD_SQUARE * board_y - view_scroll_y; }
// Centres a column one square wide in the panel to the right of the view.
int well_x() { return view_w + (SCREEN_W - view_w - BOARD_SQUARE) / 2; }

// Pawn images stand with their bottom edge on the given line.
void draw_standing(BITMAP *b, const RLE_SPRITE *sprite, int x, int bottom)
{
    draw_rle_sprite(b, sprite, x, bottom - sprite->h);
}

void render_board_view()
{
    // The render starts at the partly scrolled-off square: the first square is the floor quotient
    // and the offset is minus the remainder. Scroll 100 with squares of 48 starts at square 2,
    // drawn at x -4, and a full screen's worth of squares is drawn.
    draw_board(board_view_bitmap, local_tile(), -floor_mod(view_scroll_x, BOARD_SQUARE),
               -floor_mod(view_scroll_y, BOARD_SQUARE), floor_div(view_scroll_x, BOARD_SQUARE),
               floor_div(view_scroll_y, BOARD_SQUARE), SCREEN_W / BOARD_SQUARE,
               SCREEN_H / BOARD_SQUARE);
    board_dirty = 0;
}

void draw_cursor(BITMAP *b)
{
    // The local hand's tile is drawn translucent under the yellow cursor frame.
    int cx = view_x(cursor_x), cy = view_y(cursor_y);
    if (local_tile() != -1)
        draw_trans_sprite(b, tile_image(local_tile()), cx, cy);
    rect(b, cx, cy, cx + BOARD_SQUARE, cy + BOARD_SQUARE, col_yellow);
}

// The peasant of the mover's colour on the sub-cell under the mouse, whatever
// kind is chosen, where the chosen kind may go and one is left.
void draw_pawn_preview(BITMAP *b)
{
    // Sub-cells run three to a square, so 3 * last_x is the last tile's first sub-cell column, and
    // the differences passed to pawn_fits are the column and row within that tile.
    if (!point_in_rect(mouse_sub_x, mouse_sub_y, 3 * last_x, 3 * last_y, 2, 2))
        return;
    if (!pawn_fits(last_x, last_y, mouse_sub_x - 3 * last_x, mouse_sub_y - 3 * last_y,
                   mover_player(), selected_pawn_kind))
        return;
    // Positions are sub-cell times BOARD_CELL minus the scroll, with the bottom one cell lower so
    // the image stands inside its sub-cell.
    draw_standing(b, get_man_bitmap(mover_player(), 0), BOARD_CELL * mouse_sub_x - view_scroll_x,
                  BOARD_CELL * mouse_sub_y - view_scroll_y + BOARD_CELL);
}

void draw_board_view(BITMAP *b)
{
    // Clipping to the view keeps frames and sprites at its edge out of the panel; the full-screen
    // clip is restored at the end.
    set_clip_rect(b, 0, 0, view_w - 1, view_h - 1);
    blit(board_view_bitmap, b, 0, 0, 0, 0, view_w, view_h);
    int lx = view_x(last_x), ly = view_y(last_y);
    // The blue frame marks the square of the last placed tile.
    rect(b, lx, ly, lx + BOARD_SQUARE, ly + BOARD_SQUARE, col_blue);
    // Pawn spots and the pawn preview show only to the local mover once its tile is down.
    int pawn_turn = tile_placed && local_is_mover();
    if (pawn_turn)
        draw_pawn_spots(b, lx, ly, last_x, last_y, local_player_index(), selected_pawn_kind);
    // The cursor is drawn after the spots and before the preview, so the preview stays on top.
    draw_cursor(b);
    if (pawn_turn)
        draw_pawn_preview(b);
    set_clip_rect(b, 0, 0, SCREEN_W - 1, SCREEN_H - 1);
    // The whole view is reported every frame, since the overlays move without a board render.
    mark_dirty(0, 0, view_w, view_h);
}

void draw_panel_background(BITMAP *b)
{
    rectfill(b, view_w, 0, SCREEN_W - 1, view_h - 1, col_dark_grey);
    rect(b, view_w, 0, SCREEN_W - 1, view_h - 1, col_light_grey);
    mark_dirty(view_w, 0, SCREEN_W - view_w, view_h);
}

// The button font is a colour font: drawn with -1 through the current palette.
void draw_own_score(BITMAP *b)
{
    set_palette(glow_palette);
    textprintf_right_ex(b, get_button_font(), SCREEN_W - 4, 1, -1, -1, "%d",
                        seats[local_player].shown_score);
}

void draw_final_scores(BITMAP *b)
{
    BITMAP *t = render_score_table();
    // Centred across and a third of the way down. The table bitmap is made anew each frame and
    // freed right after drawing.
    draw_sprite(b, t, (SCREEN_W - t->w) / 2, (SCREEN_H - t->h) / 3);
    destroy_bitmap(t);
}

void draw_pawn_selector(BITMAP *b)
{
    int th = text_height(font), py = pawn_selector.y;
    for (int i = 0; i < PAWN_KINDS; i++) {
        int x = pawn_selector.x + SLOT * i;
        // Button image 2 marks the chosen kind, and image 1 marks the others.
        draw_sprite(b, get_button_bitmap(i == selected_pawn_kind ? 2 : 1), x, py);
        RLE_SPRITE *m = get_man_bitmap(local_player_index(), i);
        int left = get_player_supply(local_player_index(), i);
        // A kind with none left shows faded, as no spot takes it.
        if (left)
            draw_standing(b, m, x + 2, py + th + 8);
        else
            draw_trans_rle_sprite(b, m, x + 2, py + th + 8 - m->h);
        // The count goes above the slot or beside the pawn image, as the layout choice says.
        if (counts_above_selector)
            textprintf_centre_ex(b, font, x + SLOT / 2, py - th, col_white, -1, "%d", left);
        else
            textprintf_ex(b, font, x + m->w + 1, py + 8, col_black, -1, "%d", left);
    }
}

void draw_trade_goods(BITMAP *b)
{
    int th = text_height(font), py = pawn_selector.y;
    // Goods kinds 1 to 3 sit under selector slots 1 to 3; the goods count is indexed from 0, hence
    // j - 1.
    for (int j = 1; j <= 3; j++) {
        int x = pawn_selector.x + SLOT * j;
        draw_sprite(b, get_goods_slot_bitmap(), x - 12, py + 24);
        BITMAP *g = get_goods_bitmap(j);
        draw_sprite(b, g, x - 10, py + th + 32 - g->h);
        textprintf_ex(b, font, x + g->w - 15, py + 36, col_white, -1, "%d",
                      get_player_goods_count(local_player_index(), j - 1));
    }
}

void draw_other_seats(BITMAP *b)
{
    FONT *f = get_dialog_font();
    int h = text_height(f), y = pawn_selector.y + 64;
    // Each other active seat takes two lines: its name in its player's colour, then its score
    // right-aligned over a black shadow one pixel down and right.
    for (int k = 0; k < SEAT_COUNT; k++) {
        if (k == local_player || !seats[k].active)
            continue;
        textout_ex(b, f, seats[k].name, view_w + 4, y, get_player_colour(seats[k].player), -1);
        y += h;
        textprintf_right_ex(b, f, SCREEN_W - 3, y + 1, col_black, -1, "%d", seats[k].shown_score);
        textprintf_right_ex(b, f, SCREEN_W - 4, y, col_white, -1, "%d", seats[k].shown_score);
        y += h;
    }
}

// The End Turn button sits on the strip.
void draw_mover(BITMAP *b)
{
    int colour = get_player_colour(mover_player());
    // The strip runs from six pixels above the End Turn button to the bottom of the view. The
    // mover's name, in the same colour with a shadow, goes at the screen's top-left over the
    // board.
    rectfill(b, view_w + 1, end_turn_button.y - 6, SCREEN_W - 2, view_h, colour);
    textout_ex(b, get_label_font(), seats[current_player].name, 5, 5, col_black, -1);
    textout_ex(b, get_label_font(), seats[current_player].name, 4, 4, colour, -1);
}

void draw_rotate_buttons(BITMAP *b)
{
    draw_sprite(b, get_rotate_left_bitmap(), rotate_left_button.x, rotate_left_button.y);
    draw_sprite(b, get_rotate_right_bitmap(), rotate_right_button.x, rotate_right_button.y);
}

void draw_tile_well(BITMAP *b)
{
    int wx = well_x();
    // Only the lowest box, starting at view_h - 104, holds the local hand's tile; the two above
    // stay empty.
    for (int n = 0; n < WELL_BOXES; n++)
        rectfill(b, wx - 1, view_h - 104 - WELL_STEP * n, wx + 49, view_h - 55 - WELL_STEP * n,
                 col_dark_grey);
    if (local_tile() != -1)
        blit(tile_image(local_tile()), b, 0, 0, wx, view_h - 104, BOARD_SQUARE, BOARD_SQUARE);
}

void draw_tiles_remaining(BITMAP *b)
{
    textprintf_ex(b, get_dialog_font(), view_w + 4, pawn_selector.y + 48, col_white, -1,
                  "%d tiles remaining", tiles_remaining());
}

// Live when the local mover's tile is down.
void draw_end_turn_button(BITMAP *b)
{
    // Kept to the same test as may_end_turn in the input code, so a button drawn live is one that
    // acts.
    int live = hand[current_player] == -1 && local_is_mover();
    int face = live ? col_light_grey : col_dark_grey;
    int light = live ? col_white : col_light_grey;
    int x = end_turn_button.x, y = end_turn_button.y;
    int w = end_turn_button.w, h = end_turn_button.h;
    rectfill(b, x, y, x + w - 1, y + h - 1, face);
    rect(b, x, y, x + w - 1, y + h - 1, col_black);
    // Light lines along the top and left give the button a raised edge; the label has a dark
    // shadow one pixel off.
    hline(b, x + 1, y + 1, x + w - 1, light);
    vline(b, x + 1, y + 1, y + h - 1, light);
    textout_centre_ex(b, get_label_font(), "End Turn", x + w / 2 + 1, y + 2, col_dark_grey, -1);
    textout_centre_ex(b, get_label_font(), "End Turn", x + w / 2, y + 1, light, -1);
}

int input_line_y() { return SCREEN_H - text_height(font) - 4; }

// The oldest line at the top.
void draw_chat_box(BITMAP *b)
{
    // The chat fill stops at the input line, while the border runs to the screen's bottom and the
    // input line is drawn over it.
    rectfill(b, 0, view_h, chat_area_w, input_line_y(), col_dark_grey);
    rect(b, 0, view_h, chat_area_w - 1, SCREEN_H - 1, col_light_grey);
    int h = text_height(chat_font);
    for (int l = 0; l < CHAT_LINE_COUNT; l++) {
        // Reading the ring from chat_next: with four slots and chat_next 1, the rows show slots 1,
        // 2, 3 and 0.
        const CHAT_LINE &line = chat_lines[(chat_next + l) % CHAT_LINE_COUNT];
        textout_ex(b, chat_font, line.text, 3, view_h + l * h + 1, col_black, -1);
        textout_ex(b, chat_font, line.text, 2, view_h + l * h, line.colour, -1);
    }
    mark_dirty(0, view_h, chat_area_w, input_line_y() - view_h);
}

void draw_input_line(BITMAP *b)
{
    int y = input_line_y();
    rectfill(b, 0, y, SCREEN_W - 1, SCREEN_H - 1, col_blue);
    // The trailing underscore stands for the text cursor.
    textprintf_ex(b, font, 2, y + 2, col_yellow, -1, "Msg:%s_", chat_input);
    rect(b, 0, y, SCREEN_W - 1, SCREEN_H - 1, col_light_grey);
    mark_dirty(0, y, SCREEN_W, SCREEN_H - y);
}

}  // namespace

void draw_game_screen()
{
    begin_screen_update();
    BITMAP *b = get_draw_bitmap();
    // Otherwise the last render is reused, which also holds while only the overlays change.
    if (board_dirty)
        render_board_view();
    draw_board_view(b);
    draw_panel_background(b);
    draw_own_score(b);
    // The table is drawn before the panel pieces, so they draw over it where they overlap.
    if (show_final_scores)
        draw_final_scores(b);
    draw_pawn_selector(b);
    draw_trade_goods(b);
    draw_other_seats(b);
    draw_mover(b);
    draw_rotate_buttons(b);
    draw_tile_well(b);
    draw_tiles_remaining(b);
    draw_end_turn_button(b);
    draw_chat_box(b);
    draw_input_line(b);
    update_screen();
}
