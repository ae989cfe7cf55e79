/*
 * Reads standard.tts and traders.tts through the game's tile-set reader. It checks the standard
 * set's name, version, line and tile counts, and its start line, and compares sampled lines
 * against a fixed table. The second set must use every goods combination and a list of further
 * flag bits. In both sets every line needs a positive count and only flag bits from a known mask.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "game_files.h"

namespace {

int total(const std::vector<TILE_LINE>& lines) {
  // Sums the count field, giving the number of tiles rather than lines; the 50 standard lines sum
  // to 98.
  return std::accumulate(lines.begin(), lines.end(), 0, [](int s, const TILE_LINE& l) { return s + l.count; });
}

uint32_t flag_union(const std::vector<TILE_LINE>& lines) {
  uint32_t f = 0;
  for (const TILE_LINE& l : lines) f |= l.flags;
  return f;
}

// Each field is compared on its own, so a failure names the field that differs.
void expect_line(const TILE_LINE& got, const TILE_LINE& want) {
  EXPECT_EQ(got.count, want.count);
  EXPECT_EQ(got.n, want.n);
  EXPECT_EQ(got.w, want.w);
  EXPECT_EQ(got.e, want.e);
  EXPECT_EQ(got.s, want.s);
  EXPECT_EQ(got.flags, want.flags);
}

}  // namespace

TEST(StandardTileSet, HoldsTheBuiltInFiftyLinesAndStartLine) {
  ReadSet s = read_tileset("standard.tts");
  EXPECT_EQ(s.name, "Standard");
  EXPECT_FALSE(s.version.empty());
  ASSERT_EQ(s.tiles.size(), 50u);
  EXPECT_EQ(total(s.tiles), 98);
  ASSERT_EQ(s.start.size(), 1u);
  expect_line(s.start[0], {1, 0xc0, 0xa, 0xa, 0, 0});
  // The union must be exactly these seven bits: each appears on some line and no other bit
  // appears.
  EXPECT_EQ(flag_union(s.tiles), 0x1u | 0x2 | 0x4 | 0x10 | 0x1000 | 0x2000 | 0x4000);
}

TEST(StandardTileSet, SampledLinesMatchTheBuiltInTable) {
  const struct {
    size_t index;
    TILE_LINE line;
  } table[] = {
      {0, {3, 0xc0, 0xa, 0xa, 0, 0}},        {9, {9, 0, 0xa, 0, 0x5, 0}},
      {14, {8, 0x5, 0, 0, 0x5, 0}},          {22, {1, 0xf0, 0xf0, 0xf0, 0xf0, 0x1}},
      {25, {2, 0xf0, 0xf0, 0xf0, 0xf0, 0x4}}, {30, {1, 0xf0, 0, 0x40, 0x80, 0}},
      {33, {1, 0x34, 0xf0, 0xf0, 0xc1, 0x1}}, {36, {1, 0x5, 0xa, 0xb0, 0xb0, 0x11}},
      {40, {1, 0x5, 0xa, 0xa, 0x5, 0x1000}},  {44, {1, 0x5, 0xa, 0xa, 0x5, 0x2000}},
      {46, {1, 0xf0, 0xf0, 0x68, 0xc1, 0}},   {49, {1, 0xf0, 0xf0, 0xf0, 0xf0, 0x4000}},
  };
  ReadSet s = read_tileset("standard.tts");
  ASSERT_EQ(s.tiles.size(), 50u);
  for (const auto& row : table) {
    SCOPED_TRACE(row.index);
    expect_line(s.tiles[row.index], row.line);
  }
}

TEST(SecondTileSet, ShowsGoodsMalusJoinsAndOverlays) {
  ReadSet s = read_tileset("traders.tts");
  EXPECT_FALSE(s.name.empty());
  EXPECT_NE(s.name, "Standard");
  EXPECT_FALSE(s.start.empty());
  std::set<uint32_t> goods;
  // Only the 0x300 bits are kept, and all four of their combinations must occur across the lines.
  for (const TILE_LINE& l : s.tiles) goods.insert(l.flags & 0x300);
  EXPECT_EQ(goods, (std::set<uint32_t>{0, 0x100, 0x200, 0x300}));
  uint32_t f = flag_union(s.tiles);
  // Each of these bits must be set on at least one line.
  for (uint32_t bit : {0x20u, 0x8000u, 0x10000u, 0x20000u, 0x40000u, 0x80000u}) EXPECT_TRUE(f & bit) << std::hex << bit;
}

TEST(ShippedTileSets, EveryLineHasAPositiveCountAndKnownFlags) {
  // 0x30000 admits both 0x10000 and 0x20000 together.
  const uint32_t known = 0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x300 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x30000 | 0x40000 | 0x80000;
  for (const char* file : {"standard.tts", "traders.tts"}) {
    ReadSet s = read_tileset(file);
    // Both the tile lines and the start lines are checked.
    for (const auto* lines : {&s.tiles, &s.start})
      for (const TILE_LINE& l : *lines) {
        EXPECT_GT(l.count, 0) << file;
        EXPECT_EQ(l.flags & ~known, 0u) << file << " " << std::hex << l.flags;
      }
  }
}
