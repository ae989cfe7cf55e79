// The in-game screen: the cached board view with the marker of the last
// tile, pawn spots, cursor and pawn preview over it, the side panel, the
// final score table once the game is over, the chat box and the input line,
// drawn as one frame of the screen update method.
#pragma once

// Re-renders board_view_bitmap first when board_dirty is set.
void draw_game_screen();
