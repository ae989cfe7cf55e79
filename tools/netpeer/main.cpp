// netpeer: a command-line peer of the network library, on its public
// connection operations only. It hosts, connects, or both; every connection
// first gets the messages "m0" ... "m(K-1)" and then echoes what it
// receives. With --send a client instead checks that its own messages come
// back complete, in order and once, and exits. One line per event.
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <thread>

#include "net/transport/netlib.h"
#include "net/transport/sockets.h"
#include "peer.h"

namespace {

struct OPTIONS {
    const char* listen = nullptr;
    const char* connect = nullptr;
    int driver = NETLIB_INET_ID;
    int numbered = 20;
    int planned = -1;              // --send; -1: echo mode
    // Seed 1 and sizes 1 to 16380, the defaults named in the usage text.
    MESSAGE_PLAN plan = {1, 1, 16380};
    int peer_numbered = 20;
    // 0 means no refusal check.
    int refuse = 0;
    const char* config = nullptr;
    int timeout = 0;               // seconds; 0: none
    int linger = 500;              // milliseconds
};

const char* const USAGE =
    "usage: netpeer [--listen ADDR] [--connect ADDR] [options]\n"
    "  --driver udp|ipx|local  driver (default udp)\n"
    "  -k K                    queue \"m0\" ... \"m(K-1)\" on every connection (default 20)\n"
    "  --send N                client: send N seeded messages, check that everything it\n"
    "                          sent comes back echoed, then exit\n"
    "  --sizes A-B             sizes of the seeded messages (default 1-16380)\n"
    "  --seed S                seed of the seeded messages (default 1)\n"
    "  --peer-k P              with --send: the host's own \"m\" messages come first (default 20)\n"
    "  --refuse LEN            with --send: first check that LEN bytes are refused\n"
    "  --config PATH           \"netlib.cfg\" or its folder (default: the current folder)\n"
    "  --timeout SEC           give up after SEC seconds\n"
    "  --linger MS             with --send: watch MS more for extra messages (default 500)\n"
    "Names resolve to dotted quads and \"localhost\" only. Exits on SIGTERM.\n";

// Set only by on_terminate; run_peer's loop reads it on each pass and returns 0 once it is set.
volatile std::sig_atomic_t terminated = 0;

void on_terminate(int)
{
    terminated = 1;
}

long long now_ms()
{
    using namespace std::chrono;
    // Uses the steady clock, so deadlines and linger times are unaffected by wall-clock changes.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool read_int(const char* text, int* out)
{
    char* end;
    long value = std::strtol(text, &end, 10);
    // Rejects empty text, trailing characters, negatives and values over 2^30, such as "12x" or
    // "-1", so --send can never set echo mode's -1.
    if (end == text || *end || value < 0 || value > 1 << 30)
        return false;
    *out = static_cast<int>(value);
    return true;
}

bool read_driver(const char* name, int* id)
{
    const struct { const char* name; int id; } drivers[] = {
        {"udp", NETLIB_INET_ID}, {"ipx", NETLIB_IPX_ID}, {"local", NETLIB_LOCAL_ID}};
    for (const auto& d : drivers)
        if (std::strcmp(name, d.name) == 0) {
            *id = d.id;
            return true;
        }
    return false;
}

bool read_sizes(const char* text, MESSAGE_PLAN* plan)
{
    int low, high, used = 0;
    // %n stores how many characters were read and text[used] must be the terminator, so "1-100"
    // passes but "1-100k", "0-4" and "5-3" fail.
    if (std::sscanf(text, "%d-%d%n", &low, &high, &used) != 2 || text[used] || low < 1 ||
        high < low)
        return false;
    plan->min_size = low;
    plan->max_size = high;
    return true;
}

bool parse_option(const char* name, const char* value, OPTIONS* o)
{
    int seed = 0;
    // value is never null here because parse_options checked it, so these three always succeed.
    if (!std::strcmp(name, "--listen"))
        return (o->listen = value) != nullptr;
    if (!std::strcmp(name, "--connect"))
        return (o->connect = value) != nullptr;
    if (!std::strcmp(name, "--config"))
        return (o->config = value) != nullptr;
    if (!std::strcmp(name, "--driver"))
        return read_driver(value, &o->driver);
    if (!std::strcmp(name, "-k"))
        return read_int(value, &o->numbered);
    if (!std::strcmp(name, "--send"))
        return read_int(value, &o->planned);
    if (!std::strcmp(name, "--sizes"))
        return read_sizes(value, &o->plan);
    // The comma expression stores the seed and yields true, but only when the number parsed.
    if (!std::strcmp(name, "--seed"))
        return read_int(value, &seed) && ((o->plan.seed = static_cast<unsigned>(seed)), true);
    if (!std::strcmp(name, "--peer-k"))
        return read_int(value, &o->peer_numbered);
    if (!std::strcmp(name, "--refuse"))
        return read_int(value, &o->refuse);
    if (!std::strcmp(name, "--timeout"))
        return read_int(value, &o->timeout);
    if (!std::strcmp(name, "--linger"))
        return read_int(value, &o->linger);
    return false;
}

bool parse_options(int argc, char** argv, OPTIONS* o)
{
    // Options come in name-value pairs, and a name without a value fails.
    for (int i = 1; i < argc; i += 2)
        if (i + 1 >= argc || !parse_option(argv[i], argv[i + 1], o))
            return false;
    // At least one of --listen and --connect is needed, and --send works only with --connect.
    return (o->listen || o->connect) && (o->planned < 0 || o->connect);
}

bool start_driver(int id)
{
    DRIVER_SET* wanted = driver_set_create();
    if (!wanted)
        return false;
    driver_set_add(wanted, id);
    // Success means the requested id is in the set that driver_init returns.
    bool started = driver_set_contains(driver_init(wanted), id) == 1;
    driver_set_destroy(wanted);
    return started;
}

// The send a checking client makes first: a message too long for the
// driver must be refused, not queued.
bool refused(CONNECTION* conn, int length)
{
    std::string message(static_cast<size_t>(length), 'r');
    // A zero return means the send was taken; any other value counts as a refusal.
    if (conn_send(conn, message.data(), length) == 0) {
        std::printf("error %d bytes were taken\n", length);
        return false;
    }
    std::printf("refused %d\n", length);
    return true;
}

struct RUN {
    const OPTIONS* options;
    EXPECTATION expect;
    CONNECTION* listener = nullptr;
    CONNECTION* client = nullptr;
    // A list keeps each PEER at its address as more are added, which the checking pointer relies
    // on.
    std::list<PEER> peers;
    PEER* checking = nullptr;      // the client's peer when it checks
    // Stays 0 until the checking client first has every expected message.
    long long done_at = 0;
};

PEER& add_peer(RUN& run, CONNECTION* conn, const char* event, bool checks)
{
    // Peers are numbered from 0 in the order they appear.
    int number = static_cast<int>(run.peers.size());
    run.peers.push_back(PEER{conn, number, {}, 0, 0, checks ? &run.expect : nullptr});
    PEER& peer = run.peers.back();
    std::printf("%s %d %s\n", event, number, conn_peer_address(conn));
    const OPTIONS& o = *run.options;
    // Only the checking client gets the --send count; accepted peers and echoing clients plan
    // none.
    peer_start(peer, o.numbered, checks ? o.planned : 0, o.plan);
    return peer;
}

// 1 something happened, 0 nothing, -1 the run failed.
int poll_connections(RUN& run)
{
    int moved = 0;
    // Accepts every pending connection in one pass.
    if (run.listener)
        while (CONNECTION* fresh = conn_accept(run.listener)) {
            add_peer(run, fresh, "accepted", false);
            moved = 1;
        }
    if (run.client && conn_connect_progress(run.client) == 1) {
        bool checks = run.options->planned >= 0;
        // The refusal check runs before add_peer, so before anything is queued on the connection;
        // failing it fails the run.
        if (checks && run.options->refuse && !refused(run.client, run.options->refuse))
            return -1;
        PEER& peer = add_peer(run, run.client, "connected", checks);
        if (checks)
            run.checking = &peer;
        // Clearing client stops further progress polling, since the connection now lives on in its
        // peer.
        run.client = nullptr;
        moved = 1;
    }
    for (PEER& peer : run.peers) {
        int result = peer_service(peer);
        if (result < 0)
            return -1;
        // Activity on any peer marks the pass as busy.
        moved |= result;
    }
    return moved;
}

// 0 go on, 1 the checking client has everything and watched long enough.
int check_done(RUN& run)
{
    if (!run.checking || run.checking->received < peer_expected_total(run.expect))
        return 0;
    // Stamps the moment the expected total is first reached, then waits linger milliseconds more
    // (500 by default) before reporting done.
    if (!run.done_at)
        run.done_at = now_ms();
    if (now_ms() - run.done_at < run.options->linger)
        return 0;
    std::printf("done %d received %d\n", run.checking->number, run.checking->received);
    return 1;
}

int run_peer(const OPTIONS& o)
{
    // Returns 2 for setup failures, 1 for a failed or timed-out run, and 0 for success or SIGTERM.
    RUN run;
    run.options = &o;
    run.expect = EXPECTATION{o.peer_numbered, o.numbered, o.planned, o.plan};
    if (o.listen) {
        run.listener = conn_open(o.driver, o.listen);
        if (!run.listener || conn_listen(run.listener) != 0) {
            std::printf("error cannot listen on %s\n", o.listen);
            return 2;
        }
        std::printf("listening %s\n", o.listen);
    }
    if (o.connect) {
        run.client = conn_open(o.driver, nullptr);
        if (!run.client || conn_connect(run.client, o.connect) != 0) {
            std::printf("error cannot connect to %s\n", o.connect);
            return 2;
        }
    }
    long long deadline = o.timeout ? now_ms() + o.timeout * 1000LL : 0;
    while (!terminated) {
        int moved = poll_connections(run);
        if (moved < 0)
            return 1;
        if (check_done(run))
            return 0;
        if (deadline && now_ms() > deadline) {
            std::printf("error timed out\n");
            return 1;
        }
        // Sleeps only after a pass in which nothing happened, so busy traffic is not slowed.
        if (!moved)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    OPTIONS options;
    if (!parse_options(argc, argv, &options)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    // Line buffering flushes each event line at once, even when stdout is a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    struct sigaction action = {};
    action.sa_handler = on_terminate;
    sigaction(SIGTERM, &action, nullptr);
    sockets::IMPAIRMENT impairment;
    const char* impair = std::getenv("TESSERA_NET_IMPAIR");
    if (impair && sockets::parse_impairment(impair, &impairment) != 0) {
        std::fprintf(stderr, "netpeer: TESSERA_NET_IMPAIR is malformed: %s\n", impair);
        return 2;
    }
    // Names resolve through the loopback-only resolver, as the usage text states.
    sockets::set_resolver_hook(sockets::resolve_loopback_only);
    netlib_init();
    // A load failure stops the run only when --config named a path; with the default folder it is
    // ignored.
    if (netlib_load_config(options.config) != 0 && options.config) {
        std::printf("error cannot read %s\n", options.config);
        return 2;
    }
    if (!start_driver(options.driver)) {
        std::printf("error cannot start the driver\n");
        return 2;
    }
    return run_peer(options);
}
