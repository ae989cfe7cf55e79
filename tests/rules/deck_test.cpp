/*
 * Tests for building the deck from start lines and tile lines, for how the random stream orders
 * it, and for taking tiles. The first field of each TILE_LINE is a tile count, and start_game is
 * called with or without a seed. Several checks use draws_since_seed to count the random numbers
 * building used after seeding, which shows where set-up drew and where it did not. TearDown ends
 * the game after each test.
 */
#include <gtest/gtest.h>

#include "rules/board.h"
#include "rules/deck.h"
#include "rules/random.h"
#include "rules_fixture.h"

namespace {

class Deck : public testing::Test {
protected:
    void TearDown() override { end_game(); }
};

// Outputs drawn from the stream since seed_random(seed).
int draws_since_seed(uint32_t seed)
{
    // Takes the next output of the current stream, reseeds, then counts outputs until that value
    // returns. If building drew 40 numbers after seed 7, the 41st output matches at n = 40. It
    // moves the stream, and returns -1 after 100000 tries.
    uint32_t next = random_uint32();
    seed_random(seed);
    for (int n = 0; n < 100000; n++)
        if (random_uint32() == next)
            return n;
    return -1;
}

std::vector<uint32_t> deck_order()
{
    std::vector<uint32_t> order;
    // Packs one number per tile from its north, south and west cell patterns, with N shifted by
    // 16, S by 8 and W by 0, so two runs can be compared tile by tile.
    for (const TILE &t : deck)
        order.push_back(tile_cell(t, CELL_N).pattern << 16 | tile_cell(t, CELL_S).pattern << 8 |
                        tile_cell(t, CELL_W).pattern);
    return order;
}

// One tile line of 40 identical tiles.
const std::vector<TILE_LINE> FORTY = {{40, 0, 0, 0, 0, 0}};

}  // namespace

TEST_F(Deck, TwoStartTilesDrawOnlyForTheOtherTiles)
{
    start_game({START_LINE, START_LINE}, FORTY, 7);
    // Two start tiles plus forty tiles, with exactly 40 draws: the start tiles draw nothing.
    EXPECT_EQ(tile_count, 42);
    EXPECT_EQ(draws_since_seed(7), 40);
}

TEST_F(Deck, ThreeStartTilesDrawOnceMoreAndKeepTheirEnds)
{
    const TILE_LINE first = START_LINE, middle = {1, 0, 0, 0, 0x5, 0}, last = {1, 0x5, 0, 0, 0x5, 0};
    start_game({first, middle, last}, FORTY, 7);
    // A third start tile costs one more draw, and deck[1] and deck[2] still hold the middle and
    // last start lines.
    EXPECT_EQ(draws_since_seed(7), 41);
    EXPECT_EQ(tile_cell(deck[1], CELL_S).pattern, 0x5u);
    EXPECT_EQ(tile_cell(deck[1], CELL_N).pattern, 0u);
    EXPECT_EQ(tile_cell(deck[2], CELL_N).pattern, 0x5u);
}

TEST_F(Deck, ACountOfZeroEndsTheLines)
{
    // A count of 0 ends both lists, so the start line after it and the tile line of 5 are never
    // read, leaving 1 + 2 tiles.
    start_game({START_LINE, {0, 0, 0, 0, 0, 0}, START_LINE},
               {{2, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0}});
    EXPECT_EQ(tile_count, 3);
    // The count starts from seed 1, since this call gives no seed.
    EXPECT_EQ(draws_since_seed(1), 2);
}

TEST_F(Deck, EmptyStartLinesFallBackToTheBuiltInStart)
{
    // With no start lines, a built-in start tile takes index 0 and is laid at 128,128, ahead of
    // the three tiles.
    start_game({}, {{3, 0, 0, 0, 0, 0}});
    EXPECT_EQ(tile_count, 4);
    EXPECT_EQ(start_tile_count, 1);
    EXPECT_EQ(tile_at(128, 128), 0);
    EXPECT_EQ(tile_cell(deck[0], CELL_N).pattern, 0xc0u);
    EXPECT_EQ(tile_cell(deck[0], CELL_W).pattern, 0xau);
}

TEST_F(Deck, BuiltInSetLaysItsStartTile)
{
    // Passing null for both the start and the tiles loads the built-in lines, after
    // free_tile_lines clears any lines left from earlier.
    free_tile_lines();
    add_tileset_start(nullptr);
    add_tileset_tiles(nullptr);
    seed_random(1);
    build_deck();
    EXPECT_EQ(tile_count, 99);
    setup_board(4);
    EXPECT_EQ(tile_at(128, 128), 0);
    // Region ids of the start tile's cells, by row then column.
    const int regions[3][3] = {{3, 7, 3}, {9, 9, 9}, {4, 4, 4}};
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            EXPECT_EQ(deck[0].cells[row][column].region, regions[row][column]);
    // The start tile is already taken, so drawing resumes at index 1.
    EXPECT_EQ(deck_next, 1);
    EXPECT_EQ(placed_count, 1);
    EXPECT_EQ(open_count, 4);
    EXPECT_EQ(open_edges[9], 2);  // the start road
    EXPECT_EQ(open_edges[7], 1);  // the start city
    EXPECT_EQ(colour_count, 4);
}

TEST_F(Deck, TakeNextTileRunsOutAndStaysOut)
{
    start_game({START_LINE}, {{3, 0, 0, 0, 0, 0}});
    // The start tile at index 0 is not counted as remaining.
    EXPECT_EQ(tiles_remaining(), 3);
    EXPECT_EQ(take_next_tile(), 1);
    EXPECT_EQ(take_next_tile(), 2);
    EXPECT_EQ(take_next_tile(), 3);
    EXPECT_EQ(tiles_remaining(), 0);
    // Past the end it keeps returning -1, and the count stays at 0 rather than going below.
    EXPECT_EQ(take_next_tile(), -1);
    EXPECT_EQ(take_next_tile(), -1);
    EXPECT_EQ(tiles_remaining(), 0);
}

TEST_F(Deck, DisplayDrawsBeforeTheShuffleAndOwnsTheImages)
{
    const std::vector<TILE_LINE> tiles = {{5, 0, 0xa, 0, 0x5, 0}, {5, 0xc0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 2}};
    start_game({START_LINE}, tiles, 3);
    std::vector<uint32_t> headless = deck_order();
    EXPECT_EQ(get_tile_bitmap(0), nullptr);

    FAKE_DISPLAY::install();
    start_game({START_LINE}, tiles, 3);
    // One image per tile, plus one more.
    EXPECT_EQ(FAKE_DISPLAY::images_alive, tile_count + 1);
    EXPECT_NE(get_tile_bitmap(5), nullptr);
    EXPECT_EQ(get_tile_bitmap(tile_count), nullptr);
    std::vector<uint32_t> drawn = deck_order();
    EXPECT_NE(drawn, headless);  // the graphic choices moved the stream

    // The same seed with the display gives the same order again, so the extra draws are
    // repeatable.
    start_game({START_LINE}, tiles, 3);
    EXPECT_EQ(deck_order(), drawn);
    int freed = FAKE_DISPLAY::graphics_freed;
    free_board();
    EXPECT_EQ(FAKE_DISPLAY::images_alive, 0);
    // free_board releases every image and one more graphics object, and empties the deck.
    EXPECT_EQ(FAKE_DISPLAY::graphics_freed, freed + 1);
    EXPECT_EQ(tile_count, 0);
    EXPECT_EQ(get_tile_bitmap(0), nullptr);
}

// Region 0 is no region: it takes no feature at set-up, and a cell of region
// 0 coming first does not keep a tile's inn, pennant or goods from its roads
// and cities.
TEST_F(Deck, RegionZeroTakesNoFeature)
{
    const TILE_LINE junction_inn = {1, 0x5, 0, 0xa, 0x5, 0x10};
    const TILE_LINE crossing = {1, 0xf0, 0xf0, 0xf0, 0xf0, 0x4000 | 0x100 | 0x1};
    // goods of kinds 1 to 3, pennants, cathedrals, inns, malus
    struct { TILE_LINE line; int column, row; std::vector<int> counts; const char *what; } cases[] = {
        {junction_inn, 2, 1, {0, 0, 0, 0, 0, 1, 0}, "east road of a junction with an inn"},
        {junction_inn, 1, 0, {0, 0, 0, 0, 0, 1, 0}, "its north road, first in row order"},
        {junction_inn, 1, 2, {0, 0, 0, 0, 0, 0, 0}, "its south road, after both"},
        {crossing, 1, 0, {1, 0, 0, 1, 0, 0, 0}, "north-south city of a crossing with goods and a pennant"},
        {crossing, 0, 1, {0, 0, 0, 0, 0, 0, 0}, "its west-east city, after it"},
    };
    // Seven counts, in the same order as the comment above the cases.
    auto counts = [](const REGION_INFO &i) {
        return std::vector<int>{i.goods[0], i.goods[1], i.goods[2], i.pennants, i.cathedrals, i.inns, i.malus};
    };
    for (const auto &c : cases) {
        // Each case starts a fresh game holding one tile of its line.
        start_game({START_LINE}, {c.line});
        const TILE_LINE &l = c.line;
        int t = find_tile(l.n, l.w, l.e, l.s);
        // ASSERT ends the whole test if the tile is missing, before deck[t] is read.
        ASSERT_GE(t, 0);
        EXPECT_EQ(counts(region_info[deck[t].cells[c.row][c.column].region]), c.counts) << c.what;
        // Region 0 must stay empty whichever tile is built.
        EXPECT_EQ(counts(region_info[0]), std::vector<int>(7, 0)) << c.what;
    }
}
