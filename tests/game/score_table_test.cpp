/*
 * Tests that compare_seat_scores, used with qsort over the eight seat indices, puts higher player
 * totals first, and checks score_table_height; each fixture test starts with fresh players and
 * seat i playing player i.
 */
#include "game/score_table.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "game/session.h"
#include "rules/players.h"
#include "rules/scoring.h"

namespace {

// Packs the channels into one int, e.g. (1,2,3) gives 0x010203.
int plain_colour(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

struct ScoreOrder : ::testing::Test {
    void SetUp() override
    {
        init_players(MAX_PLAYERS, 7, 1, 1, 1, plain_colour);
        for (int i = 0; i < SEAT_COUNT; i++)
            seats[i].player = i;
    }
    void TearDown() override { free_players(); }

    std::vector<int> sorted()
    {
        std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7};
        std::qsort(order.data(), order.size(), sizeof(int), compare_seat_scores);
        return order;
    }
};

TEST_F(ScoreOrder, HigherTotalsFirstWhateverTheCategory)
{
    add_player_score(0, CATEGORY_ROADS, 12);
    add_player_score(1, CATEGORY_CITIES, 20);
    add_player_score(1, CATEGORY_FARMS, 10);
    add_player_score(3, CATEGORY_GOODS, 30);   // trade goods only
    add_player_score(5, CATEGORY_CLOISTERS, 9);
    std::vector<int> order = sorted();
    // Seats 1 and 3 both total 30, so either may lead.
    EXPECT_TRUE((order[0] == 1 && order[1] == 3) || (order[0] == 3 && order[1] == 1));
    EXPECT_EQ(order[2], 0);
    EXPECT_EQ(order[3], 5);
}

TEST_F(ScoreOrder, SeatsSortByThePlayerTheyPlay)
{
    seats[2].player = 6;
    add_player_score(6, CATEGORY_ROADS, 4);
    // Only player 6 scores, so seat 2, which plays it, sorts first.
    EXPECT_EQ(sorted()[0], 2);
}

TEST(ScoreTableSize, TwentyFourPixelsPerActiveSeat)
{
    // 104 plus 24 per seat: 3 seats give 176, 8 give 296.
    EXPECT_EQ(score_table_height(3), 176);
    EXPECT_EQ(score_table_height(8), 296);
    EXPECT_EQ(score_table_height(0), 104);
}

}  // namespace
