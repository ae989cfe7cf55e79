// Sockets layer over POSIX. Every socket it hands out is in its table, so a
// stray number never reaches a descriptor it did not make.
#include "net/transport/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace sockets {

// Wraps std::thread so that callers hold only a pointer. begin_thread allocates one, and
// join_thread joins and deletes it.
struct THREAD {
    std::thread thread;
};

namespace {

// One entry per descriptor handed out by socket(). Every descriptor is an AF_INET UDP socket;
// family records the Winsock family the caller asked for, and it decides how addresses are
// translated.
struct SOCKET_INFO {
    int family;
    unsigned char netnum[4];         // IPX: the network given at bind
    unsigned char socket_number[2];  // IPX: the socket number given at bind
    // True only after connect succeeded. peer is stored even on failure, but send_datagram looks
    // at it only while connected is true.
    bool connected;                  // to `peer`
    sockaddr_in peer;
};

// A datagram delayed by impaired_send. due is in now_ms milliseconds, and the bytes are copied, so
// the caller's buffer may be reused at once.
struct HELD_DATAGRAM {
    long long due;
    int fd;
    sockaddr_in to;
    std::vector<unsigned char> bytes;
};

// Storage behind gethostbyname's result. It is thread_local, so each thread's answer lasts until
// that thread calls again. list holds one address followed by a null.
struct HOST_ANSWER {
    HOSTENT entry;
    char name[256];
    unsigned char address[4];
    char* list[2];
};

// WSAStartup calls minus WSACleanup calls. Every socket call through find_socket fails while it is
// 0.
int starts;
std::map<SOCKET, SOCKET_INFO> open_sockets;
bool impaired;
IMPAIRMENT impairment;
std::mt19937 impair_random;
std::vector<HELD_DATAGRAM> held;  // ordered by due time
// Atomic, so the hook may be set from one thread while another resolves.
std::atomic<RESOLVER> resolver_hook{nullptr};
// Per thread, so one thread's failure never overwrites the code another is about to read.
thread_local int last_error;
thread_local HOST_ANSWER host_answer;

int fail(int code)
{
    last_error = code;
    return SOCKET_ERROR;
}

// Linear search of a small fixed table, first match wins. An errno not in the table is reported as
// WSAEINVAL, and a refused connection is reported as a reset.
int error_from_errno(int e)
{
    static const struct { int posix, wsa; } table[] = {
        {EINTR, WSAEINTR}, {EACCES, WSAEACCES}, {EPERM, WSAEACCES},
        {EFAULT, WSAEFAULT}, {EINVAL, WSAEINVAL}, {EMFILE, WSAEMFILE},
        {ENFILE, WSAEMFILE}, {EAGAIN, WSAEWOULDBLOCK}, {EWOULDBLOCK, WSAEWOULDBLOCK},
        {EBADF, WSAENOTSOCK}, {ENOTSOCK, WSAENOTSOCK}, {EMSGSIZE, WSAEMSGSIZE},
        {EAFNOSUPPORT, WSAEAFNOSUPPORT}, {EADDRINUSE, WSAEADDRINUSE},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL}, {ENETUNREACH, WSAENETUNREACH},
        {EHOSTUNREACH, WSAEHOSTUNREACH}, {ENOBUFS, WSAENOBUFS}, {ENOMEM, WSAENOBUFS},
        {ECONNREFUSED, WSAECONNRESET},
    };
    for (const auto& entry : table)
        if (entry.posix == e)
            return entry.wsa;
    return WSAEINVAL;
}

int fail_errno()
{
    return fail(error_from_errno(errno));
}

// Steady clock, so changes to the wall clock never move a held datagram's due time.
long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The socket's entry, or none with the error set.
SOCKET_INFO* find_socket(SOCKET s)
{
    // Checked before the table, so after the last cleanup even a formerly valid number reports
    // WSANOTINITIALISED.
    if (!starts) {
        fail(WSANOTINITIALISED);
        return nullptr;
    }
    auto it = open_sockets.find(s);
    if (it == open_sockets.end()) {
        fail(WSAENOTSOCK);
        return nullptr;
    }
    return &it->second;
}

bool ipx_available()
{
    // IPX is available unless the variable is set to exactly "off"; an unset variable or any other
    // value leaves it on.
    const char* setting = std::getenv("TESSERA_IPX");
    return !setting || std::strcmp(setting, "off") != 0;
}

sockaddr_in posix_address(const unsigned char address[4], unsigned port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // port arrives in host order and is converted here; the address bytes are copied as they are,
    // already in network order.
    a.sin_port = htons(static_cast<uint16_t>(port));
    std::memcpy(&a.sin_addr, address, 4);
    return a;
}

// Winsock address to POSIX: 0, or the error code.
int inet_to_posix(const SOCKADDR* address, int length, sockaddr_in* out)
{
    SOCKADDR_IN in;
    if (!address || length < static_cast<int>(sizeof in))
        return WSAEFAULT;
    std::memcpy(&in, address, sizeof in);
    if (in.sin_family != WS_AF_INET)
        return WSAEAFNOSUPPORT;
    *out = posix_address(in.sin_addr, in.sin_port[0] << 8 | in.sin_port[1]);
    return 0;
}

bool is_loopback(const unsigned char address[4])
{
    // The whole 127.x.x.x range counts as loopback.
    return address[0] == 127;
}

// The stand-in's node to a loopback UDP address; a zero node port means the
// socket number as it reads on the wire. When binding, the zero address
// stands for the usual loopback address.
int ipx_to_posix(const SOCKADDR* address, int length, bool binding, sockaddr_in* out)
{
    SOCKADDR_IPX ipx;
    if (!address || length < static_cast<int>(sizeof ipx))
        return WSAEFAULT;
    std::memcpy(&ipx, address, sizeof ipx);
    if (ipx.sa_family != WS_AF_IPX)
        return WSAEAFNOSUPPORT;
    static const unsigned char broadcast[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    static const unsigned char standard_loopback[4] = {127, 0, 0, 1};
    const unsigned char* node = ipx.sa_nodenum;
    // Broadcast is refused only when sending or connecting; a bind may name it.
    if (!binding && std::memcmp(node, broadcast, 6) == 0)
        return WSAEACCES;
    const unsigned char* host = node;
    if (binding && node[0] == 0 && node[1] == 0 && node[2] == 0 && node[3] == 0)
        host = standard_loopback;
    // Only loopback hosts can be reached, so a real network node fails here, with an error that
    // depends on whether the call binds or sends.
    if (!is_loopback(host))
        return binding ? WSAEADDRNOTAVAIL : WSAENETUNREACH;
    unsigned port = node[4] << 8 | node[5];
    if (port == 0)
        port = ipx.sa_socket[0] << 8 | ipx.sa_socket[1];
    *out = posix_address(host, port);
    return 0;
}

int to_posix(const SOCKET_INFO& info, const SOCKADDR* address, int length, bool binding,
             sockaddr_in* out)
{
    if (info.family == WS_AF_IPX)
        return ipx_to_posix(address, length, binding, out);
    return inet_to_posix(address, length, out);
}

// Writes a POSIX address back in the socket's own family.
int from_posix(const SOCKET_INFO& info, const sockaddr_in& a, SOCKADDR* address, int* length)
{
    unsigned char host[4];
    std::memcpy(host, &a.sin_addr, 4);
    unsigned port = ntohs(a.sin_port);
    if (info.family == WS_AF_IPX) {
        SOCKADDR_IPX ipx{};
        ipx.sa_family = WS_AF_IPX;
        std::memcpy(ipx.sa_netnum, info.netnum, 4);
        std::memcpy(ipx.sa_nodenum, host, 4);
        ipx.sa_nodenum[4] = static_cast<unsigned char>(port >> 8);
        ipx.sa_nodenum[5] = static_cast<unsigned char>(port);
        std::memcpy(ipx.sa_socket, info.socket_number, 2);
        if (*length < static_cast<int>(sizeof ipx))
            return WSAEFAULT;
        std::memcpy(address, &ipx, sizeof ipx);
        *length = sizeof ipx;
        return 0;
    }
    SOCKADDR_IN in{};
    in.sin_family = WS_AF_INET;
    in.sin_port[0] = static_cast<unsigned char>(port >> 8);
    in.sin_port[1] = static_cast<unsigned char>(port);
    std::memcpy(in.sin_addr, host, 4);
    if (*length < static_cast<int>(sizeof in))
        return WSAEFAULT;
    std::memcpy(address, &in, sizeof in);
    *length = sizeof in;
    return 0;
}

// The result is ignored: the caller has already been told the full length was sent.
void send_now(int fd, const sockaddr_in& to, const void* bytes, int length)
{
    ::sendto(fd, bytes, static_cast<size_t>(length), 0,
             reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

bool same_address(const sockaddr_in& a, const sockaddr_in& b)
{
    // Compares only port and address; both sides are always AF_INET here.
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// To a connected socket's peer without naming it, so that the kernel takes
// the route it keeps for the socket instead of looking one up.
ssize_t send_datagram(const SOCKET_INFO& info, SOCKET s, const void* bytes, int length,
                      const sockaddr_in& to)
{
    if (info.connected && same_address(info.peer, to))
        return ::send(s, bytes, static_cast<size_t>(length), 0);
    return ::sendto(s, bytes, static_cast<size_t>(length), 0,
                    reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// Every socket call runs it: without held datagrams it reads no clock.
void flush_held()
{
    // Held datagrams are sent in due order and stop at the first one not yet due, then all that
    // were sent are erased in one step.
    if (held.empty())
        return;
    long long now = now_ms();
    auto due = held.begin();
    while (due != held.end() && due->due <= now) {
        send_now(due->fd, due->to, due->bytes.data(), static_cast<int>(due->bytes.size()));
        ++due;
    }
    held.erase(held.begin(), due);
}

// Inserts after every datagram with an equal or earlier due time, so datagrams due at the same
// moment leave in the order they were held.
void hold(long long due, int fd, const sockaddr_in& to, const void* bytes, int length)
{
    auto at = held.begin();
    while (at != held.end() && at->due <= due)
        ++at;
    const auto* p = static_cast<const unsigned char*>(bytes);
    held.insert(at, HELD_DATAGRAM{due, fd, to, std::vector<unsigned char>(p, p + length)});
}

bool roll(int percent)
{
    // impair_random() % 100 lies in 0..99, so percent 0 never succeeds and 100 always does.
    return static_cast<int>(impair_random() % 100) < percent;
}

// Loss is rolled once per send, and duplication then gives two copies, each rolled for reordering
// on its own. A reorder adds 1..delay+20 ms: with delay 30 that is 1..50, so the copy is due
// 31..80 ms later. Only a copy with zero total delay is sent at once.
void impaired_send(int fd, const sockaddr_in& to, const void* bytes, int length)
{
    if (roll(impairment.loss))
        return;
    int copies = roll(impairment.duplicate) ? 2 : 1;
    for (int i = 0; i < copies; i++) {
        long long delay = impairment.delay;
        if (roll(impairment.reorder))
            delay += 1 + impair_random() % static_cast<unsigned>(impairment.delay + 20);
        if (delay == 0)
            send_now(fd, to, bytes, length);
        else
            hold(now_ms() + delay, fd, to, bytes, length);
    }
}

void forget_socket(SOCKET s)
{
    // Held datagrams for this descriptor are dropped before the close, so none goes out later
    // through a number the system may hand out again.
    held.erase(std::remove_if(held.begin(), held.end(),
                              [s](const HELD_DATAGRAM &d) { return d.fd == s; }),
               held.end());
    open_sockets.erase(s);
    ::close(s);
}

int system_resolve(const char* name, unsigned char address[4])
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // Asks only for IPv4 datagram results and copies the first address found.
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return -1;
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    std::memcpy(address, &in->sin_addr, 4);
    freeaddrinfo(found);
    return 0;
}

int set_impairment_field(IMPAIRMENT* impairment, const char* key, long value)
{
    // The seed takes any value; the cast wraps it to unsigned.
    if (std::strcmp(key, "seed") == 0) {
        impairment->seed = static_cast<unsigned>(value);
        return 0;
    }
    static const struct { const char* key; int IMPAIRMENT::*field; long limit; } fields[] = {
        {"loss", &IMPAIRMENT::loss, 100},
        {"dup", &IMPAIRMENT::duplicate, 100},
        {"reorder", &IMPAIRMENT::reorder, 100},
        {"delay", &IMPAIRMENT::delay, 10000},
    };
    // The percentages are capped at 100 and the delay at 10000 ms. An unknown key, or a value over
    // its cap, returns -1 and leaves the field unchanged.
    for (const auto& f : fields)
        if (std::strcmp(key, f.key) == 0 && value <= f.limit) {
            impairment->*f.field = static_cast<int>(value);
            return 0;
        }
    return -1;
}

}  // namespace

int WSAStartup(unsigned short version)
{
    // The low byte is the major version and the high byte the minor: 0x0202 is 2.2 and is
    // accepted, while 0x0001 is 1.0 and is refused.
    unsigned major = version & 0xff, minor = version >> 8;
    if (major < 1 || (major == 1 && minor < 1))
        return WSAVERNOTSUPPORTED;
    // The environment is read only on the first start. Text that fails to parse leaves the
    // impairment as it was.
    if (starts++ == 0) {
        IMPAIRMENT from_environment;
        const char* text = std::getenv("TESSERA_NET_IMPAIR");
        if (text && parse_impairment(text, &from_environment) == 0)
            set_impairment(&from_environment);
    }
    return 0;
}

int WSACleanup()
{
    if (!starts)
        return fail(WSANOTINITIALISED);
    // Only the last cleanup closes the sockets that are still open. forget_socket erases each
    // entry, which is what ends the loop.
    if (--starts == 0)
        while (!open_sockets.empty())
            forget_socket(open_sockets.begin()->first);
    return 0;
}

int WSAGetLastError()
{
    return last_error;
}

SOCKET socket(int family, int type, int protocol)
{
    if (!starts)
        return fail(WSANOTINITIALISED);
    if (type != WS_SOCK_DGRAM)
        return fail(WSAEINVAL);
    // Protocol 0 means the family's default.
    bool inet = family == WS_AF_INET && (protocol == 0 || protocol == WS_IPPROTO_UDP);
    bool ipx = family == WS_AF_IPX && (protocol == 0 || protocol == WS_NSPROTO_IPX);
    if (!inet && !(ipx && ipx_available()))
        return fail(WSAEAFNOSUPPORT);
    // Both families get the same kind of kernel socket, a UDP socket over IPv4, and the descriptor
    // itself is the SOCKET returned.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail_errno();
    // Room for a whole send window of the largest datagrams: with the usual
    // default the tail of every burst is lost and waits for the resend.
    int buffer = RECEIVE_BUFFER;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    open_sockets[fd] = SOCKET_INFO{family, {0, 0, 0, 0}, {0, 0}, false, {}};
    return fd;
}

int ioctlsocket(SOCKET s, long command, unsigned long* argument)
{
    if (!find_socket(s))
        return SOCKET_ERROR;
    // Only FIONBIO is supported, and a nonzero argument makes the socket non-blocking.
    if (command != WS_FIONBIO || !argument)
        return fail(WSAEINVAL);
    int flags = fcntl(s, F_GETFL);
    flags = *argument ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    return fcntl(s, F_SETFL, flags) == 0 ? 0 : fail_errno();
}

int setsockopt(SOCKET s, int level, int name, const void* value, int length)
{
    if (!find_socket(s))
        return SOCKET_ERROR;
    if (!value || length < static_cast<int>(sizeof(int)))
        return fail(WSAEFAULT);
    // Only two options are supported; any nonzero value is passed down as 1.
    if (level != WS_SOL_SOCKET || (name != WS_SO_REUSEADDR && name != WS_SO_BROADCAST))
        return fail(WSAEINVAL);
    int on;
    std::memcpy(&on, value, sizeof on);
    on = on != 0;
    int posix_name = name == WS_SO_REUSEADDR ? SO_REUSEADDR : SO_BROADCAST;
    return ::setsockopt(s, SOL_SOCKET, posix_name, &on, sizeof on) == 0 ? 0 : fail_errno();
}

int bind(SOCKET s, const SOCKADDR* address, int length)
{
    SOCKET_INFO* info = find_socket(s);
    if (!info)
        return SOCKET_ERROR;
    sockaddr_in a;
    // Conversion in binding mode, so an IPX bind to the zero node lands on 127.0.0.1.
    if (int error = to_posix(*info, address, length, true, &a))
        return fail(error);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
        return fail_errno();
    // The network and socket number are stored only after the kernel bind succeeds, so a failed
    // bind leaves the earlier values.
    if (info->family == WS_AF_IPX) {
        SOCKADDR_IPX ipx;
        std::memcpy(&ipx, address, sizeof ipx);
        std::memcpy(info->netnum, ipx.sa_netnum, 4);
        std::memcpy(info->socket_number, ipx.sa_socket, 2);
    }
    return 0;
}

int getsockname(SOCKET s, SOCKADDR* address, int* length)
{
    SOCKET_INFO* info = find_socket(s);
    if (!info)
        return SOCKET_ERROR;
    if (!address || !length)
        return fail(WSAEFAULT);
    sockaddr_in a;
    socklen_t size = sizeof a;
    // The kernel's address is reported back in the socket's own family; for IPX the node's last
    // two bytes carry the UDP port the kernel chose.
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        return fail_errno();
    if (int error = from_posix(*info, a, address, length))
        return fail(error);
    return 0;
}

int connect(SOCKET s, const SOCKADDR* to, int to_length)
{
    SOCKET_INFO* info = find_socket(s);
    if (!info)
        return SOCKET_ERROR;
    sockaddr_in a;
    // Conversion in sending mode, so broadcast and non-loopback IPX nodes are refused before the
    // kernel sees them.
    if (int error = to_posix(*info, to, to_length, false, &a))
        return fail(error);
    // After a failure every send names its address again.
    info->connected = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    info->peer = a;
    return info->connected ? 0 : fail_errno();
}

int sendto(SOCKET s, const void* bytes, int length, const SOCKADDR* to, int to_length)
{
    SOCKET_INFO* info = find_socket(s);
    if (!info)
        return SOCKET_ERROR;
    // Runs before the argument checks, so held datagrams still go out when this call fails.
    flush_held();
    if (!bytes || length < 0)
        return fail(WSAEFAULT);
    // The cap applies to IPX sockets only; the size of an internet datagram is left to the kernel.
    if (info->family == WS_AF_IPX && length > IPX_MAX_DATAGRAM)
        return fail(WSAEMSGSIZE);
    sockaddr_in a;
    if (int error = to_posix(*info, to, to_length, false, &a))
        return fail(error);
    // The impaired path always reports the full length, even for a datagram it drops, and it never
    // uses the connected route.
    if (impaired) {
        impaired_send(s, a, bytes, length);
        return length;
    }
    ssize_t sent = send_datagram(*info, s, bytes, length, a);
    return sent < 0 ? fail_errno() : static_cast<int>(sent);
}

int recvfrom(SOCKET s, void* buffer, int capacity, SOCKADDR* from, int* from_length)
{
    SOCKET_INFO* info = find_socket(s);
    if (!info)
        return SOCKET_ERROR;
    flush_held();
    if (!buffer || capacity < 0 || (from && !from_length))
        return fail(WSAEFAULT);
    sockaddr_in a{};
    socklen_t size = sizeof a;
    // MSG_TRUNC makes the kernel report the datagram's full length. A datagram longer than
    // capacity is still consumed, its first capacity bytes are left in the buffer, and the call
    // fails with WSAEMSGSIZE.
    ssize_t got = ::recvfrom(s, buffer, static_cast<size_t>(capacity), MSG_TRUNC,
                             reinterpret_cast<sockaddr*>(&a), &size);
    if (got < 0)
        return fail_errno();
    if (got > capacity)
        return fail(WSAEMSGSIZE);
    if (from)
        if (int error = from_posix(*info, a, from, from_length))
            return fail(error);
    return static_cast<int>(got);
}

int readable(SOCKET s)
{
    if (!find_socket(s))
        return SOCKET_ERROR;
    flush_held();
    pollfd p{s, POLLIN, 0};
    // A zero timeout, so the call never blocks.
    int ready = ::poll(&p, 1, 0);
    if (ready < 0)
        return fail_errno();
    // A pending error also counts as readable, so the next recvfrom reports it.
    return ready > 0 && (p.revents & (POLLIN | POLLERR)) ? 1 : 0;
}

int closesocket(SOCKET s)
{
    if (!find_socket(s))
        return SOCKET_ERROR;
    forget_socket(s);
    return 0;
}

const HOSTENT* gethostbyname(const char* name)
{
    HOST_ANSWER& a = host_answer;
    RESOLVER resolve = resolver_hook.load();
    // The hook, when one is set, replaces the system lookup entirely.
    if (!name || (resolve ? resolve : system_resolve)(name, a.address) != 0) {
        last_error = WSAHOST_NOT_FOUND;
        return nullptr;
    }
    // Names longer than 255 characters are truncated in the answer.
    std::snprintf(a.name, sizeof a.name, "%s", name);
    a.list[0] = reinterpret_cast<char*>(a.address);
    a.list[1] = nullptr;
    // The returned pointer refers to this thread's storage, which the thread's next call
    // overwrites.
    a.entry = HOSTENT{a.name, WS_AF_INET, 4, a.list};
    return &a.entry;
}

void set_resolver_hook(RESOLVER resolver)
{
    resolver_hook.store(resolver);
}

int resolve_loopback_only(const char* name, unsigned char address[4])
{
    // Accepts "localhost" and numeric dotted IPv4 text only, and never asks the system resolver.
    if (std::strcmp(name, "localhost") == 0)
        name = "127.0.0.1";
    in_addr a;
    if (inet_pton(AF_INET, name, &a) != 1)
        return -1;
    std::memcpy(address, &a, 4);
    return 0;
}

void set_impairment(const IMPAIRMENT* settings)
{
    // A null pointer turns impairment off but keeps the last settings. Datagrams already held
    // still go out as they fall due.
    impaired = settings != nullptr;
    if (settings) {
        impairment = *settings;
        // Reseeding on every call means the same seed and the same traffic give the same drops,
        // copies and delays.
        impair_random.seed(settings->seed);
    }
}

int parse_impairment(const char* text, IMPAIRMENT* out)
{
    IMPAIRMENT result{};
    // Pairs are lowercase keys of at most 15 letters joined by commas, so "loss=10,delay=50" sets
    // those two and leaves the rest at zero. An empty text gives all zeros, and one trailing comma
    // is accepted.
    for (const char* p = text; *p;) {
        char key[16];
        long value;
        int used = 0;
        if (std::sscanf(p, "%15[a-z]=%ld%n", key, &value, &used) != 2 || value < 0 ||
            (p[used] && p[used] != ',') || set_impairment_field(&result, key, value) != 0)
            return -1;
        // Steps over the comma so that the next scan starts at a key.
        p += used + (p[used] == ',');
    }
    *out = result;
    return 0;
}

THREAD* begin_thread(void (*function)(void*), void* argument)
{
    try {
        // std::thread throws when the thread cannot start, and new throws when memory runs out;
        // either way the caller gets null.
        return new THREAD{std::thread(function, argument)};
    } catch (...) {
        return nullptr;
    }
}

void join_thread(THREAD* thread)
{
    if (!thread)
        return;
    // Blocks until the function returns; the handle is freed afterwards, so it must not be used
    // again.
    thread->thread.join();
    delete thread;
}

}  // namespace sockets
