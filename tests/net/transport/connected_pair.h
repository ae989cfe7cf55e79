// A client connected to a listener of a socket driver over loopback, and
// the connection the listener accepted for it.
#pragma once
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include "net/transport/connection.h"

struct CONNECTED_PAIR {
    CONNECTION* listener = nullptr;
    CONNECTION* client = nullptr;
    CONNECTION* served = nullptr;
};

// The listener opens with "acae" (the default port); the client connects
// to `host`. Polls every millisecond until both ends are connected.
inline void connect_pair(int driver_id, const char* host, CONNECTED_PAIR* pair)
{
    pair->listener = conn_open(driver_id, "acae");
    ASSERT_NE(pair->listener, nullptr);
    ASSERT_EQ(conn_listen(pair->listener), 0);
    pair->client = conn_open(driver_id, nullptr);
    ASSERT_NE(pair->client, nullptr);
    ASSERT_EQ(conn_connect(pair->client, host), 0);
    for (int i = 0; i < 2000 && !(pair->served && conn_connect_progress(pair->client) == 1); i++) {
        if (!pair->served)
            pair->served = conn_accept(pair->listener);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(pair->served, nullptr);
    ASSERT_EQ(conn_connect_progress(pair->client), 1);
}
