/*
 * Tests a Winsock-style sockets layer over loopback: counted start-up and clean-up, UDP datagrams,
 * an IPX family whose datagrams travel as plain UDP, name lookup through a replaceable resolver
 * hook, threads, and an impairment that loses, duplicates, reorders or delays datagrams. The
 * Sockets fixture first moves the process into a private network namespace, then starts the layer.
 * Its tear-down clears any impairment and the TESSERA_IPX switch and calls WSACleanup until it
 * fails, so no start or socket leaks into the next test. The address helpers pack ports high byte
 * first; sockets bind to port 0 so the layer picks free ports.
 */
#include "net/transport/sockets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/transport/sockets_private_network.h"

using namespace sockets;

namespace {

// The version every test starts with; IsCountedAndGuardsEveryCall shows 1.0 is refused with
// WSAVERNOTSUPPORTED while 2.2 is accepted.
const unsigned short VERSION_1_1 = MAKEWORD(1, 1);

// The port goes high byte first: 24785 (0x60D1) is stored as {0x60, 0xD1}.
SOCKADDR_IN inet_address(unsigned char a, unsigned char b, unsigned char c, unsigned char d,
                         unsigned port)
{
    SOCKADDR_IN in{};
    in.sin_family = WS_AF_INET;
    in.sin_port[0] = static_cast<unsigned char>(port >> 8);
    in.sin_port[1] = static_cast<unsigned char>(port);
    in.sin_addr[0] = a;
    in.sin_addr[1] = b;
    in.sin_addr[2] = c;
    in.sin_addr[3] = d;
    return in;
}

// Reverses the packing of inet_address: {0x60, 0xD1} gives 24785.
unsigned port_of(const SOCKADDR_IN& in)
{
    return in.sin_port[0] << 8 | in.sin_port[1];
}

// Network and node are copied as given; the socket bytes are fixed, so every IPX address built
// here names the same socket.
SOCKADDR_IPX ipx_address(const unsigned char network[4], const unsigned char node[6])
{
    SOCKADDR_IPX ipx{};
    ipx.sa_family = WS_AF_IPX;
    std::memcpy(ipx.sa_netnum, network, 4);
    std::memcpy(ipx.sa_nodenum, node, 6);
    ipx.sa_socket[0] = 0xd1;  // 24785 as the driver writes it
    ipx.sa_socket[1] = 0x60;
    return ipx;
}

// One cast serves both address families; this overload feeds bind and sendto, the one below the
// out-parameters of getsockname and recvfrom.
template <typename ADDRESS>
const SOCKADDR* as_sockaddr(const ADDRESS& a)
{
    return reinterpret_cast<const SOCKADDR*>(&a);
}

template <typename ADDRESS>
SOCKADDR* as_sockaddr(ADDRESS& a)
{
    return reinterpret_cast<SOCKADDR*>(&a);
}

// Non-blocking, so recvfrom on an empty socket fails at once instead of hanging the test;
// receive_within depends on that to poll.
SOCKET nonblocking_socket(int family)
{
    SOCKET s = sockets::socket(family, WS_SOCK_DGRAM, 0);
    unsigned long on = 1;
    EXPECT_EQ(ioctlsocket(s, WS_FIONBIO, &on), 0);
    return s;
}

// With port 0 the layer picks a free port, so tests never clash over one; name_of reads back the
// port chosen.
SOCKET bound_inet(unsigned port = 0)
{
    SOCKET s = nonblocking_socket(WS_AF_INET);
    SOCKADDR_IN a = inet_address(127, 0, 0, 1, port);
    EXPECT_EQ(bind(s, as_sockaddr(a), sizeof a), 0);
    return s;
}

// A length other than 16 would mean something other than an IPv4 name was written.
SOCKADDR_IN name_of(SOCKET s)
{
    SOCKADDR_IN a{};
    int length = sizeof a;
    EXPECT_EQ(getsockname(s, as_sockaddr(a), &length), 0);
    EXPECT_EQ(length, 16);
    return a;
}

// Waits a bounded time for a datagram; its bytes, or empty when none came.
std::string receive_within(SOCKET s, int milliseconds = 2000)
{
    char buffer[1024];
    // At most one try per millisecond allowed; with 0 the loop never runs and no recvfrom happens
    // at all. An empty result cannot tell an empty datagram from none, so callers never send empty
    // ones.
    for (int waited = 0; waited < milliseconds; waited++) {
        int got = recvfrom(s, buffer, sizeof buffer, nullptr, nullptr);
        if (got >= 0)
            return std::string(buffer, static_cast<size_t>(got));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::string();
}

// An ASSERT here ends only this helper, not the calling test.
void send_text(SOCKET from, const SOCKADDR_IN& to, const std::string &text)
{
    ASSERT_EQ(sendto(from, text.data(), static_cast<int>(text.size()), as_sockaddr(to), sizeof to),
              static_cast<int>(text.size()));
}

class Sockets : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_NETWORK();
        ASSERT_EQ(WSAStartup(VERSION_1_1), 0);
    }
    void TearDown() override
    {
        set_impairment(nullptr);
        unsetenv("TESSERA_IPX");
        // WSACleanup returns 0 while a start is still counted, so this undoes every WSAStartup the
        // test made; the last one also closes the test's sockets.
        while (WSACleanup() == 0) {
        }
    }
};

}  // namespace

// Before any start, calls fail with WSANOTINITIALISED; two starts need two clean-ups, a socket
// survives the first, and a third clean-up fails.
TEST(SocketsStartup, IsCountedAndGuardsEveryCall)
{
    EXPECT_EQ(sockets::socket(WS_AF_INET, WS_SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0)), WSAVERNOTSUPPORTED);
    ASSERT_EQ(WSAStartup(VERSION_1_1), 0);
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2)), 0);
    SOCKET s = sockets::socket(WS_AF_INET, WS_SOCK_DGRAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    EXPECT_EQ(WSACleanup(), 0);
    // 0 means nothing waits, not an error: the socket is still open.
    EXPECT_EQ(readable(s), 0) << "one start is still in force";
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    ASSERT_EQ(WSAStartup(VERSION_1_1), 0);
    EXPECT_EQ(readable(s), SOCKET_ERROR) << "the last clean-up closed the socket";
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(WSACleanup(), 0);
}

// 0 was never handed out as a socket; type 1 and family 99 are both refused, the unknown family
// with WSAEAFNOSUPPORT.
TEST_F(Sockets, RefusesNumbersItDidNotHandOut)
{
    EXPECT_EQ(closesocket(0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(sockets::socket(WS_AF_INET, 1, 0), INVALID_SOCKET);
    EXPECT_EQ(sockets::socket(99, WS_SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
}

TEST_F(Sockets, UdpRoundTripNamesTheSender)
{
    SOCKET a = bound_inet(), b = bound_inet();
    SOCKADDR_IN name_a = name_of(a), name_b = name_of(b);
    EXPECT_NE(port_of(name_a), 0u);
    EXPECT_EQ(name_a.sin_addr[0], 127);
    EXPECT_EQ(readable(b), 0);
    send_text(a, name_b, "hello");
    // With no wait, receive_within never reads, so "hello" stays queued for the polling below.
    EXPECT_EQ(receive_within(b, 0), "") << "zero wait";
    for (int i = 0; i < 2000 && readable(b) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(readable(b), 1);
    char buffer[16];
    SOCKADDR_IN from{};
    int from_length = sizeof from;
    EXPECT_EQ(recvfrom(b, buffer, sizeof buffer, as_sockaddr(from), &from_length), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(from_length, 16);
    // The sender's name must match a's own name byte for byte, padding included.
    EXPECT_EQ(std::memcmp(&from, &name_a, sizeof from), 0);
}

TEST_F(Sockets, NothingWaitingIsWouldBlock)
{
    SOCKET s = bound_inet();
    char buffer[8];
    EXPECT_EQ(recvfrom(s, buffer, sizeof buffer, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), 10035);
}

TEST_F(Sockets, OversizeDatagramIsAnErrorAndConsumed)
{
    SOCKET a = bound_inet(), b = bound_inet();
    // The 100-byte datagram is too large for the 10-byte buffer below; the receive fails and the
    // datagram is dropped, so the next receive yields "next" rather than the rest of it.
    send_text(a, name_of(b), std::string(100, 'x'));
    send_text(a, name_of(b), "next");
    for (int i = 0; i < 2000 && readable(b) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    char buffer[10];
    EXPECT_EQ(recvfrom(b, buffer, sizeof buffer, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), 10040);
    EXPECT_EQ(receive_within(b), "next");
}

TEST_F(Sockets, ReceiveBufferHoldsAWindowOfLargestDatagrams)
{
    long most = 0;
    if (std::FILE* f = std::fopen("/proc/sys/net/core/rmem_max", "r")) {
        if (std::fscanf(f, "%ld", &most) != 1)
            most = 0;
        std::fclose(f);
    }
    // Fifteen datagrams of 16384 bytes hold 245,760 bytes, and the kernel charges more than that;
    // the test runs only where rmem_max lets a receive buffer reach 1 MB.
    if (most < 1 << 20)
        GTEST_SKIP() << "the kernel caps receive buffers below 1 MB here";
    SOCKET a = bound_inet(), b = bound_inet();
    std::string largest(16384, 'w');
    for (int i = 0; i < 15; i++)
        send_text(a, name_of(b), largest);
    std::vector<char> buffer(16384);
    int received = 0;
    // No waiting: the loop stops at the first read that is not a full datagram, including the
    // failure on an empty queue.
    while (recvfrom(b, buffer.data(), 16384, nullptr, nullptr) == 16384)
        received++;
    EXPECT_EQ(received, 15);
}

TEST_F(Sockets, BroadcastNeedsTheOption)
{
    SOCKET s = bound_inet();
    SOCKADDR_IN everyone = inet_address(255, 255, 255, 255, 24785);
    // A broadcast send fails with WSAEACCES until SO_BROADCAST is set; an option the layer does
    // not know (12345) fails.
    EXPECT_EQ(sendto(s, "x", 1, as_sockaddr(everyone), sizeof everyone), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEACCES);
    int on = 1;
    EXPECT_EQ(sockets::setsockopt(s, WS_SOL_SOCKET, WS_SO_BROADCAST, &on, sizeof on), 0);
    EXPECT_EQ(sockets::setsockopt(s, WS_SOL_SOCKET, WS_SO_REUSEADDR, &on, sizeof on), 0);
    EXPECT_EQ(sockets::setsockopt(s, WS_SOL_SOCKET, 12345, &on, sizeof on), SOCKET_ERROR);
}

TEST_F(Sockets, ReuseLetsTwoSocketsShareAPort)
{
    int on = 1;
    SOCKET a = nonblocking_socket(WS_AF_INET), b = nonblocking_socket(WS_AF_INET);
    SOCKADDR_IN any = inet_address(0, 0, 0, 0, 24785);
    ASSERT_EQ(sockets::setsockopt(a, WS_SOL_SOCKET, WS_SO_REUSEADDR, &on, sizeof on), 0);
    ASSERT_EQ(bind(a, as_sockaddr(any), sizeof any), 0);
    // b did not set SO_REUSEADDR, so it cannot share the port even though a did; c sets it and
    // can.
    EXPECT_EQ(bind(b, as_sockaddr(any), sizeof any), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
    SOCKET c = nonblocking_socket(WS_AF_INET);
    ASSERT_EQ(sockets::setsockopt(c, WS_SOL_SOCKET, WS_SO_REUSEADDR, &on, sizeof on), 0);
    EXPECT_EQ(bind(c, as_sockaddr(any), sizeof any), 0);
}

// IPX stand-in

namespace {

// getsockname must return this network number unchanged.
const unsigned char NETWORK[4] = {0x00, 0x00, 0x12, 0x34};

SOCKET bound_ipx(const unsigned char node[6])
{
    SOCKET s = nonblocking_socket(WS_AF_IPX);
    SOCKADDR_IPX a = ipx_address(NETWORK, node);
    EXPECT_EQ(bind(s, as_sockaddr(a), sizeof a), 0);
    return s;
}

SOCKADDR_IPX ipx_name_of(SOCKET s)
{
    SOCKADDR_IPX a{};
    int length = sizeof a;
    EXPECT_EQ(getsockname(s, as_sockaddr(a), &length), 0);
    // 14 is the size of an IPX name, against 16 for IPv4.
    EXPECT_EQ(length, 14);
    return a;
}

}  // namespace

TEST_F(Sockets, IpxNodeIsALoopbackAddressAndPort)
{
    // The node's first four bytes are the loopback address to bind and its last two the UDP port;
    // a zero port becomes 0xD1 0x60 and an all-zero node becomes 127.0.0.1.
    struct CASE {
        unsigned char node[6];
        unsigned char expected[6];
    } cases[] = {
        // A zero port is the socket number read as on the wire, D160.
        {{127, 0, 0, 2, 0, 0}, {127, 0, 0, 2, 0xd1, 0x60}},
        {{127, 0, 0, 3, 0x12, 0x34}, {127, 0, 0, 3, 0x12, 0x34}},
        // The zero node binds the usual loopback address.
        {{0, 0, 0, 0, 0, 0}, {127, 0, 0, 1, 0xd1, 0x60}},
    };
    for (const CASE &c : cases) {
        SOCKET s = bound_ipx(c.node);
        SOCKADDR_IPX name = ipx_name_of(s);
        EXPECT_EQ(name.sa_family, WS_AF_IPX);
        EXPECT_EQ(std::memcmp(name.sa_netnum, NETWORK, 4), 0);
        EXPECT_EQ(std::memcmp(name.sa_nodenum, c.expected, 6), 0);
        EXPECT_EQ(name.sa_socket[0], 0xd1);
        EXPECT_EQ(name.sa_socket[1], 0x60);
        closesocket(s);
    }
}

TEST_F(Sockets, IpxRefusesWhatLoopbackCannotCarry)
{
    const unsigned char away[6] = {10, 0, 0, 5, 0, 0};
    SOCKET s = nonblocking_socket(WS_AF_IPX);
    SOCKADDR_IPX outside = ipx_address(NETWORK, away);
    EXPECT_EQ(bind(s, as_sockaddr(outside), sizeof outside), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRNOTAVAIL);

    const unsigned char here[6] = {127, 0, 0, 4, 0, 0};
    SOCKET t = bound_ipx(here);
    const unsigned char broadcast[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    struct CASE {
        SOCKADDR_IPX to;
        int length;
        int error;
    } cases[] = {
        {ipx_address(NETWORK, broadcast), 1, WSAEACCES},
        {outside, 1, WSAENETUNREACH},
        {ipx_address(NETWORK, here), IPX_MAX_DATAGRAM + 1, WSAEMSGSIZE},
    };
    std::vector<char> bytes(IPX_MAX_DATAGRAM + 1, 'x');
    for (const CASE &c : cases) {
        EXPECT_EQ(sendto(t, bytes.data(), c.length, as_sockaddr(c.to), sizeof c.to), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), c.error);
    }
    // Exactly IPX_MAX_DATAGRAM bytes go through, one fewer than the case refused with WSAEMSGSIZE;
    // 14 is the full length of an IPX name.
    EXPECT_EQ(sendto(t, bytes.data(), IPX_MAX_DATAGRAM, as_sockaddr(cases[2].to), 14),
              IPX_MAX_DATAGRAM);
}

TEST_F(Sockets, IpxDatagramsTravelByteForByteInUdp)
{
    const unsigned char node_a[6] = {127, 0, 0, 5, 0, 0};
    const unsigned char node_b[6] = {127, 0, 0, 6, 0x40, 0x00};
    SOCKET a = bound_ipx(node_a), b = bound_ipx(node_b);
    SOCKADDR_IPX to_b = ipx_address(NETWORK, node_b);
    ASSERT_EQ(sendto(a, "\x00\x01\x02", 3, as_sockaddr(to_b), sizeof to_b), 3);
    for (int i = 0; i < 2000 && readable(b) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    char buffer[8];
    SOCKADDR_IPX from{};
    int from_length = sizeof from;
    ASSERT_EQ(recvfrom(b, buffer, sizeof buffer, as_sockaddr(from), &from_length), 3);
    EXPECT_EQ(std::memcmp(buffer, "\x00\x01\x02", 3), 0);
    SOCKADDR_IPX name_a = ipx_name_of(a);
    // The reported sender is a's own name, including the 0xD1 0x60 that stood in for its zero
    // port.
    EXPECT_EQ(std::memcmp(&from, &name_a, sizeof from), 0) << "the sender is a's own node";

    // A plain UDP socket at b's node receives exactly the same bytes.
    const unsigned char node_c[6] = {127, 0, 0, 6, 0x40, 0x01};
    SOCKET c = nonblocking_socket(WS_AF_INET);
    SOCKADDR_IN at_c = inet_address(127, 0, 0, 6, 0x4001);
    ASSERT_EQ(bind(c, as_sockaddr(at_c), sizeof at_c), 0);
    SOCKADDR_IPX to_c = ipx_address(NETWORK, node_c);
    ASSERT_EQ(sendto(a, "ipx", 3, as_sockaddr(to_c), sizeof to_c), 3);
    EXPECT_EQ(receive_within(c), "ipx");
}

TEST_F(Sockets, IpxCanBeSwitchedOff)
{
    // The switch is read each time a socket is made: once it is unset, the next IPX socket
    // succeeds.
    setenv("TESSERA_IPX", "off", 1);
    EXPECT_EQ(sockets::socket(WS_AF_IPX, WS_SOCK_DGRAM, WS_NSPROTO_IPX), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
    unsetenv("TESSERA_IPX");
    SOCKET s = sockets::socket(WS_AF_IPX, WS_SOCK_DGRAM, WS_NSPROTO_IPX);
    EXPECT_NE(s, INVALID_SOCKET);
}

// Names

namespace {

int calls_to_hook;

// Counts its calls to show gethostbyname asks the hook exactly once per query, whatever the name.
int answer_everything_with_ten(const char *, unsigned char address[4])
{
    calls_to_hook++;
    const unsigned char ten[4] = {10, 9, 8, 7};
    std::memcpy(address, ten, 4);
    return 0;
}

}  // namespace

TEST(SocketsNames, ResolverHookAnswersEveryQuery)
{
    // Under resolve_loopback_only only "localhost" and well-formed dotted quads resolve; other
    // names and bad quads fail with WSAHOST_NOT_FOUND.
    set_resolver_hook(resolve_loopback_only);
    struct CASE {
        const char* name;
        bool found;
        unsigned char address[4];
    } cases[] = {
        {"localhost", true, {127, 0, 0, 1}},
        {"10.1.2.3", true, {10, 1, 2, 3}},
        {"acae", false, {}},
        {"10.1.2", false, {}},
        {"10.1.2.300", false, {}},
    };
    for (const CASE &c : cases) {
        const HOSTENT* h = gethostbyname(c.name);
        ASSERT_EQ(h != nullptr, c.found) << c.name;
        if (!h) {
            EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
            continue;
        }
        EXPECT_EQ(h->h_addrtype, WS_AF_INET);
        EXPECT_EQ(h->h_length, 4);
        EXPECT_EQ(std::memcmp(h->h_addr_list[0], c.address, 4), 0) << c.name;
        EXPECT_EQ(h->h_addr_list[1], nullptr);
    }
    set_resolver_hook(answer_everything_with_ten);
    const HOSTENT* h = gethostbyname("anything.example");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(calls_to_hook, 1);
    EXPECT_EQ(static_cast<unsigned char>(h->h_addr_list[0][0]), 10);
    set_resolver_hook(nullptr);
}

TEST(SocketsThreads, BeginAndJoin)
{
    int value = 0;
    // A capture-less lambda serves as the thread function; value is read only after join_thread,
    // once the thread has written it.
    THREAD* t = begin_thread([](void* p) { *static_cast<int*>(p) = 42; }, &value);
    ASSERT_NE(t, nullptr);
    join_thread(t);
    EXPECT_EQ(value, 42);
}

// Impairment

TEST(SocketsImpairment, ParsesTheEnvironmentForm)
{
    struct CASE {
        const char* text;
        int result;
        IMPAIRMENT expected;
    } cases[] = {
        {"", 0, {0, 0, 0, 0, 0}},
        {"seed=7,loss=20,dup=10,reorder=20,delay=5", 0, {7, 20, 10, 20, 5}},
        {"loss=100,", 0, {0, 100, 0, 0, 0}},
        {"loss=101", -1, {}},
        {"loss=-1", -1, {}},
        {"loss", -1, {}},
        {"loss=5x", -1, {}},
        {"jitter=5", -1, {}},
        {"Loss=5", -1, {}},
    };
    for (const CASE &c : cases) {
        // Every field starts at 99, so a passing case proves the parser zeroes the fields its text
        // leaves out, as with "loss=100,".
        IMPAIRMENT got{99, 99, 99, 99, 99};
        ASSERT_EQ(parse_impairment(c.text, &got), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(got.seed, c.expected.seed) << c.text;
            EXPECT_EQ(got.loss, c.expected.loss) << c.text;
            EXPECT_EQ(got.duplicate, c.expected.duplicate) << c.text;
            EXPECT_EQ(got.reorder, c.expected.reorder) << c.text;
            EXPECT_EQ(got.delay, c.expected.delay) << c.text;
        }
    }
}

namespace {

// Sends count numbered datagrams from a to b and collects what arrives
// within a bounded time.
std::vector<int> numbered_exchange(int count)
{
    // Ends once 300 ms pass with nothing arriving; a delay longer than that would end it early.
    SOCKET a = bound_inet(), b = bound_inet();
    SOCKADDR_IN to = name_of(b);
    for (int i = 0; i < count; i++)
        send_text(a, to, std::to_string(i));
    std::vector<int> got;
    for (std::string text; !(text = receive_within(b, 300)).empty();)
        got.push_back(std::stoi(text));
    return got;
}

}  // namespace

TEST_F(Sockets, ImpairmentLosesDuplicatesAndReorders)
{
    // Each impairment uses seed 1: loss 100 drops all, duplicate 100 delivers each datagram twice
    // in order, reorder 50 keeps every datagram but changes their order.
    IMPAIRMENT lose_all{1, 100, 0, 0, 0};
    set_impairment(&lose_all);
    EXPECT_TRUE(numbered_exchange(10).empty());

    IMPAIRMENT twice{1, 0, 100, 0, 0};
    set_impairment(&twice);
    EXPECT_EQ(numbered_exchange(3), (std::vector<int>{0, 0, 1, 1, 2, 2}));

    IMPAIRMENT shuffle{1, 0, 0, 50, 0};
    set_impairment(&shuffle);
    std::vector<int> got = numbered_exchange(50);
    std::vector<int> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(50);
    for (int i = 0; i < 50; i++)
        all[i] = i;
    EXPECT_EQ(sorted, all) << "every datagram arrives once";
    EXPECT_NE(got, all) << "some arrive out of order";
}

TEST_F(Sockets, ImpairmentDelayHoldsDatagrams)
{
    IMPAIRMENT slow{1, 0, 0, 0, 50};
    set_impairment(&slow);
    SOCKET a = bound_inet(), b = bound_inet();
    send_text(a, name_of(b), "late");
    // Right after the send nothing is readable yet; the datagram turns up within receive_within's
    // two seconds.
    EXPECT_EQ(readable(b), 0);
    EXPECT_EQ(receive_within(b), "late");
}

TEST(SocketsImpairmentEnvironment, FirstStartAppliesIt)
{
    REQUIRE_PRIVATE_NETWORK();
    // The variable is read by the first WSAStartup, so unsetting it afterwards leaves the loss in
    // force until set_impairment(nullptr) clears it; without the fixture, this test cleans up
    // itself.
    setenv("TESSERA_NET_IMPAIR", "loss=100", 1);
    ASSERT_EQ(WSAStartup(VERSION_1_1), 0);
    unsetenv("TESSERA_NET_IMPAIR");
    EXPECT_TRUE(numbered_exchange(5).empty());
    set_impairment(nullptr);
    EXPECT_EQ(numbered_exchange(1), std::vector<int>{0});
    WSACleanup();
}
