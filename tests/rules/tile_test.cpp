/*
 * Tests build_tile, which fills the 3x3 cells of one tile in the global deck from four edge
 * patterns and flags. It gives each cell a pattern and a region id drawn from the global
 * region_counter. Every build starts from a fresh one-tile deck and a counter of 1, since both the
 * expected ids and the counter afterwards depend on that start.
 */
#include <gtest/gtest.h>

#include "rules/deck.h"
#include "rules/pattern.h"
#include "rules/tile.h"

namespace {

// One tile to build: its edge patterns and flags, the region id expected in each cell indexed
// [row][column], and the counter value expected afterwards.
struct BUILD_CASE {
    const char *what;
    uint32_t n, w, e, s;
    int flags;
    int regions[3][3];
    int counter_after;
};

void build_one(uint32_t n, uint32_t w, uint32_t e, uint32_t s, int flags)
{
    deck.assign(1, TILE{});
    region_counter = 1;
    build_tile(0, n, w, e, s, flags);
}

}  // namespace

TEST(BuildTile, RegionIdsFollowTheFixedFillOrder)
{
    const BUILD_CASE cases[] = {
        {"built-in start tile", 0xc0, 0xa, 0xa, 0, 0,
         {{3, 7, 3}, {9, 9, 9}, {4, 4, 4}}, 13},
        {"crossing of two cities", 0xf0, 0xf0, 0xf0, 0xf0, TILE_CROSSING,
         {{0, 5, 0}, {6, 0, 6}, {0, 5, 0}}, 11},
        {"lone cloister", 0, 0, 0, 0, TILE_CLOISTER,
         {{1, 1, 1}, {1, 13, 1}, {1, 1, 1}}, 14},
        {"straight road north to south", 0x5, 0, 0, 0x5, 0,
         {{1, 11, 2}, {1, 11, 2}, {1, 11, 2}}, 13},
        {"empty tile", 0, 0, 0, 0, 0,
         {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 13},
        {"cloister with a road leaving south", 0, 0, 0, 0x5, TILE_CLOISTER,
         {{1, 1, 1}, {1, 13, 1}, {1, 12, 1}}, 14},
    };
    for (const BUILD_CASE &c : cases) {
        build_one(c.n, c.w, c.e, c.s, c.flags);
        for (int row = 0; row < 3; row++)
            for (int column = 0; column < 3; column++)
                EXPECT_EQ(deck[0].cells[row][column].region, c.regions[row][column])
                    << c.what << " at column " << column << ", row " << row;
        // The counter ends at 13 for the plain tiles here, at 14 once a cloister is added, and at
        // 11 for the crossing.
        EXPECT_EQ(region_counter, c.counter_after) << c.what;
    }
}

TEST(BuildTile, StartTilePatternsAndPawnMarks)
{
    build_one(0xc0, 0xa, 0xa, 0, 0);
    const uint32_t expected[3][3] = {{0x80, 0xc0, 0x40}, {0x0a, 0x0a, 0x0a}, {0, 0, 0}};
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++) {
            const CELL &c = deck[0].cells[row][column];
            EXPECT_EQ(c.pattern, expected[row][column]) << column << "," << row;
            EXPECT_EQ(c.owner, -1);
            EXPECT_EQ(c.kind, 0);
        }
    EXPECT_EQ(deck[0].flags, 0);
}

TEST(BuildTile, SingleCornersAreDroppedAndInnerCornersBelongToNothing)
{
    build_one(0xf0, 0, 0x40, 0x80, 0);
    const TILE &t = deck[0];
    EXPECT_EQ(tile_cell(t, CELL_E).pattern & ALL_CORNERS, 0u);
    EXPECT_EQ(tile_cell(t, CELL_S).pattern & ALL_CORNERS, 0u);
    EXPECT_EQ(t.cells[1][1].pattern, 0xd0u);
    // Region 0 marks a cell that belongs to no region, here the centre and the south-east corner.
    EXPECT_EQ(t.cells[1][1].region, 0);
    EXPECT_EQ(tile_cell(t, CELL_SE).pattern, 0x40u);
    EXPECT_EQ(tile_cell(t, CELL_SE).region, 0);
}

TEST(BuildTile, RebuildingResetsEverything)
{
    build_one(0xf0, 0xf0, 0xf0, 0xf0, TILE_CROSSING);
    // Setting an owner and resetting the counter show that a second build of the same index clears
    // owners and numbers regions from 1 again, instead of keeping the old values.
    deck[0].cells[0][0].owner = 3;
    region_counter = 1;
    build_tile(0, 0, 0, 0, 0, 0);
    for (auto &row : deck[0].cells)
        for (const CELL &c : row) {
            EXPECT_EQ(c.pattern, 0u);
            EXPECT_EQ(c.region, 1);
            EXPECT_EQ(c.owner, -1);
        }
}
