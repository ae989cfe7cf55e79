// Shared set-up for the session tests: Allegro without a display, the
// transport started once from the test data's "netlib.cfg", driver indices
// by name, and scripted peers on raw transport connections that play the
// other end of the game's network layer.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "net/session/netlayer.h"
#include "net/transport/sockets.h"

inline const char *const LOCAL_HOST_NAME = "Local Host";
inline const char *const UDP_NAME = "TCP/IP (Winsock)";
inline const char *const HOST_PORT = "7";   // where the tests host on "Local Host"

inline void start_network()
{
    static const bool started = [] {
        // Installing again would reload the settings of the tests before.
        if (!system_driver)
            install_allegro(SYSTEM_NONE, &errno, nullptr);
        sockets::set_resolver_hook(sockets::resolve_loopback_only);
        return network_open(TEST_DATA_DIR) == 1;
    }();
    ASSERT_TRUE(started);
}

inline int driver_index(const char *name)
{
    for (int i = 0; i < network_driver_count(); i++)
        if (std::strcmp(network_driver_name(i), name) == 0)
            return i;
    return -1;
}

inline int driver_id(const char *name)
{
    for (int id = 0; id < 32; id++)
        if (const TRANSPORT_DRIVER *driver = driver_find(id))
            if (std::strcmp(driver->name, name) == 0)
                return id;
    return -1;
}

// One end of a raw connection: a client of the real host, or a host for the
// real client.
struct RAW_PEER {
    CONNECTION *conn = nullptr;
    std::vector<std::string> inbox;   // every message taken, NUL stripped
};

// Takes whatever waits (and so acknowledges it); a connection still
// connecting is left to its own polling.
inline void drain(RAW_PEER &peer)
{
    if (!peer.conn || peer.conn->status != CONN_CONNECTED)
        return;
    char buffer[20000];
    int length;
    while ((length = conn_receive(peer.conn, buffer, sizeof buffer)) > 0) {
        std::string text(buffer, static_cast<size_t>(length));
        if (!text.empty() && text.back() == '\0')
            text.pop_back();
        peer.inbox.push_back(text);
    }
}

// Sends the bytes as given: tests choose whether a NUL ends them.
inline void send_raw(RAW_PEER &peer, const std::string &bytes)
{
    ASSERT_EQ(conn_send(peer.conn, bytes.data(), static_cast<int>(bytes.size())), 0);
}

inline void send_text(RAW_PEER &peer, const std::string &command)
{
    send_raw(peer, command + std::string(1, '\0'));
}

inline void close_peer(RAW_PEER &peer)
{
    if (peer.conn)
        conn_close(peer.conn);
    peer.conn = nullptr;
}

// Opens a raw connection to `address` and polls it and `pump` (the other
// side) until it is connected; false after a bounded number of rounds.
template <typename PUMP>
bool connect_raw(RAW_PEER &peer, const char *driver, const char *address, PUMP pump)
{
    peer.conn = conn_open(driver_id(driver), nullptr);
    if (!peer.conn || conn_connect(peer.conn, address) != 0)
        return false;
    for (int round = 0; round < 500; round++) {
        pump();
        int progress = conn_connect_progress(peer.conn);
        if (progress != 0)
            return progress > 0;
        rest(2);
    }
    return false;
}
