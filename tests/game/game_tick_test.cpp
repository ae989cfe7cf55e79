// Whole local games played through the input state and the logic tick.
#include "game_flow_fixture.h"

#include "game/commands.h"
#include "game/game_options.h"
#include "game/headless.h"
#include "rules/players.h"
#include "rules/region.h"

#include <array>

namespace game_flow {
namespace {

// Records a played game; commands holds each move in the text form a peer executes, so a replay
// test can feed them back in order.
struct GAME_LOG {
    int turns = 0;
    int pawns = 0;
    int auto_ends = 0;
    int enter_ends = 0;
    std::vector<std::string> commands;  // as a peer receives them
    std::vector<int> movers;
};

class GameTick : public GameFlow {
protected:
    // A pawn click on the first cell of the last tile that takes a peasant.
    bool click_peasant_spot()
    {
        // The player index comes from the seat, not from the seat number. The supply check comes
        // first, so a player with no peasants gets false without a scan.
        int player = seats[current_player].player;
        for (int row = 0; row < 3; row++)
            for (int column = 0; column < 3; column++)
                if (get_player_supply(player, 0) > 0 &&
                    can_place_pawn(last_x, last_y, column, row, player, 0)) {
                    char command[96];
                    std::snprintf(command, sizeof command, "/pman%d,%d,%d,%d,%d,0", last_x,
                                  last_y, column, row, player);
                    // The command is logged before the click, so the log keeps the order the moves
                    // are made in; the trailing 0 is pawn kind 0, the kind whose supply was
                    // checked.
                    log.commands.push_back(command);
                    // Each tile spans 3 by 3 sub-cells, so column 2 of tile x is sub-cell 3x+2.
                    point_at_sub_cell(3 * last_x + column, 3 * last_y + row);
                    click();
                    game_tick();
                    return true;
                }
        return false;
    }

    // Pawns of the player on every region of the tile at spot, outside the
    // commands.
    static void take_every_region(POSITION spot, int player)
    {
        // Pawns go down through place_pawn directly, bypassing input and the command log; filling
        // every region lets another seat leave the mover no cell.
        for (int row = 0; row < 3; row++)
            for (int column = 0; column < 3; column++)
                if (can_place_pawn(spot.x, spot.y, column, row, player, PAWN_PEASANT))
                    place_pawn(spot.x, spot.y, column, row, player, PAWN_PEASANT);
    }
    static bool put_on_road_or_city(POSITION spot, int player)
    {
        // Returns false when no free cell of the tile lies on a road or a city region.
        const TILE &t = deck[tile_at(spot.x, spot.y)];
        for (int row = 0; row < 3; row++)
            for (int column = 0; column < 3; column++) {
                if (!can_place_pawn(spot.x, spot.y, column, row, player, PAWN_PEASANT))
                    continue;
                int type = region_type[t.cells[row][column].region];
                if (type == REGION_ROAD || type == REGION_CITY) {
                    place_pawn(spot.x, spot.y, column, row, player, PAWN_PEASANT);
                    return true;
                }
            }
        return false;
    }

    // One turn as a player plays it: the tile clicked onto a fitting spot,
    // then every other turn a peasant, else Enter, unless the turn ended by
    // itself.
    void play_turn()
    {
        // The mover is read before the click because the tick can pass the turn.
        int mover = current_player, tile = hand[mover];
        ASSERT_NE(tile, -1);
        log.movers.push_back(mover);
        POSITION spot;
        ASSERT_TRUE(fitting_spot(spot)) << "a drawn tile fits as it is turned";
        log.commands.push_back("/ptile" + std::to_string(tile) + "," + std::to_string(spot.x) +
                               "," + std::to_string(spot.y));
        click_cell(spot.x, spot.y);
        game_tick();
        ASSERT_EQ(deck[tile].x, spot.x);
        // After the tick, the tile was placed, or the turn already ended and the next tile was
        // drawn, or the game is over.
        ASSERT_TRUE(tile_placed || hand[mover] != -1 || game_over);
        // tile_placed already false means the turn ended by itself in the laying tick.
        if (!tile_placed) {
            log.auto_ends++;
        } else if (log.turns % 2 == 0 && click_peasant_spot()) {
            log.pawns++;
        } else {
            press_key(KEY_ENTER, '\r');
            log.enter_ends++;
        }
        // An end-of-turn command is logged in every branch, including the automatic end.
        log.commands.push_back("/eturn");
        log.turns++;
        // This tick draws the next mover's tile before the following play_turn reads hand.
        game_tick();
    }

    void play_to_the_end()
    {
        // The first tick draws the opening tile, which play_turn needs in hand.
        game_tick();
        while (!game_over) {
            // A cap of 200 turns stops a game that never ends from hanging the test.
            ASSERT_LT(log.turns, 200);
            play_turn();
            // A failed ASSERT inside play_turn returns only from play_turn, so the loop must stop
            // here by itself.
            if (HasFatalFailure())
                return;
        }
    }

    GAME_LOG log;
};

TEST_F(GameTick, SetUpStartsWithSeatZeroAndNoTileInHand)
{
    start_local_game({0, 1, 2});
    EXPECT_EQ(current_player, 0);
    EXPECT_EQ(local_player, 0);
    for (int i = 0; i < SEAT_COUNT; i++) {
        EXPECT_EQ(hand[i], -1);
        EXPECT_EQ(seats[i].active != 0, i < 3) << "seat " << i;
    }
    // The one placed tile is the start tile, lying at START_X, START_Y.
    EXPECT_EQ(placed_count, 1);
    EXPECT_EQ(tile_at(START_X, START_Y), placed_list[0]);
    EXPECT_EQ(view_scroll_x, 5808);
    EXPECT_EQ(board_dirty, -1);
    EXPECT_EQ(end_turn_button.h, 14);
}

TEST_F(GameTick, FirstTickDrawsAFittingTileForTheMover)
{
    start_local_game({0, 1});
    game_tick();
    ASSERT_NE(hand[0], -1);
    EXPECT_TRUE(tile_fits_somewhere(hand[0]));
    EXPECT_EQ(hand[1], -1);
}

TEST_F(GameTick, NetworkGameStartsWithThePresentSeats)
{
    start_local_game({0, 1});
    // Seat 1 was active but is not present, and seats 0, 2 and 3 are present; the expected actives
    // show that a host's game takes its seats from presence.
    init_session_state(SESSION_HOST);
    seats[1].active = -1;  // played the last game
    for (int seat : {0, 2, 3})
        seats[seat].present = -1;
    reset_turn_state();
    free_board();
    free_tile_lines();
    add_tileset_tiles(nullptr);
    add_tileset_start(nullptr);
    start_new_game("deftheme.dat");
    for (int i = 0; i < SEAT_COUNT; i++)
        EXPECT_EQ(seats[i].active != 0, i == 0 || i == 2 || i == 3) << "seat " << i;
    // Back to local, so TearDown and later tests see a local session.
    init_session_state(SESSION_LOCAL);
}

TEST_F(GameTick, SecondLocalGameStartsWithSeatZeroAsTheLocalSeat)
{
    start_local_game({0, 1, 2});
    // Both set to seat 2 so that the reset to seat 0 is visible.
    current_player = local_player = 2;
    free_board();
    start_new_game("deftheme.dat");
    EXPECT_EQ(current_player, 0);
    EXPECT_EQ(local_player, 0);
}

TEST_F(GameTick, ThreeSeatsPlayTheStandardSetToTheEnd)
{
    start_local_game({0, 1, 3});
    play_to_the_end();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(game_over);
    EXPECT_TRUE(show_final_scores);
    EXPECT_EQ(tiles_remaining(), 0);
    EXPECT_GT(log.pawns, 0);
    EXPECT_GT(log.enter_ends, 0);
    // Turns pass 0, 1, 3 in order; a builder's extra turn repeats a seat.
    for (size_t i = 1; i < log.movers.size(); i++) {
        int before = log.movers[i - 1], now = log.movers[i];
        // Order is 0, 1, 3, then back to 0; an unchanged seat is allowed for a builder's extra
        // turn.
        EXPECT_TRUE(now == before || now == (before == 0 ? 1 : before == 1 ? 3 : 0))
            << "turn " << i << ": " << before << " then " << now;
    }
    // The shown scores follow the totals, and every seat's total went into
    // the highscore table.
    for (int seat : {0, 1, 3}) {
        EXPECT_EQ(seats[seat].shown_score, get_player_total(seat));
        bool listed = false;
        for (int i = 0; i < 10; i++)
            listed |= highscore_name(i) && std::string(highscore_name(i)) == seats[seat].name &&
                      highscore_score(i) == get_player_total(seat);
        // A seat counts as listed only when both its name and its total appear; a total of 0 is
        // let off.
        EXPECT_TRUE(listed || get_player_total(seat) == 0) << seats[seat].name;
    }
}

TEST_F(GameTick, TheGameStaysOnTheFinalScores)
{
    start_local_game({0, 1});
    play_to_the_end();
    ASSERT_TRUE(game_over);
    // The digest taken at the end must survive 40 further ticks unchanged.
    std::string digest = state_digest();
    for (int i = 0; i < 40; i++)
        game_tick();
    EXPECT_EQ(state_digest(), digest) << "nothing moves after the end";
    EXPECT_EQ(game_loop_ended, 0);
    int mover = current_player;
    press_key(KEY_ENTER, '\r');
    // With two seats, passing the turn gives 1 minus the mover.
    EXPECT_EQ(current_player, 1 - mover) << "Enter still passes the turn";
    EXPECT_TRUE(game_over);
}

TEST_F(GameTick, APeerReplayingTheCommandsReachesTheSameBoard)
{
    // The same seed, 99, is used for both games.
    start_local_game({0, 1, 2}, 99);
    play_to_the_end();
    ASSERT_FALSE(HasFatalFailure());
    std::string first = state_digest();
    std::vector<std::string> commands = log.commands;
    // The board is freed before the second game, since start_local_game does not free it.
    free_board();
    start_local_game({0, 1, 2}, 99);
    for (const std::string &command : commands) {
        // One draw precedes each logged command, and one more follows the last; the replay must
        // end over with the same digest.
        draw_next_tile();
        execute_command(command.c_str());
    }
    draw_next_tile();
    EXPECT_TRUE(game_over);
    EXPECT_EQ(state_digest(), first);
}

TEST_F(GameTick, APawnClickEndsTheTurnAndABuilderBonusKeepsTheSeat)
{
    start_local_game({0, 1});
    game_tick();
    POSITION spot;
    ASSERT_TRUE(fitting_spot(spot));
    click_cell(spot.x, spot.y);
    game_tick();
    ASSERT_TRUE(tile_placed);
    // With the builder bonus set, the pawn click keeps seat 0 on for an extra turn with a freshly
    // drawn tile.
    builder_bonus = -1;
    ASSERT_TRUE(click_peasant_spot());
    EXPECT_EQ(current_player, 0) << "the extra turn";
    EXPECT_EQ(extra_turns, 1);
    EXPECT_FALSE(tile_placed);
    EXPECT_NE(hand[0], -1) << "the tick drew the extra turn's tile";
}

TEST_F(GameTick, ClicksThatCannotBecomeAMoveSendNothing)
{
    start_local_game({0, 1});
    game_tick();
    int tile = hand[0];
    // The start tile lies here, so the click is refused: the hand is unchanged and no click is
    // pending.
    click_cell(START_X, START_Y);  // taken
    game_tick();
    EXPECT_EQ(hand[0], tile);
    EXPECT_FALSE(tile_placed);
    EXPECT_EQ(click_pending, 0);
    // While another seat moves, a click sets nothing.
    local_player = 1;
    click_cell(START_X + 1, START_Y);
    EXPECT_EQ(click_pending, 0);
}

// The turn ends by itself once no pawn the mover has left fits on the tile
// just laid, whatever kinds are left.
TEST_F(GameTick, AutomaticEndWhenNothingIsLeftToDo)
{
    // Who holds the laid tile's regions before the check: nobody, seat 1 on every free region, or
    // the mover's own peasant on a road or city.
    enum { NOBODY, OTHER_SEAT_TAKES_ALL, OWN_PEASANT_ON_ROAD };
    struct {
        int autoend;
        std::array<int, PAWN_KINDS> supply;
        int holder;
        bool ends;
    } cases[] = {
        {1, {7, 1, 0, 0}, OTHER_SEAT_TAKES_ALL, true},
        {1, {7, 1, 1, 0}, OTHER_SEAT_TAKES_ALL, true},   // the builder joins nothing
        {1, {7, 1, 0, 1}, OTHER_SEAT_TAKES_ALL, true},
        {0, {7, 1, 0, 0}, OTHER_SEAT_TAKES_ALL, false},
        {1, {7, 1, 0, 0}, NOBODY, false},
        {1, {0, 1, 0, 0}, NOBODY, false},
        {1, {0, 0, 1, 1}, NOBODY, true},   // free cells, but no peasant or bigman left
        {1, {0, 0, 0, 0}, NOBODY, true},
        {1, {1, 0, 1, 0}, OWN_PEASANT_ON_ROAD, false},   // the builder may join it
    };
    // Pawn counts and autoendturn are saved here and restored at the end, because every case
    // overwrites them.
    const std::array<int, PAWN_KINDS> before_counts = {pawn_counts[0], pawn_counts[1],
                                                       pawn_counts[2], pawn_counts[3]};
    int before = autoendturn;
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "autoend " << c.autoend << ", supply " << c.supply[0]
                                        << c.supply[1] << c.supply[2] << c.supply[3]
                                        << ", holder " << c.holder);
        for (int kind = 0; kind < PAWN_KINDS; kind++)
            pawn_counts[kind] = c.supply[kind];
        autoendturn = c.autoend;
        // Each case needs a new game, and start_local_game does not free the old board.
        free_board();
        start_local_game({0, 1});
        game_tick();
        POSITION spot;
        ASSERT_TRUE(fitting_spot(spot));
        int tile = hand[0];
        click_cell(spot.x, spot.y);
        game_tick();   // with nothing left the turn ends in the tick that lays the tile
        ASSERT_EQ(tile_at(spot.x, spot.y), tile);
        // In the NOBODY cases the outcome is settled in the tick that laid the tile.
        if (c.holder != NOBODY) {
            ASSERT_TRUE(tile_placed);
            if (c.holder == OTHER_SEAT_TAKES_ALL)
                take_every_region(spot, 1);
            else
                ASSERT_TRUE(put_on_road_or_city(spot, 0)) << "the tile has a road or a city";
            // The tick after the pawns are placed decides again whether anything is left for the
            // mover.
            game_tick();
        }
        // An ended turn shows as seat 1 moving with tile_placed cleared.
        EXPECT_EQ(current_player == 1, c.ends);
        EXPECT_EQ(tile_placed == 0, c.ends);
    }
    autoendturn = before;
    for (int kind = 0; kind < PAWN_KINDS; kind++)
        pawn_counts[kind] = before_counts[kind];
}

TEST_F(GameTick, QuitRequestEndsTheLoopAfterTheTick)
{
    start_local_game({0, 1});
    game_loop_ended = 0;
    // The quit is requested before the tick; the loop ends only after the tick has drawn the
    // mover's tile.
    quit_requested = 1;
    game_tick();
    EXPECT_EQ(game_loop_ended, -1);
    EXPECT_NE(hand[0], -1) << "the tick ran its steps first";
    quit_requested = 0;
    game_loop_ended = 0;
}

}  // namespace
}  // namespace game_flow
