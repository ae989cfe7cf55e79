/*
 * Tests the host's relay by opening the real host and connecting scripted RAW_PEER clients that
 * name seats, chat, quit, or send forged and oversized commands. Assertions check each client's
 * received texts and the host's global seat, player and chat state. Everything advances through
 * serve, which runs one host step and then drains every client so that the host's sends are taken;
 * connect and join build on it. RelayUdp runs the same fixture over UDP. Session state is global,
 * so SetUp resets it before the host opens and TearDown closes the clients before the server.
 */
#include "net/session/relay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/commands.h"
#include "game/game_options.h"
#include "game/headless.h"
#include "game/session.h"
#include "net/session/distribution.h"
#include "rules/scoring.h"
#include "net/transport/sockets_private_network.h"
#include "session_fixture.h"

namespace {

typedef std::vector<std::string> TEXTS;

// The real host on "Local Host" with scripted clients in its slots.
class Relay : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_network();
        // TearDown sets the patience back to 0, so this value does not carry into later tests.
        set_send_patience(300);
        init_session_state(SESSION_HOST);
        reset_relay();
        game_started = session_closed = 0;
        // A fixed seed makes every welcome's "/INIT4242,N" text exact enough to assert.
        random_seed = 4242;
        ASSERT_NO_FATAL_FAILURE(open_host());
        // Names the host's own seat 0, which is why every welcome carries "/pnm0,Hana".
        send_command("/pnm0,Hana");
    }

    void TearDown() override
    {
        // This covers clients a test already closed too, because close_peer skips a null
        // connection.
        for (RAW_PEER &peer : clients)
            close_peer(peer);
        server_close();
        reset_relay();
        end_headless_game();
        set_send_patience(0);
    }

    virtual void open_host()
    {
        ASSERT_EQ(server_open_at(driver_index(LOCAL_HOST_NAME), HOST_PORT), 1);
    }

    // A few host steps, each followed by every client taking its messages.
    void serve(int rounds = 20)
    {
        for (int i = 0; i < rounds; i++) {
            serve_clients();
            for (RAW_PEER &peer : clients)
                drain(peer);
            rest(1);
        }
    }

    // Connects client c and lets the host welcome it.
    void connect(int c)
    {
        // While the connect waits, serve(1) is pumped so the host can accept during the handshake.
        ASSERT_TRUE(connect_raw(clients[c], driver, address, [&] { serve(1); }));
        serve();
    }

    // Connects, then names the seat and joins as the game's own client does.
    void join(int c, int seat, const std::string &name)
    {
        connect(c);
        // Sends the seat name before "/join", in the same order the joining client sends
        // "/pnm2,Nick" then "/join".
        send_text(clients[c], "/pnm" + std::to_string(seat) + "," + name);
        send_text(clients[c], "/join");
        serve();
    }

    TEXTS take(int c)
    {
        TEXTS texts;
        // Swapping leaves the inbox empty, so a later take sees only messages that arrived after
        // this call.
        texts.swap(clients[c].inbox);
        return texts;
    }

    void clear_inboxes()
    {
        for (RAW_PEER &peer : clients)
            peer.inbox.clear();
    }

    // The client index is the host's slot, not the seat: join(0, 1, ...) puts slot 0 in seat 1,
    // and its chat is relayed as "#0".
    RAW_PEER clients[8];
    const char *driver = LOCAL_HOST_NAME;
    const char *address = HOST_PORT;
};

// The same host over UDP, on its default port; the datagrams there carry
// messages up to the limit.
class RelayUdp : public Relay {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_NETWORK();
        // The driver and address must be set before Relay::SetUp, because open_host and every
        // later connect read them.
        driver = UDP_NAME;
        address = "127.0.0.1";
        Relay::SetUp();
    }
    void open_host() override { ASSERT_EQ(server_open(driver_index(UDP_NAME)), 1); }
};

TEST_F(RelayUdp, ChatTooLongForOneMessageIsCutToIt)
{
    join(0, 1, "Ann");
    clear_inboxes();
    // 1019 characters plus "/msg" and the NUL come to 1024 bytes. The relay keeps 1000 of them, so
    // with the 8-character "/msg#0: " prefix the relayed text is 1008 characters.
    send_text(clients[0], "/msg" + std::string(1019, 'a'));
    serve();
    TEXTS got = take(0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "/msg#0: " + std::string(1000, 'a'));
    // 1500 bytes with no NUL; the next message still arrives alone and intact, so the oversized
    // datagram left nothing behind.
    send_raw(clients[0], std::string(1500, 'b'));
    send_text(clients[0], "/msgafter");
    serve();
    EXPECT_EQ(take(0), (TEXTS{"/msg#0: after"}));
}

TEST_F(Relay, WelcomeNamesEveryPresentSeatAndJoinIsAnnounced)
{
    join(0, 1, "Ann");
    // The second INIT value is the newcomer's seat plus one: seat 1 gives 2 here, and seat 2 gives
    // 3 below.
    EXPECT_EQ(take(0), (TEXTS{"/VER0.9.0", "/INIT4242,2", "/pnm0,Hana", "/MSGWelcome!", "/IDONE",
                              "/pnm1,Ann", "/JOIN1", "/MSGAnn has joined the game!"}));
    connect(1);
    EXPECT_EQ(take(1), (TEXTS{"/VER0.9.0", "/INIT4242,3", "/pnm0,Hana", "/pnm1,Ann", "/MSGWelcome!",
                              "/IDONE"}));
    // The count is three because it includes client 1, which is connected but has not joined.
    EXPECT_EQ(player_count, 3);
    EXPECT_TRUE(seats[1].present && seats[1].active);
    EXPECT_STREQ(seats[1].name, "Ann");
}

TEST_F(Relay, ChatCarriesTheSendersSlotToEveryone)
{
    join(0, 1, "Ann");
    join(1, 2, "Bo");
    join(2, 3, "Cid");
    clear_inboxes();
    send_text(clients[2], "/msghello");
    serve();
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(take(c), (TEXTS{"/msg#2: hello"})) << c;
    // chat_lines is a ring of 8, so (chat_next + 7) % 8 is the slot just before chat_next, which
    // holds the newest line. For example, chat_next 3 gives index 2.
    EXPECT_STREQ(chat_lines[(chat_next + 7) % 8].text, "Cid: hello");
}

TEST_F(Relay, QuitFreesSlotAndSeatForTheNextNewcomer)
{
    join(0, 1, "Ann");
    join(1, 2, "Bo");
    clear_inboxes();
    send_text(clients[0], "/bye");
    serve();
    close_peer(clients[0]);
    // LEAV carries the seat plus one and GONE carries the seat itself: seat 1 gives "/LEAV2" and
    // "/GONE1".
    EXPECT_EQ(take(1), (TEXTS{"/LEAV2", "/MSGAnn has quit the game!", "/GONE1"}));
    EXPECT_EQ(player_count, 2);
    EXPECT_FALSE(seats[1].present || seats[1].active);
    connect(2);
    TEXTS welcome = take(2);
    ASSERT_GE(welcome.size(), 2u);
    // "/INIT4242,2" means the newcomer took seat 1, the one freed by the quit.
    EXPECT_EQ(welcome[1], "/INIT4242,2");
    EXPECT_EQ(player_count, 3);
}

// A client that executes what it was sent from its join on agrees with the
// host on which seats are taken, so the next game gives both one turn order.
TEST_F(Relay, ASeatThatQuitIsAbsentOnTheClientsToo)
{
    join(0, 1, "Ann");
    join(1, 2, "Bo");
    join(2, 3, "Cid");
    send_text(clients[1], "/bye");
    serve();
    close_peer(clients[1]);
    int host_present[SEAT_COUNT];
    for (int i = 0; i < SEAT_COUNT; i++)
        host_present[i] = seats[i].present;
    for (int c : {0, 2}) {
        // Each replay starts from join mode and executes everything the client got since its join,
        // because these inboxes were never cleared.
        init_session_state(SESSION_JOIN);
        for (const std::string &text : take(c))
            execute_command(text.c_str());
        for (int i = 0; i < SEAT_COUNT; i++)
            EXPECT_EQ(seats[i].present, host_present[i]) << "client " << c << ", seat " << i;
    }
}

TEST_F(Relay, OwnLeaveIsRelayedAndAnnounced)
{
    join(0, 1, "Ann");
    join(1, 2, "Bo");
    clear_inboxes();
    // Bo sits in seat 2, so this is its own leave. Unlike "/bye", it keeps the seat present and
    // only clears active.
    send_text(clients[1], "/LEAV3");
    serve();
    for (int c = 0; c < 2; c++)
        EXPECT_EQ(take(c), (TEXTS{"/LEAV3", "/MSGBo has left the game!"})) << c;
    EXPECT_FALSE(seats[2].active);
    EXPECT_TRUE(seats[2].present);
}

TEST_F(Relay, LateNewcomerIsWelcomedThenTurnedAway)
{
    join(0, 1, "Ann");
    send_command("/START");
    clear_inboxes();
    connect(1);
    EXPECT_EQ(take(1), (TEXTS{"/VER0.9.0", "/INIT4242,3", "/pnm0,Hana", "/pnm1,Ann", "/MSGWelcome!",
                              "/LATE "}));
    EXPECT_FALSE(server_slot_occupied(1));
    EXPECT_EQ(player_count, 2);
}

TEST_F(Relay, AClientThatStopsTakingMessagesQuits)
{
    join(0, 1, "Ann");
    join(1, 2, "Bo");
    // The copy keeps the connection so it can be closed at the end; with a null conn, drain skips
    // slot 1 and nothing acknowledges the host's sends.
    RAW_PEER silent = clients[1];
    clients[1].conn = nullptr;   // no longer drained
    // Stops at 40 messages, or as soon as the host has given up on slot 1.
    for (int i = 0; i < 40 && server_slot_occupied(1); i++) {
        send_command("/MSGtick");
        drain(clients[0]);
    }
    serve();
    EXPECT_FALSE(server_slot_occupied(1));
    EXPECT_FALSE(seats[2].present);
    EXPECT_EQ(player_count, 2);
    TEXTS got = take(0);
    ASSERT_GE(got.size(), 3u);
    // Only the last three texts are checked, because the tick chats come before them.
    EXPECT_EQ(TEXTS(got.end() - 3, got.end()),
              (TEXTS{"/LEAV3", "/MSGBo has quit the game!", "/GONE2"}));
    close_peer(silent);
}

// The host's state that no client message other than its own moves and
// names may change.
struct HOST_VIEW {
    int seed, started, closed, done, count, current, farm, peasants;
    int present[SEAT_COUNT], active[SEAT_COUNT];
    std::string names[SEAT_COUNT];
    // Every field takes part, with seat names compared as strings.
    bool operator==(const HOST_VIEW &o) const
    {
        for (int i = 0; i < SEAT_COUNT; i++)
            if (present[i] != o.present[i] || active[i] != o.active[i] || names[i] != o.names[i])
                return false;
        return seed == o.seed && started == o.started && closed == o.closed && done == o.done &&
               count == o.count && current == o.current && farm == o.farm && peasants == o.peasants;
    }
};

HOST_VIEW host_view()
{
    HOST_VIEW v{random_seed, game_started, session_closed, join_done, player_count, current_player,
                score_settings[0], pawn_counts[0], {}, {}, {}};
    for (int i = 0; i < SEAT_COUNT; i++) {
        v.present[i] = seats[i].present;
        v.active[i] = seats[i].active;
        v.names[i] = seats[i].name;
    }
    return v;
}

TEST_F(Relay, ForgedAndMalformedMessagesChangeNothing)
{
    join(0, 1, "Ann");
    join(1, 2, "Bo");
    clear_inboxes();
    HOST_VIEW before = host_view();
    // A mix of host-only commands, out-of-range or foreign seats, malformed arguments, and moves
    // sent while no game is running.
    const char *const forged[] = {
        "/xyz", "", "/BYE", "/START", "/LATE ", "/IDONE", "/VER9", "/INIT1,5", "/sran77",
        "/JOIN5", "/GONE0", "/MSGfake", "/cscr0,99", "/cmen0,50", "/lstsX", "/ltst\"X\"",
        "/pnm2,Evil", "/pnm0,Evil", "/pnm", "/pnm,Ann", "/pnm11,Ann", "/LEAV3", "/LEAV1", "/LEAV", "/LEAV2x",
        "/ptile0,128,129", "/rotr0", "/rotl0", "/pman128,128,1,1,0,0", "/eturn",
    };
    for (const char *text : forged) {
        send_text(clients[0], text);
        serve(2);
    }
    // These bytes carry no NUL terminator.
    send_raw(clients[0], "/STARTno-nul");
    serve();
    EXPECT_TRUE(host_view() == before);
    // Nothing is relayed to either client, not even the forged "/MSGfake".
    for (int c = 0; c < 2; c++)
        EXPECT_EQ(take(c), TEXTS{}) << c;
    // The sender still has its slot and ordinary chat is still relayed after all the junk.
    send_text(clients[0], "/msgstill here");
    serve();
    EXPECT_EQ(take(1), (TEXTS{"/msg#0: still here"}));
}

TEST_F(Relay, MovesAreTakenOnlyFromTheSeatToMove)
{
    join(0, 1, "Ann");
    join(1, 2, "Bo");
    std::string error;
    ASSERT_TRUE(start_headless_game(HEADLESS_SETUP{7, 3, "", ""}, error)) << error;
    init_session_state(SESSION_HOST);   // the headless set-up made a local game
    for (int seat = 0; seat < 3; seat++)
        seats[seat].active = seats[seat].present = -1;
    game_started = -1;
    player_count = 3;
    current_player = 1;
    draw_mover_tile();
    // current_player is 1, so the tile goes to Ann, whom client 0 plays.
    int tile = hand[1];
    ASSERT_GE(tile, 0);
    clear_inboxes();
    std::string turn = "/rotr" + std::to_string(tile);
    send_text(clients[1], turn);   // Bo is not to move
    send_text(clients[1], "/eturn");
    serve();
    // Neither Bo's rotation nor its turn end reached anyone.
    EXPECT_EQ(take(0), TEXTS{});
    send_text(clients[1], "/msgfirst");   // a lower slot goes first in one pass
    send_text(clients[0], turn);
    serve();
    EXPECT_EQ(take(0), (TEXTS{turn, "/msg#1: first"}));
    EXPECT_EQ(take(1), (TEXTS{turn, "/msg#1: first"}));
    // Only a rotation was relayed and no turn end, so the move stays with seat 1.
    EXPECT_EQ(current_player, 1);
}

}  // namespace
