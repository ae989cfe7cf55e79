/*
 * Tests the player records. init_players creates up to eight players, each with a colour, a supply
 * of four pawn kinds, and zeroed scores and goods. The getters and adders act on one slot and
 * ignore indices out of range. Colours are built through pack_rgb, and TearDown frees the players
 * after each test so the next test starts with none.
 */
#include "rules/players.h"

#include <gtest/gtest.h>

namespace {

// Packs 8-bit channels as 0xRRGGBB; for example, 0xc0, 0, 0 gives 0xc00000.
int pack_rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

struct PlayersTest : ::testing::Test {
    void TearDown() override { free_players(); }
};

TEST_F(PlayersTest, EveryColourGetsItsRecordAndColour)
{
    // Colours are listed in player order, and every player count takes them from the front.
    const int expected[8] = {0xc00000, 0x96e0ff, 0xfa8c28, 0x800080,
                             0x00ff00, 0xc0c0c0, 0xffb4ff, 0xffffff};
    for (int colours : {4, 6, 8}) {
        init_players(colours, 7, 1, 1, 1, pack_rgb);
        ASSERT_EQ(get_player_count(), colours);
        for (int p = 0; p < colours; p++) {
            EXPECT_EQ(get_player_colour(p), expected[p]) << "player " << p;
            EXPECT_EQ(get_player_supply(p, 0), 7);
            EXPECT_EQ(get_player_supply(p, 1), 1);
            EXPECT_EQ(get_player_supply(p, 2), 1);
            EXPECT_EQ(get_player_supply(p, 3), 1);
            EXPECT_EQ(get_player_total(p), 0);
            for (int k = 0; k < GOODS_SLOTS; k++)
                EXPECT_EQ(get_player_goods(p, k), 0);
        }
    }
}

TEST_F(PlayersTest, SupplyComesInKindOrder)
{
    init_players(2, 5, 2, 3, 4, pack_rgb);
    EXPECT_EQ(get_player_supply(1, 0), 5);
    EXPECT_EQ(get_player_supply(1, 1), 2);
    EXPECT_EQ(get_player_supply(1, 2), 3);
    EXPECT_EQ(get_player_supply(1, 3), 4);
}

TEST_F(PlayersTest, MoreThanEightColoursAreCut)
{
    // A request for more than eight colours is capped at eight.
    init_players(11, 7, 1, 1, 1, pack_rgb);
    EXPECT_EQ(get_player_count(), 8);
}

TEST_F(PlayersTest, FreeLeavesNoPlayers)
{
    init_players(5, 7, 1, 1, 1, pack_rgb);
    free_players();
    EXPECT_EQ(get_player_count(), 0);
    // Once the players are freed, player 0's total reads 0.
    EXPECT_EQ(get_player_total(0), 0);
}

TEST_F(PlayersTest, TotalAddsTheSevenCategories)
{
    init_players(2, 7, 1, 1, 1, pack_rgb);
    for (int category = 0; category < SCORE_CATEGORIES; category++)
        add_player_score(1, category, 1 << category);
    EXPECT_EQ(get_player_score(1, 3), 8);
    EXPECT_EQ(get_player_total(1), 0x7f);  // category 7 is not part of the total
    EXPECT_EQ(get_player_total(0), 0);
}

TEST_F(PlayersTest, WritersChangeOnlyTheirSlot)
{
    init_players(3, 7, 1, 1, 1, pack_rgb);
    add_player_supply(2, 0, -1);
    add_player_goods(2, 1, 3);
    EXPECT_EQ(get_player_supply(2, 0), 6);
    EXPECT_EQ(get_player_supply(1, 0), 7);
    EXPECT_EQ(get_player_goods(2, 1), 3);
    EXPECT_EQ(get_player_goods_count(2, 1), 3);
    EXPECT_EQ(get_player_goods(2, 0), 0);
}

TEST_F(PlayersTest, OutOfRangeIndicesTouchNothing)
{
    init_players(2, 7, 1, 1, 1, pack_rgb);
    // Each pair is a player and a slot: players -1 and 2 lie outside the two players, and slots -1
    // and 9 lie outside the ranges.
    const int bad[][2] = {{-1, 0}, {2, 0}, {0, -1}, {0, 9}};
    for (const auto &b : bad) {
        add_player_supply(b[0], b[1], 5);
        add_player_score(b[0], b[1], 5);
        add_player_goods(b[0], b[1], 5);
        EXPECT_EQ(get_player_supply(b[0], b[1]), 0);
        EXPECT_EQ(get_player_score(b[0], b[1]), 0);
        EXPECT_EQ(get_player_goods(b[0], b[1]), 0);
    }
    EXPECT_EQ(get_player_total(0) + get_player_total(1), 0);
    // Both untouched peasant supplies remain 7, and 7 + 7 = 14.
    EXPECT_EQ(get_player_supply(0, 0) + get_player_supply(1, 0), 14);
}

}  // namespace
