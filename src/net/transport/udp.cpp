/*
 * Carries datagram channels over IPv4 UDP through the sockets layer, one non-blocking bound socket
 * per channel, and turns address texts to and from the host bytes and port those sockets use.
 * Start and stop pair a counted WSAStartup with its cleanup, and channels can only be made between
 * them. A channel's target is set by retarget, and restrict connects the socket to that target,
 * either at once or as soon as one is set. Send and receive pass single datagrams and retry once
 * when a closed peer port is reported. Name lookups run on a thread that is begun once and then
 * polled until it answers.
 */
#include "net/transport/udp.h"

#include <atomic>
#include <cstring>
#include <new>

#include "net/transport/builtin.h"
#include "net/transport/config.h"

using namespace sockets;

// Defaults that inet_read_config may overwrite. Channel creation reads inet_port and
// inet_forceport each time it runs, and retargeting reads inet_port, so a change reaches only
// channels made or retargeted afterwards.
int inet_port = INET_DEFAULT_PORT;
int inet_forceport = 0;
int inet_disabled = 0;

struct RESOLVE_STATUS {
    THREAD* thread;
    std::atomic<int> result;   // 0 running, 1 done, -1 failed
};

namespace {

const unsigned short WINSOCK_1_1 = MAKEWORD(1, 1);

// Lets inet_stop call WSACleanup only after a start that succeeded, which keeps the layer's start
// count balanced.
bool inet_running;   // between a successful start and the stop

INET_CHANNEL* state_of(DATAGRAM_CHANNEL* channel)
{
    return static_cast<INET_CHANNEL*>(channel->state);
}

template <typename ADDRESS>
SOCKADDR* as_sockaddr(ADDRESS* address)
{
    return reinterpret_cast<SOCKADDR*>(address);
}

// The port goes high byte first: 24785 (0x60D1) gives sin_port {0x60, 0xD1}.
SOCKADDR_IN make_address(const unsigned char host[4], int port)
{
    SOCKADDR_IN address{};
    address.sin_family = WS_AF_INET;
    address.sin_port[0] = static_cast<unsigned char>(port >> 8);
    address.sin_port[1] = static_cast<unsigned char>(port);
    std::memcpy(address.sin_addr, host, 4);
    return address;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Four decimal numbers of at most 255 joined by dots.
int parse_dotted_quad(const char* text, unsigned char host[4])
{
    for (int i = 0; i < 4; i++) {
        if (!is_digit(*text))
            return -1;
        int value = 0;
        while (is_digit(*text)) {
            value = value * 10 + (*text++ - '0');
            // This is checked after each digit, so a long run of digits fails at once instead of
            // overflowing value: "256" reaches 256 at its third digit and answers -1.
            if (value > 255)
                return -1;
        }
        host[i] = static_cast<unsigned char>(value);
        if (i < 3 && *text++ != '.')
            return -1;
    }
    return 0;
}

int count_dots(const char* text)
{
    int dots = 0;
    for (; *text; text++)
        dots += *text == '.';
    return dots;
}

int look_up_name(const char* name, unsigned char host[4])
{
    // Only the first address of the answer is taken. The answer lives only until the thread's next
    // query, so its bytes are copied at once.
    const HOSTENT* found = gethostbyname(name);
    if (!found || !found->h_addr_list[0])
        return -1;
    std::memcpy(host, found->h_addr_list[0], 4);
    return 0;
}

int inet_open_socket(DATAGRAM_CHANNEL* channel, const unsigned char host[4], int port, int reuse)
{
    SOCKET s = sockets::socket(WS_AF_INET, WS_SOCK_DGRAM, WS_IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        return 2;
    unsigned long nonblocking = 1;
    if (ioctlsocket(s, WS_FIONBIO, &nonblocking) != 0) {
        closesocket(s);
        return 3;
    }
    int on = reuse != 0;
    sockets::setsockopt(s, WS_SOL_SOCKET, WS_SO_REUSEADDR, &on, sizeof on);
    SOCKADDR_IN address = make_address(host, port);
    if (bind(s, as_sockaddr(&address), sizeof address) != 0) {
        closesocket(s);
        return 4;
    }
    SOCKADDR_IN bound{};
    int length = sizeof bound;
    // This reads back what bind chose, so with port 0 channel->local holds the port the system
    // picked, written as ":port" when bound to the any-address.
    getsockname(s, as_sockaddr(&bound), &length);
    inet_format_address(channel->local, bound);
    state_of(channel)->udp_socket = s;
    return 0;
}

int inet_detect()
{
    // A start followed at once by a cleanup only probes the layer: 2 means available, 0 means
    // disabled or unavailable.
    if (inet_disabled || WSAStartup(WINSOCK_1_1) != 0)
        return 0;
    WSACleanup();
    return 2;
}

int inet_start()
{
    inet_running = WSAStartup(WINSOCK_1_1) == 0;
    return inet_running ? 0 : 1;
}

int inet_stop()
{
    if (inet_running)
        WSACleanup();
    inet_running = false;
    return 0;
}

// Refused (5) while the driver is not started, so that a host on a driver
// that failed to start fails instead of listening where nobody can reach it.
int inet_channel_create(DATAGRAM_CHANNEL* channel, const char* local)
{
    if (!inet_running)
        return 5;
    auto* state = new (std::nothrow) INET_CHANNEL{INVALID_SOCKET, {}, 0, 0};
    if (!state)
        return 1;
    channel->state = state;
    unsigned char host[4] = {0, 0, 0, 0};
    int port = 0, reuse = 0;
    // A leading '+' or '-' overrides inet_forceport, turning address reuse on or off. "+:5000"
    // binds the any-address on port 5000 with reuse, and "-" binds it on inet_port without reuse.
    // With no local text the socket binds the any-address on port 0, so the system assigns the
    // port.
    if (local) {
        reuse = inet_forceport;
        if (*local == '+' || *local == '-')
            reuse = *local++ == '+';
        if (*local)
            inet_parse_address(local, host, &port);   // a failure binds what was read
        if (port == 0)
            port = inet_port;
    }
    int result = inet_open_socket(channel, host, port, reuse);
    // On failure the state is freed and the pointer cleared. inet_open_socket has already closed
    // any socket it made.
    if (result != 0) {
        delete state;
        channel->state = nullptr;
    }
    return result;
}

int inet_channel_destroy(DATAGRAM_CHANNEL* channel)
{
    closesocket(state_of(channel)->udp_socket);
    delete state_of(channel);
    channel->state = nullptr;
    return 0;
}

// A failed connect leaves the socket taking anyone's datagrams, which the
// reliable layer's sender check still sorts out.
void connect_to_target(INET_CHANNEL* state)
{
    sockets::connect(state->udp_socket, as_sockaddr(&state->target_addr), state->target_len);
}

int inet_channel_retarget(DATAGRAM_CHANNEL* channel)
{
    unsigned char host[4];
    int port;
    if (inet_parse_address(channel->target, host, &port) != 0)
        return 1;
    INET_CHANNEL* state = state_of(channel);
    static const unsigned char broadcast[4] = {255, 255, 255, 255};
    int on = 1;
    // A broadcast target needs SO_BROADCAST on the socket; if that cannot be set, the previous
    // target stays in force.
    if (std::memcmp(host, broadcast, 4) == 0 &&
        sockets::setsockopt(state->udp_socket, WS_SOL_SOCKET, WS_SO_BROADCAST, &on, sizeof on) != 0)
        return 1;
    // A target text with no port, or with port 0, sends to inet_port.
    state->target_addr = make_address(host, port ? port : inet_port);
    state->target_len = sizeof state->target_addr;
    // A restricted channel is connected again to follow its new target, so datagrams from the old
    // target stop being taken.
    if (state->restricted)
        connect_to_target(state);
    return 0;
}

void inet_channel_restrict(DATAGRAM_CHANNEL* channel)
{
    INET_CHANNEL* state = state_of(channel);
    state->restricted = 1;
    // With no target yet, the connect waits for retarget, which makes it once a target is set.
    if (state->target_len)
        connect_to_target(state);
}

// The one call that reports a closed port of a connected socket's peer is
// made again, so that no datagram is lost to the report.
bool peer_port_was_closed(int result)
{
    return result == SOCKET_ERROR && WSAGetLastError() == WSAECONNRESET;
}

int inet_channel_send(DATAGRAM_CHANNEL* channel, const void* data, int length)
{
    INET_CHANNEL* state = state_of(channel);
    if (!state->target_len)
        return 1;   // never targeted: nowhere to send
    auto send = [&] {
        return sendto(state->udp_socket, data, length, as_sockaddr(&state->target_addr),
                      state->target_len);
    };
    int sent = send();
    if (peer_port_was_closed(sent))
        sent = send();
    return sent == SOCKET_ERROR ? 1 : 0;
}

// One datagram: its length, or SOCKET_ERROR with the error kept.
int take_datagram(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender, int* error)
{
    SOCKADDR_IN from{};
    int from_length = sizeof from;
    auto take = [&] {
        return recvfrom(state_of(channel)->udp_socket, buffer, capacity, as_sockaddr(&from),
                        &from_length);
    };
    int got = take();
    if (peer_port_was_closed(got))
        got = take();
    if (got == SOCKET_ERROR) {
        *error = WSAGetLastError();
        return SOCKET_ERROR;
    }
    if (sender)
        inet_format_address(sender, from);
    return got;
}

int inet_channel_recv(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender)
{
    int error;
    int got = take_datagram(channel, buffer, capacity, sender, &error);
    // Would-block means no datagram is waiting and answers 0. Any other failure, a datagram too
    // long included, answers -1.
    if (got == SOCKET_ERROR)
        return error == WSAEWOULDBLOCK ? 0 : -1;
    return got;
}

// The would-block answer is the empty test. A failed receive other than a
// datagram too long for the buffer ends the step as well: nothing can be
// taken from that socket now.
int inet_channel_take(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender)
{
    int error;
    int got = take_datagram(channel, buffer, capacity, sender, &error);
    if (got == SOCKET_ERROR)
        return error == WSAEMSGSIZE ? CHANNEL_LOST : CHANNEL_NOTHING;
    return got;
}

int inet_channel_pending(DATAGRAM_CHANNEL* channel)
{
    // readable answers SOCKET_ERROR (-1) on failure, which is nonzero, so a failed test also
    // reports a datagram as pending.
    return readable(state_of(channel)->udp_socket) != 0;
}

// The text with its name (from the first letter to the colon) replaced by
// the address found; a text that starts with a digit is kept as it is.
int resolve_text(const char* address, char result[NETLIB_TEXT_SIZE])
{
    char text[NETLIB_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", address);
    std::snprintf(result, NETLIB_TEXT_SIZE, "%s", text);
    size_t lead = 0;
    while (text[lead] && !is_digit(text[lead]) && !is_letter(text[lead]))
        lead++;
    if (!text[lead])
        return -1;
    if (is_digit(text[lead]))
        return 1;
    char* name = text + lead;
    char rest[NETLIB_TEXT_SIZE] = "";
    if (char* colon = std::strchr(name, ':')) {
        std::snprintf(rest, sizeof rest, "%s", colon);
        *colon = '\0';
    }
    unsigned char host[4];
    if (look_up_name(name, host) != 0)
        return -1;
    std::snprintf(result + lead, NETLIB_TEXT_SIZE - lead, "%d.%d.%d.%d%s", host[0], host[1],
                  host[2], host[3], rest);
    return 1;
}

void resolve_thread(void* argument)
{
    auto* request = static_cast<RESOLVE_REQUEST*>(argument);
    // resolve_text answers 1 or -1, never 0, so the stored value marks the lookup finished. The
    // release store makes request->result visible before the value, to match the acquire load in
    // the poll.
    int result = resolve_text(request->address, request->result);
    request->status->result.store(result, std::memory_order_release);
}

int inet_resolve_begin(RESOLVE_REQUEST* request)
{
    // The request itself is handed to the thread, so it must stay in place until a poll answers
    // nonzero and joins that thread.
    request->status = new (std::nothrow) RESOLVE_STATUS{nullptr, {0}};
    if (!request->status)
        return -1;
    request->status->thread = begin_thread(resolve_thread, request);
    if (!request->status->thread) {
        delete request->status;
        request->status = nullptr;
        return -1;
    }
    return 0;
}

// After a nonzero answer the status is gone; a further poll answers -1.
int inet_resolve_poll(RESOLVE_REQUEST* request)
{
    RESOLVE_STATUS* status = request->status;
    if (!status)
        return -1;
    // The value stays 0 while the thread runs. The nonzero answer is the thread's last store, so
    // the join waits only for the thread to return before the status is freed.
    int result = status->result.load(std::memory_order_acquire);
    if (result != 0) {
        join_thread(status->thread);
        delete status;
        request->status = nullptr;
    }
    return result;
}

}  // namespace

int inet_parse_address(const char* text, unsigned char host[4], int* port)
{
    char copy[NETLIB_TEXT_SIZE];
    std::snprintf(copy, sizeof copy, "%s", text);
    int number = 0;
    bool port_ok = true;
    if (char* colon = std::strchr(copy, ':')) {
        *colon = '\0';
        for (const char* digit = colon + 1; port_ok && is_digit(*digit); digit++) {
            number = number * 10 + (*digit - '0');
            port_ok = number <= 65535;
        }
    }
    *port = port_ok ? number : 0;
    int host_result = inet_parse_host(copy, host);
    return port_ok ? host_result : -1;
}

int inet_parse_host(const char* text, unsigned char host[4])
{
    std::memset(host, 0, 4);
    if (!*text)
        return 0;
    if (std::strcmp(text, "*") == 0) {
        std::memset(host, 255, 4);
        return 0;
    }
    // A text of only digits and dots, with at most three dots, is read as a dotted quad. "1.2.3"
    // fails there for want of a fourth number, while "1.2.3.4.5" has four dots and goes to the
    // name lookup.
    if (text[std::strspn(text, "0123456789.")] == '\0' && count_dots(text) <= 3)
        return parse_dotted_quad(text, host);
    return look_up_name(text, host);
}

void inet_format_address(char* text, const SOCKADDR_IN& address)
{
    const unsigned char* a = address.sin_addr;
    int port = address.sin_port[0] << 8 | address.sin_port[1];
    if (a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0)
        std::snprintf(text, NETLIB_TEXT_SIZE, ":%d", port);
    else
        std::snprintf(text, NETLIB_TEXT_SIZE, "%d.%d.%d.%d:%d", a[0], a[1], a[2], a[3], port);
}

void inet_read_config(TRANSPORT_DRIVER* driver, std::FILE* file)
{
    const char *key, *value;
    if (config_find_section(file, "internet") == 0) {
        while (config_next_pair(file, &key, &value) == 0) {
            int number = config_number(value);
            // A port outside 1 to 65535 leaves inet_port as it was. A later pair with the same key
            // overrides an earlier one.
            if (std::strcmp(key, "port") == 0 && number > 0 && number <= 65535)
                inet_port = number;
            else if (std::strcmp(key, "forceport") == 0)
                inet_forceport = number;
            else if (std::strcmp(key, "disable") == 0)
                inet_disabled = config_disable_value(value);
            // "ip" is accepted and changes nothing.
        }
    }
    // This is read whether or not the "internet" section was found. The connection settings are
    // read through the driver's own hook, when one is set.
    config_read_disable(file, "winsock_win", &inet_disabled);
    if (driver->read_conn_config)
        driver->read_conn_config(driver, file, "internet");
}

// The slots are positional. The null entries after inet_channel_pending line up with the
// connection operations that wrapper_driver fills, and are left for the reliable layer.
TRANSPORT_DRIVER inet_driver = {
    "TCP/IP (Winsock)", "Internet driver", DRIVER_CLASS_INTERNET,
    inet_detect, inet_start, inet_stop, inet_resolve_begin, inet_resolve_poll,
    inet_channel_create, inet_channel_destroy, inet_channel_retarget,
    inet_channel_send, inet_channel_recv, inet_channel_pending,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    inet_read_config, nullptr, nullptr, INET_DATAGRAM_MAX, inet_channel_restrict,
    inet_channel_take,
};
