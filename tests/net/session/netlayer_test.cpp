#include "net/session/netlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/transport/channel.h"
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

// Time passes only when a test moves it: the dead-peer bound in steps.
int fake_now;
int fake_clock() { return fake_now; }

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
}

TEST_F(NetLayerWatch, ClientNoticesAHostThatStopsAnsweringWithin15Seconds)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    ASSERT_EQ(client_open(HOST_PORT, local), 1);
    int accepted = 0;
    for (int round = 0; round < 500 && (client_connect_progress() == 0 || !accepted); round++)
        accepted = accepted ? accepted : server_accept();
    ASSERT_EQ(accepted, 1);
    char buffer[MESSAGE_LIMIT + 1];
    pass_15_seconds([&](int ms) {
        server_receive(buffer, nullptr);   // an answering host
        ASSERT_EQ(client_connect_progress(), 1) << ms;
    });
    pass_15_seconds([&](int ms) {
        int progress = client_connect_progress();
        if (ms < DEAD_PEER_MS) {
            ASSERT_EQ(progress, 1) << ms;
        }
    });
    EXPECT_EQ(client_connect_progress(), -1);
    EXPECT_EQ(client_host_lost(), 1);
}

// A clock that moves a millisecond at every look; from `answer_at` on, each
// look lets the raw clients take (and so acknowledge) what waits for them,
// and one still connecting poll once more.
RAW_PEER *answering;
int answering_count;
int answer_at;

int ticking_clock()
{
    static bool inside;
    fake_now++;
    if (fake_now >= answer_at && !inside) {
        inside = true;
        for (int i = 0; i < answering_count; i++) {
            if (answering[i].conn->status == CONN_CONNECTING)
                conn_connect_progress(answering[i].conn);
            drain(answering[i]);
        }
        inside = false;
    }
    return fake_now;
}

// A closing host waits for every client's acknowledgement of its goodbye,
// all at once, and for no more than the dead-peer bound.
TEST_F(NetLayerWatch, ClosingHostWaitsForItsGoodbyeUpToTheBound)
{
    const struct {
        int answer_after;
        int low, high;
    } cases[] = {{5000, 5000, 5100}, {1 << 30, DEAD_PEER_MS, DEAD_PEER_MS + 100}};
    for (const auto &c : cases) {
        ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
        ASSERT_EQ(admit(peers[0]), 1);
        ASSERT_EQ(admit(peers[1]), 2);
        drain(peers[0]);
        drain(peers[1]);
        EXPECT_EQ(server_send_all("/BYE", 5), 0);
        answering = peers;
        answering_count = 2;
        answer_at = fake_now + c.answer_after;
        netlib_set_clock_hook(ticking_clock);
        int start = fake_now;
        server_close();
        netlib_set_clock_hook(fake_clock);
        EXPECT_GE(fake_now - start, c.low);
        EXPECT_LT(fake_now - start, c.high);
        EXPECT_EQ(peers[0].inbox.back(), "/BYE");
        close_peer(peers[0]);
        close_peer(peers[1]);
    }
}

// A dropped client's slot is free at once, and its connection goes on
// (resending, acknowledging) until the client has taken what it was sent.
TEST_F(NetLayerWatch, DroppedClientKeepsItsConnectionUntilItHasTakenEverything)
{
    ASSERT_EQ(server_open_at(local, HOST_PORT), 1);
    ASSERT_EQ(admit(peers[0]), 1);
    drain(peers[0]);
    EXPECT_EQ(server_send_to("/LATE ", 7, 0), 0);
    answering = nullptr;
    answering_count = 0;
    answer_at = 1 << 30;
    netlib_set_clock_hook(ticking_clock);
    int start = fake_now;
    server_drop_client(0);
    EXPECT_LT(fake_now - start, 10);   // the host does not wait for it
    netlib_set_clock_hook(fake_clock);
    EXPECT_FALSE(server_slot_occupied(0));
    auto host_acknowledges = [&](const char *text) {
        send_text(peers[0], text);
        fake_now += 1000;
        watch_clients();
        int outgoing = -1;
        conn_counts(peers[0].conn, nullptr, &outgoing);
        return outgoing == 0;
    };
    EXPECT_TRUE(host_acknowledges("/still"));
    drain(peers[0]);
    EXPECT_EQ(peers[0].inbox.back(), "/LATE ");
    fake_now += 1000;
    watch_clients();
    EXPECT_FALSE(host_acknowledges("/gone"));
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
