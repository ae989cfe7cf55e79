// tessera-headless [--seed S] [--seats N] [--tileset FILE] [--theme FILE]
//                  [--bot] [--record FILE] [SCRIPT]
//
// Sets up a game the way every peer does, runs the script's commands (one per
// line), lets a bot play every seat to the end of the deck when asked, and
// prints the deck, the scores and a digest of the shared state.
#include <allegro.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <string>

#include "game/headless.h"
#include "rules/board.h"
#include "rules/tile.h"

namespace {

struct OPTIONS {
    HEADLESS_SETUP setup;
    bool bot = false;
    std::string record;
    std::string script;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: tessera-headless [--seed S] [--seats N] [--tileset FILE] [--theme FILE]\n"
                 "                        [--bot] [--record FILE] [SCRIPT]\n");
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
        else if (arg.rfind("--", 0) != 0 && options.script.empty())
            options.script = arg;
        else
            usage();
    }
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

}  // namespace

int main(int argc, char **argv)
{
    OPTIONS options = parse_options(argc, argv);
    std::ifstream script;
    if (!options.script.empty()) {
        script.open(options.script);
        if (!script)
            fail("cannot read " + options.script);
    }
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0)
        fail("cannot start Allegro");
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
