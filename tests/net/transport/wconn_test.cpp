/*
 * Tests the windowed connection layer over the local driver: data packets numbered from 1, acks,
 * timed resends, the send window and its one free place, the receive window, and long messages.
 * The ProtocolTest fixture pairs a connection with a raw channel, so tests read the connection's
 * datagrams byte for byte and forge acks and data from the peer or a stranger. Time is the
 * fixture's fake clock, moved by hand, with pump or outgoing driving the connection's processing
 * at each new time. Tests that repeat set-up in a loop close the client and both raw channels at
 * the end of each pass.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "net/transport/wconn.h"
#include "protocol_fixture.h"

namespace {

// Two names for one fixture, so send and receive tests are reported apart.
typedef ProtocolTest SendTest;
typedef ProtocolTest ReceiveTest;

// Sends that the client's peer sees, as sequence numbers.
std::vector<std::uint32_t> seqs_seen(DATAGRAM_CHANNEL* peer)
{
    std::vector<std::uint32_t> seqs;
    // Decodes each datagram's first four bytes little-endian, which assumes each has at least
    // four. The drain consumes them, so a later call sees only new sends.
    for (const DATAGRAM& d : drain(peer))
        seqs.push_back(std::uint32_t(d.bytes[0]) | std::uint32_t(d.bytes[1]) << 8 |
                       std::uint32_t(d.bytes[2]) << 16 | std::uint32_t(d.bytes[3]) << 24);
    return seqs;
}

}  // namespace

TEST_F(SendTest, DataPacketsAreNumberedFromOneLeastSignificantFirst)
{
    connect_client_to_raw();
    ASSERT_EQ(conn_send(client, "hello", 5), 0);
    ASSERT_EQ(conn_send(client, "x", 1), 0);
    std::vector<DATAGRAM> got = drain(peer);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].bytes, data_packet(1, "hello"));
    EXPECT_EQ(got[1].bytes, data_packet(2, "x"));
    // The data comes from the connection's own channel address.
    EXPECT_EQ(got[0].sender, channel_local_address(static_cast<WCONN_STATE*>(client->state)->channel));
}

TEST_F(SendTest, ResendTimingIsExact)
{
    const struct {
        int setting;
        int interval;
    } cases[] = {{500, 500}, {20, 20}, {1, 1}, {-5, 1}, {0, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        settings.resend = c.setting;
        fake_now = 1000;
        connect_client_to_raw();
        ASSERT_EQ(conn_send(client, "m", 1), 0);   // out at once, not after an interval
        EXPECT_EQ(seqs_seen(peer), std::vector<std::uint32_t>{1});
        fake_now = 1000 + c.interval;
        pump(client);
        EXPECT_TRUE(seqs_seen(peer).empty());
        fake_now = 1000 + c.interval + 1;
        pump(client);
        EXPECT_EQ(seqs_seen(peer), std::vector<std::uint32_t>{1});
        fake_now = 1000 + 2 * c.interval + 1;
        pump(client);
        EXPECT_TRUE(seqs_seen(peer).empty());
        fake_now = 1000 + 2 * c.interval + 2;
        pump(client);
        EXPECT_EQ(seqs_seen(peer), std::vector<std::uint32_t>{1});
        send_bytes(peer, ack_packet(1));
        // outgoing processes the ack as it counts, so nothing is left in flight.
        EXPECT_EQ(outgoing(client), 0);
        fake_now += 10 * c.interval;
        pump(client);
        EXPECT_TRUE(seqs_seen(peer).empty());
        // Each case opens a new pair, so this one is closed before the next.
        conn_close(client);
        channel_close(front);
        channel_close(peer);
    }
}

TEST_F(SendTest, ResendingWorksAcrossTheClockWrap)
{
    fake_now = 0x7fffff00;
    connect_client_to_raw();
    ASSERT_EQ(conn_send(client, "m", 1), 0);
    drain(peer);
    // 0x7fffff00 + 501 passes INT_MAX and wraps to a negative int, yet the resend still comes.
    fake_now = static_cast<int>(0x7fffff00u + 501u);   // past INT_MAX
    pump(client);
    EXPECT_EQ(seqs_seen(peer), std::vector<std::uint32_t>{1});
}

TEST_F(SendTest, WindowHoldsOneLessThanItsSize)
{
    connect_client_to_raw();
    // The default window of 16 holds 15 messages; the sixteenth is refused.
    for (int i = 0; i < 15; i++)
        ASSERT_EQ(conn_send(client, "m", 1), 0) << i;
    EXPECT_EQ(conn_send(client, "m", 1), -1);
    EXPECT_EQ(outgoing(client), 15);
    send_bytes(peer, ack_packet(1));
    // After ack 1 is processed, one more send fits and 15 are in flight again.
    pump(client);   // a refused send processes after its check: the next one sees the ack
    EXPECT_EQ(conn_send(client, "m", 1), 0);
    EXPECT_EQ(outgoing(client), 15);
}

TEST_F(SendTest, WindowOfOneRefusesEverySend)
{
    // A window of 1 keeps its single place free, so no ordinary send fits.
    settings.outqueue = 1;
    connect_client_to_raw();
    EXPECT_EQ(conn_send(client, "m", 1), -1);
    EXPECT_EQ(outgoing(client), 0);
}

// A connection's last message (a goodbye) takes the place the window keeps
// free: it goes out at once behind a full window, even one of size 1, and
// nothing follows it until acknowledgements move the window.
TEST_F(SendTest, TheLastMessageTakesThePlaceTheWindowKeepsFree)
{
    for (int size : {16, 1}) {
        SCOPED_TRACE(size);
        settings.outqueue = size;
        connect_client_to_raw();
        for (int i = 0; i < size - 1; i++)
            ASSERT_EQ(conn_send(client, "m", 1), 0) << i;
        drain(peer);
        EXPECT_EQ(conn_send_last(client, "bye", 3), 0);
        // The goodbye gets the next number, size, since size - 1 messages are ahead of it.
        EXPECT_EQ(seqs_seen(peer), std::vector<std::uint32_t>{std::uint32_t(size)});
        EXPECT_EQ(conn_send(client, "m", 1), -1);
        EXPECT_EQ(conn_send_last(client, "bye", 3), -1);
        EXPECT_EQ(outgoing(client), size);
        // Acks go one at a time, each processed by a pump, until the window is empty.
        for (int seq = 1; seq <= size; seq++) {
            send_bytes(peer, ack_packet(std::uint32_t(seq)));
            pump(client);
        }
        EXPECT_EQ(outgoing(client), 0);
        conn_close(client);
        channel_close(front);
        channel_close(peer);
    }
}

TEST_F(SendTest, ConnectionKeepsTheSizesItWasMadeWith)
{
    settings.outqueue = 4;
    connect_client_to_raw();
    // The connection was made with a window of 4, three places, and keeps it; after acks 1 and 2,
    // exactly two more fit.
    settings.outqueue = 64;   // a later configuration
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(conn_send(client, "m", 1), 0);
    EXPECT_EQ(conn_send(client, "m", 1), -1);
    send_bytes(peer, ack_packet(1));
    send_bytes(peer, ack_packet(2));
    pump(client);
    EXPECT_EQ(conn_send(client, "m", 1), 0);
    EXPECT_EQ(conn_send(client, "m", 1), 0);
    EXPECT_EQ(outgoing(client), 3);
}

TEST_F(SendTest, WindowSizesOutOfRangeFailToOpen)
{
    // Sizes of zero or less, twice WCONN_WINDOW_MAX, or 1 << 30, in either the out queue or the in
    // queue, all make conn_open fail.
    const int bad[][2] = {{-5, 16}, {16, -5}, {0, 16}, {WCONN_WINDOW_MAX * 2, 16}, {16, 1 << 30}};
    for (const auto& sizes : bad) {
        settings.outqueue = sizes[0];
        settings.inqueue = sizes[1];
        EXPECT_EQ(conn_open(NETLIB_LOCAL_ID, nullptr), nullptr) << sizes[0] << " " << sizes[1];
    }
    // With the defaults back, opening succeeds again.
    settings = wconn_default_settings;
    EXPECT_NE(conn_open(NETLIB_LOCAL_ID, nullptr), nullptr);
}

TEST_F(SendTest, MessageSizes)
{
    connect_client_to_raw();
    BYTES big(LOCAL_DATAGRAM_MAX, 'b');
    EXPECT_EQ(conn_send(client, big.data(), 0), -1);
    EXPECT_EQ(conn_send(client, big.data(), -3), -1);
    // A message must leave room for the four-byte sequence number, so LOCAL_DATAGRAM_MAX - 4 is
    // the largest accepted, and it goes out as a datagram of exactly LOCAL_DATAGRAM_MAX bytes.
    EXPECT_EQ(conn_send(client, big.data(), LOCAL_DATAGRAM_MAX - 4 + 1), -1);   // could never go out
    EXPECT_EQ(outgoing(client), 0);
    EXPECT_EQ(conn_send(client, big.data(), LOCAL_DATAGRAM_MAX - 4), 0);
    std::vector<DATAGRAM> got = drain(peer);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes.size(), static_cast<std::size_t>(LOCAL_DATAGRAM_MAX));
}

// Each step is a datagram from the peer (or a stranger) and the number of
// messages still unacknowledged afterwards; three are in flight at the start.
TEST_F(SendTest, OnlyAcksForNumbersInFlightCount)
{
    const struct {
        BYTES datagram;
        bool from_stranger;
        int outgoing;
    } steps[] = {
        {ack_packet(0), false, 3},            // below out_base
        {ack_packet(4), false, 3},            // never sent (out_next)
        {ack_packet(17), false, 3},           // maps onto slot 1 of a 16 window
        {ack_packet(0x80000001u), false, 3},
        {ack_packet(1), true, 3},             // right number, wrong sender
        {BYTES{0, 0, 0, 0, 1, 0, 0}, false, 3},   // 7 bytes
        {BYTES{0, 0, 0, 0, 1, 0, 0, 0, 0}, false, 3},   // 9 bytes
        {ack_packet(2), false, 3},            // marks 2, base stays 1
        {ack_packet(2), false, 3},
        {ack_packet(1), false, 1},            // base moves past 1 and 2
        {ack_packet(1), false, 1},
        {ack_packet(3), false, 0},
    };
    // Messages 1 to 3 are in flight when the steps begin.
    connect_client_to_raw();
    DATAGRAM_CHANNEL* stranger = stranger_like(peer);
    for (const char* m : {"a", "b", "c"})
        ASSERT_EQ(conn_send(client, m, 1), 0);
    drain(peer);
    int step = 0;
    for (const auto& s : steps) {
        send_bytes(s.from_stranger ? stranger : peer, s.datagram);
        EXPECT_EQ(outgoing(client), s.outgoing) << "step " << step++;
    }
}

TEST_F(SendTest, ResendsGoOldestFirst)
{
    settings.outqueue = 32;
    connect_client_to_raw();
    // With a window of 32, messages 1 to 29 are acked as they go and 30 stays unacked; the 20
    // sends after it make 21 in flight, 30 to 50.
    for (std::uint32_t seq = 1; seq <= 30; seq++) {
        ASSERT_EQ(conn_send(client, "m", 1), 0);
        if (seq < 30)
            send_bytes(peer, ack_packet(seq));
        pump(client);
    }
    for (int i = 0; i < 20; i++)   // numbers 31 to 50 wrap round to the low slots
        ASSERT_EQ(conn_send(client, "m", 1), 0);
    drain(peer);
    fake_now = 1000;
    // By 1000 every message is due, and the resends come oldest first from 30, even though 31 to
    // 50 sit in lower slots; only the first 16, 30 to 45, fit the raw channel.
    pump(client);
    std::vector<std::uint32_t> resent = seqs_seen(peer);   // the mailbox takes 16
    ASSERT_EQ(resent.size(), 16u);
    for (std::uint32_t i = 0; i < 16; i++)
        EXPECT_EQ(resent[i], 30 + i);
}

TEST_F(SendTest, StrayAckDoesNotFreeAnUnsentPacket)
{
    connect_client_to_raw();
    ASSERT_EQ(conn_send(client, "a", 1), 0);
    drain(peer);   // lost
    // 17 maps onto the slot of message 1 but is not 1, so message 1 stays in flight and is resent
    // at 501.
    send_bytes(peer, ack_packet(17));
    fake_now = 501;
    pump(client);
    EXPECT_EQ(seqs_seen(peer), std::vector<std::uint32_t>{1});   // still resent
}

TEST_F(ReceiveTest, OutOfOrderDuplicatesAndWindow)
{
    connect_raw_to_listener();
    // in_next starts at 1, so the window takes numbers 1 to 16: 17 is neither stored nor acked, 16
    // is both, and a duplicate 2 is acked again but held once.
    const struct {
        std::uint32_t seq;
        bool acked;
        int incoming;     // held after the datagram
    } steps[] = {
        {2, true, 1},     // waits for 1
        {2, true, 1},     // stored once, acked again
        {17, false, 1},   // in_next + 16: beyond the window, not acked
        {16, true, 2},    // last number in the window
        {1, true, 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.seq);
        send_bytes(raw, data_packet(s.seq, "m" + std::to_string(s.seq)));
        int in = -1;
        conn_counts(accepted, &in, nullptr);
        EXPECT_EQ(in, s.incoming);
        std::vector<DATAGRAM> acks = drain(raw);
        ASSERT_EQ(acks.size(), s.acked ? 1u : 0u);
        if (s.acked) {
            EXPECT_EQ(acks[0].bytes, ack_packet(s.seq));
        }
    }
    EXPECT_EQ(receive_text(accepted), "m1");
    EXPECT_EQ(receive_text(accepted), "m2");
    // m3 was never sent, so delivery stops there, with 16 still held behind it.
    EXPECT_EQ(receive_text(accepted), "");   // 3 has not come
    // A number already delivered is acked again but not delivered twice.
    send_bytes(raw, data_packet(1, "m1"));   // delivered already: acked, not again
    pump(accepted);
    EXPECT_EQ(drain(raw).size(), 1u);
    EXPECT_EQ(receive_text(accepted), "");
}

TEST_F(ReceiveTest, MalformedAndForeignDatagramsAreIgnored)
{
    connect_raw_to_listener();
    DATAGRAM_CHANNEL* stranger = stranger_like(raw);
    // Four bytes is a sequence number with no message; it is ignored like the shorter ones, and
    // neither raw end receives an ack.
    send_bytes(raw, le32(1));            // a data packet without a message
    send_bytes(raw, BYTES{1, 0, 0});     // shorter than a sequence number
    send_bytes(raw, BYTES{});
    send_bytes(stranger, data_packet(1, "forged"));
    EXPECT_EQ(conn_query(accepted), 0);
    EXPECT_EQ(drain(raw).size(), 0u);
    EXPECT_EQ(drain(stranger).size(), 0u);
    send_bytes(raw, data_packet(1, "real"));
    EXPECT_EQ(receive_text(accepted), "real");
}

// Fifteen of a stranger's datagrams come first (a mailbox holds sixteen):
// the peer's message is taken in the same step all the same.
TEST_F(ReceiveTest, AStrangersDatagramsCostThePeerNoStep)
{
    connect_raw_to_listener();
    DATAGRAM_CHANNEL* stranger = stranger_like(raw);
    for (int i = 0; i < 15; i++)
        send_bytes(stranger, data_packet(1, "forged"));
    send_bytes(raw, data_packet(1, "real"));
    EXPECT_EQ(receive_text(accepted), "real");
    EXPECT_EQ(drain(raw).size(), 1u) << "the peer's ack only";
    EXPECT_EQ(drain(stranger).size(), 0u);
}

TEST_F(ReceiveTest, LongMessageStaysFirstUntilTakenOrSkipped)
{
    connect_raw_to_listener();
    send_bytes(raw, data_packet(1, "0123456789abcdefghij"));
    send_bytes(raw, data_packet(2, "next"));
    char buffer[32] = {};
    // Into 10 bytes the 20-byte message answers -1, with the first 10 bytes copied, and stays
    // first: query then gives its length, 20.
    EXPECT_EQ(conn_receive(accepted, buffer, 10), -1);
    EXPECT_EQ(std::string(buffer), "0123456789");
    EXPECT_EQ(conn_query(accepted), 20);
    EXPECT_EQ(conn_receive(accepted, buffer, 20), 20);
    EXPECT_EQ(std::string(buffer, 20), "0123456789abcdefghij");
    send_bytes(raw, data_packet(3, "after"));
    // conn_skip drops the waiting "next" and answers 1, so "after" is received; with nothing
    // waiting it answers 0.
    EXPECT_EQ(conn_skip(accepted), 1);
    EXPECT_EQ(receive_text(accepted), "after");
    EXPECT_EQ(conn_skip(accepted), 0);
}

TEST_F(ReceiveTest, BothSidesTalkOverOneListener)
{
    ASSERT_NO_FATAL_FAILURE(connect_through_listener());
    // Forty rounds exceed a window of 16, so acks must flow both ways through the listener for the
    // sends to keep succeeding.
    for (int i = 0; i < 40; i++) {
        std::string m = "c" + std::to_string(i);
        std::string r = "s" + std::to_string(i);
        ASSERT_EQ(conn_send(client, m.data(), static_cast<int>(m.size())), 0);
        ASSERT_EQ(conn_send(accepted, r.data(), static_cast<int>(r.size())), 0);
        EXPECT_EQ(receive_text(accepted), m);
        EXPECT_EQ(receive_text(client), r);
    }
    // One last pump lets the client take the final ack before the counts are checked.
    pump(client);
    EXPECT_EQ(outgoing(client), 0);
    EXPECT_EQ(outgoing(accepted), 0);
}
