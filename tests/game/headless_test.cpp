// Whole games through commands only, played by the headless bot.
#include "game/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_options.h"
#include "game/session.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/pattern.h"
#include "rules/players.h"
#include "rules/region.h"

namespace {

// Only the seed and seat count are set; the other fields keep whatever HEADLESS_SETUP's default
// construction gives them.
HEADLESS_SETUP setup_with(unsigned seed, int seat_count)
{
    HEADLESS_SETUP setup;
    setup.seed = seed;
    setup.seats = seat_count;
    return setup;
}

void start(const HEADLESS_SETUP &setup)
{
    std::string error;
    // A fatal assertion in a helper returns only from the helper, so the calling test carries on
    // after a failed start.
    ASSERT_TRUE(start_headless_game(setup, error)) << error;
}

void play_to_the_end()
{
    // bot_move returns false once the game is over; the 1000-move cap turns a bot that never stops
    // into a failure instead of a hang.
    for (int moves = 0; bot_move(); moves++)
        ASSERT_LT(moves, 1000) << "the bot does not finish";
}

std::string play(const HEADLESS_SETUP &setup)
{
    start(setup);
    play_to_the_end();
    return state_digest();
}

// Every shared edge of two placed tiles carries the same lines and corners.
void expect_neighbours_match(int t)
{
    const TILE &tile = deck[t];
    // For each side: the neighbour's offset, this tile's edge cell and the facing cell of the
    // neighbour in the 3×3 grid, the mirror argument, and the mask of compared bits. For example,
    // dx 1 pairs this tile's cell [1][2] with the right neighbour's [1][0].
    struct {
        int dx, dy, own_row, own_col, their_row, their_col, mirror;
        uint32_t mask;
    } sides[] = {
        {1, 0, 1, 2, 1, 0, 8, 0x62626262}, {-1, 0, 1, 0, 1, 2, 8, 0x98989898},
        {0, -1, 0, 1, 2, 1, 4, 0x31313131}, {0, 1, 2, 1, 0, 1, 4, 0xc4c4c4c4},
    };
    for (auto s : sides) {
        int other = tile_at(tile.x + s.dx, tile.y + s.dy);
        // tile_at is negative for an empty square, which has no shared edge to check.
        if (other < 0)
            continue;
        // Only this tile's pattern is mirrored, then both sides are masked and compared bit for
        // bit.
        uint32_t mine = mirror_pattern(tile.cells[s.own_row][s.own_col].pattern, s.mirror);
        uint32_t theirs = deck[other].cells[s.their_row][s.their_col].pattern;
        EXPECT_EQ(mine & s.mask, theirs & s.mask) << "tile " << t << " and " << other;
    }
}

TEST(HeadlessGame, BuiltInDeckAsBuilt)
{
    start(setup_with(1, 2));
    std::string listing = deck_listing();
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(listing.rfind("99 c0.a.a.0 ", 0), 0u) << listing.substr(0, 40);
    EXPECT_EQ(placed_count, 1);
    EXPECT_EQ(current_player, 0);
    end_headless_game();
}

TEST(HeadlessGame, BotPlaysTheBuiltInSetToTheEnd)
{
    start(setup_with(7, 3));
    play_to_the_end();
    EXPECT_EQ(game_over, -1);
    EXPECT_EQ(show_final_scores, -1);
    EXPECT_EQ(deck_next, tile_count);
    // The whole deck was drawn, and each drawn tile was either placed or dropped.
    EXPECT_EQ(placed_count + dropped_tiles, tile_count);
    // The bot issues only tile placements, pawn placements and turn ends.
    for (const std::string &command : executed_commands)
        EXPECT_TRUE(command.rfind("/ptile", 0) == 0 || command.rfind("/pman", 0) == 0 ||
                    command == "/eturn")
            << command;
    for (int i = 0; i < placed_count; i++) {
        expect_neighbours_match(placed_list[i]);
        // At the end every cell of every placed tile must have no owner.
        for (const auto &row : deck[placed_list[i]].cells)
            for (const CELL &cell : row)
                EXPECT_EQ(cell.owner, -1) << "a pawn stayed on the board";
    }
    for (size_t id = 0; id < open_edges.size(); id++) {
        // Only road and city regions are checked; their open-edge counts must not have gone
        // negative.
        bool counted = region_type[id] == REGION_ROAD || region_type[id] == REGION_CITY;
        EXPECT_TRUE(!counted || open_edges[id] >= 0) << id;
    }
    int scored = 0;
    for (int p = 0; p < get_player_count(); p++) {
        int sum = 0;
        for (int category = 0; category < 7; category++)
            sum += get_player_score(p, category);
        EXPECT_EQ(get_player_total(p), sum);
        for (int kind = 0; kind < 4; kind++)
            EXPECT_EQ(get_player_supply(p, kind), pawn_counts[kind]) << p << " " << kind;
        scored += sum;
    }
    EXPECT_GT(scored, 0);
    EXPECT_EQ(get_player_total(3), 0);  // a colour that no seat plays
    end_headless_game();
}

TEST(HeadlessGame, SameSeedAndCommandsGiveTheSameDigest)
{
    std::string first = play(setup_with(42, 2));
    // The listing is saved now because the next play call starts a new game.
    std::string listing = deck_listing();
    std::string again = play(setup_with(42, 2));
    EXPECT_EQ(again, first);
    EXPECT_EQ(deck_listing(), listing);
    std::string other = play(setup_with(43, 2));
    EXPECT_NE(other, first);
    EXPECT_NE(deck_listing(), listing);
    end_headless_game();
}

TEST(HeadlessGame, RecordedGameReplaysToTheSameDigest)
{
    HEADLESS_SETUP setup = setup_with(5, 4);
    start(setup);
    // Commands other than moves, sent before the bot plays, so the record mixes both kinds.
    run_headless_command("/msg#-1: good luck");
    run_headless_command("/pnm2,Cleo");
    // The game must still be running after 30 moves, so the leave lands mid-game.
    for (int moves = 0; moves < 30; moves++)
        ASSERT_TRUE(bot_move());
    run_headless_command("/LEAV2");
    play_to_the_end();
    std::string digest = state_digest();
    std::vector<std::string> record = executed_commands;

    // A fresh game with the same setup, fed the record instead of the bot.
    start(setup);
    for (const std::string &command : record)
        run_headless_command(command);
    draw_mover_tile();
    EXPECT_EQ(state_digest(), digest);
    // Running the record must log exactly the same commands again.
    EXPECT_EQ(executed_commands, record);
    EXPECT_EQ(seats[1].active, 0);
    end_headless_game();
}

// Peers see different lobby chat (a later joiner sees less), which the game
// start empties; the game's own chat lines count, where the ring holds them
// does not.
TEST(HeadlessGame, DigestCoversTheGameChatButNotTheLobbys)
{
    // Each peer has a different lobby line count and sends a game chat line; only the line's text
    // may decide whether its digest matches the first game's.
    struct {
        int lobby_lines;
        const char *line;
        bool same;
    } peers[] = {{0, "/msg#-1: hi", true}, {3, "/msg#-1: hi", true}, {3, "/msg#-1: ho", false}};
    start(setup_with(9, 2));
    run_headless_command("/msg#-1: hi");
    std::string digest = state_digest();
    for (auto peer : peers) {
        start(setup_with(9, 2));
        // Moves where the game's chat line lands in the ring, as earlier lobby lines would.
        chat_next = peer.lobby_lines;
        run_headless_command(peer.line);
        EXPECT_EQ(state_digest() == digest, peer.same) << peer.lobby_lines << " " << peer.line;
    }
    end_headless_game();
}

}  // namespace
