/*
 * Drives the game's command interpreter through execute_command against a headless game and checks
 * what each command does to the shared session globals: seats, turn order, rule values, chat
 * lines, the board and the tile lines. The Commands fixture starts a headless game, draws the
 * mover's tile and finds an open spot where it fits, so a test can place it; TearDown ends the
 * game, so each test starts from a fresh session. TileSetCommands works inside the test data
 * directory, with its tile sets catalogued and the tile lines emptied, and returns to the old
 * directory afterwards. Where a command must be refused, a test compares state_digest before and
 * after it.
 */
#include "game/commands.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "display/colours.h"
#include "game/game_options.h"
#include "game/headless.h"
#include "game/session.h"
#include "game/chat_lines.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/placement.h"
#include "rules/players.h"
#include "rules/scoring.h"
#include "rules/tileset.h"
#include "ui/temp_dir.h"

namespace {

// Fills the pattern with up to three ints in a 128-byte buffer, which snprintf truncates;
// arguments the pattern does not use are ignored. For example, format("/ptile%d,%d,%d", 4, 1, -2)
// gives "/ptile4,1,-2".
std::string format(const char *pattern, int a, int b = 0, int c = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

class Commands : public ::testing::Test {
protected:
    // The white and yellow slots are set here so the chat tests can compare line colours with
    // col_white and col_yellow.
    void SetUp() override
    {
        set_color_depth(32);
        set_colour_slot(COL_WHITE, 255, 255, 255);
        set_colour_slot(COL_YELLOW, 255, 255, 64);
        std::string error;
        ASSERT_TRUE(start_headless_game(HEADLESS_SETUP(), error)) << error;
        // The mover's drawn tile lands in hand[0]; -1 there means nothing was drawn, and the
        // ASSERT stops the test before any command uses it.
        draw_mover_tile();
        tile = hand[0];
        ASSERT_NE(tile, -1);
        spot = fitting_spot(tile);
    }
    void TearDown() override { end_headless_game(); }

    // Returns the first open position, in list order, where the tile fits. If there is none, it
    // records a non-fatal failure and returns {0, 0}, so the test still runs.
    static POSITION fitting_spot(int held)
    {
        for (int i = 0; i < open_count; i++)
            if (can_place_tile(held, open_positions[i].x, open_positions[i].y))
                return open_positions[i];
        ADD_FAILURE() << "the drawn tile fits nowhere";
        return {0, 0};
    }
    // Places the held tile at the fitting spot through the same command text a peer would send.
    void put_tile() { execute_command(format("/ptile%d,%d,%d", tile, spot.x, spot.y).c_str()); }
    // Clears every seat before marking the listed ones; in this code -1 is true and 0 is false.
    static void make_active(std::vector<int> active)
    {
        for (SEAT &seat : seats)
            seat.active = 0;
        for (int i : active)
            seats[i].active = -1;
    }

    int tile = -1;
    POSITION spot{};
};

// Keywords match by prefix in table order. "/LATE" leaves game_started alone, but "/STARTING"
// starts the game. "/LATE " with a trailing space clears join_done and also starts the game.
// Lower-case "/start", an empty line and plain text change no state.
TEST_F(Commands, KeywordsMatchByPrefixInTableOrder)
{
    game_started = 0;
    execute_command("/LATE");
    EXPECT_EQ(game_started, 0);
    execute_command("/STARTING");
    EXPECT_EQ(game_started, -1);
    join_done = -1;
    game_started = 0;
    execute_command("/LATE ");
    EXPECT_EQ(join_done, 0);
    EXPECT_EQ(game_started, -1);
    std::string before = state_digest();
    execute_command("/start");
    execute_command("");
    execute_command("hello");
    EXPECT_EQ(state_digest(), before);
}

// Indexes 7 and -1 fall outside the score table and change nothing; index 6 is trade goods.
TEST_F(Commands, ScoreValueIndexBounds)
{
    execute_command("/cscr7,99");
    execute_command("/cscr-1,99");
    for (int j = 0; j < SCORE_SETTINGS; j++)
        EXPECT_EQ(score_settings[j], score_settings_initial[j]) << j;
    execute_command("/cscr6,12");
    EXPECT_EQ(score_settings[SCORE_TRADEGOODS], 12);
    execute_command("/cmen3,5");
    EXPECT_EQ(pawn_counts[3], 5);
}

// Values past the ranges the scoring can add up are held to them on every
// peer alike; before, a farm value of INT_MAX overflowed the final scores.
TEST_F(Commands, RuleValuesAreHeldToTheirRanges)
{
    // Each case gives a command, the value it writes and the value expected after clamping. For
    // example, INT_MAX for the farm becomes SCORE_VALUE_MAX, and INT_MIN for the inn becomes 0.
    const struct {
        const char *command;
        const int *value;
        int expected;
    } cases[] = {
        {"/cscr0,2147483647", &score_settings[SCORE_FARM], SCORE_VALUE_MAX},
        {"/cscr4,-2147483648", &score_settings[SCORE_INN], 0},
        {"/cscr6,1000", &score_settings[SCORE_TRADEGOODS], SCORE_VALUE_MAX},
        {"/cmen0,99999", &pawn_counts[0], PAWN_COUNT_MAX},
        {"/cmen2,12", &pawn_counts[2], 12},
        {"/cmen1,-1", &pawn_counts[1], 0},
    };
    for (const auto &c : cases) {
        execute_command(c.command);
        EXPECT_EQ(*c.value, c.expected) << c.command;
    }
}

// A host can name a set again and again: past the deck limit every peer
// leaves the set out and says so.
TEST_F(Commands, TileSetsPastTheDeckLimitAreLeftOut)
{
    // One line of 1000 copies, named twenty times, would ask for 20000 tiles.
    std::ofstream("big.tts") << "[name]\nBig\n[tiles]\n1000,c0,a,a,0,0\n";
    scan_tilesets();
    std::string names;
    for (int i = 0; i < 20; i++)
        names += "\"Big\"";
    execute_command(("/ltst" + names).c_str());
    long tiles = 0;
    for (const TILE_LINE &line : tile_lines)
        tiles += line.count;
    // By the chat text the limit is 10000, so nine copies fit (9000 plus the start tile is 9001),
    // and a tenth copy would make 10001.
    EXPECT_LE(tiles + 1, DECK_LIMIT);          // the start tile counts too
    EXPECT_GT(tiles + 1 + 1000, DECK_LIMIT);   // and no further copy fits
    EXPECT_STREQ(last_chat_line().text, "Tile set Big left out: a game holds at most 10000 tiles");
    clear_tileset_list();
    std::remove("big.tts");
}

// Seat numbers in "/pnm" are zero-based here, so seat 3 is named "Player 4" when the name is
// missing or empty. A newline or the byte 0xE9 in a name becomes '?'.
TEST_F(Commands, SeatNames)
{
    struct {
        const char *command;
        const char *name;
    } cases[] = {
        {"/pnm3", "Player 4"},
        {"/pnm3,", "Player 4"},
        {"/pnm3,Ann", "Ann"},
        {"/pnm3,A\nB\xe9", "A?B?"},
    };
    for (auto c : cases) {
        init_session_state(SESSION_LOCAL);
        execute_command(c.command);
        EXPECT_STREQ(seats[3].name, c.name) << c.command;
        EXPECT_EQ(seats[3].present, -1) << c.command;
        EXPECT_EQ(seats[3].active, -1) << c.command;
    }
    // A 300-character name is cut to 127 characters.
    execute_command(("/pnm2," + std::string(300, 'n')).c_str());
    EXPECT_EQ(std::string(seats[2].name), std::string(127, 'n'));
}

// Newcomers may join while a client still shows the final scores: the
// table stays that of the seats that played.
TEST_F(Commands, ASeatTakenOnTheFinalScoresPlaysFromTheNextGame)
{
    // Each case gives game_started, game_over and the active flag that a joined seat should get in
    // that state. On the final scores the seat is present but does not play yet.
    struct {
        const char *where;
        int started, over, active;
    } cases[] = {
        {"final scores", -1, -1, 0},
        {"lobby after a game", 0, -1, -1},
        {"game in play", -1, 0, -1},
    };
    for (auto c : cases)
        for (const char *command : {"/pnm3,Dee", "/JOIN3"}) {
            init_session_state(SESSION_JOIN);
            game_started = c.started;
            game_over = c.over;
            execute_command(command);
            EXPECT_EQ(seats[3].present, -1) << c.where << " " << command;
            EXPECT_EQ(seats[3].active, c.active) << c.where << " " << command;
        }
}

// A chat line is white in the lobby and takes the player's colour during a game. It falls back to
// white when the seat's player index (9) lies outside the colour table.
TEST_F(Commands, ChatLineFormatAndColour)
{
    std::snprintf(seats[0].name, sizeof seats[0].name, "Ann");
    game_started = 0;
    execute_command("/msg#-1: hi");
    EXPECT_STREQ(last_chat_line().text, "Ann: hi");
    EXPECT_EQ(last_chat_line().colour, col_white);
    EXPECT_EQ(chat_dirty, -1);
    game_started = -1;
    execute_command("/msg#-1: hi");
    EXPECT_EQ(last_chat_line().colour, get_player_colour(0));
    EXPECT_NE(get_player_colour(0), col_white);
    seats[0].player = 9;
    execute_command("/msg#-1: out of the table");
    EXPECT_EQ(last_chat_line().colour, col_white);
    // "#n" names seat n+1, so "#0" is "Player 2"; with no colon after the number, the line holds
    // only the name.
    execute_command("/msg#0 no colon");
    EXPECT_STREQ(last_chat_line().text, "Player 2");
    // Upper-case "/MSG" is a server line shown in yellow, with the tab turned into '?'.
    execute_command("/MSGServer\tis shutting down!");
    EXPECT_STREQ(last_chat_line().text, "Server?is shutting down!");
    EXPECT_EQ(last_chat_line().colour, col_yellow);
}

TEST_F(Commands, LongChatLineIsCut)
{
    // The command is 1023 bytes, 8 of them "/msg#1: ". The stored line keeps 127 characters and
    // takes a single ring slot.
    std::string command = "/msg#1: " + std::string(1023 - 8, 'x');
    ASSERT_EQ(command.size(), 1023u);
    int next = chat_next;
    execute_command(command.c_str());
    EXPECT_EQ(chat_next, (next + 1) % CHAT_LINE_COUNT);
    EXPECT_EQ(std::strlen(last_chat_line().text), 127u);
}

// Under the builder bonus, the first "/eturn" keeps seat 0 moving and counts one extra turn. The
// second passes the turn to seat 1 (local_player follows) and clears both the count and the bonus.
TEST_F(Commands, BuilderGrantsOneExtraTurn)
{
    builder_bonus = -1;
    extra_turns = 0;
    execute_command("/eturn");
    EXPECT_EQ(current_player, 0);
    EXPECT_EQ(extra_turns, 1);
    EXPECT_EQ(builder_bonus, -1);
    execute_command("/eturn");
    EXPECT_EQ(current_player, 1);
    EXPECT_EQ(local_player, 1);
    EXPECT_EQ(extra_turns, 0);
    EXPECT_EQ(builder_bonus, 0);
}

// With seats 0 and 2 active the turn goes 0 → 2 → 0; with seat 0 alone it stays put.
TEST_F(Commands, TurnPassesOverInactiveSeats)
{
    make_active({0, 2});
    execute_command("/eturn");
    EXPECT_EQ(current_player, 2);
    execute_command("/eturn");
    EXPECT_EQ(current_player, 0);
    make_active({0});
    execute_command("/eturn");
    EXPECT_EQ(current_player, 0);
}

// "/LEAV3" removes seat 2. When the mover leaves, the turn moves to the next active seat and
// extra_turns becomes 1. When another seat leaves, the turn is untouched. When no other seat
// remains, current_player stays 2.
TEST_F(Commands, LeavingWhileMovingAndWhileNot)
{
    make_active({2, 4, 5});
    current_player = local_player = 2;
    execute_command("/LEAV3");
    EXPECT_EQ(seats[2].active, 0);
    EXPECT_EQ(current_player, 4);
    EXPECT_EQ(extra_turns, 1);

    make_active({2, 4, 5});
    current_player = local_player = 4;
    extra_turns = 0;
    execute_command("/LEAV3");
    EXPECT_EQ(seats[2].active, 0);
    EXPECT_EQ(current_player, 4);
    EXPECT_EQ(extra_turns, 0);

    make_active({2, 5});
    current_player = local_player = 2;
    execute_command("/LEAV3");
    EXPECT_EQ(current_player, 5);
    EXPECT_EQ(extra_turns, 1);

    make_active({2});
    current_player = local_player = 2;
    execute_command("/LEAV3");
    EXPECT_EQ(current_player, 2);
}

// Placing empties the hand, sets tile_placed and records the spot in last_x and last_y; "/eturn"
// clears the flag and passes the turn.
TEST_F(Commands, PlacingATileEndsWithItOnTheBoard)
{
    put_tile();
    EXPECT_EQ(tile_at(spot.x, spot.y), tile);
    EXPECT_EQ(tile_placed, -1);
    EXPECT_EQ(hand[0], -1);
    EXPECT_EQ(last_x, spot.x);
    EXPECT_EQ(last_y, spot.y);
    execute_command("/eturn");
    EXPECT_EQ(tile_placed, 0);
    EXPECT_EQ(current_player, 1);
}

// With its own seat inactive and the game not started, the four move commands and "/pman" leave
// the digest unchanged. Chat, naming, leaving and the seed still take effect.
TEST_F(Commands, GatedCommandsAfterLeavingWithEscape)
{
    seats[0].active = 0;  // what ESC does before its commands
    game_started = 0;
    std::string before = state_digest();
    const char *gated[] = {"/rotl", "/rotr", "/ptile", "/eturn"};
    for (const char *keyword : gated) {
        std::string command = keyword;
        if (command != "/eturn")
            command += format("%d", tile);
        if (command.rfind("/ptile", 0) == 0)
            command += format(",%d,%d", spot.x, spot.y);
        execute_command(command.c_str());
    }
    execute_command(format("/pman%d,%d,1,1,0,0", spot.x, spot.y).c_str());
    EXPECT_EQ(state_digest(), before);

    execute_command("/msg#-1: still here");
    EXPECT_STREQ(last_chat_line().text, "Player 1: still here");
    execute_command("/pnm1,Bo");
    EXPECT_STREQ(seats[1].name, "Bo");
    execute_command("/LEAV2");
    EXPECT_EQ(seats[1].active, 0);
    execute_command("/sran77");
    EXPECT_EQ(random_seed, 77);
}

// While game_started is set, the farm value and pawn count stay at the headless game's 3 and 7,
// and the same commands apply once back in the lobby.
TEST_F(Commands, RuleCommandsInTheLobbyWhateverTheOwnSeat)
{
    seats[local_player].active = 0;
    game_started = -1;  // inside a running game the rule values are the game's
    execute_command("/cscr0,9");
    execute_command("/cmen0,9");
    EXPECT_EQ(score_settings[SCORE_FARM], 3);
    EXPECT_EQ(pawn_counts[0], 7);
    game_started = 0;  // back in the lobby: the host's edits reach everyone
    execute_command("/cscr0,9");
    execute_command("/cmen0,9");
    EXPECT_EQ(score_settings[SCORE_FARM], 9);
    EXPECT_EQ(pawn_counts[0], 9);
}

TEST_F(Commands, RotationTurnsOnlyTheTileInHand)
{
    // The pattern of cell [0][1] serves as a fingerprint of the tile's rotation. A right turn then
    // a left turn, or four right turns, bring it back.
    uint32_t north = deck[tile].cells[0][1].pattern;
    execute_command(format("/rotr%d", tile).c_str());
    execute_command(format("/rotl%d", tile).c_str());
    EXPECT_EQ(deck[tile].cells[0][1].pattern, north);
    execute_command(format("/rotr%d", tile).c_str());
    execute_command(format("/rotr%d", tile).c_str());
    execute_command(format("/rotr%d", tile).c_str());
    execute_command(format("/rotr%d", tile).c_str());
    EXPECT_EQ(deck[tile].cells[0][1].pattern, north);
    put_tile();
    // Once the tile is on the board, rotations change no state.
    std::string placed = state_digest();
    execute_command(format("/rotr%d", tile).c_str());
    execute_command(format("/rotl%d", tile).c_str());
    EXPECT_EQ(state_digest(), placed);
}

class TileSetCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working directory is saved so TearDown can return to it; scan_tilesets reads the
        // sets of TEST_DATA_DIR.
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        ASSERT_EQ(chdir(TEST_DATA_DIR), 0);
        scan_tilesets();
        free_tile_lines();
    }
    void TearDown() override
    {
        free_tile_lines();
        clear_tileset_list();
        ASSERT_EQ(chdir(here), 0);
    }
    char here[4096];
};

TEST_F(TileSetCommands, QuotedNamesAddTheirLinesInOrder)
{
    // Big River adds one line of n = 5 and Alpha adds two lines (counts 3 and 9), so the two
    // commands leave four lines in the order named.
    execute_command("/ltst\"Big River\"");
    execute_command("/ltst\"Alpha\" \"Big River\"");
    ASSERT_EQ(tile_lines.size(), 4u);
    EXPECT_EQ(tile_lines[0].n, 5u);
    EXPECT_EQ(tile_lines[1].count, 3);
    EXPECT_EQ(tile_lines[2].count, 9);
    EXPECT_EQ(tile_lines[3].n, 5u);
    // The open quote adds Alpha's two lines again, making six.
    execute_command("/ltst\"Alpha");  // a name left open runs to the end
    EXPECT_EQ(tile_lines.size(), 6u);
    execute_command("/lstsAlpha");
    EXPECT_EQ(start_tile_lines.size(), 1u);
}

TEST_F(TileSetCommands, LobbyStartSequence)
{
    init_session_state(SESSION_LOCAL);
    seats[0].active = 0;  // the seat that moved last may have been unticked
    game_started = 0;
    const char *sequence[] = {
        "/cscr0,5", "/cscr1,6", "/cscr2,7", "/cscr3,1", "/cscr4,3", "/cscr5,1", "/cscr6,20",
        "/cmen0,4", "/cmen1,2", "/cmen2,0", "/cmen3,3", "/sran-77", "/lstsAlpha",
        "/ltst\"Alpha\"", "/ltst\"Big River\"", "/START",
    };
    for (const char *command : sequence)
        execute_command(command);
    const int weights[] = {5, 6, 7, 1, 3, 1, 20};
    const int pawns[] = {4, 2, 0, 3};
    for (int j = 0; j < SCORE_SETTINGS; j++)
        EXPECT_EQ(score_settings[j], weights[j]) << j;
    for (int p = 0; p < 4; p++)
        EXPECT_EQ(pawn_counts[p], pawns[p]) << p;
    EXPECT_EQ(random_seed, -77);
    EXPECT_EQ(start_tile_lines.size(), 1u);
    // Three tile lines: Alpha's two and then Big River's one.
    EXPECT_EQ(tile_lines.size(), 3u);
    EXPECT_EQ(game_started, -1);
}

// The opens of a file watched for its opens and closes; the closes keep
// the kernel from folding opens in a row into one.
int opens_waiting(int inotify)
{
    // The descriptor is non-blocking, so the loop ends when no events are left. Each record is a
    // header followed by len bytes of name, and p steps over both; only IN_OPEN events are
    // counted.
    alignas(inotify_event) char buffer[4096];
    int count = 0;
    for (ssize_t got; (got = read(inotify, buffer, sizeof buffer)) > 0;)
        for (char *p = buffer; p < buffer + got; p += sizeof(inotify_event) + ((inotify_event *)p)->len)
            count += (((inotify_event *)p)->mask & IN_OPEN) != 0;
    return count;
}

// A host's list may name one set again and again: each name adds the set's
// lines, and the set's file is read once for the whole list.
TEST_F(TileSetCommands, ASetNamedAgainAndAgainIsReadOnce)
{
    // A fresh directory keeps the watched file this test's alone.
    std::string dir = temp_dir::make("tileset_reads");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::ofstream("once.tts") << "[name]\nOnce\n[tiles]\n3,c0,a,a,0,0\n9,0,a,0,5,0\n";
    scan_tilesets();
    int opens = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(opens, 0);
    EXPECT_GE(inotify_add_watch(opens, "once.tts", IN_OPEN | IN_CLOSE_NOWRITE), 0);
    // Three names, written with and without a space between them, add 3 × 2 = 6 lines from a
    // single open of the file.
    execute_command("/ltst\"Once\"\"Once\" \"Once\"");
    EXPECT_EQ(tile_lines.size(), 6u);
    EXPECT_EQ(opens_waiting(opens), 1);
    close(opens);
    ASSERT_EQ(chdir(here), 0);
    temp_dir::remove("tileset_reads", dir);
}

TEST_F(TileSetCommands, EmptyAndUnknownNamesAddNothing)
{
    // An empty or missing name, a lone quote and an unknown set each add nothing.
    for (const char *command : {"/ltst\"", "/ltst", "/ltst\"\"", "/ltst\"Nothing\"", "/lsts", "/lstsNothing"})
        execute_command(command);
    EXPECT_TRUE(tile_lines.empty());
    EXPECT_TRUE(start_tile_lines.empty());
}

}  // namespace
