#include "net/session/session_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "game/lobby.h"
#include "game/menu_loop.h"
#include "game/session.h"
#include "net/session/distribution.h"
#include "net/session/relay.h"
#include "net/session/session_ui.h"
#include "net/transport/sockets_private_network.h"
#include "session_fixture.h"
#include "ui/watchdog.h"

namespace {

typedef std::vector<std::string> TEXTS;

// What the interface was asked to do, and what it answers.
TEXTS shown;
int options_type;      // the driver index the dialog hands back (-1: cancelled)
std::string options_server;
int escape_after;      // ESC reads as held from this many polls on; -1 never
void (*on_wait)();     // the other end's turn while the session code waits

void record_message(const char *text) { shown.push_back(text); }

const char LEAVING[] = "(the wait for the goodbye's acknowledgement)";

int record_closing_wait(int first)
{
    if (first)
        shown.push_back(LEAVING);
    return 0;
}

void answer_options(char *server, char *, int *type)
{
    std::snprintf(server, 256, "%s", options_server.c_str());
    *type = options_type;
}

int count_escape()
{
    return escape_after >= 0 && escape_after-- == 0 ? (escape_after = 0, 1) : 0;
}

void step()
{
    if (on_wait)
        on_wait();
    rest(1);
}

// A scripted host on "Local Host" that answers the join with a welcome.
RAW_PEER listener, host_end;
TEXTS welcome_script;

void scripted_host()
{
    if (host_end.conn) {
        drain(host_end);
        return;
    }
    host_end.conn = conn_accept(listener.conn);
    if (!host_end.conn)
        return;
    for (const std::string &text : welcome_script)
        send_text(host_end, text);
}

class SessionStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_network();
        shown.clear();
        options_type = driver_index(LOCAL_HOST_NAME);
        options_server = HOST_PORT;
        escape_after = -1;
        on_wait = nullptr;
        set_session_ui({record_message, answer_options, count_escape, step, 0, record_closing_wait});
        std::snprintf(nickname, sizeof nickname, "Nick");
        set_dead_peer_bound(300);   // scripted peers that stop answering are soon gone
        ASSERT_EQ(driver_init_one(NETLIB_LOCAL_ID), 1);
    }

    void TearDown() override
    {
        end_session();
        close_peer(host_end);
        close_peer(listener);
        host_end.inbox.clear();
        set_session_ui({});
        set_dead_peer_bound(0);
    }

    void listen_on_local_host()
    {
        listener.conn = conn_open(NETLIB_LOCAL_ID, HOST_PORT);
        ASSERT_NE(listener.conn, nullptr);
        ASSERT_EQ(conn_listen(listener.conn), 0);
        on_wait = scripted_host;
    }

    // Lets the scripted host take what the client sent last.
    TEXTS host_inbox()
    {
        for (int i = 0; i < 50; i++)
            scripted_host();
        return host_end.inbox;
    }
};

TEST_F(SessionStart, LocalSessionSeatsOnePlayer)
{
    session_mode = SESSION_LOCAL;
    EXPECT_EQ(start_session(), -1);
    EXPECT_EQ(networked, 0);
    EXPECT_EQ(player_count, 1);
    EXPECT_STREQ(seats[7].name, "Player 8");
    EXPECT_TRUE(seats[0].active && !seats[0].present && seat_enabled[0] && !seat_enabled[1]);
    EXPECT_TRUE(shown.empty());
}

TEST_F(SessionStart, HostingOnLocalHostFailsWithAMessage)
{
    session_mode = SESSION_HOST;
    EXPECT_EQ(start_session(), 0);
    EXPECT_EQ(shown, (TEXTS{"Error - cannot start server!\n"}));
    EXPECT_EQ(server_accept(), 0);
}

TEST_F(SessionStart, CancelledOptionsStartNothing)
{
    options_type = -1;
    for (int mode : {SESSION_HOST, SESSION_JOIN}) {
        session_mode = mode;
        EXPECT_EQ(start_session(), 0) << mode;
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(client_connect_progress(), -1);
}

TEST_F(SessionStart, ClientThatCannotStartSaysSo)
{
    session_mode = SESSION_JOIN;
    options_server = "no port";
    EXPECT_EQ(start_session(), 0);
    EXPECT_EQ(shown, (TEXTS{"Error - cannot start client!\n"}));
}

TEST_F(SessionStart, EscapeGivesUpTheConnectWait)
{
    session_mode = SESSION_JOIN;
    escape_after = 20;   // nobody listens on the port
    EXPECT_EQ(start_session(), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(client_connect_progress(), -1);
}

int polls_unanswered;
// ESC, some polls after the wait screen said that nobody answers.
int escape_when_told()
{
    polls_unanswered += client_unanswered();
    return polls_unanswered > 20;
}

// A join nobody answers: with no player to press ESC it gives up after the
// dead-peer bound and says why; with one it waits on until ESC, the wait
// screen saying that nobody answers.
TEST_F(SessionStart, AJoinNobodyAnswersGivesUpOrWaitsForEscape)
{
    WATCHDOG watchdog(HANG_SECONDS, "the join nobody answers neither gave up nor took ESC");
    session_mode = SESSION_JOIN;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(start_session(), 0);
    // The bound is counted in whole milliseconds.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(299));
    EXPECT_EQ(shown, (TEXTS{"Nobody answers at 7."}));
    EXPECT_EQ(client_connect_progress(), -1);
    shown.clear();
    polls_unanswered = 0;
    set_session_ui({record_message, answer_options, escape_when_told, step, 1, nullptr});
    EXPECT_EQ(start_session(), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_GT(polls_unanswered, 20);
}

struct JOIN_CASE {
    const char *what;
    TEXTS script;
    int result;
    TEXTS messages;
};

const JOIN_CASE join_cases[] = {
    {"welcome", {"/VER0.9.0", "/INIT99,3", "/pnm0,Hana", "/pnm1,Ann", "/MSGWelcome!", "/IDONE"}, -1, {}},
    {"late", {"/VER0.9.0", "/INIT99,2", "/pnm0,Hana", "/MSGWelcome!", "/LATE "}, 0,
     {"Unable to join.\nThe game has already started."}},
    {"host shuts down", {"/VER0.9.0", "/INIT99,2", "/MSGServer is shutting down!", "/BYE"}, 0,
     {"The host has closed the session."}},
    {"other version", {"/VER0.8.1", "/INIT99,2", "/MSGWelcome!", "/IDONE"}, 0,
     {"Unable to join.\nThe host runs another version."}},
};

TEST_F(SessionStart, JoinHandshake)
{
    for (const JOIN_CASE &c : join_cases) {
        SCOPED_TRACE(c.what);
        listen_on_local_host();
        welcome_script = c.script;
        shown.clear();
        session_closed = -1;   // left over from an earlier session
        game_started = -1;
        session_mode = SESSION_JOIN;
        EXPECT_EQ(start_session(), c.result);
        EXPECT_EQ(shown, c.messages);
        if (c.result == 0) {
            EXPECT_EQ(client_connect_progress(), -1);
        } else {
            EXPECT_EQ(local_player, 2);
            EXPECT_EQ(player_count, 3);
            EXPECT_EQ(random_seed, 99);
            EXPECT_STREQ(seats[1].name, "Ann");
            EXPECT_TRUE(seats[1].present && seats[0].active && !seats[2].present);
            EXPECT_EQ(host_inbox(), (TEXTS{"/pnm2,Nick", "/join"}));
            host_end.inbox.clear();
            end_session();
            EXPECT_EQ(host_inbox(), (TEXTS{"/bye"}));
        }
        close_peer(host_end);
        close_peer(listener);
        host_end.inbox.clear();
    }
}

TEST_F(SessionStart, ClientSendsOnlyToTheHostAndWaitsForItsCopy)
{
    listen_on_local_host();
    welcome_script = {"/VER0.9.0", "/INIT5,2", "/pnm0,Hana", "/IDONE"};
    session_mode = SESSION_JOIN;
    ASSERT_EQ(start_session(), -1);
    EXPECT_EQ(host_inbox(), (TEXTS{"/pnm1,Nick", "/join"}));
    host_end.inbox.clear();
    send_command("/sran77");
    EXPECT_EQ(random_seed, 5);
    EXPECT_EQ(host_inbox(), (TEXTS{"/sran77"}));
}

// A host that starts its game right after the welcome: the start belongs to
// the lobby, which would otherwise wait for a start that already came.
TEST_F(SessionStart, WhatFollowsTheWelcomeWaitsForTheLobby)
{
    listen_on_local_host();
    welcome_script = {"/VER0.9.0", "/INIT5,2", "/pnm0,Hana", "/IDONE", "/sran77", "/START"};
    session_mode = SESSION_JOIN;
    ASSERT_EQ(start_session(), -1);
    EXPECT_FALSE(game_started);
    TEXTS later;
    while (client_receive(receive_buffer) > 0)
        later.push_back(receive_buffer);
    EXPECT_EQ(later, (TEXTS{"/sran77", "/START"}));
}

TEST_F(SessionStart, ClientWhoseHostTakesNothingEndsTheSession)
{
    listen_on_local_host();
    welcome_script = {"/VER0.9.0", "/INIT5,2", "/pnm0,Hana", "/IDONE"};
    session_mode = SESSION_JOIN;
    ASSERT_EQ(start_session(), -1);
    set_send_patience(100);
    // Nothing polls the scripted host from here on: it acknowledges nothing.
    for (int i = 0; i < 40 && !session_closed; i++)
        send_command("/msgstill there?");
    set_send_patience(0);
    EXPECT_TRUE(session_closed);
    EXPECT_EQ(client_connect_progress(), -1);
}

// The transport's clock in real time, plus the jumps a test makes: a jump
// is time this end took no part in.
// Real time plus the jumps, until held: then it moves only by the jumps, so
// that a loaded machine's pauses count for nothing.
int clock_jump;
bool clock_held;
int jumping_clock()
{
    static const auto base = std::chrono::steady_clock::now();
    static int real;
    if (!clock_held)
        real = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - base)
                                    .count());
    return clock_jump + real;
}

// A host that falls silent, and a client that was away itself (frozen past
// the bound), each end the session with a message that says which.
TEST_F(SessionStart, ClientWhoseHostIsLostReturnsToTheMenuWithAMessage)
{
    const struct {
        int jump;
        const char *message;
    } cases[] = {{0, "The host is not answering.\nThe session has ended."},
                 {1000, "The connection to the host was lost.\nThe session has ended."}};
    netlib_set_clock_hook(jumping_clock);
    for (const auto &c : cases) {
        shown.clear();
        session_closed = 0;
        listen_on_local_host();
        welcome_script = {"/VER0.9.0", "/INIT5,2", "/pnm0,Hana", "/IDONE"};
        session_mode = SESSION_JOIN;
        // The join takes what time it takes: no pause of it is a freeze.
        set_dead_peer_bound(0);
        ASSERT_EQ(start_session(), -1);
        // The scripted host is polled no more: it acknowledges nothing. From
        // a first look on, each poll of the client is 10 ms after the last.
        clock_held = true;
        check_host();
        set_dead_peer_bound(300);
        clock_jump += c.jump;
        for (int i = 0; i < 5000 && !session_closed; i++, clock_jump += 10)
            check_host();
        clock_held = false;
        ASSERT_TRUE(session_closed);
        end_session();
        EXPECT_EQ(shown, (TEXTS{c.message}));
        close_peer(host_end);
        close_peer(listener);
    }
    netlib_set_clock_hook(nullptr);
}

// The client's lobby as the game runs it, until the host's shutdown ends it.
int lobby_until_closed()
{
    for (int i = 0; i < 5000 && !session_closed; i++, rest(1))
        lobby_role_step();
    return 0;
}

void no_game()
{
    ADD_FAILURE() << "no game starts";
}

int lobby_left()
{
    return 0;
}

// The client's session ends as the menu loop ends it. The host cancels its
// lobby: the player is told why, with no wait of a leaving the player never
// asked for before it. The player leaves: the wait for the goodbye shows.
TEST_F(SessionStart, ClientWhoseHostClosesTheSessionIsToldSo)
{
    const struct {
        const char *what;
        TEXTS after_welcome;
        int (*lobby)();
        TEXTS shown;
    } cases[] = {
        {"host closes", {"/MSGServer is shutting down!", "/BYE"}, lobby_until_closed,
         {"The host has closed the session."}},
        {"player leaves", {}, lobby_left, {LEAVING}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        listen_on_local_host();
        welcome_script = {"/VER0.9.0", "/INIT5,2", "/pnm0,Hana", "/IDONE"};
        welcome_script.insert(welcome_script.end(), c.after_welcome.begin(), c.after_welcome.end());
        session_mode = SESSION_JOIN;
        ASSERT_EQ(start_session(), -1);
        run_session({c.lobby, no_game});
        EXPECT_EQ(session_closed != 0, !c.after_welcome.empty());
        EXPECT_EQ(shown, c.shown);
        close_peer(host_end);
        close_peer(listener);
        host_end.inbox.clear();
    }
}

class HostSession : public SessionStart {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_NETWORK();
        SessionStart::SetUp();
        options_type = driver_index(UDP_NAME);
    }
};

TEST_F(HostSession, HostNamesSeatZeroAndSaysGoodbyeAtTheEnd)
{
    for (const char *nick : {"Nick", ""}) {
        std::snprintf(nickname, sizeof nickname, "%s", nick);
        game_started = session_closed = 0;   // as the lobby and the menu loop leave them
        session_mode = SESSION_HOST;
        ASSERT_EQ(start_session(), -1);
        EXPECT_STREQ(seats[0].name, *nick ? nick : "Player 1");
        EXPECT_TRUE(seats[0].present && seats[0].active);
        RAW_PEER client;
        ASSERT_TRUE(connect_raw(client, UDP_NAME, "127.0.0.1", [] { serve_clients(); }));
        for (int i = 0; i < 50; i++, rest(1)) {
            serve_clients();
            drain(client);
        }
        client.inbox.clear();
        end_session();
        for (int i = 0; i < 50; i++, rest(1))
            drain(client);
        EXPECT_EQ(client.inbox, (TEXTS{"/MSGServer is shutting down!", "/BYE"})) << nick;
        EXPECT_TRUE(session_closed);
        close_peer(client);
        session_mode = SESSION_LOCAL;
    }
}

}  // namespace
