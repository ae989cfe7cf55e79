/*
 * Tests the generator's own pattern code without the game's rules. rotate_pattern and
 * mirror_pattern are checked against fixed examples, and cell_patterns is checked on tile lines,
 * giving a 3×3 grid per tile. The standard set's cells are normalised and grouped into the same
 * expected sets the game-based test uses. rotate_grid and edges_match are checked on the start
 * tile and on simple road tiles.
 */
#include "tile_cells.h"

#include <gtest/gtest.h>

#include <set>

#include "game_files.h"
#include "tile_render.h"

TEST(PatternTransforms, MatchTheRuleExamples) {
  const struct {
    uint32_t p;
    int arg;
    bool rotate;
    uint32_t want;
  } table[] = {
      {0x80000000, 1, true, 0x10000000}, {0x0a, 1, true, 0x05},  {0x05, -1, true, 0x0a}, {0x1234abcd, 0, true, 0x1234abcd},
      {0x34, 4, false, 0xc1},            {0x62, 8, false, 0x98}, {0x62, 12, false, 0xfa}, {0x62, 0, false, 0},
  };
  // rotate picks rotate_pattern with a step count; otherwise mirror_pattern takes arg. For
  // example, one step turns 0x0a into 0x05 and -1 turns it back, while 0 steps leave any pattern
  // unchanged.
  for (const auto& r : table)
    EXPECT_EQ(r.rotate ? rotate_pattern(r.p, r.arg) : mirror_pattern(r.p, r.arg), r.want) << std::hex << r.p << " " << r.arg;
}

TEST(CellPatterns, StartTileAndCentreCityExamples) {
  EXPECT_EQ(cell_patterns({1, 0xc0, 0xa, 0xa, 0, 0}),
            (CellGrid{{{0x80, 0xc0, 0x40}, {0x0a, 0x0a, 0x0a}, {0, 0, 0}}}));
  CellGrid g = cell_patterns({1, 0xf0, 0, 0x40, 0x80, 0});
  EXPECT_EQ(g[1][1], 0xd0u);
  EXPECT_EQ(g[1][2], 0u);
  EXPECT_EQ(g[2][1], 0u);
  EXPECT_EQ(g[2][2], 0x40u);
}

TEST(CellPatterns, StandardSetUsesTheKnownPatterns) {
  // The transform_pattern argument for each cell in row-major order; the centre cell, index 4,
  // uses 0.
  const int own[9] = {4, 2, 2, 3, 0, 1, 0, 0, 8};
  std::set<uint32_t> raw, edges, corners, centres;
  for (const TileLine& l : read_tileset("standard.tts").tiles) {
    CellGrid g = cell_patterns(l);
    for (int i = 0; i < 9; i++) {
      uint32_t p = g[size_t(i / 3)][size_t(i % 3)];
      raw.insert(p);
      uint32_t norm = transform_pattern(p, own[i]);
      (i == 4 ? centres : i % 2 ? edges : corners).insert(norm);
    }
  }
  // Before normalising, the standard set uses 33 distinct cell patterns.
  EXPECT_EQ(raw.size(), 33u);
  EXPECT_EQ(edges, (std::set<uint32_t>{0, 0x5, 0x30, 0x34, 0x70, 0xb0, 0xc1, 0xf0}));
  EXPECT_EQ(corners, (std::set<uint32_t>{0, 0x10, 0x40, 0x50, 0x80, 0xb0, 0xe0, 0xf0}));
  EXPECT_EQ(centres, (std::set<uint32_t>{0, 1, 3, 5, 6, 7, 9, 0xa, 0xb, 0xc, 0xd, 0xf, 0xb4, 0xd0, 0xe0, 0xe1, 0xf0, 0xf1}));
}

TEST(CellPatterns, TurningATileTurnsItsEdges) {
  CellGrid g = rotate_grid(cell_patterns({1, 0xc0, 0xa, 0xa, 0, 0}), 1);
  EXPECT_EQ(g[1][2], 0x90u);  // the north city now faces east
  EXPECT_EQ(g[0][1], 0x05u);  // the west road now leaves north
  // Two identical copies of this line must match; the start tile and a tile with only the same
  // north side must not.
  EXPECT_TRUE(edges_match(cell_patterns({1, 0, 0x60, 0x90, 0, 0}), cell_patterns({1, 0, 0x60, 0x90, 0, 0}), 1, 0));
  EXPECT_FALSE(edges_match(cell_patterns({1, 0xc0, 0xa, 0xa, 0, 0}), cell_patterns({1, 0xc0, 0, 0, 0, 0}), 1, 0));
}
