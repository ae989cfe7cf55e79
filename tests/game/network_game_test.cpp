// Networked games in one process: the real host with scripted clients, or
// the real client with a scripted host, on "Local Host". Every peer's game
// is the headless set-up of three seats on the built-in set, and a peer
// that runs a tick after every command is the measure of the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "game/game_input.h"
#include "game/game_start.h"
#include "game/game_tick.h"
#include "base/game_timer.h"
#include "game/headless.h"
#include "game/lobby.h"
#include "game/session.h"
#include "game/chat_lines.h"
#include "hang_limit.h"
#include "net/session/distribution.h"
#include "net/session/relay.h"
#include "net/session/session_fixture.h"
#include "ui/dialogs.h"

namespace {

typedef std::vector<std::string> TEXTS;

const char *const CLIENT_PORT = "9";  // where the scripted host listens
const unsigned SEED = 11;

void start_game()
{
    std::string error;
    ASSERT_TRUE(start_headless_game(HEADLESS_SETUP{SEED, 3, "", ""}, error)) << error;
}

// The commands of the first `count` turns as the bot plays them, one list
// per turn.
std::vector<TEXTS> bot_turns(int count)
{
    start_game();
    std::vector<TEXTS> turns;
    for (int i = 0; i < count; i++) {
        size_t before = executed_commands.size();
        EXPECT_TRUE(bot_move());
        turns.emplace_back(executed_commands.begin() + before, executed_commands.end());
    }
    return turns;
}

// The digest of a peer that drew whenever a draw was due.
std::string reference(const TEXTS &commands)
{
    start_game();
    for (const std::string &command : commands)
        run_headless_command(command);
    draw_mover_tile();
    return state_digest();
}

TEXTS joined(std::initializer_list<TEXTS> parts)
{
    TEXTS all;
    for (const TEXTS &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One game tick, with or without its network step.
void tick(bool network)
{
    total_ticks = network ? 4 : 5;
    game_tick();
}

class NetworkGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_network();
        ASSERT_EQ(driver_init_one(NETLIB_LOCAL_ID), 1);
        set_send_patience(300);
    }
    void TearDown() override
    {
        // What the peers take is acknowledged, so the closes need not wait.
        for (RAW_PEER &peer : clients)
            drain(peer);
        drain(newcomer);
        drain(host_end);
        server_close();
        client_close();
        for (RAW_PEER &peer : clients)
            close_peer(peer);
        close_peer(newcomer);
        close_peer(host_end);
        close_peer(listener);
        reset_relay();
        end_headless_game();
        set_send_patience(0);
        set_left_game_quiet_bound(0);
        init_session_state(SESSION_LOCAL);
    }

    // This process as the peer of `seat` in the game, seats 0 to 2 playing.
    static void play_as(int mode, int seat)
    {
        start_game();
        init_session_state(mode);
        for (int s = 0; s < 3; s++)
            seats[s].active = seats[s].present = -1;
        local_player = seat;
        player_count = 3;
        game_started = -1;
    }

    // The host with scripted clients in slots 0 and 1, joined in its lobby.
    void host_game()
    {
        init_session_state(SESSION_HOST);
        reset_relay();
        game_started = 0;
        ASSERT_EQ(server_open_at(driver_index(LOCAL_HOST_NAME), HOST_PORT), 1);
        for (RAW_PEER &peer : clients)
            ASSERT_TRUE(connect_raw(peer, LOCAL_HOST_NAME, HOST_PORT, [] { serve_clients(); }));
        serve_clients();
        for (RAW_PEER &peer : clients)
            send_text(peer, "/join");
        serve_in_lobby();
        play_as(SESSION_HOST, 0);
        for (RAW_PEER &peer : clients) {
            drain(peer);
            peer.inbox.clear();
        }
    }

    // The client of seat 2 with a scripted host.
    void client_game()
    {
        listener.conn = conn_open(NETLIB_LOCAL_ID, CLIENT_PORT);
        ASSERT_NE(listener.conn, nullptr);
        ASSERT_EQ(conn_listen(listener.conn), 0);
        ASSERT_EQ(client_open(CLIENT_PORT, driver_index(LOCAL_HOST_NAME)), 1);
        for (int round = 0; round < 500 && client_connect_progress() != 1; round++, rest(1))
            if (!host_end.conn)
                host_end.conn = conn_accept(listener.conn);
        ASSERT_EQ(client_connect_progress(), 1);
        play_as(SESSION_JOIN, 2);
    }

    void send_all(RAW_PEER &peer, const TEXTS &commands)
    {
        for (const std::string &command : commands)
            send_text(peer, command);
    }

    // The host's lobby steps, each followed by every client taking its
    // messages.
    void serve_in_lobby()
    {
        for (int i = 0; i < 20; i++, rest(1)) {
            lobby_role_step();
            for (RAW_PEER &peer : clients)
                drain(peer);
            drain(newcomer);
        }
    }

    // What a client connecting now is told last.
    std::string newcomer_told()
    {
        EXPECT_TRUE(connect_raw(newcomer, LOCAL_HOST_NAME, HOST_PORT, [&] { serve_in_lobby(); }));
        serve_in_lobby();
        std::string last = newcomer.inbox.empty() ? "" : newcomer.inbox.back();
        close_peer(newcomer);
        newcomer.inbox.clear();
        return last;
    }

    RAW_PEER clients[2], newcomer, listener, host_end;
};

TEST_F(NetworkGame, ClientDrawsForAMoverThatLeavesInTheSameStep)
{
    std::vector<TEXTS> turns = bot_turns(1);
    TEXTS stream = joined({turns[0], {"/LEAV2"}});  // seat 1 leaves on its turn
    std::string expected = reference(stream);
    ASSERT_NO_FATAL_FAILURE(client_game());
    tick(false);
    send_all(host_end, stream);
    tick(true);
    ASSERT_EQ(current_player, 2) << "the whole stream came in one step";
    tick(false);
    EXPECT_EQ(state_digest(), expected);
}

// Seat 1 ends its turn, and in the same relay pass seat 2 either moves or
// quits: the host draws seat 2's tile first either way.
TEST_F(NetworkGame, HostDrawsForTheNextMoverBeforeRelayingItsCommands)
{
    std::vector<TEXTS> turns = bot_turns(3);
    struct {
        const char *next_mover_sends;
        TEXTS after_turn;
    } cases[] = {{"", turns[2]}, {"/bye", {"/LEAV3", "/MSGPlayer 3 has quit the game!"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.next_mover_sends);
        std::string expected = reference(joined({turns[0], turns[1], c.after_turn}));
        ASSERT_NO_FATAL_FAILURE(host_game());
        tick(false);
        for (const std::string &command : turns[0])
            send_command(command.c_str());
        send_all(clients[0], turns[1]);
        send_all(clients[1], *c.next_mover_sends ? TEXTS{c.next_mover_sends} : turns[2]);
        tick(false);
        tick(true);
        tick(false);
        EXPECT_EQ(state_digest(), expected);
        TearDown();
        SetUp();
    }
}

TEST_F(NetworkGame, ClientsPlayOnAfterTheHostLeftWithEscape)
{
    std::vector<TEXTS> turns = bot_turns(3);
    ASSERT_NO_FATAL_FAILURE(host_game());
    tick(false);
    for (const std::string &command : turns[0])
        send_command(command.c_str());
    key[KEY_ESC] = 1;
    game_input();
    key[KEY_ESC] = 0;
    ASSERT_TRUE(game_loop_ended);
    game_loop_ended = 0;
    serve_in_lobby();
    for (RAW_PEER &peer : clients)
        peer.inbox.clear();
    send_all(clients[0], turns[1]);
    send_all(clients[1], turns[2]);
    serve_in_lobby();
    for (RAW_PEER &peer : clients)
        EXPECT_EQ(peer.inbox, joined({turns[1], turns[2]}));
    EXPECT_EQ(newcomer_told(), "/LATE ") << "the clients' game runs on";
    send_text(clients[0], "/LEAV2");
    send_text(clients[1], "/LEAV3");
    serve_in_lobby();
    EXPECT_EQ(newcomer_told(), "/IDONE") << "every seat has left the game";
}

// The host left from its final scores while the clients still show theirs:
// that game is over, so a newcomer comes into the lobby, and what the
// clients still send from those scores is nobody's move any more.
TEST_F(NetworkGame, NewcomersAreWelcomedOnceTheGameTheHostLeftIsOver)
{
    ASSERT_NO_FATAL_FAILURE(host_game());
    while (bot_move()) {
    }
    ASSERT_TRUE(game_over);
    leave_game();
    serve_in_lobby();
    clients[0].inbox.clear();
    send_text(clients[1], "/eturn");
    serve_in_lobby();
    EXPECT_EQ(clients[0].inbox, TEXTS{});
    EXPECT_EQ(newcomer_told(), "/IDONE");
}

bool start_greyed()
{
    sync_lobby_start_button();
    return (dlg_game_setup[SETUP_START].flags & D_DISABLED) != 0;
}

// Seat 1 left the game the host left; seat 2 still plays it or shows its
// final scores. The next game waits for seat 2's end of it: its ESC, or the
// notice of a client that a start took out of it.
TEST_F(NetworkGame, StartWaitsForEverySeatOfTheLastGame)
{
    for (const char *end_of_last_game : {"/LEAV3", "/BACK"}) {
        SCOPED_TRACE(end_of_last_game);
        ASSERT_NO_FATAL_FAILURE(host_game());
        tileset_selected.assign(1, 1);
        tick(false);
        leave_game();
        send_text(clients[0], "/LEAV2");
        serve_in_lobby();
        EXPECT_TRUE(start_greyed());
        EXPECT_STREQ(last_chat_line().text, "Start waits for Player 3 to leave the last game");
        send_text(clients[1], end_of_last_game);
        serve_in_lobby();
        EXPECT_FALSE(start_greyed());
        TearDown();
        SetUp();
    }
}

// The host left the game while it ran, seat 1 has left it too, and seat 2's
// client, an older one, never says "/BACK" when it ends. Start waits for that
// game only while it moves: offered once nothing of it has come for the
// quiet bound, held again by a move. The start then brings seat 2 into the
// new game as it does a seat on its final scores: no peer is told that it
// left, and the host's new game seats it.
TEST_F(NetworkGame, StartWaitsForAGameTheHostLeftOnlyWhileItMoves)
{
    set_left_game_quiet_bound(1000);
    ASSERT_NO_FATAL_FAILURE(host_game());
    tileset_selected.assign(1, 1);
    tick(false);
    leave_game();
    EXPECT_TRUE(start_greyed());
    send_text(clients[0], "/LEAV2");
    // The host's lobby steps until `done`, each followed by the clients
    // taking their messages.
    auto lobby_until = [&](auto done) {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
        while (!done() && std::chrono::steady_clock::now() < give_up) {
            lobby_role_step();
            for (RAW_PEER &peer : clients)
                drain(peer);
            poll_pause();
        }
        return done();
    };
    auto offered = [] { return !start_greyed(); };
    ASSERT_TRUE(lobby_until(offered));
    clients[0].inbox.clear();
    send_text(clients[1], "/eturn");
    ASSERT_TRUE(lobby_until([&] {
        const TEXTS &got = clients[0].inbox;
        return std::find(got.begin(), got.end(), "/eturn") != got.end();
    }));
    EXPECT_TRUE(start_greyed()) << "its move: that game runs";
    EXPECT_TRUE(lobby_until(offered));
    for (const RAW_PEER &peer : clients)
        for (const std::string &text : peer.inbox)
            EXPECT_TRUE(text != "/LEAV3" && text != "/GONE2") << text;
    start_new_game("");
    EXPECT_TRUE(seats[2].active);
}

// The host left its final scores while seat 2 still shows its own: a game
// that is over holds up no start. Start is offered at once, with no word of
// seat 2, and the "/BACK" that the start brings from those scores keeps the
// seat in the new game and goes to nobody.
TEST_F(NetworkGame, AClientOnTheFinalScoresHoldsUpNoStart)
{
    ASSERT_NO_FATAL_FAILURE(host_game());
    tileset_selected.assign(1, 1);
    while (bot_move()) {
    }
    ASSERT_TRUE(game_over);
    leave_game();
    send_text(clients[0], "/LEAV2");
    serve_in_lobby();
    EXPECT_FALSE(start_greyed());
    for (const CHAT_LINE &line : chat_lines)
        EXPECT_EQ(std::string(line.text).find("Start waits"), std::string::npos) << line.text;
    play_as(SESSION_HOST, 0);
    for (RAW_PEER &peer : clients)
        peer.inbox.clear();
    send_text(clients[1], "/BACK");
    tick(true);
    drain(clients[0]);
    EXPECT_TRUE(seats[2].active);
    EXPECT_EQ(clients[0].inbox, TEXTS{});
}

// The host left the game while it ran, and its clients play it to the end:
// each then tells the host that its seat plays no more of it ("/BACK"), and
// not before, so that a player who walks away from those final scores holds
// up no start of the host's.
TEST_F(NetworkGame, AClientTellsTheHostWhenItsGameEnds)
{
    start_game();
    ASSERT_TRUE(bot_move());
    run_headless_command("/LEAV1");
    while (bot_move()) {
    }
    const TEXTS stream = executed_commands;
    ASSERT_NO_FATAL_FAILURE(client_game());
    // A window's worth at a time: the raw host's sends do not wait.
    auto feed = [&](size_t from, size_t to) {
        while (from < to) {
            for (size_t end = std::min(to, from + 8); from < end; from++)
                send_text(host_end, stream[from]);
            tick(true);
            drain(host_end);
        }
        tick(false);   // the draw after the last command
    };
    auto backs = [&] {
        drain(host_end);
        return std::count(host_end.inbox.begin(), host_end.inbox.end(), "/BACK");
    };
    feed(0, stream.size() - 1);
    ASSERT_FALSE(game_over);
    EXPECT_EQ(backs(), 0);
    feed(stream.size() - 1, stream.size());
    ASSERT_TRUE(game_over);
    EXPECT_EQ(backs(), 1);
}

// A newcomer welcomed in the lobby takes part in the next game only once
// every peer has run its "/pnm" and "/JOIN": until then the game waits for
// it, or for its going.
TEST_F(NetworkGame, StartWaitsForANewcomerToFinishJoining)
{
    init_session_state(SESSION_HOST);
    reset_relay();
    game_started = 0;
    tileset_selected.assign(1, 1);
    ASSERT_EQ(server_open_at(driver_index(LOCAL_HOST_NAME), HOST_PORT), 1);
    for (const char *ends_join : {"/join", "/bye"}) {
        SCOPED_TRACE(ends_join);
        int seat = ends_join[1] == 'j' ? 1 : 2;
        RAW_PEER &peer = clients[seat - 1];
        ASSERT_TRUE(connect_raw(peer, LOCAL_HOST_NAME, HOST_PORT, [&] { serve_in_lobby(); }));
        serve_in_lobby();
        ASSERT_EQ(peer.inbox.back(), "/IDONE");
        EXPECT_TRUE(start_greyed());
        send_text(peer, "/pnm" + std::to_string(seat) + ",Nia");
        serve_in_lobby();
        EXPECT_TRUE(start_greyed());
        send_text(peer, ends_join);
        serve_in_lobby();
        EXPECT_FALSE(start_greyed());
    }
}

// The host starts while seat 2 still shows the final scores: a "/LEAV"
// arriving after the start is that seat leaving the new game, on every peer
// alike, whichever game it was sent from.
TEST_F(NetworkGame, ALeaveAfterTheStartTakesTheSeatOutOfTheNewGame)
{
    ASSERT_NO_FATAL_FAILURE(host_game());
    while (bot_move()) {
    }
    leave_game();
    serve_in_lobby();
    play_as(SESSION_HOST, 0);
    for (RAW_PEER &peer : clients)
        peer.inbox.clear();
    send_text(clients[1], "/LEAV3");
    tick(true);
    drain(clients[0]);
    EXPECT_FALSE(seats[2].active);
    EXPECT_EQ(clients[0].inbox, (TEXTS{"/LEAV3", "/MSGPlayer 3 has left the game!"}));
}

}  // namespace
