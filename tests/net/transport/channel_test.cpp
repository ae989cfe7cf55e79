/*
 * Exercises the datagram channel calls through the local driver: opening and closing, the
 * forward-only free-port search, which target address texts are accepted, sender addresses on
 * received datagrams, the sixteen-slot mailbox, the size limit and mailboxes shared by channels on
 * one port. It ends with the no-network driver's fixed answers for both channels and connections.
 * Tests open channels through the fixture helper below and use the fixture's send_bytes and drain,
 * so their checks are datagram counts and byte vectors.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "transport_fixture.h"

namespace {

class ChannelTest : public TransportTest {
protected:
    // Opens a channel on the local driver, bound to the address text in local when given and
    // otherwise to a port the driver picks; a null result is recorded as a test failure.
    DATAGRAM_CHANNEL* open(const char* local = nullptr)
    {
        DATAGRAM_CHANNEL* channel = channel_open(NETLIB_LOCAL_ID, local);
        EXPECT_NE(channel, nullptr);
        return channel;
    }
    // The local driver's address text starts with the port digits, so atoi yields the port; a
    // channel opened with ":900" reads back as 900.
    int port_of(DATAGRAM_CHANNEL* channel) { return std::atoi(channel_local_address(channel)); }
};

}  // namespace

TEST_F(ChannelTest, OpenAndCloseOnce)
{
    // No driver is registered under id 3 (the built-ins use 1, 2, 4 and 7), so the open fails.
    EXPECT_EQ(channel_open(3, nullptr), nullptr);
    DATAGRAM_CHANNEL* channel = open();
    EXPECT_EQ(channel_driver_id(channel), NETLIB_LOCAL_ID);
    EXPECT_EQ(channel_close(channel), 0);
    // Closing an already closed channel reports 1 instead of 0.
    EXPECT_EQ(channel_close(channel), 1);
    EXPECT_EQ(channel_local_address(nullptr), nullptr);
    EXPECT_EQ(channel_driver_id(nullptr), -1);
}

// Ports are handed out upward and a freed port is not picked again: with first and first+1 taken,
// closing first still gives first+2 to the next automatic open.
TEST_F(ChannelTest, FreePortSearchOnlyMovesForward)
{
    DATAGRAM_CHANNEL* a = open();
    DATAGRAM_CHANNEL* b = open();
    int first = port_of(a);
    EXPECT_GT(first, 0);
    EXPECT_EQ(port_of(b), first + 1);
    channel_close(a);
    EXPECT_EQ(port_of(open()), first + 2);
    // An explicit port skips the search entirely.
    EXPECT_EQ(port_of(open(":900")), 900);
}

TEST_F(ChannelTest, AddressTexts)
{
    DATAGRAM_CHANNEL* channel = open();
    const struct {
        const char* text;
        int result;
    } cases[] = {{"127.0.0.1", 0}, {":5", 0}, {"5", 0}, {"", 0}, {"*", -1}, {"abc", -1},
                 {"::5", -1}, {"-3", -1}, {"99999999999", -1}};
    // From the table, a dotted address, an optional single colon before digits, or an empty text
    // is accepted; a wildcard, letters, a double colon, a sign or a value beyond int range gives
    // -1.
    for (const auto& c : cases)
        EXPECT_EQ(channel_set_target(channel, c.text), c.result) << c.text;
    EXPECT_EQ(local_parse_port("127.0.0.1"), 127);
    EXPECT_EQ(local_parse_port(":5"), 5);
    EXPECT_EQ(local_parse_port(""), 0);
    EXPECT_EQ(local_parse_port("2147483647"), 2147483647);
    EXPECT_EQ(local_parse_port("2147483648"), -1);
}

TEST_F(ChannelTest, OverlongTargetIsRefusedAndTheOldOneKept)
{
    DATAGRAM_CHANNEL* a = open();
    DATAGRAM_CHANNEL* b = open();
    ASSERT_EQ(channel_set_target(a, channel_local_address(b)), 0);
    // The text is a colon, b's address, then 200 zeros: far longer than any valid address text.
    std::string longer = std::string(":") + channel_local_address(b) + std::string(200, '0');
    EXPECT_NE(channel_set_target(a, longer.c_str()), 0);
    // The refused call left the earlier target in place, so the send below still reaches b.
    EXPECT_STREQ(a->target, channel_local_address(b));
    send_bytes(a, {1, 2, 3});
    EXPECT_EQ(drain(b).size(), 1u);
}

TEST_F(ChannelTest, DatagramsCarryTheSenderAndUntargetedSendsGoNowhere)
{
    DATAGRAM_CHANNEL* a = open();
    DATAGRAM_CHANNEL* b = open();
    unsigned char buffer[16];
    // On an empty mailbox, receive gives -1 and query gives 0.
    EXPECT_EQ(channel_receive(a, buffer, sizeof buffer, nullptr), -1);
    EXPECT_EQ(channel_query(a), 0);
    send_bytes(a, {9});   // no target yet
    EXPECT_EQ(channel_query(b), 0);

    ASSERT_EQ(channel_set_target(a, channel_local_address(b)), 0);
    send_bytes(a, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(channel_query(b), 1);
    char sender[NETLIB_TEXT_SIZE];
    // The 10-byte datagram is cut to the 4-byte length given and consumed whole, and sender gets
    // the sending channel's address text.
    EXPECT_EQ(channel_receive(b, buffer, 4, sender), 4);   // the rest is lost
    EXPECT_STREQ(sender, channel_local_address(a));
    EXPECT_EQ(channel_receive(b, buffer, sizeof buffer, sender), -1);
}

// Sends 0 to 16 into a 16-slot mailbox, so 16 is dropped. Taking 0 frees one slot for 99, which
// leaves 1 to 15 and then 99: sixteen entries, with 15 at index 14.
TEST_F(ChannelTest, MailboxHoldsSixteenDatagrams)
{
    DATAGRAM_CHANNEL* a = open();
    DATAGRAM_CHANNEL* b = open();
    ASSERT_EQ(channel_set_target(a, channel_local_address(b)), 0);
    for (unsigned char i = 0; i < 17; i++)
        send_bytes(a, {i});
    unsigned char byte;
    ASSERT_EQ(channel_receive(b, &byte, 1, nullptr), 1);
    EXPECT_EQ(byte, 0);
    send_bytes(a, {99});
    std::vector<DATAGRAM> rest = drain(b);
    ASSERT_EQ(rest.size(), 16u);
    EXPECT_EQ(rest[14].bytes, BYTES{15});   // the seventeenth was dropped
    EXPECT_EQ(rest[15].bytes, BYTES{99});
}

TEST_F(ChannelTest, DatagramSizeLimit)
{
    DATAGRAM_CHANNEL* a = open();
    DATAGRAM_CHANNEL* b = open();
    ASSERT_EQ(channel_set_target(a, channel_local_address(b)), 0);
    BYTES big(LOCAL_DATAGRAM_MAX + 1, 7);
    // One byte past LOCAL_DATAGRAM_MAX, or a negative length, gives -1 and queues nothing, as the
    // single datagram drained below shows.
    EXPECT_EQ(channel_send(a, big.data(), LOCAL_DATAGRAM_MAX + 1), -1);
    EXPECT_EQ(channel_send(a, big.data(), -1), -1);
    EXPECT_EQ(channel_send(a, big.data(), LOCAL_DATAGRAM_MAX), 0);
    std::vector<DATAGRAM> got = drain(b);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes.size(), static_cast<std::size_t>(LOCAL_DATAGRAM_MAX));
}

// ":700" and "700" name the same port, and both channels share its mailbox. It outlives a as long
// as b is open, and once both are closed a new channel on 700 starts empty.
TEST_F(ChannelTest, ChannelsOnOnePortShareItsMailbox)
{
    DATAGRAM_CHANNEL* a = open(":700");
    DATAGRAM_CHANNEL* b = open("700");
    DATAGRAM_CHANNEL* c = open();
    ASSERT_EQ(channel_set_target(c, "700"), 0);
    channel_close(a);
    send_bytes(c, {5});
    EXPECT_EQ(drain(b).size(), 1u);
    channel_close(b);
    send_bytes(c, {6});   // no mailbox any more: dropped
    EXPECT_EQ(drain(open(":700")).size(), 0u);
}

TEST_F(ChannelTest, NoNetworkDiscardsAndRefuses)
{
    // driver_init_one answers 1 when the driver ends up started.
    ASSERT_EQ(driver_init_one(NETLIB_NONET_ID), 1);
    DATAGRAM_CHANNEL* channel = channel_open(NETLIB_NONET_ID, nullptr);
    ASSERT_NE(channel, nullptr);
    EXPECT_STREQ(channel_local_address(channel), "(n/a)");
    // The no-network driver takes any target and any send, yet receive returns 0 bytes.
    EXPECT_EQ(channel_set_target(channel, "anything"), 0);
    EXPECT_EQ(channel_send(channel, "x", 1), 0);
    char buffer[8];
    EXPECT_EQ(channel_receive(channel, buffer, sizeof buffer, nullptr), 0);

    CONNECTION* conn = conn_open(NETLIB_NONET_ID, nullptr);
    ASSERT_NE(conn, nullptr);
    // The no-network driver's connections refuse listen, connect, send and receive with -1 and
    // stay idle.
    EXPECT_EQ(conn_listen(conn), -1);
    EXPECT_EQ(conn_connect(conn, "1"), -1);
    EXPECT_EQ(conn->status, CONN_IDLE);
    EXPECT_EQ(conn_send(conn, "x", 1), -1);
    EXPECT_EQ(conn_receive(conn, buffer, sizeof buffer), -1);
    EXPECT_EQ(conn_query(conn), 0);
    EXPECT_EQ(conn_skip(conn), 0);
    // Both counts are seeded with 5, so reading 0 afterwards shows that conn_counts wrote them.
    int in = 5, out = 5;
    EXPECT_EQ(conn_counts(conn, &in, &out), 0);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(conn_close(conn), 0);
}
