/*
 * Tests the connection layer over the local driver with ProtocolTest's listener, accepted, client
 * and raw-request helpers. It covers refused opens, which status each operation needs, accepting
 * on an idle connection, shutdown with connections still open, and the blocking connect-wait
 * helpers. Those helpers run on a hooked clock that advances 250 per read, so their number of
 * polls does not depend on real time.
 */
#include <gtest/gtest.h>
#include "net/transport/wconn.h"
#include "protocol_fixture.h"

namespace {

typedef ProtocolTest ConnectionTest;

// Each read moves fake_now forward by 250, so wait loops time out without sleeping.
int ticking_clock() { return fake_now += 250; }

int callback_calls = 0;
// Answers nonzero only on its third call, asking the wait to stop there.
int stop_on_third_call() { return ++callback_calls == 3; }

CONNECTION* wait_listener = nullptr;
// Accepts any waiting request on wait_listener before each poll and never asks to stop.
int accept_before_poll()
{
    conn_accept(wait_listener);
    return 0;
}

}  // namespace

TEST_F(ConnectionTest, OpenRefusals)
{
    EXPECT_EQ(conn_open(3, nullptr), nullptr);
    EXPECT_EQ(conn_open(NETLIB_LOCAL_ID, "letters"), nullptr);
    CONNECTION* conn = conn_open(NETLIB_LOCAL_ID, nullptr);
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(conn->status, CONN_IDLE);
    EXPECT_EQ(conn_driver_id(conn), NETLIB_LOCAL_ID);
    EXPECT_EQ(conn_peer_address(conn), nullptr);
    EXPECT_EQ(conn_close(conn), 0);
    // A second close of a connection gives -1, unlike channel_close, which gives 1.
    EXPECT_EQ(conn_close(conn), -1);
}

TEST_F(ConnectionTest, StatusRules)
{
    connect_raw_to_listener();
    connect_client_to_raw();
    CONNECTION* connecting = conn_open(NETLIB_LOCAL_ID, nullptr);
    ASSERT_EQ(conn_connect(connecting, "4000"), 0);
    // Listening, accepted, connected and still-connecting connections all refuse a new listen or
    // connect, and the refusal leaves their status as it was.
    for (CONNECTION* conn : {listener, accepted, client, connecting}) {
        int status = conn->status;
        EXPECT_EQ(conn_listen(conn), -1);
        EXPECT_EQ(conn_connect(conn, "4000"), -1);
        EXPECT_EQ(conn->status, status);
    }
    EXPECT_EQ(conn_connect_progress(listener), -1);
    EXPECT_EQ(conn_connect_progress(accepted), 1);
    EXPECT_EQ(conn_connect_progress(connecting), 0);
    EXPECT_EQ(conn_accept(accepted), nullptr);
    EXPECT_EQ(conn_connect(conn_open(NETLIB_LOCAL_ID, nullptr), "not a port"), -1);
}

TEST_F(ConnectionTest, AcceptOnAnIdleConnectionLeavesTheRequestWaiting)
{
    // The port is bound but the connection never listens, so accept returns null and the request
    // stays queued in its channel.
    CONNECTION* idle = conn_open(NETLIB_LOCAL_ID, ":5000");
    raw_requester(3);
    EXPECT_EQ(conn_accept(idle), nullptr);
    EXPECT_EQ(channel_query(static_cast<WCONN_STATE*>(idle->state)->channel), 1);
}

TEST_F(ConnectionTest, ShutdownClosesWhatIsStillOpen)
{
    connect_raw_to_listener();
    connect_client_to_raw();
    ASSERT_EQ(conn_send(client, "bye", 3), 0);
    EXPECT_EQ(netlib_shutdown(), 0);   // the sanitizer build sees any leak or stale pointer
    ASSERT_EQ(netlib_init(), 0);
}

TEST_F(ConnectionTest, WaitHelpersCountTheirPolls)
{
    netlib_set_clock_hook(ticking_clock);
    const struct {
        int which;   // 0 tries, 1 callback, 2 callback with tries
        int tries;
        std::size_t requests;   // the first one, then one per poll
    } cases[] = {{0, 0, 2}, {0, 2, 4}, {1, 0, 3}, {2, 3, 4}, {2, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which * 10 + c.tries);
        DATAGRAM_CHANNEL* silent = channel_open(NETLIB_LOCAL_ID, ":4100");
        CONNECTION* conn = conn_open(NETLIB_LOCAL_ID, nullptr);
        callback_calls = 0;
        int result = c.which == 0   ? conn_connect_wait(conn, "4100", c.tries)
                     : c.which == 1 ? conn_connect_wait_cb(conn, "4100", stop_on_third_call)
                                    : conn_connect_wait_cb_tries(conn, "4100", nullptr, c.tries);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(drain(silent).size(), c.requests);
        conn_close(conn);
        channel_close(silent);
    }
    CONNECTION* conn = conn_open(NETLIB_LOCAL_ID, nullptr);
    // An address that is not a port fails at once with -1.
    EXPECT_EQ(conn_connect_wait(conn, "nowhere", 3), -1);
}

TEST_F(ConnectionTest, WaitHelperConnects)
{
    netlib_set_clock_hook(ticking_clock);
    wait_listener = conn_open(NETLIB_LOCAL_ID, ":5000");
    ASSERT_EQ(conn_listen(wait_listener), 0);
    client = conn_open(NETLIB_LOCAL_ID, nullptr);
    // The served side answers during the wait, so it returns 0 with the client connected.
    EXPECT_EQ(conn_connect_wait_cb(client, "5000", accept_before_poll), 0);
    EXPECT_EQ(client->status, CONN_CONNECTED);
}
