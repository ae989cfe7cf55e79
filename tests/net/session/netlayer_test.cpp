#include "net/session/netlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "net/transport/channel.h"
#include "net/transport/conn_settings.h"
#include "net/transport/sockets_private_network.h"
#include "net/transport/wconn.h"
#include "session_fixture.h"

namespace {

class NetLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_network();
        set_send_patience(300);
        local = driver_index(LOCAL_HOST_NAME);
        ASSERT_GE(local, 0);
    }

    void TearDown() override
    {
        for (RAW_PEER &peer : peers)
            close_peer(peer);
        server_close();
        client_close();
        set_send_patience(0);
    }

    // A raw client admitted by server_accept; the slot + 1 it got.
    int admit(RAW_PEER &peer)
    {
        int accepted = 0;
        EXPECT_TRUE(connect_raw(peer, LOCAL_HOST_NAME, HOST_PORT, [&] {
            if (!accepted)
                accepted = server_accept();
        }));
        for (int round = 0; round < 50 && !accepted; round++)
            accepted = server_accept();
        return accepted;
    }

    // The host's next message, polling the raw clients so they acknowledge.
    std::string receive_on_host(int *slot)
    {
        char buffer[MESSAGE_LIMIT + 1];
        for (int round = 0; round < 500; round++) {
            int length = server_receive(buffer, slot);
            if (length > 0)
                return std::string(buffer, static_cast<size_t>(length));
            rest(1);
        }
        return "(nothing)";
    }

    // The real client connected to a raw host: `listener` listens where the
    // client connects, `host` is its end of the connection.
    void connect_client(RAW_PEER &listener, RAW_PEER &host)
    {
        listener.conn = conn_open(driver_id(LOCAL_HOST_NAME), HOST_PORT);
        ASSERT_EQ(conn_listen(listener.conn), 0);
        ASSERT_EQ(client_open(HOST_PORT, local), 1);
        for (int round = 0; round < 500 && (!host.conn || client_connect_progress() == 0); round++)
            host.conn = host.conn ? host.conn : conn_accept(listener.conn);
        ASSERT_EQ(client_connect_progress(), 1);
    }

    int local = -1;
    RAW_PEER peers[9];
};

TEST_F(NetLayer, DriverNamesEndAtTheCount)
{
    int count = network_driver_count();
    ASSERT_GE(count, 2);
    EXPECT_EQ(network_driver_name(count), nullptr);
    EXPECT_EQ(network_driver_name(count + 5), nullptr);
    EXPECT_EQ(network_driver_name(-1), nullptr);
    EXPECT_STREQ(network_driver_name(local), LOCAL_HOST_NAME);
}

TEST_F(NetLayer, StartsRefuseBadDriverIndices)
{
    for (int index : {-1, network_driver_count(), 99}) {
        EXPECT_EQ(server_open(index), 0) << index;
        EXPECT_EQ(client_open("7", index), 0) << index;
    }
    EXPECT_EQ(server_accept(), 0);
    EXPECT_EQ(client_connect_progress(), -1);
}

TEST_F(NetLayer, LocalHostCannotListenOnTheDefaultAddress)
{
    EXPECT_EQ(server_open(local), 0);
    EXPECT_EQ(server_accept(), 0);
    EXPECT_EQ(server_open_at(local, HOST_PORT), 1);
}

TEST_F(NetLayer, SlotsFillFromZeroAndASeatlessNewcomerIsTurnedAway)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    for (int slot = 0; slot < SEATED_SLOTS; slot++)
        EXPECT_EQ(admit(peers[slot]), slot + 1);
    EXPECT_EQ(admit(peers[7]), 0);
    EXPECT_FALSE(server_slot_occupied(7));
    server_drop_client(2);
    EXPECT_FALSE(server_slot_occupied(2));
    close_peer(peers[2]);
    EXPECT_EQ(admit(peers[8]), 3);
}

TEST_F(NetLayer, SendAllWithoutClientsSendsNothing)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    EXPECT_EQ(server_send_all("/x", 3), 0);
    EXPECT_EQ(server_send_to("/x", 3, 4), 0);
    EXPECT_EQ(server_send_to("/x", 3, -1), 0);
}

TEST_F(NetLayer, LowerSlotIsReadFirstAndEveryMessageEndsInNul)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    ASSERT_EQ(admit(peers[0]), 1);
    ASSERT_EQ(admit(peers[1]), 2);
    send_raw(peers[1], "second");   // no NUL of its own
    send_raw(peers[0], std::string("first\0", 6));
    int slot = -1;
    EXPECT_EQ(receive_on_host(&slot), "first" + std::string(1, '\0'));
    EXPECT_EQ(slot, 0);
    char buffer[MESSAGE_LIMIT + 1];
    std::memset(buffer, 'x', sizeof buffer);
    for (int round = 0; round < 500 && server_receive(buffer, &slot) == 0; round++)
        rest(1);
    EXPECT_STREQ(buffer, "second");
    EXPECT_EQ(slot, 1);
}

TEST_F(NetLayer, MessagesOverTheLimitAreNeverSent)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    ASSERT_EQ(admit(peers[0]), 1);
    std::string big(MESSAGE_LIMIT + 1, 'a');
    EXPECT_EQ(server_send_to(big.data(), static_cast<int>(big.size()), 0), -1);
    EXPECT_TRUE(server_slot_occupied(0));
    EXPECT_EQ(server_take_lost_client(), -1);
    // The connection keeps the order: once a message sent after the refused
    // one is in, the refused one would be in before it.
    ASSERT_EQ(server_send_to("/after", 7, 0), 0);
    for (int round = 0; round < 30000 && peers[0].inbox.empty(); round++) {
        rest(1);
        drain(peers[0]);
    }
    EXPECT_EQ(peers[0].inbox, std::vector<std::string>{"/after"});
}

TEST_F(NetLayer, AClientThatTakesNothingIsDroppedAndReportedOnce)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    ASSERT_EQ(admit(peers[0]), 1);
    ASSERT_EQ(admit(peers[1]), 2);
    int result = 0;
    for (int i = 0; i < 40 && result == 0; i++) {
        result = server_send_to("/m", 3, 1);
        drain(peers[0]);   // only slot 0 keeps up
    }
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(server_slot_occupied(1));
    EXPECT_TRUE(server_slot_occupied(0));
    EXPECT_EQ(server_take_lost_client(), 1);
    EXPECT_EQ(server_take_lost_client(), -1);
}

TEST_F(NetLayer, ClientWithoutConnection)
{
    char buffer[MESSAGE_LIMIT + 1];
    EXPECT_EQ(client_connect_progress(), -1);
    EXPECT_EQ(client_receive(buffer), 0);
    EXPECT_EQ(client_send("/x", 3), -1);
    EXPECT_EQ(client_close(), 0);
}

TEST_F(NetLayer, ClientTalksWithHost)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    ASSERT_EQ(client_open(HOST_PORT, local), 1);
    int accepted = 0, progress = 0;
    for (int round = 0; round < 500 && (progress == 0 || !accepted); round++) {
        progress = client_connect_progress();
        if (!accepted)
            accepted = server_accept();
        rest(1);
    }
    ASSERT_EQ(progress, 1);
    ASSERT_EQ(accepted, 1);
    EXPECT_EQ(client_connect_progress(), 1);
    EXPECT_EQ(client_send("/up", 4), 0);
    int slot = -1;
    EXPECT_EQ(receive_on_host(&slot), std::string("/up", 4));
    EXPECT_EQ(server_send_all("/down", 6), 0);
    char buffer[MESSAGE_LIMIT + 1];
    int length = 0;
    for (int round = 0; round < 500 && length == 0; round++)
        length = client_receive(buffer);
    EXPECT_EQ(length, 6);
    EXPECT_STREQ(buffer, "/down");
    std::string big(MESSAGE_LIMIT + 1, 'a');
    EXPECT_EQ(client_send(big.data(), static_cast<int>(big.size())), -1);
    EXPECT_EQ(client_connect_progress(), 1);
}

// The transport's clock in real time, counting every look at it.
int clock_looks;
int counting_clock()
{
    static const auto base = std::chrono::steady_clock::now();
    clock_looks++;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - base)
                                .count());
}

// Waiting on a silent client (the host's closing, a send into a full
// window) sleeps between its polls, every 10 ms or so, also where no timer
// makes Allegro's rest() sleep: spinning looks at the clock by the
// thousand in 300 ms.
TEST_F(NetLayer, WaitsOnASilentClientSleepBetweenPolls)
{
    const struct {
        const char *what;
        void (*wait)();
    } cases[] = {{"closing", [] { server_close(); }},
                 {"sending", [] {
                      while (server_slot_occupied(0))
                          server_send_to("/m", 3, 0);
                  }}};
    set_dead_peer_bound(300);
    netlib_set_clock_hook(counting_clock);
    for (const auto &c : cases) {
        ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
        ASSERT_EQ(admit(peers[0]), 1);
        EXPECT_EQ(server_send_to("/m", 3, 0), 0);
        clock_looks = 0;
        c.wait();
        EXPECT_LT(clock_looks, 300) << c.what;
        server_close();
        close_peer(peers[0]);
    }
    netlib_set_clock_hook(nullptr);
    set_dead_peer_bound(0);
}

// Time passes only when a test moves it: the dead-peer bound in steps.
int fake_now;
int fake_clock() { return fake_now; }

// A clock that moves 10 ms at every look (the waits sleep that long between
// their polls); from `answer_at` on, each look lets the raw clients take
// (and so acknowledge) what waits for them, and one still connecting poll
// as often as in those 10 ms (each poll takes one datagram).
RAW_PEER *answering;
int answering_count;
int answer_at;

int ticking_clock()
{
    static bool inside;
    fake_now += 10;
    if (fake_now >= answer_at && !inside) {
        inside = true;
        for (int i = 0; i < answering_count; i++) {
            for (int ms = 0; ms < 10 && answering[i].conn->status == CONN_CONNECTING; ms++)
                conn_connect_progress(answering[i].conn);
            drain(answering[i]);
        }
        inside = false;
    }
    return fake_now;
}

class NetLayerWatch : public NetLayer {
protected:
    void SetUp() override
    {
        NetLayer::SetUp();
        fake_now = 1000000;
        netlib_set_clock_hook(fake_clock);
    }
    void TearDown() override
    {
        answering_count = 0;
        netlib_set_clock_hook(ticking_clock);   // closing waits for time to pass
        server_close();
        client_close();
        netlib_set_clock_hook(nullptr);
        NetLayer::TearDown();
    }
    // Half-second steps up to 15 s; `each` runs after every step.
    template <typename EACH>
    void pass_15_seconds(EACH each)
    {
        for (int ms = 500; ms <= 15000; ms += 500) {
            fake_now += 500;
            each(ms);
        }
    }
};

// A client given up on is told goodbye, in case it is only slow.
TEST_F(NetLayerWatch, HostDropsAClientThatAnswersNothingWithin15Seconds)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    ASSERT_EQ(admit(peers[0]), 1);
    ASSERT_EQ(admit(peers[1]), 2);
    pass_15_seconds([&](int ms) {
        watch_clients();
        drain(peers[0]);   // only slot 0 acknowledges
        if (ms < DEAD_PEER_MS) {
            ASSERT_TRUE(server_slot_occupied(1)) << ms;
        }
    });
    EXPECT_TRUE(server_slot_occupied(0));
    EXPECT_FALSE(server_slot_occupied(1));
    EXPECT_EQ(server_take_lost_client(), 1);
    EXPECT_EQ(server_take_lost_client(), -1);
    ASSERT_FALSE(peers[0].inbox.empty());
    EXPECT_EQ(peers[0].inbox.front(), "/ALIVE");
    for (int ms = 0; ms < PARTING_MS / 2; ms += 100) {   // it comes back in time
        drain(peers[1]);
        fake_now += 100;
        watch_clients();
    }
    ASSERT_FALSE(peers[1].inbox.empty());
    EXPECT_EQ(peers[1].inbox.back(), "/BYE");
}

// A host that itself took no part for the bound (frozen, suspended) has
// been given up by its clients: it lets them go at once, with a goodbye.
TEST_F(NetLayerWatch, HostThatWasAwayLetsEveryClientGo)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    ASSERT_EQ(admit(peers[0]), 1);
    watch_clients();
    fake_now += DEAD_PEER_MS + 1;
    watch_clients();
    EXPECT_FALSE(server_slot_occupied(0));
    EXPECT_EQ(server_take_lost_client(), 0);
    drain(peers[0]);
    ASSERT_FALSE(peers[0].inbox.empty());
    EXPECT_EQ(peers[0].inbox.back(), "/BYE");
}

// The bound counts resends: an interval longer than the shipped 500 ms
// stretches it, a shorter one keeps 12 s. A client that acknowledges
// nothing is dropped once it has owed the keep-alive for the bound.
TEST_F(NetLayerWatch, DeadPeerBoundFollowsTheResendInterval)
{
    CONN_SETTINGS *settings = driver_find(driver_id(LOCAL_HOST_NAME))->settings;
    ASSERT_NE(settings, nullptr);
    int shipped = settings->resend;
    const struct {
        int resend, bound;
    } cases[] = {{20, DEAD_PEER_MS}, {500, DEAD_PEER_MS}, {1500, 3 * DEAD_PEER_MS}};
    for (const auto &c : cases) {
        settings->resend = c.resend;
        ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
        ASSERT_EQ(admit(peers[0]), 1);
        int waited = 0;
        for (; server_slot_occupied(0) && waited < 60000; waited += 500) {
            fake_now += 500;
            watch_clients();
        }
        EXPECT_GE(waited, c.bound) << c.resend;
        EXPECT_LE(waited, c.bound + c.bound / 6 + 500) << c.resend;
        close_peer(peers[0]);
        fake_now += 1 << 20;   // nothing to wait for on closing
        server_close();
    }
    settings->resend = shipped;
}

// A client gives up on a host that owes acknowledgements for the bound, or
// at once when it was itself away that long (its host has let it go); on
// its way out it says goodbye, in case the host is only slow.
TEST_F(NetLayerWatch, ClientGivesUpOnItsHostWithAGoodbye)
{
    RAW_PEER &listener = peers[8], &host = peers[0];
    const struct {
        const char *what;
        int step, lost_after, reason;
    } cases[] = {{"host silent", 500, DEAD_PEER_MS, HOST_SILENT},
                 {"client away", DEAD_PEER_MS + 1, DEAD_PEER_MS + 1, CLIENT_AWAY}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(connect_client(listener, host));
        pass_15_seconds([&](int ms) {
            drain(host);   // an answering host
            ASSERT_EQ(client_connect_progress(), 1) << ms;
        });
        int waited = 0;
        for (; client_connect_progress() == 1 && waited < 40000; waited += c.step)
            fake_now += c.step;
        EXPECT_GE(waited, c.lost_after);
        EXPECT_LE(waited, c.lost_after + DEAD_PEER_MS / 6 + 500);
        EXPECT_EQ(client_connect_progress(), -1);
        EXPECT_EQ(client_host_lost(), c.reason);
        answering = &host;   // the host catches up while the client leaves
        answering_count = 1;
        answer_at = fake_now;
        netlib_set_clock_hook(ticking_clock);
        client_close();
        netlib_set_clock_hook(fake_clock);
        ASSERT_FALSE(host.inbox.empty());
        EXPECT_EQ(host.inbox.back(), "/bye");
        close_peer(host);
        close_peer(listener);
        host.inbox.clear();
    }
}

// Closing waits for the acknowledgement of its goodbye, from every peer at
// once, and for no more than the dead-peer bound: a host's closing and a
// client's quit alike. The host then gives its clients the parting time to
// answer with theirs, and waits no longer for one that did; a client
// answering its host's goodbye waits only the parting time.
TEST_F(NetLayerWatch, ClosingWaitsForTheGoodbyeUpToTheBound)
{
    RAW_PEER &listener = peers[8];
    auto host_says_bye = [&](bool goodbye_first) {
        ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
        ASSERT_EQ(admit(peers[0]), 1);
        ASSERT_EQ(admit(peers[1]), 2);
        drain(peers[0]);
        drain(peers[1]);
        for (int i = 0; i < 2 && goodbye_first; i++)
            send_text(peers[i], "/bye");
        EXPECT_EQ(server_send_all("/BYE", 5), 0);
        answering_count = 2;
    };
    auto client_says_bye = [&](bool goodbye_first) {
        ASSERT_NO_FATAL_FAILURE(connect_client(listener, peers[0]));
        if (goodbye_first) {
            send_text(peers[0], "/BYE");
            char buffer[MESSAGE_LIMIT + 1];
            for (int round = 0; round < 500 && client_receive(buffer) == 0; round++) {
            }
            EXPECT_STREQ(buffer, "/BYE");
        }
        EXPECT_EQ(client_send("/bye", 5), 0);
        answering_count = 1;
    };
    const int never = 1 << 30;
    const struct {
        const char *bye;
        std::function<void(bool)> say_bye;
        std::function<void()> close;
        int waited_for_answer, waited_for_goodbye_first;
    } sides[] = {{"/BYE", host_says_bye, [] { server_close(); }, PARTING_MS, 0},
                 {"/bye", client_says_bye, [] { client_close(); }, 0, PARTING_MS}};
    for (const auto &side : sides) {
        const struct {
            int answer_after;
            bool goodbye_first;
            int waited;
        } cases[] = {{5000, false, 5000 + side.waited_for_answer},
                     {never, false, DEAD_PEER_MS},
                     {never, true, side.waited_for_goodbye_first}};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(side.bye) + (c.goodbye_first ? " after the other's" : ""));
            side.say_bye(c.goodbye_first);
            answering = peers;
            answer_at = fake_now + c.answer_after;
            netlib_set_clock_hook(ticking_clock);
            int start = fake_now;
            side.close();
            netlib_set_clock_hook(fake_clock);
            EXPECT_GE(fake_now - start, c.waited);
            EXPECT_LT(fake_now - start, c.waited + 500);   // a poll costs some looks
            if (c.answer_after != never) {
                EXPECT_EQ(peers[0].inbox, std::vector<std::string>{side.bye});
            }
            for (RAW_PEER &peer : peers) {
                close_peer(peer);
                peer.inbox.clear();
            }
        }
    }
}

// A peer given up on because its window stayed full is still told goodbye,
// after what the window held: the goodbye goes past the full window. The
// host gives up a client that takes nothing, a client its host; each peer
// then catches up while the one that gave up lets it go.
TEST_F(NetLayerWatch, APeerGivenUpForAFullWindowGetsItsGoodbye)
{
    RAW_PEER &listener = peers[8], &peer = peers[0];
    const struct {
        const char *goodbye;
        std::function<void()> connect;
        std::function<int()> send;
        std::function<void()> let_go;
    } sides[] = {
        {"/BYE", [&] {
             ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
             ASSERT_EQ(admit(peer), 1);
         },
         [] { return server_send_to("/m", 3, 0); },
         [&] {
             EXPECT_FALSE(server_slot_occupied(0));
             for (int ms = 0; ms < PARTING_MS / 2; ms += 100) {
                 fake_now += 100;
                 watch_clients();
             }
         }},
        {"/bye", [&] {
             ASSERT_NO_FATAL_FAILURE(connect_client(listener, peer));
         },
         [] { return client_send("/m", 3); },
         [] {
             EXPECT_EQ(client_host_lost(), HOST_SILENT);
             client_close();
         }},
    };
    for (const auto &side : sides) {
        SCOPED_TRACE(side.goodbye);
        ASSERT_NO_FATAL_FAILURE(side.connect());
        drain(peer);
        peer.inbox.clear();
        answering = &peer;
        answering_count = 1;
        answer_at = 1 << 30;   // the peer takes nothing while the window fills
        netlib_set_clock_hook(ticking_clock);
        int sent = 0;
        while (sent < 100 && side.send() == 0)
            sent++;
        answer_at = fake_now;
        side.let_go();
        netlib_set_clock_hook(fake_clock);
        std::vector<std::string> expected(static_cast<size_t>(sent), "/m");
        expected.push_back(side.goodbye);
        EXPECT_EQ(peer.inbox, expected);
        close_peer(peer);
        close_peer(listener);
    }
}

// A closing's step runs between the polls of its wait, the first one
// marked; when it says so the wait ends at once, and what was still open is
// closed: nothing is left for a later closing to wait on.
TEST_F(NetLayerWatch, TheClosingStepEndsTheWaitAtOnce)
{
    RAW_PEER &listener = peers[8];
    static int steps, firsts;
    CLOSING_STEP third_ends = [](int first) {
        firsts += first != 0;
        return ++steps == 3 ? 1 : 0;
    };
    const struct {
        const char *what;
        std::function<void()> say_bye;
        std::function<void(CLOSING_STEP)> close;
    } sides[] = {
        {"host", [&] {
             ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
             ASSERT_EQ(admit(peers[0]), 1);
             EXPECT_EQ(server_send_all("/BYE", 5), 0);
         },
         [](CLOSING_STEP step) { server_close(step); }},
        {"client", [&] {
             ASSERT_NO_FATAL_FAILURE(connect_client(listener, peers[0]));
             EXPECT_EQ(client_send("/bye", 5), 0);
         },
         [](CLOSING_STEP step) { client_close(step); }},
    };
    for (const auto &side : sides) {
        SCOPED_TRACE(side.what);
        ASSERT_NO_FATAL_FAILURE(side.say_bye());
        answering_count = 0;   // nobody answers the goodbye
        answer_at = 1 << 30;
        netlib_set_clock_hook(ticking_clock);
        steps = firsts = 0;
        int start = fake_now;
        side.close(third_ends);
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(firsts, 1);
        EXPECT_LT(fake_now - start, 500);
        start = fake_now;
        side.close(nullptr);
        EXPECT_LT(fake_now - start, 100);
        netlib_set_clock_hook(fake_clock);
        close_peer(peers[0]);
        close_peer(listener);
    }
}

// Once the host has said goodbye the client watches it no more: silent for
// three times the bound it is not given up on, the client's own goodbye and
// whatever else it sends wait for nothing, and the goodbye is what ended
// the session.
TEST_F(NetLayerWatch, AHostThatSaidGoodbyeIsNotWatched)
{
    RAW_PEER &listener = peers[8], &host = peers[0];
    ASSERT_NO_FATAL_FAILURE(connect_client(listener, host));
    send_text(host, "/BYE");
    char buffer[MESSAGE_LIMIT + 1] = "";
    for (int round = 0; round < 500 && client_receive(buffer) == 0; round++) {
    }
    ASSERT_STREQ(buffer, "/BYE");
    EXPECT_EQ(client_host_said_goodbye(), 1);
    drain(host);
    for (int ms = 0; ms < 3 * DEAD_PEER_MS; ms += 500) {
        fake_now += 500;
        ASSERT_EQ(client_connect_progress(), 1) << ms;
    }
    answering_count = 0;
    answer_at = 1 << 30;
    netlib_set_clock_hook(ticking_clock);
    int start = fake_now;
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(client_send("/msg#0: still here", 19), 0);
    EXPECT_EQ(client_send("/bye", 5), 0);
    EXPECT_LT(fake_now - start, 500);
    netlib_set_clock_hook(fake_clock);
    EXPECT_EQ(client_connect_progress(), 1);
    EXPECT_EQ(client_host_lost(), 0);
    for (int ms = 0; ms < PARTING_MS && (host.inbox.empty() || host.inbox.back() != "/bye"); ms += 100) {
        fake_now += 100;
        drain(host);
        client_receive(buffer);
    }
    ASSERT_FALSE(host.inbox.empty());
    EXPECT_EQ(host.inbox.back(), "/bye");
}

// A dropped client's slot is free at once, and its connection goes on
// (resending, acknowledging) until the client has taken what it was sent,
// and for the parting time at least: a quitting client that has everything
// still hears its last resends answered.
TEST_F(NetLayerWatch, DroppedClientKeepsItsConnectionUntilItHasTakenEverything)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    ASSERT_EQ(admit(peers[0]), 1);
    ASSERT_EQ(admit(peers[1]), 2);
    drain(peers[0]);
    drain(peers[1]);
    EXPECT_EQ(server_send_to("/LATE ", 7, 0), 0);
    answering = nullptr;
    answering_count = 0;
    answer_at = 1 << 30;
    netlib_set_clock_hook(ticking_clock);
    int start = fake_now;
    server_drop_client(0);
    server_drop_client(1);
    EXPECT_LT(fake_now - start, 100);   // the host does not wait for them
    netlib_set_clock_hook(fake_clock);
    EXPECT_FALSE(server_slot_occupied(0));
    auto host_acknowledges = [&](RAW_PEER &peer, const char *text) {
        send_text(peer, text);
        fake_now += PARTING_MS / 4;
        watch_clients();
        int outgoing = -1;
        conn_counts(peer.conn, nullptr, &outgoing);
        return outgoing == 0;
    };
    watch_clients();   // nothing is owed to peers[1]
    EXPECT_TRUE(host_acknowledges(peers[1], "/last"));
    EXPECT_TRUE(host_acknowledges(peers[0], "/still"));
    drain(peers[0]);
    EXPECT_EQ(peers[0].inbox.back(), "/LATE ");
    fake_now += PARTING_MS;
    watch_clients();
    EXPECT_FALSE(host_acknowledges(peers[0], "/gone"));
    EXPECT_FALSE(host_acknowledges(peers[1], "/gone"));
}

// The accept reply to a newcomer is lost, and the host then sends it more
// than its window holds (a start, say): while that send waits, the host
// answers the newcomer's repeated request, so the newcomer gets in and the
// send goes through. A request that comes meanwhile is kept for the relay.
TEST_F(NetLayerWatch, ASendThatWaitsForANewcomerAnswersItsRequestAgain)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    ASSERT_EQ(admit(peers[0]), 1);
    RAW_PEER &newcomer = peers[1], &next = peers[2];
    newcomer.conn = conn_open(driver_id(LOCAL_HOST_NAME), nullptr);
    ASSERT_EQ(conn_connect(newcomer.conn, HOST_PORT), 0);
    ASSERT_EQ(server_accept(), 2);
    DATAGRAM_CHANNEL *channel = wconn_state(newcomer.conn)->channel;
    char lost[64];
    while (channel_receive(channel, lost, sizeof lost, nullptr) > 0) {
    }
    next.conn = conn_open(driver_id(LOCAL_HOST_NAME), nullptr);
    ASSERT_EQ(conn_connect(next.conn, HOST_PORT), 0);
    answering = peers;
    answering_count = 2;
    answer_at = fake_now;
    set_send_patience(0);   // the newcomer reads the host's resends first
    netlib_set_clock_hook(ticking_clock);
    int result = 0;
    for (int i = 0; i < 20 && result == 0; i++)
        result = server_send_to("/MSGx", 6, 1);
    netlib_set_clock_hook(fake_clock);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(server_slot_occupied(1));
    EXPECT_EQ(server_take_lost_client(), -1);
    EXPECT_EQ(newcomer.conn->status, CONN_CONNECTED);
    EXPECT_EQ(server_accept(), 3);
}

// Over UDP the host listens on the default port, and a peer's message over
// the limit is dropped on either side without blocking what follows.
class NetLayerUdp : public NetLayer {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_NETWORK();
        NetLayer::SetUp();
        udp = driver_index(UDP_NAME);
        ASSERT_GE(udp, 0);
    }
    int udp = -1;
};

TEST_F(NetLayerUdp, OverlongMessagesAreDroppedOnBothSides)
{
    ASSERT_EQ(server_open(udp), 1);
    int accepted = 0;
    ASSERT_TRUE(connect_raw(peers[0], UDP_NAME, "127.0.0.1", [&] {
        if (!accepted)
            accepted = server_accept();
    }));
    ASSERT_EQ(accepted, 1);
    send_raw(peers[0], std::string(2000, 'a'));
    send_text(peers[0], "/ok");
    int slot = -1;
    EXPECT_EQ(receive_on_host(&slot), std::string("/ok", 4));

    RAW_PEER host;
    host.conn = conn_open(driver_id(UDP_NAME), ":24790");
    ASSERT_NE(host.conn, nullptr);
    ASSERT_EQ(conn_listen(host.conn), 0);
    ASSERT_EQ(client_open("127.0.0.1:24790", udp), 1);
    RAW_PEER accepted_end;
    for (int round = 0; round < 500 && (!accepted_end.conn || client_connect_progress() == 0); round++) {
        if (!accepted_end.conn)
            accepted_end.conn = conn_accept(host.conn);
        rest(1);
    }
    ASSERT_NE(accepted_end.conn, nullptr);
    ASSERT_EQ(client_connect_progress(), 1);
    send_raw(accepted_end, std::string(3000, 'b'));
    send_text(accepted_end, "/fine");
    char buffer[MESSAGE_LIMIT + 1];
    std::vector<int> results;
    for (int round = 0; round < 500 && (results.empty() || results.back() <= 0); round++) {
        int length = client_receive(buffer);
        if (length != 0)
            results.push_back(length);
        rest(1);
    }
    EXPECT_EQ(results, (std::vector<int>{-1, 6}));
    EXPECT_STREQ(buffer, "/fine");
    close_peer(accepted_end);
    close_peer(host);
}

}  // namespace
