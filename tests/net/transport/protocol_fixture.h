// Connections of the generic layer whose other side is played byte by byte
// on raw channels of "Local Host".
#pragma once
#include <string>
#include "transport_fixture.h"

class ProtocolTest : public TransportTest {
protected:
    // A client connection; the listener is `front` (port 4000) and its
    // endpoint for the client is `peer`.
    void connect_client_to_raw()
    {
        front = channel_open(NETLIB_LOCAL_ID, ":4000");
        ASSERT_NE(front, nullptr);
        client = conn_open(NETLIB_LOCAL_ID, nullptr);
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(conn_connect(client, "4000"), 0);
        std::vector<DATAGRAM> got = drain(front);
        ASSERT_EQ(got.size(), 1u);
        request = got[0];
        peer = channel_open(NETLIB_LOCAL_ID, nullptr);
        ASSERT_EQ(channel_set_target(peer, request.sender.c_str()), 0);
        send_bytes(peer, BYTES(8, 0));
        ASSERT_EQ(conn_connect_progress(client), 1);
    }

    // A listening connection on port 5000 and the connection it accepted
    // for the raw channel `raw`, retargeted to the accepted endpoint.
    void connect_raw_to_listener()
    {
        listener = conn_open(NETLIB_LOCAL_ID, ":5000");
        ASSERT_NE(listener, nullptr);
        ASSERT_EQ(conn_listen(listener), 0);
        raw = raw_requester(77);
        accepted = conn_accept(listener);
        ASSERT_NE(accepted, nullptr);
        std::vector<DATAGRAM> got = drain(raw);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].bytes, BYTES(8, 0));
        ASSERT_EQ(channel_set_target(raw, got[0].sender.c_str()), 0);
    }

    // A client and the connection a listener on port 5000 accepted for it,
    // on "Local Host" or a driver over it.
    void connect_through_listener(int driver_id = NETLIB_LOCAL_ID)
    {
        listener = conn_open(driver_id, ":5000");
        ASSERT_NE(listener, nullptr);
        ASSERT_EQ(conn_listen(listener), 0);
        client = conn_open(driver_id, nullptr);
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(conn_connect(client, "5000"), 0);
        accepted = conn_accept(listener);
        ASSERT_NE(accepted, nullptr);
        ASSERT_EQ(conn_connect_progress(client), 1);
    }

    // A raw channel that has sent a connect request with the key to port 5000.
    DATAGRAM_CHANNEL* raw_requester(std::uint32_t key)
    {
        DATAGRAM_CHANNEL* channel = channel_open(NETLIB_LOCAL_ID, nullptr);
        EXPECT_EQ(channel_set_target(channel, "5000"), 0);
        send_bytes(channel, connect_request(key));
        return channel;
    }

    // A raw channel aimed at the same place as `from`, on another port.
    DATAGRAM_CHANNEL* stranger_like(DATAGRAM_CHANNEL* from)
    {
        DATAGRAM_CHANNEL* channel = channel_open(NETLIB_LOCAL_ID, nullptr);
        EXPECT_EQ(channel_set_target(channel, from->target), 0);
        return channel;
    }

    CONNECTION* client = nullptr;
    DATAGRAM_CHANNEL* front = nullptr;
    DATAGRAM_CHANNEL* peer = nullptr;
    DATAGRAM request;

    CONNECTION* listener = nullptr;
    CONNECTION* accepted = nullptr;
    DATAGRAM_CHANNEL* raw = nullptr;
};
