/*
 * These tests cover the IPX driver, which carries datagrams with a virtual-port header over a UDP
 * socket on the loopback address. They check address parsing and formatting, how new channels get
 * virtual ports, how targets fill the header and destination, and delivery with the sender's text
 * into a per-port mailbox. They also check filtering to a peer, reading of the configuration
 * sections, and the codes that detect and start return. The Ipx fixture starts the library and the
 * driver before each test. TearDown puts back the ipx_* globals and the environment switch that
 * tests change, because these outlive a test. Delivery runs through a real socket, so the tests
 * wait in real time.
 */
#include "net/transport/ipx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/transport/connected_pair.h"
#include "net/transport/netlib.h"
#include "net/transport/sockets_private_network.h"

namespace {

// The node of the driver's socket with the default settings: 127.0.0.1 and
// the UDP port of socket number 24785 as the wire reads it, D160.
const char* const HOME = "00000000/7F000001D160";

// The formatted text has the form network/node:port in uppercase hex. Passing port 0 yields a ":0"
// suffix.
std::string address_text(const IPX_ADDRESS& address, int port)
{
    char text[NETLIB_TEXT_SIZE];
    ipx_format_address(text, address.network, address.node, port);
    return text;
}

// This is valid only for channels opened on the IPX driver.
IPX_CHANNEL* ipx_state(DATAGRAM_CHANNEL* channel)
{
    return static_cast<IPX_CHANNEL*>(channel->state);
}

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Sends raw bytes to the driver's socket from a plain UDP socket.
void send_raw(const std::vector<unsigned char>& bytes)
{
    using namespace sockets;
    SOCKET s = sockets::socket(WS_AF_INET, WS_SOCK_DGRAM, 0);
    SOCKADDR_IN to{};
    to.sin_family = WS_AF_INET;
    to.sin_port[0] = 0xd1;
    to.sin_port[1] = 0x60;
    to.sin_addr[0] = 127;
    to.sin_addr[3] = 1;
    sendto(s, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<SOCKADDR*>(&to),
           sizeof to);
    closesocket(s);
}

std::vector<unsigned char> datagram_for_port(int port, const std::string& data)
{
    // The header is zeroed apart from the low bytes of the destination port (bytes 0 to 3) and the
    // sender port (bytes 4 to 7), so only ports below 256 can be written. For example, port 77
    // sets bytes[3] to 77.
    std::vector<unsigned char> bytes(IPX_HEADER_SIZE + data.size());
    bytes[3] = static_cast<unsigned char>(port);
    bytes[7] = 9;   // the sender's virtual port
    std::copy(data.begin(), data.end(), bytes.begin() + IPX_HEADER_SIZE);
    return bytes;
}

class Ipx : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_NETWORK();
        ASSERT_EQ(netlib_init(), 0);
        ASSERT_EQ(driver_init_one(NETLIB_IPX_ID), 1);
    }
    void TearDown() override
    {
        netlib_shutdown();
        // Config reading and the tests overwrite these globals, so they go back to the defaults
        // for the next test.
        ipx_port = IPX_DEFAULT_PORT;
        ipx_socket = IPX_DEFAULT_SOCKET;
        ipx_forceport = ipx_disabled = 0;
        ipx_local_address = IPX_ADDRESS{};
        unsetenv("TESSERA_IPX");
    }
    DATAGRAM_CHANNEL* open(const char* local)
    {
        DATAGRAM_CHANNEL* channel = channel_open(NETLIB_IPX_ID, local);
        EXPECT_NE(channel, nullptr) << (local ? local : "(none)");
        return channel;
    }
};

}  // namespace

// IPX_ADDRESS lists the node before the network, so "00001234/7F0000010000" yields node
// 7F0000010000 and network 00001234. The network needs exactly 8 hex digits and the node exactly
// 12. A missing ":port" leaves the port at -1. "*" stands for the broadcast value in either field.
TEST(IpxAddress, ParsesNetworkNodeAndPort)
{
    struct CASE {
        const char* text;
        int result;
        IPX_ADDRESS address;
        int port;
    } cases[] = {
        {"00001234/7F0000010000:5", 0, {{0x7f, 0, 0, 1, 0, 0}, {0, 0, 0x12, 0x34}}, 5},
        {"*", 0, {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, {0, 0, 0, 0}}, -1},
        {"*/*:3", 0, {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, {0xff, 0xff, 0xff, 0xff}}, 3},
        {"7f000001d160", 0, {{0x7f, 0, 0, 1, 0xd1, 0x60}, {0, 0, 0, 0}}, -1},
        {"aBcDeF012345:0", 0, {{0xab, 0xcd, 0xef, 0x01, 0x23, 0x45}, {0, 0, 0, 0}}, 0},
        {"1234/7F0000010000", -1, {}, -1},
        {"00001234/7F00000100", -1, {}, -1},
        {"7F00000100000", -1, {}, -1},
        {"7G0000010000", -1, {}, -1},
        {"acae", -1, {}, -1},
        {"", -1, {}, -1},
        {"7F0000010000:99999999999", -1, {}, -1},
    };
    for (const CASE& c : cases) {
        IPX_ADDRESS address;
        // The 0x55 fill makes any partial write visible: on failure, the address must still equal
        // `before` and the port must still be -1.
        std::memset(&address, 0x55, sizeof address);
        const IPX_ADDRESS before = address;
        int port = -1;
        ASSERT_EQ(ipx_parse_address(c.text, &address, &port), c.result) << c.text;
        const IPX_ADDRESS& expected = c.result == 0 ? c.address : before;
        EXPECT_EQ(std::memcmp(&address, &expected, sizeof address), 0) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST(IpxAddress, HexBytesAndFormat)
{
    struct CASE {
        const char* digits;
        int value;
    } cases[] = {{"00", 0}, {"7f", 0x7f}, {"FF", 0xff}, {"a0", 0xa0}, {"G0", -1}, {"0", -1}, {"", -1}};
    for (const CASE& c : cases)
        EXPECT_EQ(hex_byte_parse(c.digits), c.value) << c.digits;
    IPX_ADDRESS a = {{0x7f, 0, 0, 1, 0xd1, 0x60}, {0, 0, 0x12, 0xab}};
    EXPECT_EQ(address_text(a, 42), "000012AB/7F000001D160:42");
}

TEST_F(Ipx, StartReadsTheBoundAddressBack)
{
    // The network is zero and the node is the bound IP and UDP port.
    EXPECT_EQ(address_text(ipx_local_address, 0), std::string(HOME) + ":0");
}

TEST_F(Ipx, VirtualPortsOfNewChannels)
{
    // Channels opened without a local text get ports counted up from 2. A name with no port takes
    // port 1 and fails once that port is taken. "+" shares port 1, and "-anything:9" asks for port
    // 9.
    DATAGRAM_CHANNEL* first = open(nullptr);
    DATAGRAM_CHANNEL* second = open(nullptr);
    EXPECT_EQ(std::string(channel_local_address(first)), std::string(HOME) + ":2");
    EXPECT_EQ(std::string(channel_local_address(second)), std::string(HOME) + ":3");
    DATAGRAM_CHANNEL* word = open("acae");
    EXPECT_EQ(std::string(channel_local_address(word)), std::string(HOME) + ":1");
    EXPECT_EQ(channel_open(NETLIB_IPX_ID, "acae"), nullptr) << "port 1 is taken";
    EXPECT_EQ(channel_open(NETLIB_IPX_ID, ""), nullptr);
    DATAGRAM_CHANNEL* shared = open("+");
    EXPECT_EQ(ipx_state(shared)->port, 1);
    DATAGRAM_CHANNEL* given = open("-anything:9");
    EXPECT_EQ(ipx_state(given)->port, 9);
    // Bytes 4 to 7 of the header hold the channel's own port in big-endian order.
    EXPECT_EQ(std::memcmp(ipx_state(given)->header + 4, "\0\0\0\x09", 4), 0);
    channel_close(first);
    // Closing the channel on port 2 does not make 2 the next port: the count continues at 4.
    DATAGRAM_CHANNEL* next = open(nullptr);
    EXPECT_EQ(ipx_state(next)->port, 4) << "the search only moves forward";
}

TEST_F(Ipx, ForcePortLetsChannelsShare)
{
    // With ipx_forceport set, a second "x" channel can share port 1, but a leading '-' still
    // refuses the port.
    ipx_forceport = 1;
    open("x");
    open("x");
    EXPECT_EQ(channel_open(NETLIB_IPX_ID, "-x"), nullptr);
}

TEST_F(Ipx, TargetsSetNodeNetworkAndDestinationPort)
{
    DATAGRAM_CHANNEL* channel = open(nullptr);
    const IPX_CHANNEL* state = ipx_state(channel);
    // Without ":port" in the target, the destination port is 1. The UDP socket comes from the
    // default setting.
    ASSERT_EQ(channel_set_target(channel, "*"), 0);
    EXPECT_EQ(std::memcmp(state->dest.sa_nodenum, "\xff\xff\xff\xff\xff\xff", 6), 0);
    EXPECT_EQ(std::memcmp(state->dest.sa_netnum, "\0\0\0\0", 4), 0);
    EXPECT_EQ(std::memcmp(state->header, "\0\0\0\x01", 4), 0);
    EXPECT_EQ(state->dest_len, 14);
    EXPECT_EQ(state->dest.sa_socket[0], 0xd1);
    EXPECT_EQ(state->dest.sa_socket[1], 0x60);
    EXPECT_NE(channel_send(channel, "x", 1), 0) << "no broadcast on loopback";

    ASSERT_EQ(channel_set_target(channel, "0000abcd/7f0000010000:300"), 0);
    // Port 300 is 0x012C, written big-endian into bytes 0 to 3.
    EXPECT_EQ(std::memcmp(state->header, "\0\0\x01\x2c", 4), 0);
    EXPECT_EQ(std::memcmp(state->dest.sa_netnum, "\0\0\xab\xcd", 4), 0);
    // A text that does not parse leaves the destination as it was.
    EXPECT_NE(channel_set_target(channel, "0000abcd/7f00000100:7"), 0);
    EXPECT_EQ(std::memcmp(state->header, "\0\0\x01\x2c", 4), 0);
    EXPECT_EQ(std::memcmp(state->dest.sa_nodenum, "\x7f\0\0\x01\0\0", 6), 0);
}

TEST_F(Ipx, DatagramsReachTheirVirtualPortWithTheSender)
{
    DATAGRAM_CHANNEL* a = open(nullptr);
    DATAGRAM_CHANNEL* b = open(nullptr);
    ASSERT_EQ(channel_set_target(a, channel_local_address(b)), 0);
    std::string largest(IPX_DATA_MAX, 'x');
    // A payload of IPX_DATA_MAX bytes is accepted, and one byte more is refused.
    EXPECT_NE(channel_send(a, largest.data(), IPX_DATA_MAX + 1), 0);
    ASSERT_EQ(channel_send(a, largest.data(), IPX_DATA_MAX), 0);
    ASSERT_EQ(channel_send(a, "hello", 5), 0);
    char buffer[IPX_DATA_MAX];
    char sender[NETLIB_TEXT_SIZE];
    // The loop polls for up to about 2 s of real time until the datagram is there.
    for (int i = 0; i < 2000 && !channel_query(b); i++)
        pause_ms(1);
    EXPECT_EQ(channel_receive(b, buffer, sizeof buffer, sender), IPX_DATA_MAX);
    EXPECT_STREQ(sender, channel_local_address(a));
    // A receive buffer shorter than the datagram gets the first bytes, and the rest of that
    // datagram is discarded.
    EXPECT_EQ(channel_receive(b, buffer, 3, nullptr), 3) << "the rest is lost";
    EXPECT_EQ(std::string(buffer, 3), "hel");
    EXPECT_EQ(channel_receive(b, buffer, sizeof buffer, nullptr), -1);
    EXPECT_EQ(channel_receive(a, buffer, sizeof buffer, nullptr), -1);
}

TEST_F(Ipx, SeventeenthDatagramForAFullMailboxIsDropped)
{
    DATAGRAM_CHANNEL* a = open(nullptr);
    DATAGRAM_CHANNEL* b = open(nullptr);
    ASSERT_EQ(channel_set_target(a, channel_local_address(b)), 0);
    // Seventeen sends go to one port. The mailbox keeps the first 16 in order and drops the
    // seventeenth, not the oldest.
    for (int i = 0; i < 17; i++) {
        std::string text = std::to_string(i);
        ASSERT_EQ(channel_send(a, text.data(), static_cast<int>(text.size())), 0);
    }
    // A fixed pause is used here, since the test needs every datagram to have arrived, not just
    // the first.
    pause_ms(20);
    char buffer[8];
    for (int i = 0; i < 16; i++) {
        int got = channel_receive(b, buffer, sizeof buffer, nullptr);
        ASSERT_GT(got, 0);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)), std::to_string(i));
    }
    EXPECT_EQ(channel_receive(b, buffer, sizeof buffer, nullptr), -1);
}

TEST_F(Ipx, ShortDatagramsAndUnknownPortsAreDropped)
{
    DATAGRAM_CHANNEL* one = open("x");
    // The seven-byte datagram is shorter than the header, and port 77 has no channel, so both are
    // dropped. The empty payload to port 1 is delivered with length 0.
    send_raw({0, 0, 0, 1, 0, 0, 0});
    send_raw(datagram_for_port(77, "elsewhere"));
    send_raw(datagram_for_port(1, ""));
    pause_ms(20);
    char buffer[8];
    char sender[NETLIB_TEXT_SIZE];
    EXPECT_EQ(channel_receive(one, buffer, sizeof buffer, sender), 0) << "the empty one";
    // The sender's port comes from byte 7 of the header, which datagram_for_port sets to 9.
    EXPECT_EQ(std::string(sender).substr(std::string(sender).rfind(':')), ":9");
    EXPECT_EQ(channel_receive(one, buffer, sizeof buffer, nullptr), -1);
}

// More of a stranger's datagrams than the mailbox holds come first, to the
// port of a channel kept to its peer: the peer's datagram is the one stored.
TEST_F(Ipx, APeerChannelsPortStoresItsPeersDatagramsAlone)
{
    DATAGRAM_CHANNEL* peer = open(nullptr);
    DATAGRAM_CHANNEL* b = open(nullptr);
    // The peer is set on b only, so b's port stores only datagrams from that address. Here that
    // means twice the mailbox's slot count of forged datagrams, then the real one.
    ASSERT_EQ(channel_set_peer(b, channel_local_address(peer)), 0);
    ASSERT_EQ(channel_set_target(peer, channel_local_address(b)), 0);
    for (int i = 0; i < 2 * IPX_MAILBOX_SLOTS; i++)
        send_raw(datagram_for_port(ipx_state(b)->port, "forged"));
    ASSERT_EQ(channel_send(peer, "real", 4), 0);
    for (int i = 0; i < 2000 && !channel_query(b); i++)
        pause_ms(1);
    char buffer[8];
    char sender[NETLIB_TEXT_SIZE] = "";
    EXPECT_EQ(channel_receive(b, buffer, sizeof buffer, sender), 4);
    EXPECT_EQ(std::string(buffer, 4), "real");
    EXPECT_STREQ(sender, channel_local_address(peer));
    EXPECT_EQ(channel_receive(b, buffer, sizeof buffer, nullptr), -1);
    // Once that channel is gone the port takes anyone's again, also for a
    // channel that shared it.
    const int port = ipx_state(b)->port;
    // "+:" followed by a number shares that explicit port with b.
    DATAGRAM_CHANNEL* sharer = open(("+:" + std::to_string(port)).c_str());
    channel_close(b);
    send_raw(datagram_for_port(port, "anyone"));
    for (int i = 0; i < 2000 && !channel_query(sharer); i++)
        pause_ms(1);
    EXPECT_EQ(channel_receive(sharer, buffer, sizeof buffer, nullptr), 6);
}

// Datagrams too long for the pump's buffer lie ahead of one for a port:
// they cost it a query or two, not one each.
TEST_F(Ipx, UnreadableDatagramsHoldBackNoPort)
{
    DATAGRAM_CHANNEL* one = open("x");
    for (int i = 0; i < 200; i++)
        send_raw(std::vector<unsigned char>(IPX_BUFFER_SIZE + 1, 1));
    send_raw(datagram_for_port(1, "mine"));
    int queries = 1;
    for (; queries < 1000 && !channel_query(one); queries++)
        pause_ms(1);
    // A limit of fewer than 100 polls means the 200 unreadable datagrams are not paid for one poll
    // each.
    EXPECT_LT(queries, 100);
}

TEST_F(Ipx, ConnectionsCarryMessagesUpTo508Bytes)
{
    CONNECTED_PAIR pair;
    ASSERT_NO_FATAL_FAILURE(connect_pair(NETLIB_IPX_ID, "7F0000010000", &pair));
    CONNECTION* client = pair.client;
    CONNECTION* served = pair.served;
    // The accepted connection answers from a new endpoint, so the client's peer is not the
    // listener's port 1.
    EXPECT_NE(std::string(conn_peer_address(client)), std::string(HOME) + ":1");

    std::string largest(508, 'L');
    EXPECT_EQ(conn_send(client, largest.data(), 509), -1);
    ASSERT_EQ(conn_send(client, largest.data(), 508), 0);
    char buffer[512];
    int got = 0;
    // Receiving is polled every millisecond for up to about 2 s.
    for (int i = 0; i < 2000 && got <= 0; i++, pause_ms(1))
        got = conn_receive(served, buffer, sizeof buffer);
    EXPECT_EQ(got, 508);
    EXPECT_EQ(std::string(buffer, 508), largest);
}

TEST(IpxDetect, NoIpxHereKeepsTheDriverOut)
{
    REQUIRE_PRIVATE_NETWORK();
    EXPECT_EQ(ipx_driver.detect(), 2);
    // The environment switch and ipx_disabled each make detect return 0. With the switch set,
    // start returns 1.
    setenv("TESSERA_IPX", "off", 1);
    EXPECT_EQ(ipx_driver.detect(), 0);
    EXPECT_EQ(ipx_driver.start(), 1);
    unsetenv("TESSERA_IPX");
    ipx_disabled = 1;
    EXPECT_EQ(ipx_driver.detect(), 0);
    ipx_disabled = 0;
    EXPECT_EQ(sockets::WSACleanup(), sockets::SOCKET_ERROR) << "every start was cleaned up";
}

TEST(IpxDetect, NoChannelsOnADriverThatIsNotStarted)
{
    REQUIRE_PRIVATE_NETWORK();
    setenv("TESSERA_IPX", "off", 1);
    ASSERT_EQ(netlib_init(), 0);
    // The driver does not start with the switch set, so both a connection and a channel on it fail
    // to open.
    EXPECT_EQ(driver_init_one(NETLIB_IPX_ID), 0);
    EXPECT_EQ(conn_open(NETLIB_IPX_ID, "acae"), nullptr) << "a host there must fail";
    EXPECT_EQ(channel_open(NETLIB_IPX_ID, nullptr), nullptr);
    netlib_shutdown();
    unsetenv("TESSERA_IPX");
}

TEST(IpxDetect, BindFailureIsCodeThree)
{
    REQUIRE_PRIVATE_NETWORK();
    // A node whose IP part cannot be bound here makes start return 3. The address is then cleared
    // for later tests.
    ipx_local_address = IPX_ADDRESS{{10, 0, 0, 5, 0, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(ipx_driver.start(), 3);
    ipx_local_address = IPX_ADDRESS{};
    EXPECT_EQ(sockets::WSACleanup(), sockets::SOCKET_ERROR);
}

namespace {

// A stream over the text itself: no file is written.
std::FILE* config_file(const char* text)
{
    // fmemopen is the POSIX call that reads from memory. Its mode "r" never writes, so casting
    // away const is harmless for this text.
    return fmemopen(const_cast<char*>(text), std::strlen(text), "r");
}

}  // namespace

TEST(IpxConfig, ReadsItsSections)
{
    struct CASE {
        const char* text;
        int port, socket, forceport, disabled;
        const char* address;
    } cases[] = {
        {"[ipx]\nport = 5\nsocket = 100\nforceport = 1\naddress = 00000001/7F0000020000\n", 5,
         100, 1, 0, "00000001/7F0000020000:0"},
        {"[ipx]\nport = 0\nsocket = 0\n", 1, 24785, 0, 0, "00000000/000000000000:0"},
        {"[ipx]\naddress = 00000001/7F00000200\n", 1, 24785, 0, 0, "00000000/000000000000:0"},
        {"[ipx]\ndisable = y\n", 1, 24785, 0, 1, "00000000/000000000000:0"},
        {"[ipx_win]\ndisable = 2\n", 1, 24785, 0, 1, "00000000/000000000000:0"},
        {"[ipx_win]\nport = 5\n", 1, 24785, 0, 0, "00000000/000000000000:0"},
    };
    for (const CASE& c : cases) {
        // Reading only overwrites the keys that are present, so each case starts from the
        // defaults.
        ipx_port = IPX_DEFAULT_PORT;
        ipx_socket = IPX_DEFAULT_SOCKET;
        ipx_forceport = ipx_disabled = 0;
        ipx_local_address = IPX_ADDRESS{};
        std::FILE* file = config_file(c.text);
        ipx_read_config(&ipx_driver, file);
        std::fclose(file);
        EXPECT_EQ(ipx_port, c.port) << c.text;
        EXPECT_EQ(ipx_socket, c.socket) << c.text;
        EXPECT_EQ(ipx_forceport, c.forceport) << c.text;
        EXPECT_EQ(ipx_disabled, c.disabled) << c.text;
        EXPECT_EQ(address_text(ipx_local_address, 0), c.address) << c.text;
    }
    // The last case set ipx_disabled, so it and the address are cleared for the tests that follow.
    ipx_local_address = IPX_ADDRESS{};
    ipx_disabled = 0;
}
