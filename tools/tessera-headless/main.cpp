// tessera-headless [--seed S] [--seats N] [--tileset FILE] [--theme FILE]
//                  [--bot] [--record FILE] [SCRIPT]
// tessera-headless --host ADDR --clients N[,N...] | --join ADDR
//                  [--driver udp|ipx] [--games K] [--seed S] [--tileset FILE]
//                  [--leave-after T] [--quit-after T] [--die-after T]
//                  [--esc-after T] [--freeze-after T] [--in-game K] [--any-turn]
//                  [--start-early] [--stay-on-scores] [--esc-on-start]
//                  [--no-back] [--keep-seats] [--stay-for-newcomer]
//                  [--count-welcomed] [--stay-after-goodbye SECONDS]
//                  [--stayers N]
//
// Sets up a game the way every peer does, runs the script's commands (one per
// line), lets a bot play every seat to the end of the deck when asked, and
// prints the deck, the scores and a digest of the shared state. With --host
// or --join it plays a networked session instead, the bot on its own seat.
#include <allegro.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "game/headless.h"
#include "game/headless_session.h"
#include "game/session.h"
#include "rules/board.h"
#include "net/transport/sockets.h"
#include "rules/tile.h"

namespace {

struct OPTIONS {
    HEADLESS_SETUP setup;
    HEADLESS_PEER peer;
    bool bot = false;
    std::string record;
    std::string script;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: tessera-headless [--seed S] [--seats N] [--tileset FILE] [--theme FILE]\n"
                 "                        [--bot] [--record FILE] [SCRIPT]\n"
                 "       tessera-headless --host ADDR --clients N[,N...] | --join ADDR\n"
                 "                        [--driver udp|ipx] [--games K] [--seed S] [--tileset FILE]\n"
                 "                        [--leave-after T] [--quit-after T] [--die-after T]\n"
                 "                        [--esc-after T] [--freeze-after T] [--in-game K]\n"
                 "                        [--any-turn]\n"
                 "                        [--start-early] [--stay-on-scores] [--esc-on-start]\n"
                 "                        [--no-back] [--keep-seats] [--stay-for-newcomer]\n"
                 "                        [--count-welcomed]\n"
                 "                        [--stay-after-goodbye SECONDS] [--stayers N]\n");
    std::exit(2);
}

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "tessera-headless: %s\n", message.c_str());
    std::exit(1);
}

long parse_number(const char *text, long low, long high)
{
    char *end;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end || errno == ERANGE || value < low || value > high)
        usage();
    return value;
}

std::vector<int> parse_counts(const std::string &text)
{
    std::vector<int> counts;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        counts.push_back(static_cast<int>(parse_number(text.substr(start, comma - start).c_str(), 0, 7)));
    counts.push_back(static_cast<int>(parse_number(text.substr(start).c_str(), 0, 7)));
    return counts;
}

// The options of a networked peer: the values taken (0 or 1), or -1 when
// `arg` is none of them.
int parse_peer_option(const std::string &arg, const char *value, HEADLESS_PEER &peer)
{
    static const char *const events[EVENT_KINDS] = {"--leave-after", "--quit-after",
                                                    "--die-after", "--esc-after",
                                                    "--freeze-after"};
    static const struct {
        const char *name;
        bool HEADLESS_PEER::*flag;
    } flags[] = {{"--start-early", &HEADLESS_PEER::start_early},
                 {"--stay-on-scores", &HEADLESS_PEER::stay_on_scores},
                 {"--esc-on-start", &HEADLESS_PEER::esc_on_start},
                 {"--no-back", &HEADLESS_PEER::no_back},
                 {"--any-turn", &HEADLESS_PEER::any_turn},
                 {"--keep-seats", &HEADLESS_PEER::keep_seats},
                 {"--stay-for-newcomer", &HEADLESS_PEER::stay_for_newcomer},
                 {"--count-welcomed", &HEADLESS_PEER::count_welcomed}};
    for (const auto &f : flags)
        if (arg == f.name) {
            peer.*f.flag = true;
            return 0;
        }
    if (!value)
        return -1;
    if (arg == "--host" || arg == "--join") {
        peer.mode = arg == "--host" ? SESSION_HOST : SESSION_JOIN;
        peer.address = value;
    } else if (arg == "--clients") {
        peer.clients = parse_counts(value);
    } else if (arg == "--driver" && (std::strcmp(value, "udp") == 0 || std::strcmp(value, "ipx") == 0)) {
        peer.driver = value;
    } else if (arg == "--games") {
        peer.games = static_cast<int>(parse_number(value, 1, INT_MAX));
    } else if (arg == "--in-game") {
        peer.event_game = static_cast<int>(parse_number(value, 1, INT_MAX));
    } else if (arg == "--stay-after-goodbye") {
        peer.stay_after_goodbye = static_cast<int>(parse_number(value, 0, 3600));
    } else if (arg == "--stayers") {
        peer.stayers = static_cast<int>(parse_number(value, 0, 7));
    } else {
        for (int kind = 0; kind < EVENT_KINDS; kind++)
            if (arg == events[kind]) {
                peer.event_turn[kind] = static_cast<int>(parse_number(value, 0, INT_MAX));
                return 1;
            }
        return -1;
    }
    return 1;
}

OPTIONS parse_options(int argc, char **argv)
{
    OPTIONS options;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        bool has_value = i + 1 < argc;
        if (arg == "--bot")
            options.bot = true;
        else if (arg == "--seed" && has_value)
            options.setup.seed = static_cast<unsigned>(parse_number(argv[++i], INT_MIN, UINT_MAX));
        else if (arg == "--seats" && has_value)
            options.setup.seats = static_cast<int>(parse_number(argv[++i], 1, 8));
        else if (arg == "--tileset" && has_value)
            options.setup.tileset = argv[++i];
        else if (arg == "--theme" && has_value)
            options.setup.theme = argv[++i];
        else if (arg == "--record" && has_value)
            options.record = argv[++i];
        else if (int taken = parse_peer_option(arg, has_value ? argv[i + 1] : nullptr, options.peer); taken >= 0)
            i += taken;
        else if (arg.rfind("--", 0) != 0 && options.script.empty())
            options.script = arg;
        else
            usage();
        options.peer.seed_given = options.peer.seed_given || arg == "--seed";
    }
    options.peer.seed = options.setup.seed;
    options.peer.tileset = options.setup.tileset;
    return options;
}

void run_script(std::istream &in)
{
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            run_headless_command(line);
    }
}

void write_record(const std::string &path)
{
    std::ofstream out(path);
    for (const std::string &command : executed_commands)
        out << command << '\n';
    if (!out)
        fail("cannot write " + path);
}

// In the game's text format, so that settings and tile-set names read as
// the game reads them.
void start_allegro()
{
    set_uformat(U_ASCII);
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0)
        fail("cannot start Allegro");
}

// In the current directory, as the game runs: its tile sets, "netlib.cfg"
// and "tessera.ini".
int play_session(const HEADLESS_PEER &peer)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    start_allegro();
    open_settings_file(".");
    sockets::set_resolver_hook(sockets::resolve_loopback_only);
    int status = run_headless_session(peer);
    return status < 0 ? 1 : status;
}

}  // namespace

int main(int argc, char **argv)
{
    OPTIONS options = parse_options(argc, argv);
    if (options.peer.mode != 0)
        return play_session(options.peer);
    std::ifstream script;
    if (!options.script.empty()) {
        script.open(options.script);
        if (!script)
            fail("cannot read " + options.script);
    }
    start_allegro();
    std::string error;
    if (!start_headless_game(options.setup, error))
        fail(error);
    std::printf("deck %s\n", deck_listing().c_str());
    std::printf("regions %d\n", region_counter);
    if (script.is_open())
        run_script(script);
    if (options.bot)
        while (bot_move()) {
        }
    draw_mover_tile();
    std::printf("%s", score_listing().c_str());
    std::printf("placed %d dropped %d\n", placed_count, dropped_tiles);
    std::printf("digest %s\n", state_digest().c_str());
    if (!options.record.empty())
        write_record(options.record);
    end_headless_game();
    return 0;
}
END_OF_MAIN()
