/*
 * Tests the internet datagram driver over loopback: address text parsing and formatting, what
 * local texts bind, how targets and peers are set, what receives answer, connections carried by
 * the driver, configuration reading and name resolution. The Udp fixture first requires a private
 * network, then installs a resolver hook that knows only "localhost" and starts the driver.
 * Several tests change the globals inet_port, inet_forceport and inet_disabled, so TearDown puts
 * them back to their defaults after netlib_shutdown. Anything arriving from the kernel is polled
 * for a bounded time with millisecond pauses rather than assumed to be there at once.
 */
#include "net/transport/udp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "net/transport/connected_pair.h"
#include "net/transport/netlib.h"
#include "net/transport/sockets_private_network.h"
#include "net/transport/wconn.h"
#include "wait_for.h"

namespace {

// inet_format_address writes an address with its port; the any-address is written as ":port"
// alone.
std::string format(const sockets::SOCKADDR_IN& address)
{
    char text[NETLIB_TEXT_SIZE];
    inet_format_address(text, address);
    return text;
}

INET_CHANNEL* inet_state(DATAGRAM_CHANNEL* channel)
{
    // Reaches into the driver's per-channel state so tests can check the stored target directly.
    return static_cast<INET_CHANNEL*>(channel->state);
}

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A datagram that arrives within a bounded time, with its sender.
std::string receive_within(DATAGRAM_CHANNEL* channel, std::string* sender = nullptr)
{
    // Up to 2000 polls a millisecond apart, about two seconds; on timeout the answer is "", so an
    // empty datagram cannot be told from none.
    char buffer[INET_DATAGRAM_MAX];
    char from[NETLIB_TEXT_SIZE] = "";
    for (int waited = 0; waited < 2000; waited++, pause_ms(1)) {
        int got = channel_receive(channel, buffer, sizeof buffer, from);
        if (got > 0) {
            if (sender)
                *sender = from;
            return std::string(buffer, static_cast<size_t>(got));
        }
    }
    return std::string();
}

class Udp : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_NETWORK();
        // The hook goes in before netlib_init, so every name looked up while the driver runs
        // resolves through it.
        sockets::set_resolver_hook(sockets::resolve_loopback_only);
        ASSERT_EQ(netlib_init(), 0);
        ASSERT_EQ(driver_init_one(NETLIB_INET_ID), 1);
    }
    void TearDown() override
    {
        netlib_shutdown();
        sockets::set_resolver_hook(nullptr);
        // These globals are changed by individual tests; resetting them here gives the next test
        // the defaults.
        inet_port = INET_DEFAULT_PORT;
        inet_forceport = 0;
        inet_disabled = 0;
    }
    DATAGRAM_CHANNEL* open(const char* local)
    {
        DATAGRAM_CHANNEL* channel = channel_open(NETLIB_INET_ID, local);
        // EXPECT rather than ASSERT: the test carries on with a null channel, and the local text
        // is printed to identify it.
        EXPECT_NE(channel, nullptr) << (local ? local : "(none)");
        return channel;
    }
};

}  // namespace

TEST(UdpAddress, ParsesHostAndPort)
{
    sockets::set_resolver_hook(sockets::resolve_loopback_only);
    struct CASE {
        const char* text;
        int result;
        unsigned char host[4];
        int port;
    } cases[] = {
        {"10.0.0.5", 0, {10, 0, 0, 5}, 0},
        {"10.0.0.5:3000", 0, {10, 0, 0, 5}, 3000},
        {"*:24785", 0, {255, 255, 255, 255}, 24785},
        {"*", 0, {255, 255, 255, 255}, 0},
        {"", 0, {0, 0, 0, 0}, 0},
        {":7", 0, {0, 0, 0, 0}, 7},
        {"1.2.3.4:", 0, {1, 2, 3, 4}, 0},
        {"localhost:99", 0, {127, 0, 0, 1}, 99},
        {"010.000.000.001", 0, {10, 0, 0, 1}, 0},
        {"10.0.5", -1, {10, 0, 5, 0}, 0},
        {"10.0.5:3000", -1, {10, 0, 5, 0}, 3000},
        {"10..0.5", -1, {10, 0, 0, 0}, 0},
        // A number beyond a byte or a port is refused, not wrapped.
        {"10.0.0.300", -1, {10, 0, 0, 0}, 0},
        {"1.2.3.4:65536", -1, {1, 2, 3, 4}, 0},
        // A name; the resolver of the tests knows none but "localhost".
        {"acae", -1, {0, 0, 0, 0}, 0},
        {"1.2.3.4.", -1, {0, 0, 0, 0}, 0},
    };
    for (const CASE& c : cases) {
        unsigned char host[4] = {9, 9, 9, 9};
        int port = -1;
        EXPECT_EQ(inet_parse_address(c.text, host, &port), c.result) << c.text;
        EXPECT_EQ(std::memcmp(host, c.host, 4), 0) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    // A 200-character text is refused outright.
    std::string long_text(200, '1');
    unsigned char host[4];
    int port;
    EXPECT_EQ(inet_parse_address(long_text.c_str(), host, &port), -1);
    // This test is outside the fixture, so it removes the hook itself.
    sockets::set_resolver_hook(nullptr);
}

TEST(UdpAddress, FormatsTheAnyAddressAsPortAlone)
{
    sockets::SOCKADDR_IN a{};
    // The port is stored most significant byte first: 0x60 * 256 + 0xd1 = 24785.
    a.sin_port[0] = 0x60;
    a.sin_port[1] = 0xd1;
    EXPECT_EQ(format(a), ":24785");
    a.sin_addr[0] = 127;
    a.sin_addr[3] = 1;
    EXPECT_EQ(format(a), "127.0.0.1:24785");
}

TEST_F(Udp, LocalTextsChooseAddressAndPort)
{
    // "+", "" and a name that does not resolve all bind the any-address on the default port; a
    // leading "-" is dropped from the address it binds; a null text is checked after the table.
    struct CASE {
        const char* local;
        const char* expected;
    } cases[] = {
        {"+", ":24785"},
        {"", ":24785"},
        {"acae", ":24785"},   // a name that does not resolve: any address
        {"127.0.0.1:4000", "127.0.0.1:4000"},
        {"-127.0.0.2", "127.0.0.2:24785"},
        {":5000", ":5000"},
        {"10.0.5", nullptr},  // binds what was read, 10.0.5.0, not an address here
    };
    for (const CASE& c : cases) {
        DATAGRAM_CHANNEL* channel = channel_open(NETLIB_INET_ID, c.local);
        if (!c.expected) {
            EXPECT_EQ(channel, nullptr) << c.local;
            continue;
        }
        ASSERT_NE(channel, nullptr) << c.local;
        EXPECT_STREQ(channel_local_address(channel), c.expected) << c.local;
        channel_close(channel);
    }
    DATAGRAM_CHANNEL* any = open(nullptr);
    // With no local text the channel binds the any-address on some port other than the default.
    EXPECT_EQ(std::strncmp(channel_local_address(any), ":", 1), 0);
    EXPECT_STRNE(channel_local_address(any), ":24785");
}

TEST_F(Udp, PlusSignAllowsReuse)
{
    DATAGRAM_CHANNEL* first = open("+");
    DATAGRAM_CHANNEL* second = open("+");
    // Both "+" channels hold the default port together; after them, "-" and an unsigned name both
    // fail because the port is taken and neither asks to share it.
    EXPECT_STREQ(channel_local_address(first), ":24785");
    EXPECT_STREQ(channel_local_address(second), ":24785");
    EXPECT_EQ(channel_open(NETLIB_INET_ID, "-"), nullptr);
    EXPECT_EQ(channel_open(NETLIB_INET_ID, "acae"), nullptr);
}

TEST_F(Udp, ForcePortSetsReuseUnlessTheSignSaysOtherwise)
{
    // With inet_forceport set, texts without a sign share the port as "+" does; only "-" still
    // refuses and so fails.
    inet_forceport = 1;
    DATAGRAM_CHANNEL* first = open("acae");
    EXPECT_STREQ(channel_local_address(first), ":24785");
    DATAGRAM_CHANNEL* second = open("");
    EXPECT_STREQ(channel_local_address(second), ":24785");
    EXPECT_EQ(channel_open(NETLIB_INET_ID, "-"), nullptr);
}

TEST_F(Udp, TargetsWithoutPortGoToTheDefaultPort)
{
    DATAGRAM_CHANNEL* sender = open(nullptr);
    // A target without a port is stored with the default port; a refused target leaves the
    // previous one (here the broadcast address from the case before). target_len is 16 in every
    // case.
    struct CASE {
        const char* target;
        int result;
        const char* stored;
    } cases[] = {
        {"10.0.0.5", 0, "10.0.0.5:24785"},
        {"10.0.0.5:3000", 0, "10.0.0.5:3000"},
        {"*:24785", 0, "255.255.255.255:24785"},
        {"10.0.5", 1, "255.255.255.255:24785"},   // refused: the target stays
        {"localhost", 0, "127.0.0.1:24785"},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(channel_set_target(sender, c.target) != 0, c.result != 0) << c.target;
        EXPECT_EQ(format(inet_state(sender)->target_addr), c.stored) << c.target;
        EXPECT_EQ(inet_state(sender)->target_len, 16);
    }
    DATAGRAM_CHANNEL* receiver = open("127.0.0.1");
    ASSERT_EQ(channel_send(sender, "ping", 4), 0);
    std::string from;
    EXPECT_EQ(receive_within(receiver, &from), "ping");
    EXPECT_EQ(from, std::string("127.0.0.1") + channel_local_address(sender));
}

TEST_F(Udp, BroadcastTargetSwitchesBroadcastingOn)
{
    DATAGRAM_CHANNEL* sender = open(nullptr);
    ASSERT_EQ(channel_set_target(sender, "*:24785"), 0);
    // Only loopback is up here, so the send finds no route; without the
    // option it would have been refused before any route was sought.
    const INET_CHANNEL* state = inet_state(sender);
    // sendto is called on the channel's socket directly so the socket's own error can be read.
    EXPECT_EQ(sockets::sendto(state->udp_socket, "x", 1,
                              reinterpret_cast<const sockets::SOCKADDR*>(&state->target_addr),
                              state->target_len),
              sockets::SOCKET_ERROR);
    EXPECT_EQ(sockets::WSAGetLastError(), sockets::WSAENETUNREACH);
}

TEST_F(Udp, ReceivingAnswersZeroForNothingAndMinusOneForTooLong)
{
    DATAGRAM_CHANNEL* a = open(nullptr);
    DATAGRAM_CHANNEL* b = open("127.0.0.1:4001");
    char buffer[16];
    // Nothing waiting: receive answers 0 and query 0.
    EXPECT_EQ(channel_receive(b, buffer, sizeof buffer, nullptr), 0);
    EXPECT_EQ(channel_query(b), 0);
    ASSERT_EQ(channel_set_target(a, "127.0.0.1:4001"), 0);
    std::string big(100, 'x');
    ASSERT_EQ(channel_send(a, big.data(), 100), 0);
    ASSERT_EQ(channel_send(a, "ok", 2), 0);
    // Waits for the kernel to deliver before receiving, so the -1 below comes from the long
    // datagram and not from an empty channel.
    for (int i = 0; i < 2000 && !channel_query(b); i++)
        pause_ms(1);
    EXPECT_EQ(channel_receive(b, buffer, sizeof buffer, nullptr), -1);
    // The 100-byte datagram that did not fit is gone, not kept: the next receive gets "ok".
    EXPECT_EQ(receive_within(b), "ok");
}

// What a receive step meets, each datagram waited for before it is taken.
TEST_F(Udp, TakingTellsNothingWaitingFromWhatCannotBeHandedOver)
{
    DATAGRAM_CHANNEL* a = open(nullptr);
    DATAGRAM_CHANNEL* b = open("127.0.0.1:4001");
    ASSERT_EQ(channel_set_target(a, "127.0.0.1:4001"), 0);
    char buffer[16];
    EXPECT_EQ(channel_take(b, buffer, sizeof buffer, nullptr), CHANNEL_NOTHING);
    const struct {
        std::string datagram;
        int taken;
    } cases[] = {{std::string(100, 'x'), CHANNEL_LOST}, {"", 0}, {"ok", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.datagram.size());
        ASSERT_EQ(channel_send(a, c.datagram.data(), static_cast<int>(c.datagram.size())), 0);
        // Each datagram is waited for first, so every take meets exactly one delivered datagram.
        ASSERT_TRUE(wait_for([&] { return channel_query(b) != 0; }));
        EXPECT_EQ(channel_take(b, buffer, sizeof buffer, nullptr), c.taken);
    }
    EXPECT_EQ(channel_take(b, buffer, sizeof buffer, nullptr), CHANNEL_NOTHING);
}

TEST_F(Udp, APeerChannelTakesItsPeerAlone)
{
    DATAGRAM_CHANNEL* peer = open("127.0.0.1:4001");
    DATAGRAM_CHANNEL* stranger = open("127.0.0.1:4003");
    DATAGRAM_CHANNEL* b = open("127.0.0.1:4002");
    ASSERT_EQ(channel_set_peer(b, "127.0.0.1:4001"), 0);
    ASSERT_EQ(channel_set_target(peer, "127.0.0.1:4002"), 0);
    ASSERT_EQ(channel_set_target(stranger, "127.0.0.1:4002"), 0);
    // The stranger's twenty datagrams arrive first, yet b returns the peer's "real": datagrams
    // from any other sender are not handed over.
    for (int i = 0; i < 20; i++)
        ASSERT_EQ(channel_send(stranger, "forged", 6), 0);
    ASSERT_EQ(channel_send(peer, "real", 4), 0);
    std::string from;
    EXPECT_EQ(receive_within(b, &from), "real");
    EXPECT_EQ(from, "127.0.0.1:4001");
    // A new target takes the old one's place.
    ASSERT_EQ(channel_set_target(b, "127.0.0.1:4003"), 0);
    ASSERT_EQ(channel_send(peer, "not now", 7), 0);
    ASSERT_EQ(channel_send(stranger, "now", 3), 0);
    EXPECT_EQ(receive_within(b, &from), "now");
    EXPECT_EQ(from, "127.0.0.1:4003");
}

// The peer's port was closed for a while: the kernel's report of it costs
// no receive a failure and no send its datagram.
TEST_F(Udp, APeersClosedPortCostsNoDatagram)
{
    DATAGRAM_CHANNEL* a = open("127.0.0.1:4001");
    DATAGRAM_CHANNEL* b = open("127.0.0.1:4002");
    ASSERT_EQ(channel_set_peer(a, "127.0.0.1:4002"), 0);
    channel_close(b);
    // Sends to the closed port, then waits for a's query to turn nonzero, which is the kernel's
    // report of the refusal; an ASSERT here ends only the lambda.
    auto refused_send = [&] {
        ASSERT_EQ(channel_send(a, "lost", 4), 0);
        for (int i = 0; i < 2000 && !channel_query(a); i++)
            pause_ms(1);
        ASSERT_NE(channel_query(a), 0) << "no report of the closed port came";
    };
    refused_send();
    char buffer[16];
    // The report is answered as nothing received (0), not as a failure.
    EXPECT_EQ(channel_receive(a, buffer, sizeof buffer, nullptr), 0);
    // A second refusal after the receive shows the channel still sends.
    refused_send();
    b = open("127.0.0.1:4002");
    // Once the port is open again, the same channel's next send arrives.
    ASSERT_EQ(channel_send(a, "found", 5), 0);
    EXPECT_EQ(receive_within(b), "found");
}

TEST_F(Udp, SendingWithoutATargetFails)
{
    DATAGRAM_CHANNEL* a = open(nullptr);
    EXPECT_NE(channel_send(a, "x", 1), 0);
}

TEST_F(Udp, ConnectionsCarryMessagesUpToTheDatagramLimit)
{
    CONNECTED_PAIR pair;
    ASSERT_NO_FATAL_FAILURE(connect_pair(NETLIB_INET_ID, "127.0.0.1", &pair));
    CONNECTION* client = pair.client;
    CONNECTION* served = pair.served;
    // The client now talks to the listener's endpoint for it, not to 24785.
    std::string peer = conn_peer_address(client);
    // rfind at position 0 checks the prefix: the peer is on loopback.
    EXPECT_EQ(peer.rfind("127.0.0.1:", 0), 0u) << peer;
    EXPECT_NE(peer, "127.0.0.1:24785");

    std::string largest(16380, 'L');
    // The largest accepted message is 16380 bytes; one byte more is refused.
    EXPECT_EQ(conn_send(client, largest.data(), 16381), -1);
    ASSERT_EQ(conn_send(client, largest.data(), 16380), 0);
    ASSERT_EQ(conn_send(client, "small", 5), 0);
    std::vector<char> buffer(16380);
    std::string got;
    for (int i = 0; i < 2000 && got.size() < 2; i++, pause_ms(1)) {
        int length = conn_receive(served, buffer.data(), static_cast<int>(buffer.size()));
        if (length > 0)
            got += length == 16380 && std::string(buffer.data(), 16380) == largest ? "L" : "s";
        // The client's counts are asked for only for the processing that comes with them, keeping
        // its side running while the served end receives.
        conn_counts(client, nullptr, nullptr);
    }
    EXPECT_EQ(got, "Ls");
}

// Datagrams the listener cannot take (empty, or longer than a request) lie
// ahead of a client's request: they cost it a poll or two, not one each.
TEST_F(Udp, UnreadableDatagramsHoldBackNoClient)
{
    // An unresolved name binds the any-address on the default port, where the client below
    // connects.
    CONNECTION* listener = conn_open(NETLIB_INET_ID, "acae");
    ASSERT_EQ(conn_listen(listener), 0);
    DATAGRAM_CHANNEL* stranger = open(nullptr);
    ASSERT_EQ(channel_set_target(stranger, "127.0.0.1"), 0);
    const std::string long_one(100, 'x');
    // 400 datagrams the listener cannot read lie ahead of the client's request, since a target
    // without a port goes to the default port.
    for (int i = 0; i < 200; i++) {
        ASSERT_EQ(channel_send(stranger, long_one.data(), 100), 0);
        ASSERT_EQ(channel_send(stranger, "", 0), 0);
    }
    CONNECTION* client = conn_open(NETLIB_INET_ID, nullptr);
    ASSERT_EQ(conn_connect(client, "127.0.0.1"), 0);
    int polls = 1;
    for (; polls < 1000 && !conn_accept(listener); polls++)
        pause_ms(1);
    // Fewer than 100 polls are allowed for the accept.
    EXPECT_LT(polls, 100);
}

// A stranger's datagrams, sent to either end of a connection before the
// other end's, never come first: each end takes its peer's alone.
TEST_F(Udp, ConnectedEndsTakeTheirPeersDatagramsAlone)
{
    CONNECTED_PAIR pair;
    ASSERT_NO_FATAL_FAILURE(connect_pair(NETLIB_INET_ID, "127.0.0.1", &pair));
    DATAGRAM_CHANNEL* stranger = open(nullptr);
    const struct {
        CONNECTION* from;
        CONNECTION* to;
    } ends[] = {{pair.served, pair.client}, {pair.client, pair.served}};
    for (const auto& end : ends) {
        // The raw datagram channel inside the receiving end's connection state.
        DATAGRAM_CHANNEL* flooded = wconn_state(end.to)->channel;
        ASSERT_EQ(channel_set_target(stranger, (std::string("127.0.0.1") + flooded->local).c_str()), 0);
        for (int i = 0; i < 100; i++)
            ASSERT_EQ(channel_send(stranger, "\1\0\0\0forged", 10), 0);
        ASSERT_EQ(conn_send(end.from, "real", 4), 0);
        std::string from;
        std::string got = receive_within(flooded, &from);
        // The peer's packet as it goes on the wire: sequence 1, then "real", eight bytes.
        EXPECT_EQ(got, std::string("\1\0\0\0real", 8));
        // The datagram taken came from the address stored as this channel's target.
        EXPECT_EQ(from, flooded->target);
    }
}

namespace {

// A stream over the text itself: no file is written.
std::FILE* config_file(const char* text)
{
    // fmemopen is POSIX; the const_cast is only for its signature, since mode "r" does not write
    // the text.
    return fmemopen(const_cast<char*>(text), std::strlen(text), "r");
}

}  // namespace

TEST(UdpStart, NoChannelsOnADriverThatIsNotStarted)
{
    REQUIRE_PRIVATE_NETWORK();
    // Set before netlib_init, so starting the driver answers 0 and neither kind of open succeeds;
    // it is cleared again at the end.
    inet_disabled = 1;
    ASSERT_EQ(netlib_init(), 0);
    EXPECT_EQ(driver_init_one(NETLIB_INET_ID), 0);
    EXPECT_EQ(conn_open(NETLIB_INET_ID, "acae"), nullptr) << "a host there must fail";
    EXPECT_EQ(channel_open(NETLIB_INET_ID, nullptr), nullptr);
    netlib_shutdown();
    inet_disabled = 0;
}

TEST(UdpConfig, ReadsItsSections)
{
    // The "[internet]" section sets port, forceport and disable. A port of 0 or 70000 leaves the
    // default, as does the capitalised "Port"; only the exact value "yes" disables, and a later
    // line overrides an earlier one. "[winsock_win]" is read for disable too, and a header line
    // followed by a space is not taken as the section.
    struct CASE {
        const char* text;
        int port, forceport, disabled;
    } cases[] = {
        {"[internet]\nport = 3000\nforceport = 2\nip = 1.2.3.4\n", 3000, 2, 0},
        {"[internet]\nPort = 3000\nport = 0\n", 24785, 0, 0},
        {"[internet]\nport = 70000\n", 24785, 0, 0},
        {"[internet]\ndisable = yes\n", 24785, 0, 1},
        {"[internet]\ndisable = Yes\n", 24785, 0, 0},
        {"[internet]\ndisable = 1\ndisable = 0\n", 24785, 0, 0},
        {"[winsock_win]\ndisable = 1\n", 24785, 0, 1},
        {"[internet] \nport = 3000\n", 24785, 0, 0},
    };
    for (const CASE& c : cases) {
        // Globals are reset before each case, so every case starts from the defaults.
        inet_port = INET_DEFAULT_PORT;
        inet_forceport = inet_disabled = 0;
        std::FILE* file = config_file(c.text);
        inet_read_config(&inet_driver, file);
        std::fclose(file);
        EXPECT_EQ(inet_port, c.port) << c.text;
        EXPECT_EQ(inet_forceport, c.forceport) << c.text;
        EXPECT_EQ(inet_disabled, c.disabled) << c.text;
    }
    inet_disabled = 1;
    // detect answers 0 while the driver is disabled and 2 otherwise.
    EXPECT_EQ(inet_driver.detect(), 0);
    inet_disabled = 0;
    EXPECT_EQ(inet_driver.detect(), 2);
    inet_port = INET_DEFAULT_PORT;
}

TEST(UdpResolver, ReplacesTheNameAndKeepsTheRest)
{
    sockets::set_resolver_hook(sockets::resolve_loopback_only);
    struct CASE {
        const char* address;
        int result;
        const char* text;
    } cases[] = {
        {"localhost:3000", 1, "127.0.0.1:3000"},
        {"+localhost", 1, "+127.0.0.1"},
        {"10.1.2.3:5", 1, "10.1.2.3:5"},
        {"acae", -1, nullptr},
        {"", -1, nullptr},
        {"::", -1, nullptr},
    };
    for (const CASE& c : cases) {
        // resolve_begin starts the lookup; resolve_poll answers 0 while it is pending, 1 on
        // success and -1 on failure, and it is polled for up to about five seconds. The result
        // keeps the leading sign and the port and replaces only the name.
        RESOLVE_REQUEST request{};
        std::snprintf(request.address, sizeof request.address, "%s", c.address);
        ASSERT_EQ(inet_driver.resolve_begin(&request), 0);
        int result = 0;
        for (int i = 0; i < 5000 && result == 0; i++, pause_ms(1))
            result = inet_driver.resolve_poll(&request);
        EXPECT_EQ(result, c.result) << c.address;
        if (c.text) {
            EXPECT_STREQ(request.result, c.text) << c.address;
        }
        EXPECT_EQ(request.status, nullptr);
        // Once an answer is given the request is finished: its status is null and a further poll
        // answers -1.
        EXPECT_EQ(inet_driver.resolve_poll(&request), -1) << "nothing left to poll";
    }
    sockets::set_resolver_hook(nullptr);
}
