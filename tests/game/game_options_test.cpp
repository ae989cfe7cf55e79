/*
 * Checks how load_game_options takes the game, pawn and score settings from Allegro config text
 * held in memory. Keys that are missing leave the initial values the environment's listener
 * restored before the test, and stored values are held to their ranges. A client passed -1 keeps
 * the host's rule values, while a host passed -1 reads its own back. Chat texts are emptied on
 * every load. SetUp clears autoendturn and the session flags, so each test starts as a local game.
 */
#include "game/game_options.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "game/session.h"
#include "rules/scoring.h"

namespace {

class GameOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starting from 0 lets the first test show that the loader writes autoendturn's initial
        // value of 1 itself, rather than keeping whatever was there.
        autoendturn = 0;
        networked = is_host = 0;
    }
    void use_settings(const std::string &text)
    {
        // set_config_data makes this text the current config without a file, so load_game_options
        // sees only these keys.
        set_config_data(text.c_str(), static_cast<int>(text.size()));
    }
};

TEST_F(GameOptions, MissingKeysKeepTheInitialValues)
{
    use_settings("");
    load_game_options(0);
    EXPECT_EQ(autoendturn, 1);
    const int pawns[] = {7, 1, 1, 1};
    const int weights[] = {3, 4, 3, 0, 2, 0, 10};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(pawn_counts[i], pawns[i]) << i;
    for (int j = 0; j < SCORE_SETTINGS; j++)
        EXPECT_EQ(score_settings[j], weights[j]) << j;
}

// Stored values are used within the ranges every peer holds rule values to.
TEST_F(GameOptions, StoredValuesAreUsedWithinTheirRanges)
{
    // Worked: peasants 12 is kept, pigs -3 is raised to 0, builders 2147483647 is lowered to
    // PAWN_COUNT_MAX, inn to SCORE_VALUE_MAX and cathedral -9 to 0, and farm, absent here, stays
    // 3.
    use_settings("[game]\nautoendturn = 0\n[pawns]\npeasants = 12\nbigmen = 0\npigs = -3\n"
                 "builders = 2147483647\n"
                 "[score]\nfarm_bonus = 5\ntradegoods = 11\ninn = 2147483647\ncathedral = -9\n");
    load_game_options(0);
    EXPECT_EQ(autoendturn, 0);
    EXPECT_EQ(pawn_counts[0], 12);
    EXPECT_EQ(pawn_counts[1], 0);
    EXPECT_EQ(pawn_counts[2], PAWN_COUNT_MAX);
    EXPECT_EQ(pawn_counts[3], 0);
    EXPECT_EQ(score_settings[SCORE_FARM], 3);
    EXPECT_EQ(score_settings[SCORE_FARM_BONUS], 5);
    EXPECT_EQ(score_settings[SCORE_TRADEGOODS], 11);
    EXPECT_EQ(score_settings[SCORE_INN], SCORE_VALUE_MAX);
    EXPECT_EQ(score_settings[SCORE_CATHEDRAL], 0);
}

TEST_F(GameOptions, ClientKeepsTheHostsValuesWhenTheGameStarts)
{
    use_settings("[game]\nautoendturn = 0\n[score]\nfarm = 9\n[pawns]\npeasants = 2\n");
    networked = -1;
    // A networked client passed -1 keeps farm 3 and peasants 7, yet still reads autoendturn 0.
    load_game_options(-1);
    EXPECT_EQ(score_settings[SCORE_FARM], 3);
    EXPECT_EQ(pawn_counts[0], 7);
    EXPECT_EQ(autoendturn, 0);
    load_game_options(0);  // before the first lobby it reads its own
    EXPECT_EQ(score_settings[SCORE_FARM], 9);
    is_host = -1;
    score_settings[SCORE_FARM] = 3;
    load_game_options(-1);  // a host reads back what its lobby wrote
    EXPECT_EQ(score_settings[SCORE_FARM], 9);
}

TEST_F(GameOptions, ChatTextsAreEmptied)
{
    use_settings("");
    add_chat_line("Welcome!", 7);
    load_game_options(0);
    for (const CHAT_LINE &line : chat_lines)
        EXPECT_EQ(line.text[0], '\0');
}

}  // namespace
