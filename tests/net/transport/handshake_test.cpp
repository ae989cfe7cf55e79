#include <gtest/gtest.h>
#include <ctime>
#include "net/transport/wconn.h"
#include "protocol_fixture.h"

namespace {
typedef ProtocolTest HandshakeTest;

std::uint32_t key_of(const BYTES& request)
{
    return std::uint32_t(request[8]) << 24 | std::uint32_t(request[9]) << 16 |
           std::uint32_t(request[10]) << 8 | request[11];
}
}  // namespace

TEST_F(HandshakeTest, ClientRequestRepeatsUntilTheReplyAndRetargets)
{
    front = channel_open(NETLIB_LOCAL_ID, ":4000");
    client = conn_open(NETLIB_LOCAL_ID, nullptr);
    std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
    ASSERT_EQ(conn_connect(client, "4000"), 0);
    std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));
    std::vector<DATAGRAM> got = drain(front);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].bytes.size(), 12u);
    EXPECT_EQ(BYTES(got[0].bytes.begin(), got[0].bytes.begin() + 8),
              (BYTES{'c', 'o', 'n', 'n', 'e', 'c', 't', 0}));
    EXPECT_GE(key_of(got[0].bytes), before);
    EXPECT_LE(key_of(got[0].bytes), after);

    EXPECT_EQ(conn_connect_progress(client), 0);
    peer = channel_open(NETLIB_LOCAL_ID, nullptr);
    ASSERT_EQ(channel_set_target(peer, got[0].sender.c_str()), 0);
    send_bytes(peer, {0, 0, 0, 0, 0, 0, 0, 1});   // not a reply: dropped
    EXPECT_EQ(conn_connect_progress(client), 0);
    std::vector<DATAGRAM> repeats = drain(front);
    ASSERT_EQ(repeats.size(), 2u);
    EXPECT_EQ(repeats[1].bytes, got[0].bytes);
    EXPECT_EQ(conn_peer_address(client), nullptr);

    send_bytes(peer, BYTES(8, 0));
    EXPECT_EQ(conn_connect_progress(client), 1);
    EXPECT_EQ(conn_connect_progress(client), 1);
    EXPECT_STREQ(conn_peer_address(client), channel_local_address(peer));   // not "4000"
    ASSERT_EQ(conn_send(client, "hi", 2), 0);
    EXPECT_EQ(drain(peer).size(), 1u);
    EXPECT_EQ(drain(front).size(), 0u);
}

TEST_F(HandshakeTest, ListenerAnswersFromANewEndpointAndRepeatsFromTheSame)
{
    connect_raw_to_listener();
    EXPECT_STREQ(conn_peer_address(accepted), channel_local_address(raw));
    EXPECT_STRNE(raw->target, "5000");

    // The reply was lost: the same request again.
    const std::string endpoint = raw->target;
    ASSERT_EQ(channel_set_target(raw, "5000"), 0);
    send_bytes(raw, connect_request(77));
    send_bytes(raw, connect_request(77));
    EXPECT_EQ(conn_accept(listener), nullptr);
    std::vector<DATAGRAM> replies = drain(raw);
    ASSERT_EQ(replies.size(), 2u);
    for (const DATAGRAM& reply : replies) {
        EXPECT_EQ(reply.sender, endpoint);
        EXPECT_EQ(reply.bytes, BYTES(8, 0));
    }
}

TEST_F(HandshakeTest, SameKeyFromTwoSendersMakesTwoConnections)
{
    connect_raw_to_listener();
    DATAGRAM_CHANNEL* second = raw_requester(77);
    CONNECTION* other = conn_accept(listener);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, accepted);
    EXPECT_STREQ(conn_peer_address(other), channel_local_address(second));
    EXPECT_EQ(drain(second).size(), 1u);
}

TEST_F(HandshakeTest, MalformedRequestsMakeNoConnectionAndNoReply)
{
    listener = conn_open(NETLIB_LOCAL_ID, ":5000");
    ASSERT_EQ(conn_listen(listener), 0);
    DATAGRAM_CHANNEL* channel = channel_open(NETLIB_LOCAL_ID, nullptr);
    ASSERT_EQ(channel_set_target(channel, "5000"), 0);
    BYTES short_request = connect_request(5);
    short_request.pop_back();
    BYTES bad_zero = connect_request(5);
    bad_zero[7] = 'x';
    for (const BYTES& bytes : {short_request, bad_zero, BYTES{'c'}, BYTES(12, 0)})
        send_bytes(channel, bytes);
    EXPECT_EQ(conn_accept(listener), nullptr);
    EXPECT_EQ(drain(channel).size(), 0u);
}

// Once the accepted connection has closed, a repeat of its request is a
// stray copy when the client was heard on it (it had the reply), and a
// client still waiting for the reply when it never was: that one is
// answered as a new request.
TEST_F(HandshakeTest, RepeatAfterTheAcceptedConnectionClosed)
{
    for (bool heard : {true, false}) {
        SCOPED_TRACE(heard ? "heard" : "never heard");
        connect_raw_to_listener();
        if (heard) {
            send_bytes(raw, {1, 0, 0, 0, 'h', 'i'});
            pump(accepted);
        }
        ASSERT_EQ(conn_close(accepted), 0);
        drain(raw);
        ASSERT_EQ(channel_set_target(raw, "5000"), 0);
        send_bytes(raw, connect_request(77));
        CONNECTION* again = conn_accept(listener);
        EXPECT_EQ(again != nullptr, !heard);
        std::vector<DATAGRAM> replies = drain(raw);
        EXPECT_EQ(replies.size(), heard ? 0u : 1u);
        if (again) {
            EXPECT_STREQ(conn_peer_address(again), channel_local_address(raw));
        }

        // A new request from the same sender is a new client.
        send_bytes(raw, connect_request(78));
        EXPECT_NE(conn_accept(listener), nullptr);
        TearDown();
        SetUp();
    }
}

TEST_F(HandshakeTest, ListenerMayCloseBeforeItsConnections)
{
    connect_raw_to_listener();
    ASSERT_EQ(conn_close(listener), 0);
    ASSERT_EQ(conn_send(accepted, "still here", 10), 0);
    EXPECT_EQ(drain(raw).size(), 1u);
    EXPECT_EQ(conn_close(accepted), 0);
}

TEST_F(HandshakeTest, KnownRepeatsDoNotHoldBackANewClient)
{
    connect_raw_to_listener();
    ASSERT_EQ(channel_set_target(raw, "5000"), 0);
    for (int i = 0; i < 5; i++)
        send_bytes(raw, connect_request(77));
    DATAGRAM_CHANNEL* second = raw_requester(90);
    EXPECT_NE(conn_accept(listener), nullptr);
    EXPECT_EQ(drain(raw).size(), 5u);
    EXPECT_EQ(drain(second).size(), 1u);
}

// Fifteen of a stranger's datagrams ahead of the request, and as many ahead
// of the reply: each is taken by the first poll after it all the same.
TEST_F(HandshakeTest, AStrangersDatagramsHoldBackNoHandshake)
{
    listener = conn_open(NETLIB_LOCAL_ID, ":5000");
    ASSERT_EQ(conn_listen(listener), 0);
    DATAGRAM_CHANNEL* stranger = channel_open(NETLIB_LOCAL_ID, nullptr);
    ASSERT_EQ(channel_set_target(stranger, "5000"), 0);
    for (int i = 0; i < 15; i++)
        send_bytes(stranger, BYTES(12, 'x'));
    client = conn_open(NETLIB_LOCAL_ID, nullptr);
    ASSERT_EQ(conn_connect(client, "5000"), 0);
    ASSERT_EQ(channel_set_target(stranger, channel_local_address(wconn_state(client)->channel)), 0);
    for (int i = 0; i < 15; i++)
        send_bytes(stranger, BYTES(8, 1));
    accepted = conn_accept(listener);
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(conn_connect_progress(client), 1);
    EXPECT_STREQ(conn_peer_address(client), channel_local_address(wconn_state(accepted)->channel));
}

TEST_F(HandshakeTest, FailedAcceptLeavesNoEntryBehind)
{
    listener = conn_open(NETLIB_LOCAL_ID, ":5000");
    ASSERT_EQ(conn_listen(listener), 0);
    settings.inqueue = -1;   // the new connection's queues cannot be made
    raw = raw_requester(5);
    EXPECT_EQ(conn_accept(listener), nullptr);
    EXPECT_EQ(drain(raw).size(), 0u);
    settings.inqueue = 16;
    send_bytes(raw, connect_request(5));   // the same request, answered now
    EXPECT_NE(conn_accept(listener), nullptr);
    EXPECT_EQ(drain(raw).size(), 1u);
}

// A flood of forged requests, each accepted and closed at once as a full
// host does: the listener keeps at most WCONN_PENDING_MAX of them, and a
// real client still gets in.
TEST_F(HandshakeTest, ForgedRequestsDoNotGrowTheListenersMemory)
{
    listener = conn_open(NETLIB_LOCAL_ID, ":5000");
    ASSERT_EQ(conn_listen(listener), 0);
    raw = channel_open(NETLIB_LOCAL_ID, nullptr);
    ASSERT_EQ(channel_set_target(raw, "5000"), 0);
    for (std::uint32_t key = 1; key <= 5000; key++) {
        send_bytes(raw, connect_request(key));
        CONNECTION* forged = conn_accept(listener);
        ASSERT_NE(forged, nullptr) << key;
        conn_close(forged);
        ASSERT_LE(wconn_state(listener)->pending.size(), std::size_t(WCONN_PENDING_MAX));
    }
    drain(raw);

    // Live connections are never forgotten: with the list full of them a
    // new request is refused, and a known one still answered.
    std::vector<CONNECTION*> live;
    for (std::uint32_t key = 9000; live.size() < WCONN_PENDING_MAX; key++) {
        send_bytes(raw, connect_request(key));
        live.push_back(conn_accept(listener));
        ASSERT_NE(live.back(), nullptr);
    }
    drain(raw);
    send_bytes(raw, connect_request(1));
    EXPECT_EQ(conn_accept(listener), nullptr);
    EXPECT_EQ(drain(raw).size(), 0u);
    send_bytes(raw, connect_request(9000));
    EXPECT_EQ(conn_accept(listener), nullptr);
    EXPECT_EQ(drain(raw).size(), 1u);
    conn_close(live[0]);
    send_bytes(raw, connect_request(2));
    EXPECT_NE(conn_accept(listener), nullptr);
}
