// flood: a stranger on loopback. Sends garbage datagrams from one socket of
// its own, which no peer knows, at a steady rate for a bounded time, spread
// round-robin over the targets; then prints what it sent and exits. Only
// loopback addresses are taken, so it cannot reach another machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Printed on a bad or missing argument; the tool then exits with 2.
const char* const USAGE =
    "usage: flood [--rate N] [--seconds S] TARGET...\n"
    "  TARGET  127.X.X.X:PORT, a UDP socket on loopback; 127.X.X.X:PORT@A or @A-B:\n"
    "          an IPX stand-in socket, each datagram headed for virtual port A\n"
    "          (or A to B in turn)\n"
    "  --rate N     datagrams a second, over all targets (default 5000)\n"
    "  --seconds S  for how long (default 20); at most N * S datagrams\n"
    "Each datagram holds 1 to 64 random bytes after its header. Ends on SIGTERM.\n";

// Two 4-byte big-endian ports: the target's virtual port, then a random source port.
const int IPX_HEADER = 8;

struct TARGET {
    sockaddr_in address;
    // When first_port is nonzero, next_port walks from first_port to last_port and wraps back.
    int first_port = 0;   // IPX virtual ports A to B; 0: plain UDP
    int last_port = 0;
    int next_port = 0;
};

// Set only by the SIGTERM handler; the send loop checks it once per pass.
volatile std::sig_atomic_t terminated = 0;

void on_terminate(int)
{
    terminated = 1;
}

bool read_number(const std::string& text, int low, int high, int* out)
{
    char* end;
    // Rejects empty text, trailing characters and values outside low..high, so "12x" or "0" for a
    // port fails.
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || value < low || value > high)
        return false;
    *out = static_cast<int>(value);
    return true;
}

bool read_target(const std::string& text, TARGET* target)
{
    std::string address = text, ports;
    if (size_t at = text.find('@'); at != std::string::npos) {
        address = text.substr(0, at);
        ports = text.substr(at + 1);
    }
    size_t colon = address.rfind(':');
    int port;
    if (colon == std::string::npos || !read_number(address.substr(colon + 1), 1, 65535, &port))
        return false;
    target->address = sockaddr_in{};
    target->address.sin_family = AF_INET;
    target->address.sin_port = htons(static_cast<uint16_t>(port));
    // Only dotted IPv4 whose first octet is 127 is accepted.
    if (inet_pton(AF_INET, address.substr(0, colon).c_str(), &target->address.sin_addr) != 1 ||
        (ntohl(target->address.sin_addr.s_addr) >> 24) != 127)
        return false;
    if (ports.empty())
        return true;
    size_t dash = ports.find('-');
    // Without a dash, both ends come from the same text, so "@5" gives 5 to 5. With a dash, the
    // last port must be at least the first.
    std::string last = dash == std::string::npos ? ports : ports.substr(dash + 1);
    if (!read_number(ports.substr(0, dash), 1, 1 << 30, &target->first_port) ||
        !read_number(last, target->first_port, 1 << 30, &target->last_port))
        return false;
    target->next_port = target->first_port;
    return true;
}

void put_port(unsigned char* at, unsigned port)
{
    // Most significant byte first: 0x01020304 is written as 01 02 03 04.
    for (int i = 0; i < 4; i++)
        at[i] = static_cast<unsigned char>(port >> (24 - 8 * i));
}

// Garbage for the target: random bytes, after an IPX header that names the
// target's next virtual port and a random one of its own.
int make_datagram(TARGET& target, std::mt19937& random, unsigned char* bytes)
{
    // The body is 1 to 64 bytes. The whole buffer up to length+8 is filled at random; a plain UDP
    // target then sends only the first length bytes.
    int length = 1 + static_cast<int>(random() % 64);
    for (int i = 0; i < length + IPX_HEADER; i++)
        bytes[i] = static_cast<unsigned char>(random());
    if (!target.first_port)
        return length;
    put_port(bytes, static_cast<unsigned>(target.next_port));
    put_port(bytes + 4, random() % 1000 + 1);
    // For ports 3 to 5 the sequence runs 3, 4, 5, 3, and so on.
    target.next_port = target.next_port == target.last_port ? target.first_port : target.next_port + 1;
    return length + IPX_HEADER;
}

long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv)
{
    int rate = 5000, seconds = 20;
    std::vector<TARGET> targets;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        bool ok;
        if ((arg == "--rate" || arg == "--seconds") && i + 1 < argc)
            ok = read_number(argv[++i], 1, 1000000, arg == "--rate" ? &rate : &seconds);
        else
            ok = (targets.emplace_back(), read_target(arg, &targets.back()));
        if (!ok) {
            std::fprintf(stderr, "flood: bad argument %s\n%s", arg.c_str(), USAGE);
            return 2;
        }
    }
    if (targets.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        std::perror("flood: socket");
        return 1;
    }
    std::signal(SIGTERM, on_terminate);
    // Seeded from the clock, so each run sends different bytes.
    std::mt19937 random(static_cast<unsigned>(now_ms()));
    const long long total = static_cast<long long>(rate) * seconds;
    const long long begin = now_ms();
    long long sent = 0;
    size_t next = 0;
    unsigned char bytes[64 + IPX_HEADER];
    while (!terminated && sent < total) {
        // How many datagrams should have gone by now: at rate 5000, 250 ms in gives 1250, capped
        // at total. A pass that overslept catches up in one burst.
        long long due = std::min(total, (now_ms() - begin) * rate / 1000);
        // Each datagram goes to the next target in turn, whatever the targets' port ranges.
        for (; sent < due; sent++, next = (next + 1) % targets.size()) {
            TARGET& target = targets[next];
            int length = make_datagram(target, random, bytes);
            ::sendto(s, bytes, static_cast<size_t>(length), 0,
                     reinterpret_cast<const sockaddr*>(&target.address), sizeof target.address);
        }
        // Sleeps 1 ms between passes so the loop does not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("flood sent %lld datagrams in %lld ms\n", sent, now_ms() - begin);
    ::close(s);
    return 0;
}
