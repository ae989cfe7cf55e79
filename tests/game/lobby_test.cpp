/*
 * Tests the game-setup lobby through its shared globals. Each test sets rule arrays, the session
 * role or stored settings, then calls prepare_lobby to fill the dialog rows and box texts. It then
 * edits those texts or flags and runs sync_lobby_rules, sync_lobby_start_button or
 * start_game_from_lobby. The expected results fix what flows back into rule values, seats and the
 * settings file: pawn counts held to 0–99, the trade-goods score to 0–999, a four-character
 * display, and only the host's edits becoming rule values. The chat tests feed key codes with the
 * scancode in the high byte and the character in the low byte to lobby_chat_key.
 */
#include "game/lobby.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/commands.h"
#include "game/game_options.h"
#include "game/lobby_chat.h"
#include "game/lobby_start.h"
#include "game/session.h"
#include "rules/tileset.h"
#include "ui/dialogs.h"
#include "lobby_fixture.h"

namespace {

using namespace lobby_test;

TEST_F(Lobby, EntryReadsTheStoredTileSetChoice)
{
    // The choice is stored before prepare_lobby runs, because entry reads it from the settings
    // file.
    set_config_int("tileset", "Big_River", 1);
    prepare_lobby();
    // Only Big_River was stored as 1, so of the three sets only index 1 is checked.
    ASSERT_EQ(tileset_selected.size(), 3u);
    EXPECT_EQ(tileset_selected[0], 0);  // Alpha
    EXPECT_EQ(tileset_selected[1], 1);  // Big River
    EXPECT_EQ(row(SETUP_TILESETS).d1, 1);
    // The list row points straight at the vector's storage, so the dialog and the code see the
    // same check flags.
    EXPECT_EQ(row(SETUP_TILESETS).dp2, tileset_selected.data());
}

TEST_F(Lobby, RuleBoxesShowAtMostFourCharacters)
{
    // Longer values are cut, not rounded. 12345 shows its first four characters "1234", and for
    // -1000 the minus sign takes one of the four, leaving "-100".
    struct { int value; const char *shown; } cases[] = {{12, "12"}, {10, "10"}, {12345, "1234"},
                                                       {-1000, "-100"}};
    for (auto c : cases) {
        // Both arrays get the same value, so one pass checks a pawn box and a score box.
        pawn_counts[0] = score_settings[SCORE_TRADEGOODS] = c.value;
        prepare_lobby();
        EXPECT_STREQ(pawn_texts[0], c.shown);
        EXPECT_STREQ(score_texts[SCORE_TRADEGOODS], c.shown);
        // d2 follows the shown text's length: 2 for "12", 4 for "1234".
        EXPECT_EQ(row(SETUP_PAWN_EDIT).d2, (int)std::strlen(c.shown));
    }
}

TEST_F(Lobby, StartIsAvailableOnlyWithATileSetChecked)
{
    prepare_lobby();
    sync_lobby_start_button();
    // With nothing checked, Start stays disabled. Each change to the checks needs another sync
    // before the flag follows.
    EXPECT_TRUE(row(SETUP_START).flags & D_DISABLED);
    tileset_selected[0] = 1;
    sync_lobby_start_button();
    EXPECT_FALSE(row(SETUP_START).flags & D_DISABLED);
    tileset_selected[0] = 0;
    sync_lobby_start_button();
    EXPECT_TRUE(row(SETUP_START).flags & D_DISABLED);
}

TEST_F(Lobby, LocalStartActivatesTheCheckedSeats)
{
    // With no seat checked, one player still plays and seat 0 is active (-1). Checking 0, 2 and 5
    // gives three players with exactly those seats active.
    struct { std::initializer_list<int> checked; int count; int active[SEAT_COUNT]; } cases[] = {
        {{}, 1, {-1, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 2, 5}, 3, {-1, 0, -1, 0, 0, -1, 0, 0}},
    };
    for (auto &c : cases) {
        init_session_state(SESSION_LOCAL);
        prepare_lobby();
        check_seats(c.checked);
        start_game_from_lobby();
        EXPECT_EQ(player_count, c.count);
        for (int i = 0; i < SEAT_COUNT; i++)
            EXPECT_EQ(seats[i].active, c.active[i]) << i;
        // Frees the tile lines that this start added, so the next case starts without them.
        free_tile_lines();
    }
}

TEST_F(Lobby, LocalStartSetsUpTheChosenGameAndStoresIt)
{
    set_config_int("tileset", "Alpha", 1);
    set_config_int("tileset", "Big_River", 1);
    prepare_lobby();
    // d1 1 selects the second start-tile entry; its two lines are counted below.
    row(SETUP_START_TILES).d1 = 1;  // Castle Start
    std::strcpy(score_texts[SCORE_FARM], "5");
    std::strcpy(pawn_texts[1], "3");
    row(SETUP_AUTO_END_TURN).flags &= ~D_SELECTED;
    check_seats({0, 1});
    // A local start keeps the seed it found.
    int seed = random_seed;
    start_game_from_lobby();
    EXPECT_TRUE(game_started);
    EXPECT_EQ(random_seed, seed);
    EXPECT_EQ(tile_lines.size(), 3u);        // Alpha's two and Big River's one
    EXPECT_EQ(start_tile_lines.size(), 2u);  // Castle Start's
    EXPECT_EQ(score_settings[SCORE_FARM], 5);
    EXPECT_EQ(pawn_counts[1], 3);
    EXPECT_EQ(autoendturn, 0);
    // Castle_Start is stored as 0: choosing it as the start set does not check it as a tile set.
    // Values are read with default -7, so a key that was never written fails instead of matching
    // 0.
    struct { const char *section, *key; int value; } stored[] = {
        {"tileset", "Alpha", 1}, {"tileset", "Big_River", 1}, {"tileset", "Castle_Start", 0},
        {"score", "farm", 5}, {"pawns", "bigmen", 3}, {"game", "autoendturn", 0}};
    for (auto s : stored)
        EXPECT_EQ(get_config_int(s.section, s.key, -7), s.value) << s.key;
}

TEST_F(Lobby, BoxWithoutANumberKeepsTheRuleValue)
{
    score_settings[SCORE_INN] = 2;
    prepare_lobby();
    // An emptied box carries no number, so the start keeps 2 rather than reading 0.
    score_texts[SCORE_INN][0] = 0;
    check_seats({0});
    start_game_from_lobby();
    EXPECT_EQ(score_settings[SCORE_INN], 2);
}

TEST_F(Lobby, HostEditsBecomeRuleValuesAndClientBoxesFollowTheirValues)
{
    init_session_state(SESSION_HOST);
    score_settings[SCORE_FARM] = 3;
    prepare_lobby();
    // Each host edit becomes the rule value at the next sync: "35" gives 35, then "5" gives 5.
    for (const char *typed : {"35", "5"}) {
        std::strcpy(score_texts[SCORE_FARM], typed);
        sync_lobby_rules();
        EXPECT_EQ(score_settings[SCORE_FARM], std::atoi(typed));
    }
    init_session_state(SESSION_JOIN);
    prepare_lobby();
    // A joining client gets a disabled score box and Start. Text typed into the box anyway is
    // overwritten at the next sync with the rule value 5 left from the host part.
    EXPECT_TRUE(row(SETUP_SCORE_EDIT).flags & D_DISABLED);
    EXPECT_TRUE(row(SETUP_START).flags & D_DISABLED);
    std::strcpy(score_texts[SCORE_FARM], "9");
    sync_lobby_rules();
    EXPECT_EQ(score_settings[SCORE_FARM], 5);
    EXPECT_STREQ(score_texts[SCORE_FARM], "5");
}

TEST_F(Lobby, RuleBoxesHoldTheirRangeAndShowTheNumberUsed)
{
    // Columns are typed text, then the peasants and trade-goods results when the boxes start at 7
    // and 10. "-5" goes to 0; "abc" and "" keep 7 and 10; "100" gives 99 peasants but 100 trade;
    // "5000" gives 99 and 999; "012" is shown as "12".
    struct {
        const char *typed, *peasants, *trade;
    } cases[] = {
        {"-5", "0", "0"},      {"abc", "7", "10"},   {"", "7", "10"},     {"100", "99", "100"},
        {"5000", "99", "999"}, {"12", "12", "12"}, {"012", "12", "12"},
    };
    for (int role : {SESSION_LOCAL, SESSION_HOST}) {
        for (auto c : cases) {
            init_session_state(role);
            pawn_counts[0] = 7;
            score_settings[SCORE_TRADEGOODS] = 10;
            prepare_lobby();
            std::strcpy(pawn_texts[0], c.typed);
            std::strcpy(score_texts[SCORE_TRADEGOODS], c.typed);
            // While the trade box has focus, the sync leaves its typed text alone. The peasants
            // box, without focus, is rewritten at once.
            row(SETUP_SCORE_EDIT + SCORE_TRADEGOODS).flags |= D_GOTFOCUS;
            sync_lobby_rules();
            std::string seen = std::string(role == SESSION_HOST ? "host" : "local") + " '" +
                               c.typed + "'";
            EXPECT_STREQ(pawn_texts[0], c.peasants) << seen;
            EXPECT_STREQ(score_texts[SCORE_TRADEGOODS], c.typed) << seen << ": the box in use";
            row(SETUP_SCORE_EDIT + SCORE_TRADEGOODS).flags &= ~D_GOTFOCUS;
            sync_lobby_rules();
            // Once focus leaves, the box shows the number actually in use.
            EXPECT_STREQ(score_texts[SCORE_TRADEGOODS], c.trade) << seen << ": once left";
            check_seats({0});
            start_game_from_lobby();
            // The start applies the same held values that the boxes showed.
            EXPECT_EQ(pawn_counts[0], std::atoi(c.peasants)) << seen;
            EXPECT_EQ(score_settings[SCORE_TRADEGOODS], std::atoi(c.trade)) << seen;
            free_tile_lines();
        }
    }
}

// The edges of the ranges, the same wherever a value comes in: the settings
// file (and the box then shows the value used), a box the host edits, a
// box at a local Start, and the host's commands.
TEST_F(Lobby, RuleValuesAtAndPastTheirEdgesAreHeldAlikeEverywhere)
{
    const struct {
        const char *given;
        int bigmen, trade;
    } cases[] = {
        {"-1", 0, 0},     {"0", 0, 0},      {"12", 12, 12},       {"99", 99, 99},
        {"100", 99, 100}, {"999", 99, 999}, {"1000", 99, 999},
    };
    auto expect_values = [](const char *path, const char *given, int bigmen, int trade) {
        EXPECT_EQ(pawn_counts[1], bigmen) << path << " " << given;
        EXPECT_EQ(score_settings[SCORE_TRADEGOODS], trade) << path << " " << given;
    };
    auto expect_boxes = [](const char *path, const char *given, int bigmen, int trade) {
        EXPECT_EQ(pawn_texts[1], std::to_string(bigmen)) << path << " " << given;
        EXPECT_EQ(score_texts[SCORE_TRADEGOODS], std::to_string(trade)) << path << " " << given;
    };
    auto type = [](const char *given) {
        std::strcpy(pawn_texts[1], given);
        std::strcpy(score_texts[SCORE_TRADEGOODS], given);
    };
    for (auto c : cases) {
        // First path: the settings file, read by load_game_options before the lobby shows the
        // values.
        set_config_int("pawns", "bigmen", std::atoi(c.given));
        set_config_int("score", "tradegoods", std::atoi(c.given));
        load_game_options(0);
        prepare_lobby();
        expect_values("settings", c.given, c.bigmen, c.trade);
        expect_boxes("settings", c.given, c.bigmen, c.trade);

        init_session_state(SESSION_HOST);
        // Values are reset to 5 before each path, so a path that sets nothing shows 5 instead of
        // passing on the earlier path's result.
        pawn_counts[1] = score_settings[SCORE_TRADEGOODS] = 5;
        prepare_lobby();
        type(c.given);
        sync_lobby_rules();
        expect_values("host's box", c.given, c.bigmen, c.trade);
        expect_boxes("host's box", c.given, c.bigmen, c.trade);

        init_session_state(SESSION_LOCAL);
        prepare_lobby();
        type(c.given);
        check_seats({0});
        start_game_from_lobby();
        expect_values("local Start", c.given, c.bigmen, c.trade);
        free_tile_lines();

        pawn_counts[1] = score_settings[SCORE_TRADEGOODS] = 5;
        // The number after each command name is the index into pawn_counts and score_settings that
        // expect_values reads.
        execute_command(("/cmen1," + std::string(c.given)).c_str());
        execute_command(("/cscr6," + std::string(c.given)).c_str());
        expect_values("commands", c.given, c.bigmen, c.trade);
    }
}

// Builds a key code as readkey returns it: scancode << 8 | character. For example, scancode 1 with
// 'a' (97) gives 353.
int key(int scancode, int c = 0) { return scancode << 8 | c; }

void type_line(const char *text)
{
    // Every character goes in under the same scancode; the typed text comes from the low byte.
    for (const char *c = text; *c; c++)
        lobby_chat_key(key(KEY_A, *c));
}

TEST_F(Lobby, ChatLineIsEditedAndSentByTheHost)
{
    init_session_state(SESSION_HOST);
    clear_chat_texts();
    chat_input[0] = '\0';
    std::strcpy(seats[0].name, "Hana");
    // Backspace on an empty line leaves it empty. Enter on an empty line still adds a chat line,
    // and that line is empty.
    lobby_chat_key(key(KEY_BACKSPACE, 8));
    EXPECT_STREQ(chat_input, "");
    lobby_chat_key(key(KEY_ENTER, 13));
    // chat_lines is a ring of 8, and (chat_next + 7) % 8 is the slot just before chat_next, the
    // newest line. For example, chat_next 0 reads slot 7.
    EXPECT_STREQ(chat_lines[(chat_next + 7) % 8].text, "");
    type_line("hix");
    lobby_chat_key(key(KEY_BACKSPACE, 8));
    // The keypad Enter does not send: the line stays "hi".
    lobby_chat_key(key(KEY_ENTER_PAD, 13));
    EXPECT_STREQ(chat_input, "hi");
    lobby_chat_key(key(KEY_ENTER, 13));
    EXPECT_STREQ(chat_input, "");
    // The sent line is prefixed with seat 0's name.
    EXPECT_STREQ(chat_lines[(chat_next + 7) % 8].text, "Hana: hi");
}

TEST_F(Lobby, ChatLineHoldsAtMost127Characters)
{
    chat_input[0] = 0;
    // Typing 128 characters keeps the first 127; the 128th is dropped.
    type_line(std::string(128, 'x').c_str());
    EXPECT_EQ(std::strlen(chat_input), 127u);
}

} // namespace
