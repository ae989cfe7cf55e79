// Layout and view state of the in-game screen, shared by the game tick, game
// input, the screen drawing and the lobby's chat box. A board cell is 48 x 48
// pixels, three 16-pixel sub-cells each way.
#pragma once

#include <allegro.h>

struct SCREEN_RECT {
    int x, y, w, h;
};

struct SCREEN_POINT {
    int x, y;
};

// Layout, fixed once per run.
extern FONT *chat_font;
extern int chat_area_w;
extern int view_h;
extern int view_w;

// View state, reset for every game.
extern BITMAP *board_view_bitmap;
extern int board_dirty;
extern int view_scroll_x, view_scroll_y;
extern int cursor_x, cursor_y;
extern int cursor_follows_mouse;
extern int mouse_sub_x, mouse_sub_y;
extern int board_pressed;
extern SCREEN_RECT end_turn_button;
extern SCREEN_POINT rotate_left_button, rotate_right_button;
extern SCREEN_POINT pawn_selector;
// The side panel has no room for four two-digit counts beside the four
// pawns: in a game whose supplies start at ten or more, the counts stand
// above the selector.
extern int counts_above_selector;
extern PALETTE glow_palette;
extern PALETTE score_palette;

// The board view, the side panel's 98 pixels and the chat box of eight lines
// in a screen of the given size; the heights are those of the default font
// and the chat font.
void set_view_layout(int screen_w, int screen_h, int font_h, int chat_font_h);

// Black in entries 0-127, a grey ramp from 40 to 63 (6-bit scale) above.
void init_score_palette();
