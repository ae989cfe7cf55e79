/*
 * Tests the rules for laying and turning a tile: edges must match every neighbour, second-layer
 * lines follow their own rules, and quarter and half turns move the display image along. It also
 * covers the search for a rotation that fits somewhere. Each test builds a small deck with
 * start_game and compares cell patterns and region ids through cells_of. Tests that rotate install
 * the fake display, whose image int counts quarter turns modulo 4 and whose rotations counter
 * shows how many turns were drawn.
 */
#include <gtest/gtest.h>

#include "rules/board.h"
#include "rules/placement.h"
#include "rules_fixture.h"

namespace {

class Placement : public testing::Test {
protected:
    void TearDown() override { end_game(); }
};

// Holds one cell's pattern and region, so a tile's nine cells can be compared before and after
// turning.
struct CELL_STATE {
    uint32_t pattern;
    int region;
};

// Cells are collected row by row, so index 3 is row 1, column 0, the west edge cell.
std::vector<CELL_STATE> cells_of(int tile)
{
    std::vector<CELL_STATE> cells;
    for (auto &row : deck[tile].cells)
        for (const CELL &c : row)
            cells.push_back({c.pattern, c.region});
    return cells;
}

bool operator==(const CELL_STATE &a, const CELL_STATE &b)
{
    return a.pattern == b.pattern && a.region == b.region;
}

// Second-layer lines: west to east, and a junction west, east and south.
const uint32_t L1_WE = 0xa00, L1_NS = 0x500;

}  // namespace

TEST_F(Placement, EdgesMustMatchOnEverySharedSide)
{
    // Start: city north (0xc0), road west and east (0x0a), field south.
    start_game({START_LINE}, {{1, 0, 0, 0xa, 0, 0}, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0x30, 0},
                              {1, 0, 0, 0, 0x31, 0}, {1, 0xc0, 0, 0, 0, 0}});
    // Each case takes an unplaced tile with the given edges and tries it beside the start at 128,
    // 128. The start has road to the west and east, city to the north and field to the south.
    struct { uint32_t n, w, e, s; int x, y; int fits; const char *what; } cases[] = {
        {0, 0, 0xa, 0, 127, 128, 1, "road meets road"},
        {0, 0, 0, 0, 127, 128, 0, "field meets road"},
        {0, 0, 0, 0x30, 128, 127, 1, "city meets city"},
        {0, 0, 0, 0x31, 128, 127, 0, "city and road meet city alone"},
        {0, 0, 0, 0, 128, 129, 1, "field meets field"},
        {0xc0, 0, 0, 0, 128, 129, 0, "city meets field"},
        {0, 0, 0, 0, 130, 128, 0, "next to nothing"},
        {0, 0, 0, 0, 128, 128, 0, "square taken"},
    };
    for (auto c : cases) {
        int t = find_tile(c.n, c.w, c.e, c.s);
        ASSERT_GE(t, 0) << c.what;
        EXPECT_EQ(can_place_tile(t, c.x, c.y), c.fits) << c.what;
    }
    // Indexes -1 and tile_count lie outside the deck and never fit.
    EXPECT_EQ(can_place_tile(-1, 128, 129), 0);
    EXPECT_EQ(can_place_tile(tile_count, 128, 129), 0);
}

TEST_F(Placement, CornerCellsAreNeverCompared)
{
    start_game({START_LINE}, {{1, 0, 0, 0, 0, 0}});
    int t = find_tile(0, 0, 0, 0);
    // Only edge cells are compared, so changing a corner cell does not stop the fit.
    deck[t].cells[0][0].pattern = 0xf0;  // a city corner the neighbour's field does not show
    EXPECT_EQ(can_place_tile(t, 128, 129), 1);
}

TEST_F(Placement, SecondLayerTilesCheckOnlyTheFirstNeighbour)
{
    // A road ending east lies west of the square; the start's second-layer line east of it.
    start_game({{1, 0, L1_WE, L1_WE, 0, 0}}, {{2, 0, 0, 0xa, 0, 0}, {1, 0, L1_WE, L1_WE, 0, 0}});
    // The road end laid at 126 faces the west side of square 127 with its east edge.
    lay(0, 0, 0xa, 0, 126, 128);
    int t = find_tile(0, L1_WE, L1_WE, 0);
    EXPECT_EQ(can_place_tile(t, 127, 128), 1);  // east matches, west is not looked at
    lay(0, 0, 0xa, 0, 130, 128);
    EXPECT_EQ(can_place_tile(t, 129, 128), 0);  // east is the road now, examined first
    EXPECT_EQ(can_place_layer1_tile(t, -1, -1, 0, -1), 1);
    EXPECT_EQ(can_place_layer1_tile(t, -1, -1, -1, -1), 0);
}

TEST_F(Placement, SecondLayerLineMayNotTurnBackLikeItsNeighbour)
{
    const TILE_LINE junction = {1, 0, L1_WE, L1_WE, L1_NS, 0};
    start_game({{1, 0, L1_WE, 0, L1_NS, 0}}, {junction});
    int t = find_tile(0, L1_WE, L1_WE, L1_NS);
    EXPECT_EQ(deck[t].cells[1][1].pattern, 0xb00u);
    EXPECT_EQ(can_place_tile(t, 127, 128), 0);  // both south cells run north-south

    // Without the start's southern second-layer line, the same junction fits.
    start_game({{1, 0, L1_WE, 0, 0, 0}}, {junction});
    EXPECT_EQ(can_place_tile(find_tile(0, L1_WE, L1_WE, L1_NS), 127, 128), 1);
}

TEST_F(Placement, FourTurnsRestoreTheTile)
{
    FAKE_DISPLAY::install();
    start_game({START_LINE}, {{1, 0xc1, 0xa, 0x90, 0x34, 0}});
    int t = find_tile(0xc1, 0xa, 0x90, 0x34);
    std::vector<CELL_STATE> before = cells_of(t);
    rotate_tile(t);
    // One clockwise turn moves the north edge cell east with its pattern rotated once, and it
    // moves the west cell's region to the north.
    EXPECT_EQ(tile_cell(deck[t], CELL_E).pattern, rotate_pattern(0xc1, 1));
    EXPECT_EQ(tile_cell(deck[t], CELL_N).region, before[3].region);  // W moved to N
    // The fake image counts quarter turns, so one turn reads 1 and four turns read 0.
    EXPECT_EQ(*(int *)get_tile_bitmap(t), 1);
    // Turning back undoes one turn exactly, for both patterns and regions.
    rotate_tile_back(t);
    EXPECT_EQ(cells_of(t), before);
    for (int i = 0; i < 4; i++)
        rotate_tile(t);
    EXPECT_EQ(cells_of(t), before);
    EXPECT_EQ(*(int *)get_tile_bitmap(t), 0);
    // A half turn moves the north cell south with its pattern rotated twice.
    rotate_tile_half(t);
    EXPECT_EQ(tile_cell(deck[t], CELL_S).pattern, rotate_pattern(0xc1, 2));
}

TEST_F(Placement, PlacedTilesAndNonTilesDoNotTurn)
{
    FAKE_DISPLAY::install();
    start_game({START_LINE}, {});
    std::vector<CELL_STATE> before = cells_of(0);
    // Tile 0 is the placed start; it and the indexes -1 and tile_count stay as they are, and no
    // display rotation is drawn.
    rotate_tile(0);
    rotate_tile(-1);
    rotate_tile(tile_count);
    EXPECT_EQ(cells_of(0), before);
    EXPECT_EQ(FAKE_DISPLAY::rotations, 0);
}

TEST_F(Placement, FittingRotationTurnsUntilItFits)
{
    FAKE_DISPLAY::install();
    // Roads west, east and south of the start: a lone city edge fits only north.
    start_game({{1, 0xc0, 0xa, 0xa, 0x5, 0}}, {{1, 0, 0x60, 0, 0, 0}});
    int t = find_tile(0, 0x60, 0, 0);
    // In its deck rotation the tile has its city edge to the west and fits nowhere, so it must be
    // turned.
    EXPECT_EQ(tile_fits_somewhere(t), 0);
    EXPECT_EQ(find_fitting_rotation(t), 1);
    // Three quarter turns carry the west city edge to the south, where it meets the start's north
    // city from 128, 127.
    EXPECT_EQ(FAKE_DISPLAY::rotations, 3);
    EXPECT_EQ(tile_cell(deck[t], CELL_S).pattern, 0x30u);
    EXPECT_EQ(can_place_tile(t, 128, 127), 1);
    // A tile that already fits is accepted without any further turn.
    EXPECT_EQ(find_fitting_rotation(t), 1);
    EXPECT_EQ(FAKE_DISPLAY::rotations, 3);  // fits as it is now
}

TEST_F(Placement, FittingRotationComesBackWhenNothingFits)
{
    FAKE_DISPLAY::install();
    start_game({{1, 0xf0, 0xf0, 0xf0, 0xf0, 0}}, {{1, 0, 0, 0, 0, 0}});
    int t = find_tile(0, 0, 0, 0);
    std::vector<CELL_STATE> before = cells_of(t);
    // Around a start that is city on every side, a plain field tile fits nowhere. After four turns
    // it is back as it was, with an image count of 0.
    EXPECT_EQ(find_fitting_rotation(t), 0);
    EXPECT_EQ(FAKE_DISPLAY::rotations, 4);
    EXPECT_EQ(cells_of(t), before);
    EXPECT_EQ(*(int *)get_tile_bitmap(t), 0);
    // An out-of-range index returns 0 from both functions.
    EXPECT_EQ(find_fitting_rotation(-1), 0);
    EXPECT_EQ(tile_fits_somewhere(-1), 0);
}
