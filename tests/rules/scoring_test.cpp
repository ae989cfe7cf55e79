/*
 * Tests the scoring of cities, roads, farms, cloisters and trade goods, both during play and at
 * game end. Each test builds a small deck, places pawns by column and row and lays tiles with lay.
 * It then calls score_turn after a move or score_game_end at the end, and reads category scores
 * and supplies. start_game resets score_settings, so any test that changes a setting does so after
 * start_game. Tile features come from the flags field at the end of each TILE_LINE.
 */
#include <gtest/gtest.h>

#include "rules/pawns.h"
#include "rules/scoring.h"
#include "rules_fixture.h"

namespace {

class Scoring : public testing::Test {
protected:
    void TearDown() override { end_game(); }
};

// Edge cells of tiles laid north of the start tile's city.
const uint32_t CITY_S = 0x30, FULL = 0xf0;
// These are flag bits for the last field of a tile line, as used by these tests.
const int PENNANT = 0x1, CATHEDRAL = 0x4, INN = 0x10, MALUS = 0x20;

int city_score(int player)
{
    return get_player_score(player, CATEGORY_CITIES);
}

}  // namespace

TEST_F(Scoring, CompletedCitiesDuringPlay)
{
    // Player 1's peasant stands on the start's city, and each tile line is laid one step further
    // north, at 128, 127 and then 128, 126. Each tile is scored as it is laid, so only the last
    // one closes the city. After that the peasant must be back, with 7 in supply.
    struct { std::vector<TILE_LINE> tiles; int score; const char *what; } cases[] = {
        {{{1, 0, 0, 0, CITY_S, 0}}, 2, "two tiles"},
        {{{1, 0, 0, 0, CITY_S, CATHEDRAL}}, 2, "two tiles with a cathedral"},
        {{{1, 0, 0, 0, CITY_S, MALUS}}, 0, "two tiles with the malus"},
        {{{1, 0, 0, 0, FULL, PENNANT}}, 6, "two tiles and a pennant"},
        {{{1, FULL, 0, 0, FULL, PENNANT | MALUS}, {1, 0, 0, 0, CITY_S, 0}}, 4,
         "three tiles, a pennant and the malus"},
        {{{1, FULL, 0, 0, FULL, CATHEDRAL}, {1, 0, 0, 0, CITY_S, 0}}, 9, "three tiles, a cathedral"},
    };
    for (const auto &c : cases) {
        start_game({START_LINE}, c.tiles);
        place_pawn(128, 128, 1, 0, 1, PAWN_PEASANT);
        for (int i = 0; i < (int)c.tiles.size(); i++) {
            const TILE_LINE &line = c.tiles[i];
            lay(line.n, line.w, line.e, line.s, 128, 127 - i);
            score_turn(128, 127 - i, 0);
        }
        EXPECT_EQ(city_score(1), c.score) << c.what;
        EXPECT_EQ(get_player_supply(1, PAWN_PEASANT), 7) << c.what;
    }
}

TEST_F(Scoring, CathedralCitiesScoreNothingWhenTheirValueIsZero)
{
    start_game({START_LINE}, {{1, FULL, 0, 0, FULL, CATHEDRAL}, {1, 0, 0, 0, CITY_S, 0}});
    // This is set after start_game, which would otherwise restore the initial value.
    score_settings[SCORE_CATHEDRAL] = 0;
    place_pawn(128, 128, 1, 0, 1, PAWN_PEASANT);
    lay(FULL, 0, 0, FULL, 128, 127);
    lay(0, 0, 0, CITY_S, 128, 126);
    // With a cathedral value of 0 the closed city scores nothing, yet the peasant still goes home.
    score_turn(128, 126, 1);
    EXPECT_EQ(city_score(1), 0);
    EXPECT_EQ(get_player_supply(1, PAWN_PEASANT), 7);
}

TEST_F(Scoring, UnfinishedCityAtTheEnd)
{
    start_game({START_LINE}, {{1, FULL, 0, 0, FULL, PENNANT}});
    place_pawn(128, 128, 1, 0, 2, PAWN_BIGMAN);
    lay(FULL, 0, 0, FULL, 128, 127);
    // The full-city tile at 128, 127 still has open city edges, so nothing scores during play.
    score_turn(128, 127, 2);
    EXPECT_EQ(city_score(2), 0);
    score_game_end();
    EXPECT_EQ(city_score(2), 3);  // three units at one point each
    // End scoring also returns the bigman.
    EXPECT_EQ(get_player_supply(2, PAWN_BIGMAN), 1);
}

TEST_F(Scoring, MajorityAndTies)
{
    // Each pawn is a player and kind pair put on the start's city cell, and the closed city pays
    // those with the highest strength. A bigman counts 2 and a peasant 1, so equal strengths share
    // the score.
    struct { int pawns[3][2]; int scores[3]; const char *what; } cases[] = {
        {{{0, PAWN_BIGMAN}, {1, PAWN_PEASANT}, {1, PAWN_PEASANT}}, {2, 2, 0}, "two players at 2"},
        {{{0, PAWN_BIGMAN}, {1, PAWN_PEASANT}, {2, PAWN_BUILDER}}, {2, 0, 0}, "bigman beats peasant"},
        {{{3, PAWN_PEASANT}, {1, PAWN_PEASANT}, {2, PAWN_PEASANT}}, {0, 2, 2}, "three at 1"},
    };
    for (const auto &c : cases) {
        start_game({START_LINE}, {{1, 0, 0, 0, CITY_S, 0}});
        for (auto [player, kind] : c.pawns)
            place_pawn(128, 128, 1, 0, player, kind);
        lay(0, 0, 0, CITY_S, 128, 127);
        score_turn(128, 127, 0);
        for (int p = 0; p < 3; p++)
            EXPECT_EQ(city_score(p), c.scores[p]) << c.what << ", player " << p;
        // Player 2's builder is refused on a city where player 2 has no pawn, so its supply stays
        // 1 in every case.
        EXPECT_EQ(get_player_supply(2, PAWN_BUILDER), 1) << c.what;
    }
}

TEST_F(Scoring, RoadsWithAnInn)
{
    // Only the start differs by the inn flag; the two ends close the road to the west and east.
    TILE_LINE inn_start = START_LINE;
    inn_start.flags = INN;
    const std::vector<TILE_LINE> ends = {{1, 0, 0, 0xa, 0, 0}, {1, 0, 0xa, 0, 0, 0}};
    struct { int inn; bool finish; int during, after; const char *what; } cases[] = {
        {2, true, 6, 6, "three tiles at the inn value"},
        {0, true, 0, 0, "inn value 0"},
        {2, false, 0, 0, "unfinished, inn_final 0"},
    };
    for (auto c : cases) {
        start_game({inn_start}, ends);
        // The inn value is set after start_game, which resets it.
        score_settings[SCORE_INN] = c.inn;
        place_pawn(128, 128, 1, 1, 3, PAWN_PEASANT);
        lay(0, 0, 0xa, 0, 127, 128);
        score_turn(127, 128, 0);
        if (c.finish) {
            // The second end closes the road over three tiles; at inn value 2 that gives 3 × 2 =
            // 6.
            lay(0, 0xa, 0, 0, 129, 128);
            score_turn(129, 128, 0);
        }
        EXPECT_EQ(get_player_score(3, CATEGORY_ROADS), c.during) << c.what;
        // An unfinished inn road still scores 0 at the end, while the peasant comes home.
        score_game_end();
        EXPECT_EQ(get_player_score(3, CATEGORY_ROADS), c.after) << c.what;
        EXPECT_EQ(get_player_supply(3, PAWN_PEASANT), 7) << c.what;
    }
    start_game({START_LINE}, ends);
    place_pawn(128, 128, 1, 1, 3, PAWN_PEASANT);
    lay(0, 0, 0xa, 0, 127, 128);
    score_game_end();
    EXPECT_EQ(get_player_score(3, CATEGORY_ROADS), 2);  // plain road: a point a tile
}

TEST_F(Scoring, FarmsOfACompletedCity)
{
    // a and b are the farm scores expected for players 0 and 1, with or without the malus on the
    // new city tile.
    struct { int malus; int a, b; const char *what; } cases[] = {
        {0, 4, 3, "pig bonus for A, plain for B"},
        {MALUS, 8, 6, "the malus doubles both"},
    };
    for (auto c : cases) {
        start_game({START_LINE}, {{1, 0, 0, 0, CITY_S, c.malus}});
        lay(0, 0, 0, CITY_S, 128, 127);
        place_pawn(128, 128, 0, 0, 0, PAWN_PEASANT);  // the start's north fields
        place_pawn(128, 128, 2, 0, 0, PAWN_PIG);
        place_pawn(128, 127, 0, 2, 1, PAWN_PEASANT);  // the new tile's field
        place_pawn(128, 128, 0, 2, 2, PAWN_BIGMAN);   // south fields touch no city
        // Farms score only at game end.
        score_game_end();
        EXPECT_EQ(get_player_score(0, CATEGORY_FARMS), c.a) << c.what;
        EXPECT_EQ(get_player_score(1, CATEGORY_FARMS), c.b) << c.what;
        EXPECT_EQ(get_player_score(2, CATEGORY_FARMS), 0) << c.what;
        // The pig also returns at game end.
        EXPECT_EQ(get_player_supply(0, PAWN_PIG), 1) << c.what;
    }
}

TEST_F(Scoring, CityFarmsAreFoundInsideTiles)
{
    start_game({START_LINE}, {{1, 0, 0, 0, CITY_S, 0}, {1, 0, 0, 0, 0, 2}});
    lay(0, 0, 0, CITY_S, 128, 127);
    std::vector<int> fields;
    int city = region_at(128, 128, 1, 0);
    // Two fields touch the closed city: the new tile's south-row field at 128, 127 and the start's
    // north corner field. The second tile line is never laid.
    EXPECT_EQ(list_city_farms(city, fields), 2);
    EXPECT_EQ(fields[0], region_at(128, 127, 0, 2));  // placed list order: north first
    EXPECT_EQ(fields[1], region_at(128, 128, 0, 0));
    // Region 0 lists no farms, and the output vector is cleared.
    EXPECT_EQ(list_city_farms(0, fields), 0);
    EXPECT_TRUE(fields.empty());
}

TEST_F(Scoring, Cloisters)
{
    // Eight plain field tiles are laid around the start, whose centre cell holds player 2's
    // peasant.
    start_game({{1, 0, 0, 0, 0, 2}}, {{8, 0, 0, 0, 0, 0}});
    place_pawn(128, 128, 1, 1, 2, PAWN_PEASANT);
    const int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; i++) {
        lay(0, 0, 0, 0, 128 + around[i][0], 128 + around[i][1]);
        score_turn(128 + around[i][0], 128 + around[i][1], 0);
    }
    // The centre tile and four of the eight neighbours make 5.
    EXPECT_EQ(count_tiles_around(128, 128), 5);
    EXPECT_EQ(get_player_score(2, CATEGORY_CLOISTERS), 0);
    for (int i = 4; i < 8; i++) {
        lay(0, 0, 0, 0, 128 + around[i][0], 128 + around[i][1]);
        score_turn(128 + around[i][0], 128 + around[i][1], 0);
    }
    // Laying the eighth neighbour completes 9 tiles; the cloister scores then and the peasant goes
    // home, so end scoring adds nothing more.
    EXPECT_EQ(get_player_score(2, CATEGORY_CLOISTERS), 9);
    EXPECT_EQ(get_player_supply(2, PAWN_PEASANT), 7);
    score_game_end();
    EXPECT_EQ(get_player_score(2, CATEGORY_CLOISTERS), 9);

    start_game({{1, 0, 0, 0, 0, 2}}, {{8, 0, 0, 0, 0, 0}});
    place_pawn(128, 128, 1, 1, 2, PAWN_PEASANT);
    for (int i = 0; i < 4; i++)
        lay(0, 0, 0, 0, 128 + around[i][0], 128 + around[i][1]);
    score_game_end();
    // Left unfinished, the cloister scores one point per tile at the end: the centre and four
    // neighbours, 5.
    EXPECT_EQ(get_player_score(2, CATEGORY_CLOISTERS), 5);
}

TEST_F(Scoring, TradeGoodsGoToTheMoverAndTheMostScores)
{
    const int goods_2 = 0x200;
    start_game({START_LINE}, {{1, 0, 0, 0, FULL, goods_2}});
    place_pawn(128, 128, 1, 0, 1, PAWN_PEASANT);
    lay(0, 0, 0, FULL, 128, 127);
    // Closing the city gives one good of slot 1 to the mover, player 3, although player 1 owns the
    // city.
    score_turn(128, 127, 3);
    EXPECT_EQ(get_player_goods(3, 1), 1);  // the mover's, not the scorer's
    EXPECT_EQ(get_player_goods(1, 1), 0);
    // In slot 0, players 0 and 2 tie at 2 and player 1 has 1, so the two tied for the most each
    // score 10. Player 3 alone holds slot 1 and also scores 10.
    add_player_goods(0, 0, 2);
    add_player_goods(2, 0, 2);
    add_player_goods(1, 0, 1);
    score_game_end();
    EXPECT_EQ(get_player_score(0, CATEGORY_GOODS), 10);
    EXPECT_EQ(get_player_score(2, CATEGORY_GOODS), 10);
    EXPECT_EQ(get_player_score(1, CATEGORY_GOODS), 0);
    EXPECT_EQ(get_player_score(3, CATEGORY_GOODS), 10);  // alone with kind 2
}

TEST_F(Scoring, RegionZeroIsNeverACity)
{
    // The crossing leaves its full-city corners at region 0, typed city; the
    // other tile has region-0 cells beside its fields.
    start_game({{1, FULL, FULL, FULL, FULL, 0x4000}}, {{1, FULL, 0, 0x40, 0x80, 0}});
    ASSERT_EQ(region_type[0], REGION_CITY);
    ASSERT_GE(lay(FULL, 0, 0, 0, 140, 140), 0);  // building cleared the single corners
    ASSERT_EQ(open_edges[0], 0);
    place_pawn(140, 140, 2, 1, 0, PAWN_PEASANT);
    // Goods written straight into region 0 must not reach the mover, because region 0 is never
    // scored as a city.
    region_info[0].goods[0] = 5;
    score_turn(140, 140, 1);
    EXPECT_EQ(get_player_goods(1, 0), 0);
    std::vector<int> fields;
    EXPECT_EQ(list_city_farms(0, fields), 0);
    score_game_end();
    // No farm points come from region 0, and player 0's peasant is back in supply after end
    // scoring.
    EXPECT_EQ(get_player_score(0, CATEGORY_FARMS), 0);
    EXPECT_EQ(get_player_supply(0, PAWN_PEASANT), 7);
}
