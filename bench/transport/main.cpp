// Transport benchmark: our reliable connection against ENet on loopback, in
// one run, with the same message schedule and the same polling loop: round
// trips of small messages, throughput of 1 KB and 16 KB messages, and the
// delivery time of a batch under 1%, 10% and 30% loss applied by one relay
// for both. Prints every figure for both and their ratio.
//
// usage: bench_transport [FIGURE...]   (numbers, 1 the first; none: all)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "relay.h"
#include "transport.h"

namespace {

enum {
    OURS_PORT = 24790,
    ENET_PORT = 24791,
    RELAY_PORT = 24792,
    PHASE_LIMIT_MS = 120000,
};

struct PHASE {
    const char* label;
    const char* unit;
    int count;
    int size;
    int loss;                 // percent at the relay; -1 for no relay
    bool is_throughput;       // else a time: median round trip, or the whole batch
    bool is_round_trip;
};

const PHASE PHASES[] = {
    {"round trip, 32 B, median", "us", 2000, 32, -1, false, true},
    {"throughput, 1 KB messages", "MB/s", 20000, 1024, -1, true, false},
    {"throughput, 16 KB messages", "MB/s", 2000, 16380, -1, true, false},
    {"delivery of 300 x 1 KB, 1% loss", "ms", 300, 1024, 1, false, false},
    {"delivery of 300 x 1 KB, 10% loss", "ms", 300, 1024, 10, false, false},
    {"delivery of 300 x 1 KB, 30% loss", "ms", 300, 1024, 30, false, false},
};

long long now_us()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string message(int index, int size)
{
    return std::string(static_cast<size_t>(size), static_cast<char>('a' + index % 26));
}

// The polling loop every transport gets: one turn for both ends, then the relay.
struct LOOP {
    const TRANSPORT* transport;
    RELAY* relay;
    long long deadline;
    bool turn()
    {
        transport->poll();
        if (relay)
            relay_pump(relay);
        return now_us() < deadline;
    }
};

bool send(LOOP& loop, int end, const std::string& m)
{
    while (!loop.transport->send(end, m))
        if (!loop.turn())
            return false;
    return true;
}

bool receive(LOOP& loop, int end, std::string* m)
{
    while (!loop.transport->receive(end, m))
        if (!loop.turn())
            return false;
    return true;
}

// Median round trip in microseconds: the client sends, the server echoes.
double round_trips(LOOP& loop, const PHASE& phase)
{
    std::vector<long long> times;
    std::string got;
    for (int i = 0; i < phase.count; i++) {
        std::string m = message(i, phase.size);
        long long start = now_us();
        if (!send(loop, CLIENT_END, m) || !receive(loop, SERVER_END, &got) ||
            !send(loop, SERVER_END, got) || !receive(loop, CLIENT_END, &got) || got != m)
            return -1;
        times.push_back(now_us() - start);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return static_cast<double>(times[times.size() / 2]);
}

// Microseconds until the server has every message, in order.
double batch(LOOP& loop, const PHASE& phase)
{
    long long start = now_us();
    int sent = 0, received = 0;
    std::string got;
    while (received < phase.count) {
        while (sent < phase.count && loop.transport->send(CLIENT_END, message(sent, phase.size)))
            sent++;
        if (!loop.turn())
            return -1;
        while (loop.transport->receive(SERVER_END, &got)) {
            if (got != message(received, phase.size))
                return -1;
            received++;
        }
    }
    return static_cast<double>(now_us() - start);
}

// One fresh connection for the phase; the figure, or -1 when it failed.
double measure(const TRANSPORT& t, int server_port, const PHASE& phase)
{
    RELAY relay;
    bool relayed = phase.loss >= 0;
    if (relayed && !relay_open(&relay, RELAY_PORT, server_port, phase.loss, 12345)) {
        std::fprintf(stderr, "bench: cannot open the relay on port %d\n", RELAY_PORT);
        return -1;
    }
    LOOP loop{&t, relayed ? &relay : nullptr, now_us() + PHASE_LIMIT_MS * 1000LL};
    double figure = -1;
    if (t.open(server_port, relayed ? RELAY_PORT : server_port)) {
        while (!t.connected() && loop.turn()) {
        }
        if (t.connected())
            figure = phase.is_round_trip ? round_trips(loop, phase) : batch(loop, phase);
    }
    t.close();
    if (relayed)
        relay_close(&relay);
    if (figure < 0 || phase.is_round_trip)
        return figure;
    double seconds = figure / 1e6;
    return phase.is_throughput ? phase.count * double(phase.size) / seconds / 1e6 : figure / 1000;
}

void print_figure(const PHASE& phase, double ours, double enet)
{
    std::string label = std::string(phase.label) + " (" + phase.unit + ")";
    auto value = [](double v) { return v < 0 ? std::string("failed") : std::to_string(v).substr(0, 9); };
    std::string ratio = ours > 0 && enet > 0 ? std::to_string(ours / enet).substr(0, 6) : "-";
    std::printf("%-40s %12s %12s %10s\n", label.c_str(), value(ours).c_str(), value(enet).c_str(),
                ratio.c_str());
}

// Given numbers (1 the first figure), only those figures are measured.
bool wanted(int number, int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (std::atoi(argv[i]) == number)
            return true;
    return argc < 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::printf("Our reliable connection (UDP driver) against ENet on loopback, each with its\n"
                "default settings, the same messages and the same polling loop. Ratio is\n"
                "ours / ENet: for times above 1 means ours is slower, for throughput faster.\n\n");
    std::printf("%-40s %12s %12s %10s\n", "figure", "ours", "enet", "ratio");
    int failed = 0;
    int number = 0;
    for (const PHASE& phase : PHASES) {
        if (!wanted(++number, argc, argv))
            continue;
        double ours = measure(ours_transport, OURS_PORT, phase);
        double enet = measure(enet_transport, ENET_PORT, phase);
        print_figure(phase, ours, enet);
        std::fflush(stdout);
        failed += ours < 0 || enet < 0;
    }
    return failed ? 1 : 0;
}
