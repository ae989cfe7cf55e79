// Tiles as the game makes them, for the menu picture and the previews: the
// game's theme loader, cell graphics table and tile images, and its deck,
// board and placement rules laying a board.
#pragma once
#include <allegro.h>

#include <string>
#include <vector>

#include "rules/tileset.h"

// While alive, the game's tile display draws from the theme file; theme
// bitmaps and tile images are 32-bit.
class GameTheme {
 public:
  explicit GameTheme(const std::string& file);
  ~GameTheme();
  GameTheme(const GameTheme&) = delete;
  GameTheme& operator=(const GameTheme&) = delete;

 private:
  int depth_, conversion_;
};

// Builds the deck from the lines after the built-in start line, with the
// random stream seeded; returns the deck index of each line's first tile.
std::vector<int> build_game_deck(const std::vector<TILE_LINE>& lines, uint32_t seed);

struct PlacedTile {
  int x, y;  // square of the cols x rows box
  int tile;  // deck index; its image is turned as laid
};

// The built-in deck shuffled by the rules, every tile in deck order laid
// (three passes) on the first square and turn of the box the rules accept,
// the start tile in the middle. Row by row, west to east.
std::vector<PlacedTile> lay_board(int cols, int rows, uint32_t seed);
