// Shared set-up for the transport tests: a fake clock, a fresh library per
// test with "Local Host" started, and raw datagram helpers.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "net/transport/conn_settings.h"
#include "net/transport/local.h"
#include "net/transport/netlib.h"

typedef std::vector<unsigned char> BYTES;

// fake_now is the only time the library sees once SetUp installs fake_clock as its clock hook, so
// tests move time by assigning it and no real waiting happens between resend checks.
inline int fake_now = 0;
inline int fake_clock() { return fake_now; }

// One datagram taken from a raw channel: its bytes and the sender address text that
// channel_receive filled in.
struct DATAGRAM {
    BYTES bytes;
    std::string sender;
};

// Every datagram waiting on a raw channel.
inline std::vector<DATAGRAM> drain(DATAGRAM_CHANNEL* channel)
{
    // Collects until channel_receive answers zero or less, so a negative answer ends the loop just
    // as an empty channel does; the buffer is sized to the largest local datagram.
    std::vector<DATAGRAM> all;
    unsigned char buffer[LOCAL_DATAGRAM_MAX];
    char sender[NETLIB_TEXT_SIZE];
    int length;
    while ((length = channel_receive(channel, buffer, sizeof buffer, sender)) > 0)
        all.push_back({BYTES(buffer, buffer + length), sender});
    return all;
}

inline void send_bytes(DATAGRAM_CHANNEL* channel, const BYTES& bytes)
{
    // An ASSERT inside a void helper ends only this helper on failure; the calling test goes on
    // unless it checks for a fatal failure.
    ASSERT_EQ(channel_send(channel, bytes.data(), static_cast<int>(bytes.size())), 0);
}

inline BYTES le32(std::uint32_t v)
{
    // Least significant byte first: 0x01020304 becomes {0x04, 0x03, 0x02, 0x01}.
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

// Built at their full size: growing a four-byte vector misleads the
// compiler's bounds warnings.
inline BYTES data_packet(std::uint32_t seq, const std::string& message)
{
    // A data packet is the four-byte little-endian sequence number followed by the message bytes,
    // so seq 1 with "hello" gives the nine bytes 01 00 00 00 'h' 'e' 'l' 'l' 'o'.
    BYTES p(4 + message.size());
    BYTES s = le32(seq);
    std::copy(s.begin(), s.end(), p.begin());
    std::copy(message.begin(), message.end(), p.begin() + 4);
    return p;
}

inline BYTES ack_packet(std::uint32_t seq)
{
    // An ack is eight bytes: four zero bytes, then the acknowledged sequence number little-endian
    // at offsets 4 to 7.
    BYTES p(8, 0);
    BYTES s = le32(seq);
    std::copy(s.begin(), s.end(), p.begin() + 4);
    return p;
}

inline BYTES connect_request(std::uint32_t key)
{
    // The text "connect" with its terminating zero, then the key most significant byte first,
    // unlike the little-endian sequence numbers: key 0x01020304 ends the twelve bytes with 01 02
    // 03 04.
    BYTES p = {'c', 'o', 'n', 'n', 'e', 'c', 't', 0};
    for (int shift = 24; shift >= 0; shift -= 8)
        p.push_back(static_cast<unsigned char>(key >> shift));
    return p;
}

// Both outputs are null, so the call is made only for the processing that comes with it (taking
// acks, resending when due).
inline void pump(CONNECTION* conn) { conn_counts(conn, nullptr, nullptr); }

inline int outgoing(CONNECTION* conn)
{
    // Stays -1 if conn_counts writes nothing.
    int out = -1;
    conn_counts(conn, nullptr, &out);
    return out;
}

inline std::string receive_text(CONNECTION* conn)
{
    char buffer[LOCAL_DATAGRAM_MAX];
    int length = conn_receive(conn, buffer, sizeof buffer);
    // Zero and negative lengths both give an empty string, so a result of "" cannot tell nothing
    // waiting from a message too long for the buffer.
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_now = 0;
        // The hook is installed before netlib_init, so the library reads the fake clock, reset to
        // 0, from its first call.
        netlib_set_clock_hook(fake_clock);
        ASSERT_EQ(netlib_init(), 0);
        saved_settings = local_driver.settings;
        // The local driver reads the fixture's settings, so a test may change settings before
        // opening a connection; the driver's own pointer is put back in TearDown.
        local_driver.settings = &settings;
        ASSERT_EQ(driver_init_one(NETLIB_LOCAL_ID), 1);
    }

    void TearDown() override
    {
        netlib_shutdown();
        // Restored only after shutdown, so the driver never points at settings that are not its
        // own while it runs.
        local_driver.settings = saved_settings;
    }

    // Each test starts from a fresh copy of the defaults.
    CONN_SETTINGS settings = wconn_default_settings;
    CONN_SETTINGS* saved_settings = nullptr;
};
