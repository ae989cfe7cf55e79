// The set-up of a new game from what the lobby agreed on: seed, tile lines,
// pawn counts and score values. Every peer runs it at the same point of the
// command stream and must come out with the same deck and board.
#pragma once

// The board view starts here (board pixels), so the start tile's corner
// shows at (336, 240); the Home key returns to it.
constexpr int START_SCROLL_X = 5808;
constexpr int START_SCROLL_Y = 5904;

// The whole set-up with the screen: black screen, palettes, music, the game
// itself, the view, and a blank frame with the mouse shown.
void begin_game();

// The view of a new game: scroll, cursor, side-panel buttons (the End Turn
// button as high as the label font plus two) and the board view's buffer.
void set_up_game_view(int label_font_h);

// A black frame through the screen update method.
void show_blank_frame();
