// Times a game's set-up (deck, shuffle, region tables) for the built-in set
// and for larger decks, and the board look-ups the drawing makes per frame.
#include <chrono>
#include <cstdio>

#include "rules/board.h"
#include "rules/deck.h"
#include "rules/placement.h"
#include "rules/random.h"
#include "rules/tileset.h"

static double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The built-in lines repeated until the deck holds about the wanted tiles.
static void load_lines(int copies)
{
    free_tile_lines();
    add_tileset_start(nullptr);
    add_tileset_tiles(nullptr);
    std::vector<TILE_LINE> one = tile_lines;
    for (int i = 1; i < copies; i++)
        tile_lines.insert(tile_lines.end(), one.begin(), one.end());
}

// Lays every tile that fits, first open position first, as a long game would.
static void fill_board()
{
    for (int tile; (tile = take_next_tile()) >= 0;) {
        if (!find_fitting_rotation(tile))
            continue;
        for (int i = 0; i < open_count; i++)
            if (can_place_tile(tile, open_positions[i].x, open_positions[i].y)) {
                int x = open_positions[i].x, y = open_positions[i].y;
                place_tile(tile, x, y);
                join_neighbours(x, y);
                break;
            }
    }
}

int main()
{
    for (int copies : {1, 5, 20}) {
        load_lines(copies);
        auto start = std::chrono::steady_clock::now();
        seed_random(1);
        build_deck();
        setup_board(8);
        double setup = seconds_since(start);

        start = std::chrono::steady_clock::now();
        fill_board();
        double play = seconds_since(start);

        // One frame of board drawing asks for a 17 x 13 window of squares.
        start = std::chrono::steady_clock::now();
        long found = 0;
        for (int frame = 0; frame < 100; frame++)
            for (int y = 120; y < 133; y++)
                for (int x = 120; x < 137; x++)
                    found += tile_at(x, y) >= 0;
        double lookups = seconds_since(start) / 100;

        std::printf("%5d tiles, %6d regions: set-up %.3f s, placing %.3f s, "
                    "one frame of look-ups %.6f s (%ld found)\n",
                    tile_count, region_counter, setup, play, lookups, found / 100);
        free_board();
    }
    return 0;
}
