/*
 * Defines the in-game screen's layout and view state, and computes the layout sizes and the score
 * palette.
 */
#include "game/game_view.h"

FONT *chat_font;
int chat_area_w;
int view_h;
int view_w;

BITMAP *board_view_bitmap;
int board_dirty;
int view_scroll_x, view_scroll_y;
int cursor_x, cursor_y;
int cursor_follows_mouse = 1;
int mouse_sub_x, mouse_sub_y;
int board_pressed;
SCREEN_RECT end_turn_button;
SCREEN_POINT rotate_left_button, rotate_right_button;
SCREEN_POINT pawn_selector;
int counts_above_selector;
PALETTE glow_palette;
PALETTE score_palette;

void set_view_layout(int screen_w, int screen_h, int font_h, int chat_font_h)
{
    chat_area_w = screen_w;
    // For example, a 640 x 480 screen with 8-pixel fonts gives view_h = 480 - 8 - 64 - 8 = 400 and
    // view_w = 640 - 98 = 542.
    view_h = screen_h - font_h - 8 * chat_font_h - 8;
    view_w = screen_w - 98;
}

void init_score_palette()
{
    for (int i = 0; i < 256; i++) {
        int k = i - 128;
        // For example, i = 191 gives k = 63, then 164 + 45 = 209, and a grey of 63 * 209 / 255 =
        // 51.
        unsigned char grey = i < 128 ? 0 : 63 * (164 + 92 * k / 127) / 255;
        score_palette[i].r = score_palette[i].g = score_palette[i].b = grey;
        score_palette[i].filler = 0;
    }
}
