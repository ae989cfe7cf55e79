/*
 * Drives the game's own theme loader, deck builder and placement rules to produce real tiles for
 * pictures. GameTheme switches Allegro to 32-bit colour without conversion while the theme is
 * loaded, and on destruction frees the board and restores both settings. build_game_deck rebuilds
 * the global deck under a fixed seed, and lay_board uses it to fill a box greedily.
 */
#include "game_tiles.h"

#include "display/cell_graphics.h"
#include "display/theme.h"
#include "display/theme_tile_display.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/placement.h"
#include "rules/random.h"
#include "rules/tile_display.h"

GameTheme::GameTheme(const std::string& file) : depth_(get_color_depth()), conversion_(get_color_conversion()) {
  // Set before load_theme so theme bitmaps load at 32 bits.
  set_color_depth(32);
  set_color_conversion(COLORCONV_NONE);
  load_theme(file.c_str());
  load_tile_graphics();
  install_theme_tile_display();
}

GameTheme::~GameTheme() {
  free_board();
  set_tile_display(nullptr);
  unload_theme();
  set_color_conversion(conversion_);
  set_color_depth(depth_);
}

std::vector<int> build_game_deck(const std::vector<TILE_LINE>& lines, uint32_t seed) {
  // Freeing the last deck frees the graphics table too.
  free_board();
  load_tile_graphics();
  free_tile_lines();
  add_tileset_start(nullptr);
  tile_lines = lines;
  seed_random(seed);
  build_deck();
  std::vector<int> first;
  // Added lines are numbered after the start tiles: with start_tile_count 1 and line counts 3 and
  // 2, the result is {1, 4}.
  int tile = start_tile_count;
  for (const TILE_LINE& l : lines) {
    first.push_back(tile);
    tile += l.count;
  }
  return first;
}

namespace {

// Turns the tile through its four turns until it fits at (x, y); back as it
// was when it fits nowhere.
bool turn_to_fit(int tile, int x, int y) {
  for (int turn = 0; turn < 4; turn++) {
    if (can_place_tile(tile, x, y)) return true;
    rotate_tile(tile);
  }
  return false;
}

}  // namespace

std::vector<PlacedTile> lay_board(int cols, int rows, uint32_t seed) {
  add_tileset_tiles(nullptr);
  // A copy: build_game_deck frees the tile lines before assigning from its argument.
  std::vector<TILE_LINE> lines = tile_lines;
  build_game_deck(lines, seed);
  setup_board(1);
  const int left = START_X - cols / 2, top = START_Y - rows / 2;
  // Later passes retry tiles that found no legal square until more tiles had been laid.
  for (int pass = 0; pass < 3; pass++)
    for (int tile = 0; tile < tile_count; tile++) {
      if (is_tile_placed(tile)) continue;
      bool laid = false;
      for (int y = top; y < top + rows && !laid; y++)
        for (int x = left; x < left + cols && !laid; x++)
          if (tile_at(x, y) < 0 && turn_to_fit(tile, x, y)) {
            place_tile(tile, x, y);
            laid = true;
          }
    }
  std::vector<PlacedTile> out;
  for (int y = top; y < top + rows; y++)
    for (int x = left; x < left + cols; x++)
      if (int tile = tile_at(x, y); tile >= 0) out.push_back({x - left, y - top, tile});
  return out;
}
