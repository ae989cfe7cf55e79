#include "game/lobby.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_input.h"
#include "game/game_tick.h"
#include "base/game_timer.h"
#include "game/headless.h"
#include "game/lobby_start.h"
#include "game/session.h"
#include "net/session/distribution.h"
#include "net/session/relay.h"
#include "net/session/session_fixture.h"
#include "rules/tileset.h"
#include "lobby_fixture.h"

namespace {

using namespace lobby_test;
typedef std::vector<std::string> TEXTS;

const char *const CLIENT_PORT = "8";  // where the scripted host listens

struct GAME_SEEN {
    std::vector<TILE_LINE> tiles, start;
    int seed;
    std::vector<int> scores, pawns;
};

GAME_SEEN game_seen()
{
    return {tile_lines, start_tile_lines, random_seed,
            std::vector<int>(score_settings, score_settings + SCORE_SETTINGS),
            std::vector<int>(pawn_counts, pawn_counts + PAWN_KINDS)};
}

bool same_lines(const std::vector<TILE_LINE> &a, const std::vector<TILE_LINE> &b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const TILE_LINE &x, const TILE_LINE &y) {
               return x.count == y.count && x.n == y.n && x.w == y.w && x.e == y.e && x.s == y.s &&
                      x.flags == y.flags;
           });
}

// The host's lobby with a scripted client, then the client's lobby fed by a
// scripted host with what that client received.
class LobbyNetwork : public Lobby {
protected:
    void SetUp() override
    {
        Lobby::SetUp();
        start_network();
        ASSERT_EQ(driver_init_one(NETLIB_LOCAL_ID), 1);
    }
    void TearDown() override
    {
        close_peer(client);
        close_peer(host_end);
        close_peer(listener);
        server_close();
        client_close();
        reset_relay();
        Lobby::TearDown();
    }

    void serve(int rounds = 30)
    {
        for (int i = 0; i < rounds; i++, rest(1)) {
            serve_clients();
            drain(client);
        }
    }

    bool received_start() { return !client.inbox.empty() && client.inbox.back() == "/START"; }

    // Starts a host's game with a client seated; what the client got. The
    // client takes its messages only after the host has sent them all, so the
    // sequence must fit into one send window.
    TEXTS host_starts()
    {
        init_session_state(SESSION_HOST);
        game_started = 0;  // as the lobby that admits the client has it
        reset_relay();
        EXPECT_EQ(server_open_at(driver_index(LOCAL_HOST_NAME), HOST_PORT), 1);
        EXPECT_TRUE(connect_raw(client, LOCAL_HOST_NAME, HOST_PORT, [&] { serve(1); }));
        serve();
        client.inbox.clear();
        set_config_int("tileset", "Alpha", 1);
        prepare_lobby();
        row(SETUP_START_TILES).d1 = 1;  // Castle Start
        std::strcpy(score_texts[SCORE_FARM], "6");
        start_game_from_lobby();
        for (int round = 0; round < 2000 && !received_start(); round++)
            serve(1);
        return client.inbox;
    }

    // A client connected to a scripted host that sends `script` at once.
    void connect_client(const TEXTS &script)
    {
        listener.conn = conn_open(NETLIB_LOCAL_ID, CLIENT_PORT);
        ASSERT_NE(listener.conn, nullptr);
        ASSERT_EQ(conn_listen(listener.conn), 0);
        ASSERT_EQ(client_open(CLIENT_PORT, driver_index(LOCAL_HOST_NAME)), 1);
        for (int round = 0; round < 500 && client_connect_progress() != 1; round++, rest(1))
            if (!host_end.conn && (host_end.conn = conn_accept(listener.conn)))
                for (const std::string &text : script)
                    send_text(host_end, text);
        ASSERT_EQ(client_connect_progress(), 1);
    }

    // The client's lobby until its game starts.
    void client_lobby()
    {
        prepare_lobby();
        for (int round = 0; round < 500 && !game_started; round++, rest(1)) {
            drain(host_end);
            lobby_role_step();
        }
    }

    // A client's lobby receiving `script` until its game starts.
    void client_receives(const TEXTS &script)
    {
        init_session_state(SESSION_JOIN);
        ASSERT_NO_FATAL_FAILURE(connect_client(script));
        client_lobby();
    }

    RAW_PEER client, listener, host_end;
};

TEST_F(LobbyNetwork, HostAndClientSetUpTheSameGame)
{
    TEXTS sent = host_starts();
    GAME_SEEN host = game_seen();
    ASSERT_GE(sent.size(), 15u);
    TEXTS sequence(sent.end() - 15, sent.end());
    EXPECT_EQ(sequence[7], "/cmen0,7");
    EXPECT_EQ(sequence[0], "/cscr0,6");
    EXPECT_EQ(sequence[11], "/sran" + std::to_string(host.seed));
    EXPECT_EQ(sequence[12], "/lstsCastle Start");
    EXPECT_EQ(sequence[13], "/ltst\"Alpha\"");
    EXPECT_EQ(sequence[14], "/START");

    free_tile_lines();
    score_settings[SCORE_FARM] = 3;
    std::string client_settings = settings + ".client";
    use_fresh_settings(client_settings);
    ASSERT_NO_FATAL_FAILURE(client_receives(sent));
    ASSERT_TRUE(game_started);
    row(SETUP_AUTO_END_TURN).flags &= ~D_SELECTED;
    start_game_from_lobby();
    GAME_SEEN peer = game_seen();
    EXPECT_TRUE(same_lines(peer.tiles, host.tiles));
    EXPECT_TRUE(same_lines(peer.start, host.start));
    EXPECT_EQ(peer.seed, host.seed);
    EXPECT_EQ(peer.scores, host.scores);
    EXPECT_EQ(peer.pawns, host.pawns);
    EXPECT_EQ(get_config_int("game", "autoendturn", -7), 0);
    EXPECT_EQ(get_config_int("score", "farm", -7), -7);
    EXPECT_EQ(get_config_int("tileset", "Alpha", -7), -7);
}

// A join that the host relays after its start belongs to the game: run in
// the lobby, its announcement would vanish with the game's set-up here and
// stay in the game chat of the host and of peers that took it later.
TEST_F(LobbyNetwork, CommandsAfterTheStartWaitForTheGame)
{
    ASSERT_NO_FATAL_FAILURE(
        client_receives({"/sran5", "/START", "/pnm2,Bo", "/JOIN2", "/MSGBo has joined the game!"}));
    ASSERT_TRUE(game_started);
    EXPECT_FALSE(seats[2].present);
    TEXTS later;
    while (client_receive(receive_buffer) > 0)
        later.push_back(receive_buffer);
    EXPECT_EQ(later, (TEXTS{"/pnm2,Bo", "/JOIN2", "/MSGBo has joined the game!"}));
}

// The host starts the next game while this client still shows the final
// scores of the last one: the client leaves that game and its lobby starts
// the new one from the host's start sequence.
TEST_F(LobbyNetwork, AClientOnItsFinalScoresFollowsTheHostIntoTheNextGame)
{
    std::string error;
    ASSERT_TRUE(start_headless_game(HEADLESS_SETUP{3, 2, "", ""}, error)) << error;
    while (bot_move()) {
    }
    ASSERT_TRUE(game_over);
    session_mode = SESSION_JOIN;
    networked = -1;
    is_host = 0;
    local_player = 1;
    game_loop_ended = 0;
    ASSERT_NO_FATAL_FAILURE(
        connect_client({"/cscr0,6", "/sran77", "/lstsCastle Start", "/ltst\"Alpha\"", "/START"}));
    total_ticks = 4;
    game_tick();
    EXPECT_TRUE(game_loop_ended);
    end_headless_game();
    drain(host_end);
    EXPECT_EQ(host_end.inbox, TEXTS{"/BACK"});
    client_lobby();
    ASSERT_TRUE(game_started);
    EXPECT_EQ(random_seed, 77);
    EXPECT_EQ(score_settings[0], 6);
    EXPECT_FALSE(tile_lines.empty());
    EXPECT_FALSE(start_tile_lines.empty());
}

// The player presses ESC on the final scores as the host starts the next
// game. A start that comes before that "/LEAV" comes back is of a game the
// host took the seat out of on every peer, as it ran the leave there: the
// lobby lets it pass, reading none of its tile sets, says so, and plays from
// the next start. A leave that comes back first leaves the seat in the game.
TEST_F(LobbyNetwork, AStartThatMeetsTheClientsLeaveIsLetPass)
{
    const TEXTS start = {"/cscr0,6", "/sran77", "/lstsCastle Start", "/ltst\"Alpha\"", "/START"};
    const TEXTS leave = {"/LEAV2", "/MSGPlayer 2 has left the game!"};
    struct {
        const char *order;
        TEXTS script;
        bool plays;
    } cases[] = {{"leave, then start", leave, true}, {"start, then leave", start, false}};
    cases[0].script.insert(cases[0].script.end(), start.begin(), start.end());
    cases[1].script.insert(cases[1].script.end(), leave.begin(), leave.end());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.order);
        std::string error;
        ASSERT_TRUE(start_headless_game(HEADLESS_SETUP{3, 2, "", ""}, error)) << error;
        while (bot_move()) {
        }
        session_mode = SESSION_JOIN;
        networked = -1;
        is_host = 0;
        local_player = 1;
        game_loop_ended = 0;
        ASSERT_NO_FATAL_FAILURE(connect_client(c.script));
        leave_game();
        end_headless_game();
        prepare_lobby();
        int let_pass = sat_out_starts();
        auto lobby_until = [&](auto done) {
            for (int round = 0; round < 2000 && !done(); round++, rest(1)) {
                drain(host_end);
                lobby_role_step();
            }
        };
        lobby_until([&] { return game_started || sat_out_starts() > let_pass; });
        EXPECT_EQ(game_started != 0, c.plays);
        EXPECT_EQ(sat_out_starts() - let_pass, c.plays ? 0 : 1);
        lobby_until([] { return game_started || !leave_pending; });
        EXPECT_FALSE(leave_pending) << "the leave came back";
        EXPECT_EQ(tile_lines.empty(), !c.plays);
        EXPECT_EQ(start_tile_lines.empty(), !c.plays);
        if (!c.plays) {
            EXPECT_TRUE(std::any_of(chat_lines, chat_lines + CHAT_LINE_COUNT, [](const CHAT_LINE &l) {
                return std::string(l.text) == "The host started a game as you left: you play from the next one";
            }));
            for (const std::string &text : start)
                send_text(host_end, text);
            client_lobby();
            EXPECT_TRUE(game_started) << "the next start";
        }
        TearDown();
        SetUp();
    }
}

} // namespace
