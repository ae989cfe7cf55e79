// Commands come from peers: every malformed or out-of-range one must leave
// the shared state as it was (and, in the sanitizer build, touch nothing
// outside its tables).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/commands.h"
#include "game/game_options.h"
#include "game/headless.h"
#include "game/session.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/pawns.h"
#include "rules/placement.h"
#include "rules/players.h"
#include "rules/scoring.h"
#include "rules/tileset.h"

namespace {

// Formats up to three numbers into a 160-byte buffer. Every argument is passed as long, so
// patterns must use %ld, and longer output is cut off.
std::string text(const char *pattern, long a = 0, long b = 0, long c = 0)
{
    char out[160];
    std::snprintf(out, sizeof out, pattern, a, b, c);
    return out;
}

// SetUp starts a headless game, draws the mover's tile and finds the first open position where
// that tile fits.
class MalformedCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(start_headless_game(HEADLESS_SETUP(), error)) << error;
        draw_mover_tile();
        tile = hand[0];
        // x stays 0 until a fit is found, and that also ends the scan. The assertion below fails
        // when no open position takes the tile.
        for (int i = 0; i < open_count && x == 0; i++)
            if (can_place_tile(tile, open_positions[i].x, open_positions[i].y)) {
                x = open_positions[i].x;
                y = open_positions[i].y;
            }
        ASSERT_NE(x, 0);
    }
    void TearDown() override { end_headless_game(); }

    // Each command is checked against the state the previous one left. Since none may change
    // anything, that is always the SetUp state. The tile-line counts are compared besides the
    // digest.
    void expect_no_change(const std::vector<std::string> &commands)
    {
        for (const std::string &command : commands) {
            std::string before = state_digest();
            size_t lines = tile_lines.size(), starts = start_tile_lines.size();
            execute_command(command.c_str());
            EXPECT_EQ(state_digest(), before) << command;
            EXPECT_EQ(tile_lines.size(), lines) << command;
            EXPECT_EQ(start_tile_lines.size(), starts) << command;
        }
    }

    int tile = -1;
    int x = 0, y = 0;
};

TEST_F(MalformedCommands, SessionCommandsOutOfRangeOrIncomplete)
{
    // Seat or index numbers just past each end, missing or non-numeric fields, numbers past int
    // range, and an over-long message must all be refused.
    expect_no_change({
        "/pnm8,Eve", "/pnm-1,Eve", "/pnm", "/pnm,Eve", "/pnm99999999999,Eve",
        "/JOIN8", "/JOIN-1", "/JOIN", "/JOINx",
        "/LEAV0", "/LEAV9", "/LEAV", "/LEAV-2147483648",
        "/msg#7: hi", "/msg#-2: hi", "/msg#: hi", "/msg hi", "/msg",
        "/msg" + std::string(1019, 'x'),
        "/INIT5,0", "/INIT5,9", "/INIT5", "/INIT", "/INIT,3",
        "/sran", "/sranx", "/sran99999999999",
        "/cscr7,1", "/cscr-1,1", "/cscr0", "/cscr", "/cscr0,",
        "/cmen4,5", "/cmen-1,5", "/cmen1", "/cmen", "/cmen2147483648,1",
        "/ltst\"", "/ltst", "/lsts", "/lstsNo such set",
    });
}

TEST_F(MalformedCommands, TilesOutsideTheDeckOrOffTheRules)
{
    // A deck tile other than the one drawn; the previous index is used when the drawn tile is the
    // last.
    int other = tile + 1 < tile_count ? tile + 1 : tile - 1;
    expect_no_change({
        text("/ptile%ld,%ld,%ld", tile_count, x, y),
        text("/ptile%ld,%ld,%ld", -1, x, y),
        text("/ptile%ld,%ld,%ld", other, x, y),
        text("/ptile%ld,128,128", tile),
        text("/ptile%ld,%ld", tile, x),
        text("/ptile%ld", tile),
        "/ptile",
        text("/ptile%ld,2147483647,2147483647", tile),
        text("/ptile%ld,-2147483648,128", tile),
        text("/ptile%ld,99999999999,128", tile),
        text("/ptile%ld,500,500", tile),
        text("/rotl%ld", other), text("/rotr%ld", tile_count), "/rotr-5", "/rotl",
        text("/pman%ld,%ld,1,1,0,0", x, y),  // before the tile is down
    });
}

TEST_F(MalformedCommands, PawnsAndTilesAfterThePlacement)
{
    // The tile goes down first, so the pawn commands below get past the check that the tile is
    // placed.
    execute_command(text("/ptile%ld,%ld,%ld", tile, x, y).c_str());
    ASSERT_EQ(tile_at(x, y), tile);
    // The fields are x, y, column, row, player and pawn kind. Each case puts one field out of
    // range or leaves the last one off.
    expect_no_change({
        text("/ptile%ld,%ld,%ld", tile, x, y),
        text("/rotr%ld", tile), text("/rotl%ld", tile),
        text("/pman%ld,%ld,3,1,0,0", x, y),
        text("/pman%ld,%ld,1,-1,0,0", x, y),
        text("/pman%ld,%ld,1,1,9,0", x, y),
        text("/pman%ld,%ld,1,1,1,0", x, y),  // not the mover's player
        text("/pman%ld,%ld,1,1,0,4", x, y),
        text("/pman%ld,%ld,1,1,0,-1", x, y),
        text("/pman%ld,%ld,1,1,0", x, y),
        "/pman128,128,1,1,0,0",  // not the tile laid this turn
    });
}

// A peasant the mover has none of left is refused where one it has would go
// down.
TEST_F(MalformedCommands, PawnsFromAnEmptySupply)
{
    execute_command(text("/ptile%ld,%ld,%ld", tile, x, y).c_str());
    int player = seats[current_player].player, cell = 0;
    // The nine cells form a 3×3 grid, with cell % 3 as the column and cell / 3 as the row. For
    // example, cell 5 is column 2, row 1.
    while (cell < 9 && !can_place_pawn(x, y, cell % 3, cell / 3, player, PAWN_PEASANT))
        cell++;
    ASSERT_LT(cell, 9) << "no cell of the new tile takes a peasant";
    std::string command = text("/pman%ld,%ld,%ld,", x, y, cell % 3) +
                          text("%ld,%ld,0", cell / 3, player);
    // Empties the supply by adding the negative of what is left.
    add_player_supply(player, PAWN_PEASANT, -get_player_supply(player, PAWN_PEASANT));
    expect_no_change({command});
    EXPECT_EQ(get_player_supply(player, PAWN_PEASANT), 0);
    // With exactly one peasant, the same command must go through and use it up.
    add_player_supply(player, PAWN_PEASANT, 1);
    std::string before = state_digest();
    execute_command(command.c_str());
    EXPECT_NE(state_digest(), before) << "the peasant of a supply of one went down";
    EXPECT_EQ(get_player_supply(player, PAWN_PEASANT), 0);
}

// The digest must see every change the tables above rule out.
TEST_F(MalformedCommands, LegalCommandsDoChangeTheState)
{
    // Run in order, each compared with the state the previous command left, so every command,
    // including both rotations, must change the digest on its own.
    std::vector<std::string> commands = {
        "/pnm7,Eve", "/JOIN6", "/LEAV7", "/msg#6: hi", "/MSGhello", "/INIT5,1", "/sran3",
        "/cscr6,1", "/cmen3,2", text("/rotr%ld", tile), text("/rotl%ld", tile),
        text("/ptile%ld,%ld,%ld", tile, x, y),
    };
    for (const std::string &command : commands) {
        std::string before = state_digest();
        execute_command(command.c_str());
        EXPECT_NE(state_digest(), before) << command;
    }
}

}  // namespace
