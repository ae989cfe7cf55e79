/*
 * Implements the IPX transport driver over one Winsock IPX datagram socket that all channels
 * share. Each channel owns a virtual port. ipx_channel_send prefixes an 8-byte header holding the
 * destination port and the channel's own port. ipx_pump, run at the start of every receive or
 * pending query, drains the socket and files each datagram into the mailbox whose port matches the
 * header's destination. Mailboxes are reference-counted per port, so channels sharing a port read
 * one queue, and one static buffer serves both sending and receiving.
 */
#include "net/transport/ipx.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <list>
#include <new>

#include "net/transport/builtin.h"
#include "net/transport/config.h"
#include "net/transport/receive_step.h"

using namespace sockets;

int ipx_port = IPX_DEFAULT_PORT;
int ipx_socket = IPX_DEFAULT_SOCKET;
int ipx_forceport = 0;
int ipx_disabled = 0;
IPX_ADDRESS ipx_local_address = {};

namespace {

const unsigned short WINSOCK_1_1 = MAKEWORD(1, 1);

SOCKET ipx_driver_socket = INVALID_SOCKET;
// Last port handed out to a channel created without a local address; 0 until the first such
// channel.
int ipx_next_port = 0;
unsigned char ipx_buffer[IPX_BUFFER_SIZE];   // shared by sending and receiving
std::list<IPX_MAILBOX> ipx_mailboxes;        // newest first

IPX_CHANNEL* state_of(DATAGRAM_CHANNEL* channel)
{
    return static_cast<IPX_CHANNEL*>(channel->state);
}

template <typename ADDRESS>
SOCKADDR* as_sockaddr(ADDRESS* address)
{
    return reinterpret_cast<SOCKADDR*>(address);
}

// Most significant byte first: port 258 is written as 00 00 01 02, and get_port reads it back the
// same way.
void put_port(unsigned char* at, int port)
{
    auto p = static_cast<unsigned>(port);
    at[0] = static_cast<unsigned char>(p >> 24);
    at[1] = static_cast<unsigned char>(p >> 16);
    at[2] = static_cast<unsigned char>(p >> 8);
    at[3] = static_cast<unsigned char>(p);
}

int get_port(const unsigned char* at)
{
    return static_cast<int>(static_cast<unsigned>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]);
}

// Every peer writes the socket number low byte first, so on the wire the
// default 24785 (60D1) reads D160.
void put_socket_number(unsigned char field[2])
{
    field[0] = static_cast<unsigned char>(ipx_socket);
    field[1] = static_cast<unsigned char>(ipx_socket >> 8);
}

SOCKADDR_IPX socket_address(const IPX_ADDRESS& address)
{
    SOCKADDR_IPX a{};
    a.sa_family = WS_AF_IPX;
    std::memcpy(a.sa_netnum, address.network, 4);
    std::memcpy(a.sa_nodenum, address.node, 6);
    put_socket_number(a.sa_socket);
    return a;
}

int hex_digit(char c)
{
    static const char digits[] = "0123456789ABCDEF";
    // The zero check is needed because strchr also finds the terminating zero of digits, which
    // would make '\0' read as digit 16.
    const char* at = c ? std::strchr(digits, std::toupper(static_cast<unsigned char>(c))) : nullptr;
    return at ? static_cast<int>(at - digits) : -1;
}

// count bytes as 2 * count hexadecimal digits, or a lone "*" for all FF.
int parse_hex_field(const char* begin, const char* end, unsigned char* bytes, int count)
{
    if (end - begin == 1 && *begin == '*') {
        std::memset(bytes, 0xff, static_cast<size_t>(count));
        return 0;
    }
    // Exactly two digits per byte: a 4-byte network needs 8 characters, so a 7-character field is
    // rejected.
    if (end - begin != 2 * count)
        return -1;
    for (int i = 0; i < count; i++) {
        int byte = hex_byte_parse(begin + 2 * i);
        if (byte < 0)
            return -1;
        bytes[i] = static_cast<unsigned char>(byte);
    }
    return 0;
}

int ipx_parse_network(const char* begin, const char* end, unsigned char network[4])
{
    return parse_hex_field(begin, end, network, 4);
}

int ipx_parse_node(const char* begin, const char* end, unsigned char node[6])
{
    return parse_hex_field(begin, end, node, 6);
}

// The decimal number at text (0 when it starts with no digit); -1 past INT_MAX.
int parse_port(const char* text, int* port)
{
    // Accumulates in long long so the INT_MAX test fires before an int could overflow;
    // "2147483648" goes over on its last digit and answers -1 without writing port.
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > INT_MAX)
            return -1;
    }
    *port = static_cast<int>(value);
    return 0;
}

bool from_target(const IPX_CHANNEL* channel, const SOCKADDR_IPX& from, int source_port)
{
    // The target's port sits in the channel's first four header bytes (set by
    // ipx_channel_retarget), so network, node and source port must all match it.
    return std::memcmp(from.sa_netnum, channel->dest.sa_netnum, 4) == 0 &&
           std::memcmp(from.sa_nodenum, channel->dest.sa_nodenum, 6) == 0 &&
           source_port == get_port(channel->header);
}

void store_packet(const SOCKADDR_IPX& from, int size)
{
    // The destination port is the first header field. Datagrams are dropped when no mailbox has
    // that port, when the mailbox is full, or when a keeper exists and the sender is not its
    // target.
    IPX_MAILBOX* box = ipx_find_port(get_port(ipx_buffer));
    if (!box || box->count == IPX_MAILBOX_SLOTS ||
        (box->keeper && !from_target(box->keeper, from, get_port(ipx_buffer + 4))))
        return;
    // Ring buffer: the free slot lies count places after the oldest, modulo 16, so with first 14
    // and count 3 it is slot 1.
    IPX_PACKET& packet = box->slots[(box->first + box->count) % IPX_MAILBOX_SLOTS];
    // The caller passes only sizes of 8 and up, and recvfrom never exceeds the buffer, so the
    // length stays between 0 and IPX_DATA_MAX.
    packet.length = size - IPX_HEADER_SIZE;
    std::memcpy(packet.node, from.sa_nodenum, 6);
    std::memcpy(packet.network, from.sa_netnum, 4);
    packet.source_port = get_port(ipx_buffer + 4);
    std::memcpy(packet.data, ipx_buffer + IPX_HEADER_SIZE, static_cast<size_t>(packet.length));
    box->count++;
}

// Closes the socket if one was made and balances the earlier WSAStartup with one WSACleanup,
// leaving Winsock started as often as before.
int fail_start(SOCKET s, int code)
{
    if (s != INVALID_SOCKET)
        closesocket(s);
    WSACleanup();
    return code;
}

int ipx_detect()
{
    // Starts and stops Winsock on its own just to probe for an IPX socket; it answers 2 when one
    // can be made and 0 when disabled or not.
    if (ipx_disabled || WSAStartup(WINSOCK_1_1) != 0)
        return 0;
    SOCKET probe = sockets::socket(WS_AF_IPX, WS_SOCK_DGRAM, WS_NSPROTO_IPX);
    if (probe != INVALID_SOCKET)
        closesocket(probe);
    WSACleanup();
    return probe != INVALID_SOCKET ? 2 : 0;
}

int ipx_start()
{
    if (WSAStartup(WINSOCK_1_1) != 0)
        return 1;
    SOCKET s = sockets::socket(WS_AF_IPX, WS_SOCK_DGRAM, WS_NSPROTO_IPX);
    if (s == INVALID_SOCKET)
        return fail_start(s, 1);
    unsigned long nonblocking = 1;
    // Nonblocking, so that the pump's recvfrom reports would-block instead of waiting when nothing
    // is queued.
    if (ioctlsocket(s, WS_FIONBIO, &nonblocking) != 0)
        return fail_start(s, 2);
    SOCKADDR_IPX address = socket_address(ipx_local_address);
    if (bind(s, as_sockaddr(&address), sizeof address) != 0)
        return fail_start(s, 3);
    int length = sizeof address;
    // getsockname replaces the configured address with the one actually bound, which channels then
    // format as their local address.
    if (getsockname(s, as_sockaddr(&address), &length) == 0) {
        std::memcpy(ipx_local_address.network, address.sa_netnum, 4);
        std::memcpy(ipx_local_address.node, address.sa_nodenum, 6);
    }
    ipx_driver_socket = s;
    return 0;
}

int ipx_stop()
{
    // Cleans up only when started, matching the single WSAStartup that a successful ipx_start
    // keeps.
    if (ipx_driver_socket != INVALID_SOCKET) {
        closesocket(ipx_driver_socket);
        WSACleanup();
    }
    ipx_driver_socket = INVALID_SOCKET;
    return 0;
}

// Refused (3) while the driver is not started: its channels share the
// driver's socket, and a host there would listen where nobody can reach it.
int ipx_channel_create(DATAGRAM_CHANNEL* channel, const char* local)
{
    if (ipx_driver_socket == INVALID_SOCKET)
        return 3;
    // sharing starts from forceport; a leading '+' or '-' on the local text overrides it, and '+'
    // allows a shared port.
    int port, sharing = ipx_forceport;
    if (!local) {
        // No local text gives a port chosen by ipx_next_free_port, which never picks ipx_port or a
        // port in use.
        port = ipx_next_free_port();
    } else {
        port = ipx_port;
        if (*local == '+' || *local == '-')
            sharing = *local++ == '+';
        // Of a local address only its port counts.
        const char* colon = std::strchr(local, ':');
        int given = 0;
        // "+:300" asks for port 300, shared; ":0", a missing colon or an unparsable port gives
        // ipx_port.
        if (colon && parse_port(colon + 1, &given) == 0 && given > 0)
            port = given;
    }
    auto* state = new (std::nothrow) IPX_CHANNEL{};
    if (!state)
        return 1;
    // Acquired after the allocation, so a failed new never leaves a mailbox reference behind; a
    // refusal frees the state and passes 1 or 2 on.
    if (int refused = ipx_port_acquire(port, sharing)) {
        delete state;
        return refused;
    }
    state->port = port;
    // The own port fills header bytes 4 to 7; bytes 0 to 3, the destination, stay 0 until
    // retarget.
    put_port(state->header + 4, port);
    state->dest.sa_family = WS_AF_IPX;
    put_socket_number(state->dest.sa_socket);
    state->dest_len = sizeof state->dest;
    ipx_format_address(channel->local, ipx_local_address.network, ipx_local_address.node, port);
    channel->state = state;
    return 0;
}

int ipx_channel_destroy(DATAGRAM_CHANNEL* channel)
{
    IPX_MAILBOX* box = ipx_find_port(state_of(channel)->port);
    // Only the keeper lifts the restriction; if another sharer is destroyed, the restriction
    // stays.
    if (box && box->keeper == state_of(channel))
        box->keeper = nullptr;
    // The last reference removes the mailbox along with any packets still queued in it.
    ipx_port_release(state_of(channel)->port);
    delete state_of(channel);
    channel->state = nullptr;
    return 0;
}

int ipx_channel_retarget(DATAGRAM_CHANNEL* channel)
{
    IPX_ADDRESS target;
    int port = 0;
    if (ipx_parse_address(channel->target, &target, &port) != 0)
        return 1;
    IPX_CHANNEL* state = state_of(channel);
    std::memcpy(state->dest.sa_netnum, target.network, 4);
    std::memcpy(state->dest.sa_nodenum, target.node, 6);
    // A target with no port, or port 0, is sent to the configured default virtual port.
    put_port(state->header, port ? port : ipx_port);
    return 0;
}

// Every channel on the port takes the target's datagrams alone.
void ipx_channel_restrict(DATAGRAM_CHANNEL* channel)
{
    if (IPX_MAILBOX* box = ipx_find_port(state_of(channel)->port))
        box->keeper = state_of(channel);
}

int ipx_channel_send(DATAGRAM_CHANNEL* channel, const void* data, int length)
{
    // Anything over 512 bytes would overrun the shared buffer, so it answers 1 without sending.
    if (length < 0 || length > IPX_DATA_MAX)
        return 1;
    IPX_CHANNEL* state = state_of(channel);
    std::memcpy(ipx_buffer, state->header, IPX_HEADER_SIZE);
    std::memcpy(ipx_buffer + IPX_HEADER_SIZE, data, static_cast<size_t>(length));
    int sent = sendto(ipx_driver_socket, ipx_buffer, length + IPX_HEADER_SIZE,
                      as_sockaddr(&state->dest), state->dest_len);
    return sent == SOCKET_ERROR ? 1 : 0;
}

int ipx_channel_recv(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender)
{
    ipx_pump();
    IPX_MAILBOX* box = ipx_find_port(state_of(channel)->port);
    if (!box || box->count == 0)
        return -1;
    IPX_PACKET& packet = box->slots[box->first];
    // Copies at most capacity bytes, and the rest of a longer packet is discarded with it: a
    // 300-byte packet read with capacity 100 returns 100, and the packet is gone.
    int copied = std::max(0, std::min(packet.length, capacity));
    std::memcpy(buffer, packet.data, static_cast<size_t>(copied));
    if (sender)
        ipx_format_address(sender, packet.network, packet.node, packet.source_port);
    box->first = (box->first + 1) % IPX_MAILBOX_SLOTS;
    box->count--;
    return copied;
}

int ipx_channel_pending(DATAGRAM_CHANNEL* channel)
{
    ipx_pump();
    IPX_MAILBOX* box = ipx_find_port(state_of(channel)->port);
    return box && box->count > 0;
}

}  // namespace

int hex_byte_parse(const char* two_digits)
{
    int high = hex_digit(two_digits[0]);
    // The second character is read only when the first is a digit, so a text ending after one
    // character is not read past its terminator.
    int low = high < 0 ? -1 : hex_digit(two_digits[1]);
    return low < 0 ? -1 : high * 16 + low;
}

int ipx_parse_address(const char* text, IPX_ADDRESS* address, int* port)
{
    const char* colon = std::strchr(text, ':');
    const char* end = colon ? colon : text + std::strlen(text);
    IPX_ADDRESS parsed{};
    int parsed_port = 0;
    // Any port from 0 to INT_MAX is accepted, including an empty port text, which reads 0.
    if (colon && parse_port(colon + 1, &parsed_port) != 0)
        return -1;
    const char* node = text;
    if (const void* slash = std::memchr(text, '/', static_cast<size_t>(end - text))) {
        node = static_cast<const char*>(slash);
        if (ipx_parse_network(text, node++, parsed.network) != 0)
            return -1;
    }
    if (ipx_parse_node(node, end, parsed.node) != 0)
        return -1;
    *address = parsed;
    if (port && colon)
        *port = parsed_port;
    return 0;
}

void ipx_format_address(char* text, const unsigned char network[4], const unsigned char node[6],
                        int port)
{
    const unsigned char* n = network;
    const unsigned char* d = node;
    std::snprintf(text, NETLIB_TEXT_SIZE, "%02X%02X%02X%02X/%02X%02X%02X%02X%02X%02X:%d", n[0],
                  n[1], n[2], n[3], d[0], d[1], d[2], d[3], d[4], d[5], port);
}

IPX_MAILBOX* ipx_find_port(int port)
{
    for (IPX_MAILBOX& box : ipx_mailboxes)
        if (box.port == port)
            return &box;
    return nullptr;
}

int ipx_next_free_port()
{
    // Skips 0, negative values, ipx_port and any port with a mailbox, wrapping from INT_MAX to 1.
    // With default port 1 and port 2 in use, the first call gives 3. The port only moves on once
    // it is taken, so two calls without an acquire between them give the same port.
    while (ipx_next_port <= 0 || ipx_next_port == ipx_port || ipx_find_port(ipx_next_port))
        ipx_next_port = ipx_next_port == INT_MAX ? 1 : ipx_next_port + 1;
    return ipx_next_port;
}

int ipx_port_acquire(int port, int sharing)
{
    // Whether an existing port may be joined depends only on the joiner's sharing flag.
    if (IPX_MAILBOX* box = ipx_find_port(port)) {
        if (!sharing)
            return 2;
        box->refs++;
        return 0;
    }
    try {
        // emplace_front value-initializes the mailbox, so first and count start at 0 and keeper
        // starts null.
        ipx_mailboxes.emplace_front();
    } catch (const std::bad_alloc&) {
        return 1;
    }
    ipx_mailboxes.front().port = port;
    ipx_mailboxes.front().refs = 1;
    return 0;
}

void ipx_port_release(int port)
{
    IPX_MAILBOX* box = ipx_find_port(port);
    if (box && --box->refs == 0)
        ipx_mailboxes.remove_if([port](const IPX_MAILBOX& b) { return b.port == port; });
}

// The would-block answer is the empty test; a failed receive other than
// one too long for the buffer (which is lost) ends the pump as well.
void ipx_pump()
{
    for (RECEIVE_STEP step = step_begin(); step_goes_on(&step);) {
        SOCKADDR_IPX from{};
        int from_length = sizeof from;
        int got = recvfrom(ipx_driver_socket, ipx_buffer, sizeof ipx_buffer, as_sockaddr(&from),
                           &from_length);
        // A datagram too long for the buffer still counts as a step but is lost, since got is then
        // SOCKET_ERROR, below the header size.
        if (got == SOCKET_ERROR && WSAGetLastError() != WSAEMSGSIZE)
            return;
        step_count(&step);
        if (got >= IPX_HEADER_SIZE)   // a shorter one names no ports
            store_packet(from, got);
    }
}

void ipx_read_config(TRANSPORT_DRIVER* driver, std::FILE* file)
{
    const char *key, *value;
    if (config_find_section(file, "ipx") == 0) {
        while (config_next_pair(file, &key, &value) == 0) {
            int number = config_number(value);
            // port takes only positive values and socket only nonzero ones; forceport and disable
            // take any value.
            if (std::strcmp(key, "port") == 0 && number > 0)
                ipx_port = number;
            else if (std::strcmp(key, "socket") == 0 && number != 0)
                ipx_socket = number;
            else if (std::strcmp(key, "forceport") == 0)
                ipx_forceport = number;
            else if (std::strcmp(key, "address") == 0)
                ipx_parse_address(value, &ipx_local_address, nullptr);
            else if (std::strcmp(key, "disable") == 0)
                ipx_disabled = config_disable_value(value);
        }
    }
    // The disable flag is also read from the "ipx_win" section, after the "ipx" section.
    config_read_disable(file, "ipx_win", &ipx_disabled);
    if (driver->read_conn_config)
        driver->read_conn_config(driver, file, "ipx");
}

TRANSPORT_DRIVER ipx_driver = {
    "IPX in Windows", "IPX driver", DRIVER_CLASS_IPX,
    ipx_detect, ipx_start, ipx_stop, nullptr, nullptr,
    ipx_channel_create, ipx_channel_destroy, ipx_channel_retarget,
    ipx_channel_send, ipx_channel_recv, ipx_channel_pending,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    ipx_read_config, nullptr, nullptr, IPX_DATA_MAX, ipx_channel_restrict,
    ipx_channel_recv,   // -1 alone for an empty mailbox
};
