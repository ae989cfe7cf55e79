// A board of tiles laid by the edge rules, for previews and the menu
// picture: tiles from a deck in a fixed scrambled order, each put on the
// first square and turn where all its neighbours match.
#pragma once
#include <vector>

#include "tile_cells.h"
#include "tilesets.h"

struct PlacedTile {
  int x, y;  // board square
  TileLine line;
  int turns;  // clockwise quarter turns
  CellGrid cells;
};

std::vector<PlacedTile> lay_board(const std::vector<TileLine>& lines, int cols, int rows, unsigned seed);
