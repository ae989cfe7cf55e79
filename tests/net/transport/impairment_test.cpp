// The reliable layer over a lossy driver: a wrapper around "Local Host",
// registered like any other driver, that drops, duplicates and reorders
// datagrams from a seeded generator or by script.
#include <gtest/gtest.h>
#include <cstring>
#include <deque>
#include <map>
#include <ostream>
#include <random>
#include "transport_fixture.h"

namespace {

// Each probability is tested once per datagram the wrapper is asked to send. The two scripted
// drops count data and acknowledgement sends separately over the whole test, retransmissions
// included.
struct IMPAIRMENT {
    const char* name;
    double loss;
    double duplicate;
    double reorder;      // held back until the channel's next send or receive
    int drop_data;       // drop the nth data packet sent (0: none)
    int drop_ack;        // drop the nth acknowledgement sent (0: none)
};

// The queue sizes go into lossy_settings as the driver's outqueue and inqueue. Each direction gets
// `messages` random messages of 1 to `max_size` bytes.
struct IMPAIRMENT_CASE {
    IMPAIRMENT impairment;
    int outqueue;
    int inqueue;
    int max_size;
    int messages;
};

// gtest prints a parameter with this in failure messages, so a failing case is shown by its name
// alone.
void PrintTo(const IMPAIRMENT_CASE& c, std::ostream* out) { *out << c.impairment.name; }

// These are shared by all the lossy_* functions and reset in SetUp, so each case starts from the
// same generator state and zero counts.
IMPAIRMENT impairment;
std::mt19937 impair_rng;
int data_sends = 0;
int ack_sends = 0;
// Datagrams that reordering has held back, kept per sending channel. A held datagram goes out
// after any datagram that channel forwards later.
std::map<DATAGRAM_CHANNEL*, std::deque<BYTES>> held;
CONN_SETTINGS lossy_settings;

// A number is drawn even when p is 0. With p 0 the result is always false, because the draw lies
// in [0, 1).
bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(impair_rng) < p; }

// This calls the Local Host driver directly and ignores its result. Held or duplicated copies
// therefore never pass through the impairments a second time.
void forward(DATAGRAM_CHANNEL* channel, const BYTES& bytes)
{
    local_driver.channel_send(channel, bytes.data(), static_cast<int>(bytes.size()));
}

// The queue is swapped out first, so the map entry is empty before anything is forwarded. The held
// datagrams go out in the order they were held.
void release_held(DATAGRAM_CHANNEL* channel)
{
    std::deque<BYTES> waiting;
    waiting.swap(held[channel]);
    for (const BYTES& bytes : waiting)
        forward(channel, bytes);
}

// Datagrams are classified by shape alone. The 12-byte connect request is never dropped by script.
// Eight bytes with a zero first word and a nonzero rest count as an acknowledgement. Anything
// longer than 4 bytes with a nonzero first word counts as data. The all-zero 8-byte handshake
// reply counts as neither.
bool scripted_drop(const BYTES& bytes)
{
    static const unsigned char request[8] = {'c', 'o', 'n', 'n', 'e', 'c', 't', 0};
    if (bytes.size() == 12 && std::memcmp(bytes.data(), request, 8) == 0)
        return false;
    bool zero_word = bytes.size() >= 4 && !bytes[0] && !bytes[1] && !bytes[2] && !bytes[3];
    if (zero_word && bytes.size() == 8 && (bytes[4] || bytes[5] || bytes[6] || bytes[7]))
        return ++ack_sends == impairment.drop_ack;
    if (!zero_word && bytes.size() > 4)
        return ++data_sends == impairment.drop_data;
    return false;
}

int lossy_send(DATAGRAM_CHANNEL* channel, const void* data, int length)
{
    if (length > LOCAL_DATAGRAM_MAX)
        return -1;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    BYTES bytes(p, p + length);
    // Dropped and held datagrams both report 0, the same as a delivered one, so the layer above
    // cannot tell them apart. The draws run in a fixed order: loss, then reorder, then duplicate.
    if (scripted_drop(bytes) || chance(impairment.loss))
        return 0;
    if (chance(impairment.reorder)) {
        held[channel].push_back(bytes);
        return 0;
    }
    forward(channel, bytes);
    if (chance(impairment.duplicate))
        forward(channel, bytes);
    // Releasing after forwarding puts the held datagrams behind this one. For example, if A is
    // held and B is sent next, B is forwarded first and A follows it.
    release_held(channel);
    return 0;
}

int lossy_recv(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender)
{
    // A channel that has stopped sending still gets its held datagrams out whenever it polls for
    // input.
    release_held(channel);
    return local_driver.channel_recv(channel, buffer, capacity, sender);
}

int lossy_destroy(DATAGRAM_CHANNEL* channel)
{
    // Held datagrams of a closed channel are discarded, not sent. A later channel at the same
    // address cannot inherit them.
    held.erase(channel);
    return local_driver.channel_destroy(channel);
}

int lossy_create(DATAGRAM_CHANNEL* c, const char* l) { return local_driver.channel_create(c, l); }
int lossy_retarget(DATAGRAM_CHANNEL* c) { return local_driver.channel_retarget(c); }
int lossy_pending(DATAGRAM_CHANNEL* c) { return local_driver.channel_pending(c); }
int lossy_detect() { return 2; }
int lossy_nothing() { return 0; }

// The table routes channel work through the wrappers above. It carries &lossy_settings, which
// SetUp fills for each case before registering the driver.
TRANSPORT_DRIVER lossy_driver = {
    "Lossy", "Local Host with impairments", DRIVER_CLASS_LOCAL,
    lossy_detect, lossy_nothing, lossy_nothing, nullptr, nullptr,
    lossy_create, lossy_destroy, lossy_retarget, lossy_send, lossy_recv, lossy_pending,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, &lossy_settings, LOCAL_DATAGRAM_MAX, nullptr, nullptr,
};

// One direction of traffic: what is to be sent, and what came.
struct STREAM {
    std::vector<BYTES> messages;
    // `sent` indexes the next message to hand to conn_send. `received` counts the messages that
    // have arrived in order.
    std::size_t sent = 0;
    std::size_t received = 0;
};

std::vector<BYTES> make_messages(int count, int max_size, std::mt19937& rng)
{
    std::vector<BYTES> messages;
    // Sizes start at 1 because receive_all stops at a length of 0 or less, so an empty message
    // could not be told from none. One generator serves both directions, so the up and down
    // streams differ.
    std::uniform_int_distribution<int> size(1, max_size);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < count; i++) {
        BYTES m(static_cast<std::size_t>(size(rng)));
        for (unsigned char& b : m)
            b = static_cast<unsigned char>(byte(rng));
        messages.push_back(m);
    }
    return messages;
}

void send_some(CONNECTION* conn, STREAM& stream)
{
    while (stream.sent < stream.messages.size()) {
        const BYTES& m = stream.messages[stream.sent];
        // On the first refusal the index stays put, so that message is tried again on the next
        // step and the order is kept.
        if (conn_send(conn, m.data(), static_cast<int>(m.size())) != 0)
            return;
        stream.sent++;
    }
}

// Every message that arrives must be the next one expected.
void receive_all(CONNECTION* conn, STREAM& stream)
{
    unsigned char buffer[LOCAL_DATAGRAM_MAX];
    int length;
    while ((length = conn_receive(conn, buffer, sizeof buffer)) > 0) {
        // A message after the last expected one can only be a second delivery.
        ASSERT_LT(stream.received, stream.messages.size()) << "a message arrived twice";
        ASSERT_EQ(BYTES(buffer, buffer + length), stream.messages[stream.received])
            << "message " << stream.received << " out of order or damaged";
        stream.received++;
    }
}

bool drained(CONNECTION* conn)
{
    // The counts start at -1, so the connection is not reported drained if conn_counts leaves them
    // unset.
    int in = -1, out = -1;
    conn_counts(conn, &in, &out);
    return in == 0 && out == 0;
}

class ImpairmentTest : public TransportTest, public ::testing::WithParamInterface<IMPAIRMENT_CASE> {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        const IMPAIRMENT_CASE& c = GetParam();
        impairment = c.impairment;
        // A fixed seed makes each case repeat the same pattern of loss, duplication and
        // reordering.
        impair_rng.seed(20261215);
        data_sends = ack_sends = 0;
        held.clear();
        lossy_settings = {c.outqueue, c.inqueue, 50};
        // The id this returns is used for every open in the case.
        id = driver_register(0, &lossy_driver);
        ASSERT_NE(id, 0);
        ASSERT_EQ(driver_init_one(id), 1);
    }

    // Runs the clock in 5 ms steps until both sides are connected.
    void connect(CONNECTION*& client, CONNECTION*& server)
    {
        CONNECTION* listener = conn_open(id, ":6000");
        ASSERT_NE(listener, nullptr);
        ASSERT_EQ(conn_listen(listener), 0);
        client = conn_open(id, nullptr);
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(conn_connect(client, "6000"), 0);
        server = nullptr;
        int progress = 0;
        // The loop runs at most 1000 steps, which is 5000 ms of fake clock, so lost handshake
        // datagrams can be sent again. accept is polled only until it yields a connection.
        for (int step = 0; step < 1000 && !(server && progress == 1); step++) {
            fake_now += 5;
            if (!server)
                server = conn_accept(listener);
            progress = conn_connect_progress(client);
        }
        ASSERT_NE(server, nullptr);
        ASSERT_EQ(progress, 1);
        EXPECT_EQ(conn_accept(listener), nullptr);   // one connection, however many requests
    }

    int id = 0;
};

}  // namespace

TEST_P(ImpairmentTest, EveryMessageArrivesOnceInOrderAndTheQueuesDrain)
{
    const IMPAIRMENT_CASE& c = GetParam();
    CONNECTION* client;
    CONNECTION* server;
    ASSERT_NO_FATAL_FAILURE(connect(client, server));
    std::mt19937 rng(7);
    STREAM up, down;
    up.messages = make_messages(c.messages, c.max_size, rng);
    down.messages = make_messages(c.messages, c.max_size, rng);

    bool done = false;
    // done also needs both connections drained, so the acknowledgements of the last messages must
    // get through as well, not just the messages.
    for (int step = 0; step < 200000 && !done; step++) {
        fake_now += 5;
        send_some(client, up);
        send_some(server, down);
        ASSERT_NO_FATAL_FAILURE(receive_all(server, up));
        ASSERT_NO_FATAL_FAILURE(receive_all(client, down));
        done = up.received == up.messages.size() && down.received == down.messages.size() &&
               drained(client) && drained(server);
    }
    EXPECT_TRUE(done) << "up " << up.received << " down " << down.received;
    for (int step = 0; step < 100; step++) {   // nothing more comes later
        // The 50 ms steps cover 5000 ms for late copies. Since `received` already equals the
        // message count, any further delivery fails the first assertion in receive_all.
        fake_now += 50;
        ASSERT_NO_FATAL_FAILURE(receive_all(server, up));
        ASSERT_NO_FATAL_FAILURE(receive_all(client, down));
    }
}

// The columns are the impairment, outqueue, inqueue, max_size and messages. The scripted cases
// keep every probability at 0, so exactly one datagram is dropped in them.
INSTANTIATE_TEST_SUITE_P(Impairments, ImpairmentTest, ::testing::Values(
    IMPAIRMENT_CASE{{"clean", 0, 0, 0, 0, 0}, 16, 16, 100, 300},
    IMPAIRMENT_CASE{{"first_data_lost", 0, 0, 0, 1, 0}, 16, 16, 20, 20},
    IMPAIRMENT_CASE{{"second_data_lost", 0, 0, 0, 2, 0}, 16, 16, 20, 20},
    IMPAIRMENT_CASE{{"third_ack_lost", 0, 0, 0, 0, 3}, 16, 16, 20, 20},
    IMPAIRMENT_CASE{{"loss30_dup20_reorder20", 0.3, 0.2, 0.2, 0, 0}, 16, 16, 508, 400},
    IMPAIRMENT_CASE{{"loss30_dup20_reorder20_small_window", 0.3, 0.2, 0.2, 0, 0}, 4, 4, 508, 150},
    IMPAIRMENT_CASE{{"loss30_dup20_reorder20_one_in_flight", 0.3, 0.2, 0.2, 0, 0}, 2, 2, 64, 60},
    IMPAIRMENT_CASE{{"loss10_wide_window", 0.1, 0, 0, 0, 0}, 64, 64, 32, 400},
    IMPAIRMENT_CASE{{"receive_window_smaller", 0.1, 0.1, 0.1, 0, 0}, 32, 4, 100, 200},
    IMPAIRMENT_CASE{{"reorder50", 0, 0, 0.5, 0, 0}, 16, 16, 200, 300},
    IMPAIRMENT_CASE{{"duplicate50", 0, 0.5, 0, 0, 0}, 16, 16, 200, 300},
    IMPAIRMENT_CASE{{"loss50", 0.5, 0, 0, 0, 0}, 8, 8, 50, 100}),
    [](const ::testing::TestParamInfo<IMPAIRMENT_CASE>& info) { return std::string(info.param.impairment.name); });
