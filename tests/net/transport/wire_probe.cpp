// Plays the other end of a netpeer byte by byte over plain POSIX UDP sockets,
// so that what it checks is the wire itself and not our own code path:
// request and accept bytes, acknowledgements, the resend interval, exactly
// 15 messages in flight, duplicates acknowledged again and delivered once,
// out-of-order data delivered in order. Runs in a network namespace of its
// own; exits 77 (skipped) where none can be made.
//
// usage: wire_probe NETPEER
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// The environment handed unchanged to the spawned netpeer through posix_spawn.
extern char** environ;

namespace {

typedef std::vector<unsigned char> BYTES;

const int RESEND = 400;   // the resend interval netpeer is given, in ms
// The same 400 as RESEND, written to the file netpeer reads through --config; every timing check
// below assumes the two agree.
const char* const CONFIG = "[conns]\nconn_resend_rate = 400\n";

// Summary counters for main: check adds to both, and main exits 1 when failures is not zero. They
// are at namespace scope, so they start at zero.
int checks, failures;

void check(bool ok, const std::string& what)
{
    checks++;
    if (!ok) {
        failures++;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

// Steady-clock milliseconds, used only for the deadlines in collect and wait_for. DATAGRAM::at
// comes from a different clock, so the two are never compared.
long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Wire pieces

BYTES le32(std::uint32_t v)
{
    // Least significant byte first: le32(0x0102) gives 02 01 00 00.
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

// "connect", a zero byte, then the key most significant byte first, the reverse of the sequence
// numbers. Key 0x01020304 ends the 12-byte request with 01 02 03 04.
BYTES request(std::uint32_t key)
{
    BYTES r = {'c', 'o', 'n', 'n', 'e', 'c', 't', 0};
    for (int shift = 24; shift >= 0; shift -= 8)
        r.push_back(static_cast<unsigned char>(key >> shift));
    return r;
}

// A data packet is the 4-byte little-endian sequence followed by the message bytes, with no
// terminator, so data(21, "a") is 5 bytes.
BYTES data(std::uint32_t seq, const std::string& message)
{
    BYTES d(4 + message.size());
    BYTES s = le32(seq);
    std::copy(s.begin(), s.end(), d.begin());
    std::copy(message.begin(), message.end(), d.begin() + 4);
    return d;
}

// Four zero bytes, then the acknowledged sequence, 8 bytes in all. The leading zeros are what keep
// is_data from taking it for data.
BYTES ack(std::uint32_t seq)
{
    BYTES a(8, 0);
    BYTES s = le32(seq);
    std::copy(s.begin(), s.end(), a.begin() + 4);
    return a;
}

// The accept reply; connect_to_host and probe_host compare it byte for byte.
const BYTES ACCEPT(8, 0);

// A datagram counts as data only with a nonzero first word and at least one message byte. ACCEPT,
// acknowledgements, a bare 4-byte sequence and anything shorter are therefore not data.
bool is_data(const BYTES& d)
{
    return d.size() > 4 && !(d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 0);
}

std::uint32_t seq_of(const BYTES& d)
{
    // Only the top byte is cast, because the other bytes, promoted to int, cannot reach the sign
    // bit. Bytes 10 00 00 00 give 16.
    return d[0] | d[1] << 8 | d[2] << 16 | static_cast<std::uint32_t>(d[3]) << 24;
}

std::string message_of(const BYTES& d)
{
    return std::string(d.begin() + 4, d.end());
}

// Sockets

struct DATAGRAM {
    BYTES bytes;
    // Filled in by recvmsg; port_of reads from it which endpoint sent the datagram.
    sockaddr_in from;
    long long at;   // arrival in ms, as the kernel stamped it
};

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int open_socket(int port)
{
    // Any failure ends the whole probe with exit 1, so no check ever runs on a socket that did not
    // open.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(port);
    // Arrival stamps from the kernel: a probe that reads late on a loaded
    // machine must not make a resend look early.
    int on = 1;
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("wire_probe: socket");
        std::exit(1);
    }
    return fd;
}

int port_of(const sockaddr_in& a)
{
    return ntohs(a.sin_port);
}

void send_to(int fd, const BYTES& bytes, int port)
{
    sockaddr_in to = loopback(port);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// Waits up to timeout_ms for one datagram. Returns false on timeout, on a poll or read error, or
// when no clock can be read; in the first three cases out->bytes is left as it was.
bool receive(int fd, DATAGRAM* out, int timeout_ms)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0)
        return false;
    // 64 KiB holds the largest UDP payload, so no datagram is cut short.
    unsigned char buffer[65536];
    iovec part{buffer, sizeof buffer};
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(timespec))];
    msghdr m{};
    m.msg_name = &out->from;
    m.msg_namelen = sizeof out->from;
    m.msg_iov = &part;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    ssize_t got = recvmsg(fd, &m, 0);
    if (got < 0)
        return false;
    out->bytes.assign(buffer, buffer + got);
    // CLOCK_REALTIME is the fallback because SO_TIMESTAMPNS stamps are realtime as well, so every
    // `at` is on one clock.
    timespec arrived{};
    if (clock_gettime(CLOCK_REALTIME, &arrived) != 0)
        return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS)
            std::memcpy(&arrived, CMSG_DATA(c), sizeof arrived);
    // Nanoseconds are truncated to whole milliseconds, not rounded.
    out->at = arrived.tv_sec * 1000LL + arrived.tv_nsec / 1000000;
    return true;
}

// Everything that arrives within ms.
std::vector<DATAGRAM> collect(int fd, int ms)
{
    std::vector<DATAGRAM> all;
    long long end = now_ms() + ms;
    DATAGRAM d;
    // The time left is recomputed after each datagram, so the whole call lasts about ms however
    // many datagrams arrive. Results keep arrival order.
    for (long long left = ms; left > 0; left = end - now_ms())
        if (receive(fd, &d, static_cast<int>(left)))
            all.push_back(d);
    return all;
}

// The first datagram within ms that passes the test.
template <typename TEST>
bool wait_for(int fd, int ms, TEST test, DATAGRAM* found)
{
    long long end = now_ms() + ms;
    // Datagrams that fail the test are read and dropped, so later collect calls never see them. On
    // false, *found holds the last datagram read, if any was read.
    for (long long left = ms; left > 0; left = end - now_ms())
        if (receive(fd, found, static_cast<int>(left)) && test(*found))
            return true;
    return false;
}

bool contains(const std::vector<DATAGRAM>& all, const BYTES& bytes)
{
    for (const DATAGRAM& d : all)
        if (d.bytes == bytes)
            return true;
    return false;
}

// Sequence numbers of data datagrams only, in arrival order. Comparing the result with range
// therefore also checks order and that no number repeats.
std::vector<std::uint32_t> data_seqs(const std::vector<DATAGRAM>& all)
{
    std::vector<std::uint32_t> seqs;
    for (const DATAGRAM& d : all)
        if (is_data(d.bytes))
            seqs.push_back(seq_of(d.bytes));
    return seqs;
}

// Both ends are included: range(16, 20) is 16, 17, 18, 19, 20.
std::vector<std::uint32_t> range(std::uint32_t first, std::uint32_t last)
{
    std::vector<std::uint32_t> r;
    for (std::uint32_t s = first; s <= last; s++)
        r.push_back(s);
    return r;
}

// Each data message must read "m" followed by its sequence number less one, so sequence 1 carries
// "m0" and 16 carries "m15". Non-data datagrams are passed over, and an empty list passes.
bool numbered_in_order(const std::vector<DATAGRAM>& all)
{
    for (const DATAGRAM& d : all)
        if (is_data(d.bytes) && message_of(d.bytes) != "m" + std::to_string(seq_of(d.bytes) - 1))
            return false;
    return true;
}

// The process under test

bool bring_loopback_up()
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return up;
}

pid_t start_netpeer(const char* netpeer, const char* config, const char* role, const char* address)
{
    // argv must end with nullptr for posix_spawn. netpeer is run from the given path, with no PATH
    // search.
    const char* argv[] = {netpeer, role, address, "--config", config, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // netpeer's standard output goes to /dev/null so it does not mix with the probe's report;
    // standard error is kept.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int error = posix_spawn(&pid, netpeer, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error) {
        std::fprintf(stderr, "wire_probe: cannot start %s\n", netpeer);
        std::exit(1);
    }
    return pid;
}

void stop_netpeer(pid_t pid)
{
    // The check below fails unless netpeer exits normally with status 0, so a crash or death by
    // the signal counts as a failure.
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
    check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "netpeer ends cleanly on SIGTERM");
}

// The probe as the client of a listening netpeer.

// Sends the request until the accept reply comes; the port it came from.
int connect_to_host(int probe, std::uint32_t key)
{
    DATAGRAM d;
    // Up to 100 rounds of 50 ms, about 5 seconds in all. The request is resent each round because
    // the freshly spawned netpeer may not be listening yet.
    for (int tries = 0; tries < 100; tries++) {
        send_to(probe, request(key), 24785);
        if (wait_for(probe, 50, [](const DATAGRAM& g) { return g.bytes == ACCEPT; }, &d))
            return port_of(d.from);
    }
    return -1;
}

void probe_host(const char* netpeer, const char* config)
{
    pid_t host = start_netpeer(netpeer, config, "--listen", "acae");
    int probe = open_socket(0);
    // The calendar time in seconds serves as the request key.
    auto key = static_cast<std::uint32_t>(std::time(nullptr));
    int endpoint = connect_to_host(probe, key);
    check(endpoint > 0, "the host answers a request with 8 zero bytes");
    check(endpoint != 24785, "the reply comes from an endpoint of its own, not the listening port");
    if (endpoint <= 0) {
        stop_netpeer(host);
        return;
    }

    // The host's own "m" messages: 15 go out, the 16th waits for the window.
    std::vector<DATAGRAM> first = collect(probe, RESEND / 2);
    check(data_seqs(first) == range(1, 15), "exactly 15 messages in flight, numbered from 1");
    check(numbered_in_order(first), "sequence numbers least significant byte first, \"m0\" first");
    bool one_endpoint = true;
    for (const DATAGRAM& d : first)
        one_endpoint = one_endpoint && port_of(d.from) == endpoint;
    check(one_endpoint, "data comes from the client's endpoint");
    // The kernel stamp of the first data datagram, where the resend gap starts. It is 0 when
    // nothing came, which the checks above already report.
    long long first_sent = first.empty() ? 0 : first.front().at;

    // A repeat of the request is answered again, from the same endpoint.
    send_to(probe, request(key), 24785);
    DATAGRAM d;
    // Any data arriving during these 200 ms is dropped by wait_for.
    bool again = wait_for(probe, RESEND / 2, [](const DATAGRAM& g) { return g.bytes == ACCEPT; }, &d);
    check(again && port_of(d.from) == endpoint, "a repeated request gets the reply again");

    // Unacknowledged, the messages go out again after the resend interval.
    bool resent = wait_for(probe, RESEND * 3,
                           [](const DATAGRAM& g) { return is_data(g.bytes) && seq_of(g.bytes) == 1; }, &d);
    // Both stamps come from the kernel, so the gap measures netpeer's timing and not the probe's.
    // With RESEND at 400, the check accepts 360 up to 1199 ms.
    long long gap = d.at - first_sent;
    check(resent, "an unacknowledged message is sent again");
    check(resent && gap >= RESEND * 9 / 10 && gap < RESEND * 3,
          "resent after the interval (" + std::to_string(gap) + " ms for " +
              std::to_string(RESEND) + ")");
    // Drains the rest of the resent burst, messages 2 to 15 after 1, so it is not taken for new
    // traffic below.
    collect(probe, 30);

    // One acknowledgement opens the window by one.
    send_to(probe, ack(1), endpoint);
    // Only one slot frees, so sequence 16 is the one expected, carrying "m15".
    bool sixteen = wait_for(probe, RESEND / 2,
                            [](const DATAGRAM& g) { return is_data(g.bytes) && seq_of(g.bytes) == 16; }, &d);
    check(sixteen && message_of(d.bytes) == "m15", "acknowledging 1 lets message 16 go");
    for (std::uint32_t s = 2; s <= 16; s++)
        send_to(probe, ack(s), endpoint);
    std::vector<DATAGRAM> rest = collect(probe, RESEND / 2);
    std::vector<std::uint32_t> seqs = data_seqs(rest);
    bool last_four = numbered_in_order(rest);
    // Only that 17 to 20 are present is checked; resends of earlier numbers within the same 200 ms
    // do not fail it.
    for (std::uint32_t s = 17; s <= 20; s++)
        last_four = last_four && std::find(seqs.begin(), seqs.end(), s) != seqs.end();
    check(last_four, "the last four follow, m16 to m19");
    for (std::uint32_t s = 17; s <= 20; s++)
        send_to(probe, ack(s), endpoint);
    // Drains whatever was still in flight before the acknowledgements arrived.
    collect(probe, 30);
    // 800 ms covers two resend intervals, so any message left unacknowledged would have come back
    // at least once.
    check(data_seqs(collect(probe, RESEND * 2)).empty(), "nothing acknowledged is sent again");

    // Data to the host: acknowledged and echoed.
    send_to(probe, data(1, "a"), endpoint);
    std::vector<DATAGRAM> answer = collect(probe, RESEND / 2);
    check(contains(answer, ack(1)), "a data packet is acknowledged with 4 zero bytes and its first 4 bytes");
    // The host's own stream already used 1 to 20, so the echo of the first incoming message is
    // number 21.
    check(contains(answer, data(21, "a")), "and its message echoed as number 21");
    send_to(probe, ack(21), endpoint);

    // A duplicate is acknowledged again and not delivered again.
    send_to(probe, data(1, "a"), endpoint);
    answer = collect(probe, RESEND / 2);
    // Exactly one datagram is allowed. A resend of 21 would also fail this, which is why 21 was
    // acknowledged above.
    check(answer.size() == 1 && answer[0].bytes == ack(1), "a duplicate is acknowledged once more, not echoed");

    // Out of order: 3 before 2, delivered as 2 then 3.
    send_to(probe, data(3, "c"), endpoint);
    answer = collect(probe, RESEND / 2);
    check(answer.size() == 1 && answer[0].bytes == ack(3), "an early packet is acknowledged and held");
    send_to(probe, data(2, "b"), endpoint);
    answer = collect(probe, RESEND / 2);
    std::vector<BYTES> echoes;
    for (const DATAGRAM& g : answer)
        if (is_data(g.bytes))
            echoes.push_back(g.bytes);
    // The echoes go on with the host's numbering, b as 22 before c as 23, although c arrived
    // first.
    check(echoes == std::vector<BYTES>{data(22, "b"), data(23, "c")}, "the gap filled, both come in order");
    send_to(probe, ack(22), endpoint);
    send_to(probe, ack(23), endpoint);

    // Malformed datagrams, one beyond the window, and one from a stranger
    // get nothing back.
    int stranger = open_socket(0);
    // Fewer than 4 bytes.
    send_to(probe, {1, 2, 3}, endpoint);
    // Four bytes: a sequence number with no message.
    send_to(probe, le32(4), endpoint);
    // Seven bytes starting with four zeros: neither an 8-byte acknowledgement nor data.
    send_to(probe, {0, 0, 0, 0, 4, 0, 0}, endpoint);
    // Sequence 20 while 4 is next, 16 ahead.
    send_to(probe, data(4 + 16, "far"), endpoint);
    send_to(stranger, data(4, "x"), endpoint);
    check(collect(probe, RESEND / 2).empty(), "short, empty, 7-byte and out-of-window packets are ignored");
    check(collect(stranger, 50).empty(), "a stranger's packet is not acknowledged");
    // The next number expected, which shows the ignored packets did not move the receive state;
    // its echo is 24.
    send_to(probe, data(4, "d"), endpoint);
    answer = collect(probe, RESEND / 2);
    check(answer.size() == 2 && answer[0].bytes == ack(4) && answer[1].bytes == data(24, "d"),
          "the stream goes on with message 4");
    close(stranger);
    close(probe);
    stop_netpeer(host);
}

// The probe as the listener a netpeer client connects to.

void probe_client(const char* netpeer, const char* config)
{
    // Binds the port the host netpeer listened on. probe_host stopped that netpeer and waited for
    // it to exit, so the port is free in this namespace.
    int listener = open_socket(24785);
    // Taken before the spawn, so the key check can allow 10 seconds either side of it.
    auto now = static_cast<long long>(std::time(nullptr));
    pid_t client = start_netpeer(netpeer, config, "--connect", "127.0.0.1");
    DATAGRAM first, second;
    bool asked = receive(listener, &first, 5000);
    check(asked && first.bytes.size() == 12 && std::memcmp(first.bytes.data(), "connect\0", 8) == 0,
          "the client sends \"connect\", a zero byte and a 4-byte key");
    // Read back most significant byte first; bytes[8] is widened to long long so the shift cannot
    // overflow int. Bytes 00 00 01 00 give 256.
    long long key = asked && first.bytes.size() == 12
                        ? static_cast<long long>(first.bytes[8]) << 24 | first.bytes[9] << 16 |
                              first.bytes[10] << 8 | first.bytes[11]
                        : 0;
    check(key >= now - 10 && key <= now + 10, "the key is the calendar time, most significant byte first");
    // Within 1000 ms and from the same port, so a retry reuses the client's socket.
    check(receive(listener, &second, 1000) && second.bytes == first.bytes &&
              port_of(second.from) == port_of(first.from),
          "with no reply the client repeats the same request");

    // Answer from an endpoint of our own: the client moves to it.
    int endpoint = open_socket(0);
    // The client's port from its request, where every reply and acknowledgement below is sent.
    int client_port = port_of(first.from);
    send_to(endpoint, ACCEPT, client_port);
    std::vector<DATAGRAM> data_in = collect(endpoint, RESEND / 2);
    check(data_seqs(data_in) == range(1, 15) && numbered_in_order(data_in),
          "after the reply, 15 messages come to the new endpoint");
    for (std::uint32_t s = 1; s <= 15; s++)
        send_to(endpoint, ack(s), client_port);
    std::vector<DATAGRAM> rest = collect(endpoint, RESEND / 2);
    // Exactly 16 to 20 arrive once 1 to 15 are acknowledged, carrying "m15" to "m19".
    check(data_seqs(rest) == range(16, 20), "the acknowledgements let m15 to m19 go");
    for (std::uint32_t s = 16; s <= 20; s++)
        send_to(endpoint, ack(s), client_port);
    // Drops anything the listener had queued before the quiet check.
    collect(listener, 20);
    check(collect(listener, RESEND / 2).empty(), "and no more requests to the address it connected to");
    // The same acknowledgements of 16 to 20 are sent once more.
    for (std::uint32_t s = 16; s <= 20; s++)
        send_to(endpoint, ack(s), client_port);

    send_to(endpoint, data(1, "z"), client_port);
    std::vector<DATAGRAM> answer = collect(endpoint, RESEND / 2);
    check(answer.size() == 2 && answer[0].bytes == ack(1) && answer[1].bytes == data(21, "z"),
          "the client acknowledges and echoes");
    // The old listening address sends data as if it were the peer. The endpoint is then checked
    // for an acknowledgement of 2 or an echo numbered 22.
    send_to(listener, data(2, "y"), client_port);
    std::vector<DATAGRAM> after = collect(endpoint, RESEND / 2);
    check(!contains(after, ack(2)) && !contains(after, data(22, "y")),
          "the address it connected to is no longer the peer");
    close(endpoint);
    close(listener);
    stop_netpeer(client);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wire_probe NETPEER\n");
        return 2;
    }
    // Either failure, such as unshare lacking privilege, reports a skip with 77 rather than a
    // failure.
    if (unshare(CLONE_NEWNET) != 0 || !bring_loopback_up()) {
        std::printf("skipped: no network namespace here\n");
        return 77;
    }
    // mkdtemp replaces the six X's in place in folder's buffer, creating a new directory for the
    // config.
    std::string folder = (std::filesystem::temp_directory_path() / "wire_probe.XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    std::string config = folder + "/netlib.cfg";
    std::FILE* file = std::fopen(config.c_str(), "w");
    std::fputs(CONFIG, file);
    std::fclose(file);
    // The host test runs first: probe_client binds the port this host netpeer listens on, so that
    // netpeer must already be gone.
    probe_host(argv[1], config.c_str());
    probe_client(argv[1], config.c_str());
    std::remove(config.c_str());
    rmdir(folder.c_str());
    std::printf("%d passed, %d failed\n", checks - failures, failures);
    return failures ? 1 : 0;
}
