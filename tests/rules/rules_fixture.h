// Helpers shared by the rules tests: games started from explicit tile lines
// and a fake tile display that draws random numbers the way a theme does.
#ifndef TESTS_RULES_FIXTURE_H
#define TESTS_RULES_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rules/board.h"
#include "rules/deck.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/region.h"
#include "rules/scoring.h"
#include "rules/tile_display.h"
#include "rules/tileset.h"

inline int plain_colour(int r, int g, int b)
{
    return (r << 16) | (g << 8) | b;
}

const TILE_LINE START_LINE = {1, 0xc0, 0xa, 0xa, 0, 0};  // city north, road west to east

// A game of the given lines, seeded, with four players of 7, 1, 1, 1 pawns.
inline void start_game(const std::vector<TILE_LINE> &starts, const std::vector<TILE_LINE> &tiles,
                       uint32_t seed = 1, int colours = 4)
{
    free_board();
    free_players();
    free_tile_lines();
    start_tile_lines = starts;
    for (const TILE_LINE &line : starts)
        start_tile_count += line.count;
    tile_lines = tiles;
    for (int i = 0; i < SCORE_SETTINGS; i++)
        score_settings[i] = score_settings_initial[i];
    seed_random(seed);
    build_deck();
    setup_board(colours);
    init_players(colours, 7, 1, 1, 1, plain_colour);
}

inline void end_game()
{
    free_board();
    free_players();
    free_tile_lines();
    set_tile_display(nullptr);
}

// The first tile not yet laid whose edge cells are these, or -1.
inline int find_tile(uint32_t n, uint32_t w, uint32_t e, uint32_t s)
{
    for (int t = 0; t < tile_count; t++) {
        const TILE &tile = deck[t];
        if (!is_tile_placed(t) && tile_cell(tile, CELL_N).pattern == n &&
            tile_cell(tile, CELL_W).pattern == w && tile_cell(tile, CELL_E).pattern == e &&
            tile_cell(tile, CELL_S).pattern == s)
            return t;
    }
    return -1;
}

// Lays the first free tile of these edges at (x, y), as "/ptile" does.
inline int lay(uint32_t n, uint32_t w, uint32_t e, uint32_t s, int x, int y)
{
    int t = find_tile(n, w, e, s);
    if (t < 0)
        ADD_FAILURE() << "no tile left with edges " << std::hex << n << "," << w << "," << e << "," << s;
    place_tile(t, x, y);
    join_neighbours(x, y);
    return t;
}

inline int region_at(int x, int y, int column, int row)
{
    return deck[tile_at(x, y)].cells[row][column].region;
}

// Images are ints holding how often they were turned; graphics are chosen
// with one draw per non-empty cell, like a theme that covers those patterns.
struct FAKE_DISPLAY {
    static int images_alive;
    static int rotations;
    static int graphics_freed;

    static void choose(int tile)
    {
        for (auto &row : deck[tile].cells)
            for (CELL &c : row)
                if (c.pattern != 0)
                    c.graphic_transform = random_int(3);
    }
    static void render(int tile) { *(int *)deck[tile].bitmap = 0; }
    static void *create()
    {
        images_alive++;
        return new int(0);
    }
    static void destroy(void *image)
    {
        images_alive -= image != nullptr;
        delete (int *)image;
    }
    static void rotate(void *source, void *target)
    {
        rotations++;
        *(int *)target = (*(int *)source + 1) % 4;
    }
    static void free_graphics() { graphics_freed++; }

    static void install()
    {
        images_alive = rotations = graphics_freed = 0;
        static const TILE_DISPLAY table = {choose, render, create, destroy, rotate, free_graphics};
        set_tile_display(&table);
    }
};

inline int FAKE_DISPLAY::images_alive = 0;
inline int FAKE_DISPLAY::rotations = 0;
inline int FAKE_DISPLAY::graphics_freed = 0;

#endif
