/*
 * Tests for laying tiles and joining regions on the rules board. Each test builds a game with
 * start_game from start lines and tile lines, lays tiles through lay or place_tile, then reads the
 * board state: the open positions, the region id of a cell through region_at, and the per-region
 * tables region_type, open_edges, region_info and region_pawns. region_at takes a cell as column
 * then row, while deck[t].cells is indexed row then column.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "rules/board.h"
#include "rules/region.h"
#include "rules_fixture.h"

namespace {

class Board : public testing::Test {
protected:
    // Runs end_game after every test, passed or failed, because the board state lives outside the
    // fixture.
    void TearDown() override { end_game(); }
};

std::vector<std::pair<int, int>> open_list()
{
    // Copies the first open_count entries of open_positions as (x, y) pairs in their stored order,
    // so comparisons check order as well as content.
    std::vector<std::pair<int, int>> list;
    for (int i = 0; i < open_count; i++)
        list.push_back({open_positions[i].x, open_positions[i].y});
    return list;
}

// Road bends of a ring: south-east, south-west, north-east, north-west.
const TILE_LINE BEND_SE = {1, 0, 0, 0xa, 0x5, 0};
const TILE_LINE BEND_SW = {1, 0, 0xa, 0, 0x5, 0};
const TILE_LINE BEND_NE = {1, 0x5, 0, 0xa, 0, 0};
const TILE_LINE BEND_NW = {1, 0x5, 0xa, 0, 0, 0};

}  // namespace

TEST_F(Board, StartTileOpensItsFourNeighboursAndTypesItsRegions)
{
    start_game({START_LINE}, {{1, 0xc0, 0xa, 0xa, 0, 0}});
    using P = std::pair<int, int>;
    // The start tile goes down at 128,128. The expected open squares are its four neighbours,
    // listed by y, then x.
    EXPECT_EQ(open_list(), (std::vector<P>{{128, 127}, {127, 128}, {129, 128}, {128, 129}}));
    EXPECT_EQ(region_type[region_at(128, 128, 1, 0)], REGION_CITY);
    EXPECT_EQ(region_type[region_at(128, 128, 1, 1)], REGION_ROAD);
    EXPECT_EQ(region_type[region_at(128, 128, 0, 0)], REGION_FIELD);
    EXPECT_EQ(region_type[region_at(128, 128, 1, 2)], REGION_FIELD);
}

TEST_F(Board, ASecondTileMergesIntoTheNewTilesRegions)
{
    start_game({START_LINE}, {{1, 0xc0, 0xa, 0xa, 0, 0}});
    // Ids are read before the second tile is laid, to show afterwards that they were retired.
    int old_road = region_at(128, 128, 1, 1), old_ne = region_at(128, 128, 2, 0);
    int old_se = region_at(128, 128, 2, 2);
    int t = find_tile(0xc0, 0xa, 0xa, 0);
    int new_road = deck[t].cells[1][1].region, new_nw = deck[t].cells[0][0].region;
    int new_sw = deck[t].cells[2][0].region;
    lay(0xc0, 0xa, 0xa, 0, 129, 128);

    using P = std::pair<int, int>;
    EXPECT_EQ(open_list(), (std::vector<P>{{128, 127}, {129, 127}, {127, 128}, {130, 128},
                                          {128, 129}, {129, 129}}));
    // The road now spans two tiles, with one open end on each.
    EXPECT_EQ(open_edges[new_road], 2);
    // After the merge the start tile's old ids are typed REGION_NONE and its cells report the new
    // tile's ids, so the laid tile's regions are the ones that survive.
    EXPECT_EQ(region_type[old_road], REGION_NONE);
    for (int column = 0; column < 3; column++)
        EXPECT_EQ(region_at(128, 128, column, 1), new_road);
    EXPECT_EQ(region_at(128, 128, 2, 0), new_nw);
    EXPECT_EQ(region_at(128, 128, 0, 0), new_nw);  // the whole field, not just the cell
    EXPECT_EQ(region_at(128, 128, 2, 2), new_sw);
    EXPECT_EQ(region_type[old_ne], REGION_NONE);
    EXPECT_EQ(region_type[old_se], REGION_NONE);
    EXPECT_EQ(tile_at(129, 128), t);
    // placed_list keeps the order of laying: the start tile, index 0, then t.
    EXPECT_EQ(placed_list[0], 0);
    EXPECT_EQ(placed_list[1], t);
}

TEST_F(Board, ARingRoadClosesOnItself)
{
    // One bend is the start tile; the other three are laid round it to close a square over 128 to
    // 129.
    start_game({BEND_SE}, {BEND_SW, BEND_NE, BEND_NW});
    lay(0, 0xa, 0, 0x5, 129, 128);
    lay(0x5, 0, 0xa, 0, 128, 129);
    int road = region_at(128, 128, 1, 1);
    // With three of the four bends down, the road still has two open ends.
    EXPECT_EQ(open_edges[road], 2);
    lay(0x5, 0xa, 0, 0, 129, 129);
    road = region_at(129, 129, 1, 1);
    // The last bend joins both ends, leaving no open edge.
    EXPECT_EQ(open_edges[road], 0);
    for (auto [x, y] : {std::pair{128, 128}, {129, 128}, {128, 129}})
        EXPECT_EQ(region_at(x, y, 1, 1), road);
}

TEST_F(Board, MergesWithRegionZeroDoNothing)
{
    start_game({START_LINE}, {});
    int road = region_at(128, 128, 1, 1);
    int before = open_edges[road];
    // Region 0, -3 and region_counter, on either side of the call, are each refused, leaving the
    // road's open edges and type as they were.
    merge_regions(0, road);
    merge_regions(road, 0);
    EXPECT_EQ(open_edges[road], before);
    EXPECT_EQ(region_type[road], REGION_ROAD);
    merge_regions(-3, road);
    merge_regions(road, region_counter);
    EXPECT_EQ(open_edges[road], before);
}

TEST_F(Board, MergingAddsFeaturesAndPawns)
{
    start_game({START_LINE}, {{1, 0xf0, 0, 0, 0xf0, 0x1 | 0x200}});
    int city = region_at(128, 128, 1, 0);
    // A pawn count put into the start city by hand, to see whether it is carried over.
    region_pawns[city][2][0] = 1;
    int t = find_tile(0xf0, 0, 0, 0xf0);
    int theirs = deck[t].cells[2][1].region;
    EXPECT_EQ(region_info[theirs].pennants, 1);
    EXPECT_EQ(region_info[theirs].goods[1], 1);
    lay(0xf0, 0, 0, 0xf0, 128, 127);
    // The start city merges into the laid tile's region, so the pawn moves there. The pennant is
    // counted once, and the retired id is left at zero.
    EXPECT_EQ(region_at(128, 128, 1, 0), theirs);
    EXPECT_EQ(region_pawns[theirs][2][0], 1);
    EXPECT_EQ(region_info[theirs].pennants, 1);
    EXPECT_EQ(region_info[city].pennants, 0);
}

TEST_F(Board, TileAtStopsEarlyAndPlaceTileRefusesBadCommands)
{
    start_game({START_LINE}, {{3, 0, 0, 0, 0, 0}});
    // tile_at gives -1 for an empty neighbour and for a square far from the board.
    EXPECT_EQ(tile_at(128, 127), -1);
    EXPECT_EQ(tile_at(128, 200), -1);
    place_tile(1, 128, 129);
    int before = placed_count;
    // Each refused command below leaves placed_count as it was and lays nothing at 140,140.
    place_tile(1, 140, 140);   // already laid
    place_tile(2, 128, 129);   // square taken
    place_tile(-1, 150, 150);  // not a tile
    place_tile(tile_count, 150, 150);
    EXPECT_EQ(placed_count, before);
    EXPECT_EQ(tile_at(140, 140), -1);
    EXPECT_EQ(tile_at(128, 129), 1);
    // An empty square has nothing to join, so the call only returns.
    join_neighbours(10, 10);  // no tile there: nothing
}

TEST_F(Board, ATileIsJoinedOnlyOnceRightAfterItIsLaid)
{
    start_game({START_LINE}, {{2, 0xc0, 0xa, 0xa, 0, 0}});
    int t = lay(0xc0, 0xa, 0xa, 0, 129, 128);
    int road = deck[t].cells[1][1].region;
    EXPECT_EQ(open_edges[road], 2);
    // A repeated place_tile and two more join calls must not lower open_edges a second time.
    place_tile(t, 129, 128);  // a repeated command
    join_neighbours(129, 128);
    join_neighbours(128, 128);
    EXPECT_EQ(open_edges[road], 2);
    // A second copy of the same tile, on the other side of the start tile.
    lay(0xc0, 0xa, 0xa, 0, 127, 128);
    EXPECT_EQ(open_edges[region_at(127, 128, 1, 1)], 2);
}
