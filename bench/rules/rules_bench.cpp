// How the rules' cost grows with the deck: for generated decks of 100 to
// 4000 tiles, the set-up of a game, a whole bot game and one frame's board
// look-ups, each with the growth exponent fitted over all sizes.
#include <allegro.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/headless.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/placement.h"
#include "rules/tileset.h"

namespace {

const int sizes[] = {100, 500, 1000, 2000, 4000};

// The built-in lines over and over, the last one cut, until the deck with
// its start tile holds the wanted number.
std::string generated_set(int tiles)
{
    add_tileset_tiles(nullptr);
    std::vector<TILE_LINE> builtin = tile_lines;
    free_tile_lines();
    std::string text = "[name]\nbench\n[tiles]\n";
    for (int left = tiles - 1, i = 0; left > 0; i++) {
        TILE_LINE line = builtin[i % builtin.size()];
        int count = line.count < left ? line.count : left;
        char row[64];
        std::snprintf(row, sizeof row, "%d,%x,%x,%x,%x,%x\n", count, line.n, line.w, line.e, line.s,
                      line.flags);
        text += row;
        left -= count;
    }
    return text + "[start]\n1,c0,a,a,0,0\n";
}

double seconds(const std::function<void()> &run)
{
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The quickest of several runs, so that a busy machine disturbs less.
double best_of(int runs, const std::function<void()> &prepare, const std::function<void()> &run)
{
    double best = 1e30;
    for (int i = 0; i < runs; i++) {
        prepare();
        best = std::fmin(best, seconds(run));
    }
    return best;
}

void start_game(const HEADLESS_SETUP &setup)
{
    std::string error;
    if (!start_headless_game(setup, error)) {
        std::fprintf(stderr, "rules_bench: %s\n", error.c_str());
        std::exit(1);
    }
}

void play_game()
{
    while (bot_move()) {
    }
}

// What the board drawing asks for in one frame: the tile on every square of
// a 17 x 13 window about the start, and whether the tile in hand fits there.
void frame_lookups()
{
    for (int y = START_Y - 6; y <= START_Y + 6; y++)
        for (int x = START_X - 8; x <= START_X + 8; x++)
            if (tile_at(x, y) < 0)
                can_place_tile(0, x, y);
}

// Slope of log(time) over log(tiles), by least squares.
double growth(const std::vector<double> &times)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0, n = times.size();
    for (size_t i = 0; i < times.size(); i++) {
        double x = std::log(sizes[i]), y = std::log(times[i]);
        sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

}  // namespace

int main()
{
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0)
        return 1;
    std::string dir = (std::filesystem::temp_directory_path() / "rules_bench_XXXXXX").string();
    if (!mkdtemp(dir.data()))
        return 1;
    std::vector<double> setup_times, game_times, frame_times;
    std::printf("%6s %12s %12s %14s\n", "tiles", "set-up s", "bot game s", "frame look-ups s");
    for (int tiles : sizes) {
        HEADLESS_SETUP setup;
        setup.tileset = dir + "/bench.tts";
        std::ofstream(setup.tileset) << generated_set(tiles);
        double start = best_of(7, end_headless_game, [&] { start_game(setup); });
        double game = best_of(7, [&] { start_game(setup); }, play_game);
        double frame = best_of(7, [] {}, [] {
            for (int i = 0; i < 100; i++)
                frame_lookups();
        }) / 100;
        std::printf("%6d %12.6f %12.6f %14.8f\n", tile_count, start, game, frame);
        setup_times.push_back(start);
        game_times.push_back(game);
        frame_times.push_back(frame);
        end_headless_game();
        std::remove(setup.tileset.c_str());
    }
    rmdir(dir.c_str());
    std::printf("growth exponent: set-up %.2f, bot game %.2f, frame look-ups %.2f\n",
                growth(setup_times), growth(game_times), growth(frame_times));
    return 0;
}
END_OF_MAIN()
