// Drawing the board: empty squares, placed tiles under the theme's grid with
// their pawns, the free positions where the tile in hand fits, and the cells
// of a tile that take the selected pawn. Squares are 48 pixels, cells 16.
#pragma once

#include <allegro.h>

#include "display/tile_image.h"

constexpr int BOARD_SQUARE = TILE_IMAGE_SIZE;
constexpr int BOARD_CELL = TILE_IMAGE_SIZE / 3;
constexpr int PAWN_SPOT_RISE = 13;   // the marker stands this far above its cell

// cols x rows squares from board square (first_x, first_y), whose top-left
// corner goes to (px, py) of dest; tile is the tile in hand, -1 for none.
void draw_board(BITMAP *dest, int tile, int px, int py, int first_x, int first_y, int cols,
                int rows);

// The pawns standing on deck[tile], its image at (x, y) of dest.
void draw_tile_pawns(BITMAP *dest, int tile, int x, int y);

// Markers on the cells of the tile at board (x, y), its image at (px, py) of
// dest, where the player may put a pawn of the kind and has one left.
void draw_pawn_spots(BITMAP *dest, int px, int py, int x, int y, int player, int kind);
