#include <gtest/gtest.h>

#include <set>

#include "display/cell_graphics.h"
#include "game_files.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/placement.h"
#include "rules/region.h"
#include "rules/tile.h"

namespace {

// A headless deck of the built-in start tile followed by one tile per line.
void build_lines(const std::vector<TILE_LINE>& lines) {
  free_board();
  free_tile_lines();
  add_tileset_start(nullptr);
  tile_lines = lines;
  build_deck();
  create_region_tables(1);  // laying a tile types its regions
}

}  // namespace

// The patterns the theme must draw, as the game builds and normalises cells.
TEST(CellPatterns, StandardSetUsesTheKnownPatterns) {
  std::set<uint32_t> raw, edges, corners, centres;
  for (const TILE_LINE& l : read_tileset("standard.tts").tiles) {
    deck.assign(1, TILE{});
    build_tile(0, l.n, l.w, l.e, l.s, l.flags);
    for (int i = 0; i < 9; i++) {
      uint32_t p = deck[0].cells[i / 3][i % 3].pattern;
      raw.insert(p);
      uint32_t norm = transform_pattern(p, cell_transforms[i]);
      (i == 4 ? centres : i % 2 ? edges : corners).insert(norm);
    }
  }
  EXPECT_EQ(raw.size(), 33u);
  EXPECT_EQ(edges, (std::set<uint32_t>{0, 0x5, 0x30, 0x34, 0x70, 0xb0, 0xc1, 0xf0}));
  EXPECT_EQ(corners, (std::set<uint32_t>{0, 0x10, 0x40, 0x50, 0x80, 0xb0, 0xe0, 0xf0}));
  EXPECT_EQ(centres, (std::set<uint32_t>{0, 1, 3, 5, 6, 7, 9, 0xa, 0xb, 0xc, 0xd, 0xf, 0xb4, 0xd0, 0xe0, 0xe1, 0xf0, 0xf1}));
}

TEST(CellPatterns, TurningATileTurnsItsEdges) {
  build_lines({{1, 0xc0, 0xa, 0xa, 0, 0}, {1, 0, 0x60, 0x90, 0, 0}, {1, 0, 0x60, 0x90, 0, 0}, {1, 0xc0, 0, 0, 0, 0}});
  rotate_tile(1);
  EXPECT_EQ(deck[1].cells[1][2].pattern, 0x90u);  // the north city now faces east
  EXPECT_EQ(deck[1].cells[0][1].pattern, 0x05u);  // the west road now leaves north
  place_tile(2, START_X, START_Y);
  EXPECT_TRUE(can_place_tile(3, START_X + 1, START_Y));
  place_tile(0, START_X - 1, START_Y - 5);
  EXPECT_FALSE(can_place_tile(4, START_X, START_Y - 5));
  free_board();
  free_tile_lines();
}
