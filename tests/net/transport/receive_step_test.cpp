// Receive steps (a connection's pass, the accept and connect polls, the IPX
// pump) that start late, or are held up midway, still take all that waited
// when they began; an empty channel costs a step its receive alone; a
// channel that never empties ends the step all the same.
#include "net/transport/receive_step.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "net/transport/ipx.h"
#include "net/transport/sockets_private_network.h"
#include "net/transport/udp.h"
#include "net/transport/wconn.h"
#include "protocol_fixture.h"
#include "wait_for.h"

namespace {

// Each read a second after the last: a thread held up between any two
// looks at the clock, so that every step is late at every look.
long long late_clock()
{
    static long long now;
    return now += 1000000;
}

// A microsecond a read: a step that nothing holds up.
long long busy_clock()
{
    static long long now;
    return now += 1;
}

// From late_clock_from_now() on, every step is late.
class LateStep : public ProtocolTest {
protected:
    void late_clock_from_now() { set_step_clock(late_clock); }
    void TearDown() override
    {
        set_step_clock(nullptr);
        ProtocolTest::TearDown();
    }
    // Fifteen datagrams of a stranger's to the address (a mailbox holds 16).
    void strangers_datagrams_to(const char* address, const BYTES& datagram)
    {
        DATAGRAM_CHANNEL* stranger = channel_open(NETLIB_LOCAL_ID, nullptr);
        ASSERT_EQ(channel_set_target(stranger, address), 0);
        for (int i = 0; i < 15; i++)
            send_bytes(stranger, datagram);
    }
};

}  // namespace

TEST_F(LateStep, APassTakesEveryDatagramWaiting)
{
    ASSERT_NO_FATAL_FAILURE(connect_raw_to_listener());
    for (std::uint32_t seq = 1; seq <= 15; seq++)
        send_bytes(raw, data_packet(seq, "m" + std::to_string(seq)));
    late_clock_from_now();
    int incoming = -1;
    conn_counts(accepted, &incoming, nullptr);   // one pass
    EXPECT_EQ(incoming, 15);
    EXPECT_EQ(drain(raw).size(), 15u) << "an ack each";
}

TEST_F(LateStep, AnAcceptPollFindsTheRequestBehindAStrangersDatagrams)
{
    listener = conn_open(NETLIB_LOCAL_ID, ":5000");
    ASSERT_EQ(conn_listen(listener), 0);
    strangers_datagrams_to("5000", BYTES(12, 'x'));
    raw = raw_requester(77);
    late_clock_from_now();
    EXPECT_NE(conn_accept(listener), nullptr);
    EXPECT_EQ(drain(raw).size(), 1u) << "the reply";
}

TEST_F(LateStep, AConnectPollFindsTheReplyBehindAStrangersDatagrams)
{
    front = channel_open(NETLIB_LOCAL_ID, ":4000");
    client = conn_open(NETLIB_LOCAL_ID, nullptr);
    ASSERT_EQ(conn_connect(client, "4000"), 0);
    strangers_datagrams_to(channel_local_address(wconn_state(client)->channel), BYTES(8, 1));
    std::vector<DATAGRAM> requests = drain(front);
    ASSERT_EQ(requests.size(), 1u);
    peer = channel_open(NETLIB_LOCAL_ID, nullptr);
    ASSERT_EQ(channel_set_target(peer, requests[0].sender.c_str()), 0);
    send_bytes(peer, BYTES(8, 0));
    late_clock_from_now();
    EXPECT_EQ(conn_connect_progress(client), 1);
}

namespace {

TRANSPORT_DRIVER counted_local;   // lives past the test: shutdown closes its channels
int counted_queries;

int counted_pending(DATAGRAM_CHANNEL* channel)
{
    counted_queries++;
    return local_driver.channel_pending(channel);
}

}  // namespace

typedef ProtocolTest StepCost;

// "Local Host" with its queries counted: the steps of a connection that
// talks, and of a listener that waits for nothing, ask none.
TEST_F(StepCost, TheReceiveAloneTellsAStepTheChannelIsEmpty)
{
    counted_local = local_driver;
    counted_local.channel_pending = counted_pending;
    int id = driver_register(0, &counted_local);
    ASSERT_NE(id, 0);
    ASSERT_NO_FATAL_FAILURE(connect_through_listener(id));
    counted_queries = 0;
    for (int i = 0; i < 20; i++) {
        ASSERT_EQ(conn_send(client, "m", 1), 0);
        EXPECT_EQ(receive_text(accepted), "m");
        pump(client);
        EXPECT_EQ(conn_accept(listener), nullptr);
    }
    EXPECT_EQ(counted_queries, 0);
}

namespace {

int endless_take(DATAGRAM_CHANNEL*, void* buffer, int capacity, char*)
{
    if (capacity > 0)
        static_cast<char*>(buffer)[0] = 'x';
    return 1;
}

}  // namespace

// A flood that never lets the channel empty: the step takes a full
// buffer's worth however late it is, and stops once its time is up.
TEST(ReceiveStep, AChannelThatNeverEmptiesEndsTheStep)
{
    const struct {
        const char* clock_name;
        STEP_CLOCK clock;
        int least, most;
    } cases[] = {
        {"late", late_clock, RECEIVE_STEP_FLOOR, RECEIVE_STEP_FLOOR},
        {"busy", busy_clock, RECEIVE_STEP_FLOOR + 1, RECEIVE_STEP_FLOOR + RECEIVE_STEP_MICROSECONDS},
    };
    TRANSPORT_DRIVER endless{};
    endless.channel_take = endless_take;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock_name);
        set_step_clock(c.clock);
        DATAGRAM_CHANNEL channel{};
        channel.driver = &endless;
        RECEIVE_STEP step = step_begin();
        char buffer[4];
        int taken = 0;
        while (step_receive(&channel, &step, buffer, sizeof buffer, nullptr) == 1)
            taken++;
        EXPECT_GE(taken, c.least);
        EXPECT_LE(taken, c.most);
    }
    set_step_clock(nullptr);
}

namespace {

int inner_datagrams;

// As the IPX pump under a flood: every receive first runs a step of its own
// over a socket that never empties.
int pumping_take(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender)
{
    for (RECEIVE_STEP pump = step_begin(); step_goes_on(&pump); step_count(&pump))
        inner_datagrams++;
    return endless_take(channel, buffer, capacity, sender);
}

}  // namespace

// What the steps inside a step take counts towards its floor: a late step
// ends after a full buffer's worth in all, not a full buffer's worth of
// receives that each take as much.
TEST(ReceiveStep, StepsInsideAStepShareItsFloor)
{
    TRANSPORT_DRIVER pumping{};
    pumping.channel_take = pumping_take;
    DATAGRAM_CHANNEL channel{};
    channel.driver = &pumping;
    set_step_clock(late_clock);
    inner_datagrams = 0;
    RECEIVE_STEP step = step_begin();
    char buffer[4];
    int taken = 0;
    while (step_receive(&channel, &step, buffer, sizeof buffer, nullptr) == 1)
        taken++;
    set_step_clock(nullptr);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(inner_datagrams, RECEIVE_STEP_FLOOR);
}

namespace {

// Bytes the kernel holds for the UDP socket bound to the port: the
// rx_queue of its line in /proc/net/udp, hexadecimal. -1 when none is.
long queued_at(unsigned port)
{
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);   // the header
    while (std::getline(table, line)) {
        unsigned local_port;
        unsigned long sending, receiving;
        if (std::sscanf(line.c_str(), " %*d: %*x:%x %*x:%*x %*x %lx:%lx", &local_port, &sending,
                        &receiving) == 3 &&
            local_port == port)
            return static_cast<long>(receiving);
    }
    return -1;
}

struct FLOODED_LISTENER {
    const char* name;
    int driver;
    const char* connect_to;
    unsigned port;                      // the UDP port of the listener's socket
    std::vector<unsigned char> garbage; // as long as the client's request on the wire
};

class FloodedListener : public ::testing::TestWithParam<FLOODED_LISTENER> {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_NETWORK();
        sockets::set_resolver_hook(sockets::resolve_loopback_only);
        ASSERT_EQ(netlib_init(), 0);
        ASSERT_EQ(driver_init_one(GetParam().driver), 1);
    }
    void TearDown() override
    {
        set_step_clock(nullptr);
        netlib_shutdown();
        sockets::set_resolver_hook(nullptr);
    }
};

void PrintTo(const FLOODED_LISTENER& c, std::ostream* out) { *out << c.name; }

}  // namespace

// A thousand of a stranger's datagrams lie ahead of a client's request at
// the listener's socket: one accept poll that is late at every look at the
// clock still finds the request.
TEST_P(FloodedListener, OneLatePollAcceptsTheClient)
{
    const FLOODED_LISTENER& c = GetParam();
    using namespace sockets;
    CONNECTION* listener = conn_open(c.driver, "acae");
    ASSERT_EQ(conn_listen(listener), 0);
    CONNECTION* client = conn_open(c.driver, nullptr);
    ASSERT_NE(client, nullptr);
    SOCKET stranger = sockets::socket(WS_AF_INET, WS_SOCK_DGRAM, 0);
    SOCKADDR_IN to{};
    to.sin_family = WS_AF_INET;
    to.sin_port[0] = static_cast<unsigned char>(c.port >> 8);
    to.sin_port[1] = static_cast<unsigned char>(c.port);
    to.sin_addr[0] = 127;
    to.sin_addr[3] = 1;
    auto flood = [&] {
        sendto(stranger, c.garbage.data(), static_cast<int>(c.garbage.size()),
               reinterpret_cast<SOCKADDR*>(&to), sizeof to);
    };
    flood();
    ASSERT_TRUE(wait_for([&] { return queued_at(c.port) > 0; }));
    const long each = queued_at(c.port);   // the kernel's cost of one such datagram
    for (int i = 1; i < 1000; i++)
        flood();
    ASSERT_EQ(conn_connect(client, c.connect_to), 0);
    ASSERT_TRUE(wait_for([&] { return queued_at(c.port) == 1001 * each; })) << queued_at(c.port);
    closesocket(stranger);
    set_step_clock(late_clock);
    EXPECT_NE(conn_accept(listener), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, FloodedListener,
    ::testing::Values(
        FLOODED_LISTENER{"udp", NETLIB_INET_ID, "127.0.0.1", INET_DEFAULT_PORT,
                         std::vector<unsigned char>(WCONN_REQUEST_SIZE, 'x')},
        // For a port without a mailbox: the pump passes them over.
        FLOODED_LISTENER{"ipx", NETLIB_IPX_ID, "7F0000010000", 0xd160,
                         {0, 0, 0, 77, 0, 0, 0, 9, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
                          'x', 'x', 'x'}}),
    [](const ::testing::TestParamInfo<FLOODED_LISTENER>& info) { return info.param.name; });
