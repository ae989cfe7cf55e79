/*
 * Tests where each pawn kind may stand, how much strength pawns give a region, and that scoring or
 * bad arguments leave pawn state consistent. Every test starts from the fixture's game, which has
 * the start tile at 128, 128 as deck[0], and field() and road() read region ids from its cells.
 * Pawns are placed by column and row, while deck cells are indexed row first, so column 0, row 2
 * is deck[0].cells[2][0].
 */
#include <gtest/gtest.h>

#include "rules/pawns.h"
#include "rules/scoring.h"
#include "rules_fixture.h"

namespace {

// The start tile at 128, 128: city in the north cell, road along the middle
// row, fields in the corners of the north row and along the south row.
class Pawns : public testing::Test {
protected:
    // The single tile with a city edge to the south is what ScoredCityPawnsGoHome lays north of
    // the start to close its city.
    void SetUp() override { start_game({START_LINE}, {{1, 0, 0, 0, 0x30, 0}, CROSSING}); }
    void TearDown() override { end_game(); }
    // This is one tile whose four edge cells are full city; RegionZeroTakesNoPawn finds it by
    // those edges.
    static constexpr TILE_LINE CROSSING = {1, 0xf0, 0xf0, 0xf0, 0xf0, 0x4000};
    int field() { return region_at(128, 128, 0, 2); }
    int road() { return region_at(128, 128, 1, 1); }
};

}  // namespace

TEST_F(Pawns, StrengthCountsPeasantsOnceAndBigmenTwice)
{
    // A bigman counts 2 toward both its player's strength and the region's total, and its player's
    // bigman supply drops from 1 to 0.
    place_pawn(128, 128, 0, 2, 2, PAWN_BIGMAN);
    EXPECT_EQ(player_strength(field(), 2), 2);
    EXPECT_EQ(total_strength(field()), 2);
    EXPECT_EQ(max_strength(field()), 2);
    EXPECT_EQ(get_player_supply(2, PAWN_BIGMAN), 0);
    EXPECT_EQ(deck[0].cells[2][0].owner, 2);
    EXPECT_EQ(deck[0].cells[2][0].kind, PAWN_BIGMAN);
    EXPECT_EQ(player_strength(0, 2), 0);
    EXPECT_EQ(total_strength(0), 1);
    // A negative region id gives zero strength instead of being looked up.
    EXPECT_EQ(total_strength(-1), 0);
}

TEST_F(Pawns, WhoMayStandWhere)
{
    place_pawn(128, 128, 0, 2, 2, PAWN_BIGMAN);  // field
    place_pawn(128, 128, 0, 1, 1, PAWN_PEASANT);  // road
    // With the two pawns above, player 2 holds the field and player 1 holds the road. allowed is
    // the 0 or 1 that can_place_pawn must return.
    struct { int column, row, player, kind, allowed; const char *what; } cases[] = {
        {1, 2, 1, PAWN_PEASANT, 0, "peasant in a taken field"},
        {2, 2, 2, PAWN_PIG, 1, "pig beside its own bigman"},
        {2, 2, 1, PAWN_PIG, 0, "pig where its player has nobody"},
        {2, 2, 2, PAWN_BUILDER, 0, "builder in a field"},
        {2, 1, 1, PAWN_BUILDER, 1, "builder on its own road"},
        {2, 1, 3, PAWN_BUILDER, 0, "builder on another's road"},
        {1, 0, 0, PAWN_BUILDER, 0, "builder on an empty city"},
        {1, 0, 0, PAWN_BIGMAN, 1, "bigman on an empty city"},
        {0, 0, 3, PAWN_PEASANT, 1, "peasant on an empty field"},
        {1, 0, 4, PAWN_PEASANT, 0, "player outside the colours"},
        {1, 0, -1, PAWN_PEASANT, 0, "negative player"},
        {1, 0, 0, 4, 0, "kind outside 0 to 3"},
        {3, 0, 0, PAWN_PEASANT, 0, "column outside the tile"},
        {1, -1, 0, PAWN_PEASANT, 0, "row outside the tile"},
    };
    for (auto c : cases)
        EXPECT_EQ(can_place_pawn(128, 128, c.column, c.row, c.player, c.kind), c.allowed) << c.what;
    EXPECT_EQ(can_place_pawn(128, 129, 1, 1, 0, PAWN_PEASANT), 0);  // no tile
}

TEST_F(Pawns, BuildersAndPigsGiveNoStrength)
{
    // The per-region, per-player, per-kind counts are written directly. A builder on the road and
    // a pig in the field must not make either region taken, so a peasant and a bigman may still go
    // there and all nine cells stay free.
    region_pawns[road()][0][PAWN_BUILDER] = 1;
    region_pawns[field()][1][PAWN_PIG] = 1;
    EXPECT_EQ(can_place_pawn(128, 128, 1, 1, 2, PAWN_PEASANT), 1);
    EXPECT_EQ(can_place_pawn(128, 128, 1, 2, 2, PAWN_BIGMAN), 1);
    EXPECT_EQ(count_free_cells(128, 128), 9);
}

TEST_F(Pawns, RegionZeroTakesNoPawn)
{
    // The crossing's centre cell lies in region 0, where no kind of pawn may stand.
    int crossing = find_tile(0xf0, 0xf0, 0xf0, 0xf0);
    place_tile(crossing, 120, 120);
    ASSERT_EQ(deck[crossing].cells[1][1].region, 0);
    place_pawn(1, 1, 0, 0, 0, PAWN_PEASANT);  // no tile there
    for (int kind = 0; kind < PAWN_KINDS; kind++) {
        EXPECT_EQ(can_place_pawn(120, 120, 1, 1, 0, kind), 0);
        place_pawn(120, 120, 1, 1, 0, kind);
        // Supply stays at its start values of 7 peasants and 1 of each other kind, because each
        // refused placement changes nothing.
        EXPECT_EQ(get_player_supply(0, kind), kind == 0 ? 7 : 1);
    }
    EXPECT_EQ(deck[crossing].cells[1][1].owner, -1);
    EXPECT_EQ(count_free_cells(120, 120), 4);  // only the four city edge cells
}

TEST_F(Pawns, OutOfRangePawnCommandsAreIgnored)
{
    // Player 7 is past the four colours, kind 9 is past the kinds, and row 3 and column -1 are
    // outside the 3 by 3 cells. None of these may change strength or owners.
    place_pawn(128, 128, 1, 1, 7, PAWN_PEASANT);
    place_pawn(128, 128, 1, 1, 0, 9);
    place_pawn(128, 128, 1, 3, 0, PAWN_PEASANT);
    place_pawn(128, 128, -1, 1, 0, PAWN_PEASANT);
    EXPECT_EQ(total_strength(road()), 0);
    EXPECT_EQ(deck[0].cells[1][1].owner, -1);
    EXPECT_EQ(count_pawns_on_tile(0, 9, 0), 0);
    EXPECT_EQ(count_pawns_on_tile(99, 0, 0), 0);
}

TEST_F(Pawns, ABuilderCountsOncePerCellOfItsRoad)
{
    place_pawn(128, 128, 0, 1, 1, PAWN_PEASANT);
    place_pawn(128, 128, 2, 1, 1, PAWN_BUILDER);
    // The builder's road runs through three cells of the start tile and counts once per cell,
    // giving 3; player 1's peasant on the same road also counts 3.
    EXPECT_EQ(count_pawns_on_tile(0, 1, PAWN_BUILDER), 3);
    EXPECT_EQ(count_pawns_on_tile(0, 1, PAWN_PEASANT), 3);
    EXPECT_EQ(count_pawns_on_tile(0, 0, PAWN_BUILDER), 0);
}

TEST_F(Pawns, ScoredCityPawnsGoHome)
{
    place_pawn(128, 128, 1, 0, 3, PAWN_PEASANT);
    // Taking the city cell leaves 8 of the 9 cells free.
    EXPECT_EQ(count_free_cells(128, 128), 8);
    lay(0, 0, 0, 0x30, 128, 127);
    // The tile laid north closes the two-tile city, so player 3 scores 2 and gets the peasant
    // back.
    score_turn(128, 127, 3);
    EXPECT_EQ(get_player_score(3, CATEGORY_CITIES), 2);
    EXPECT_EQ(get_player_supply(3, PAWN_PEASANT), 7);
    EXPECT_EQ(deck[0].cells[0][1].owner, -1);
    EXPECT_EQ(count_free_cells(128, 128), 9);
    // Nothing is asserted after these calls; region 0 and a negative id only have to be accepted.
    release_region_pawns(0);
    release_region_pawns(-5);
}
