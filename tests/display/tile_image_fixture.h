// Tiles of the built-in set built the way the deck builds them, and a way to
// count how many random numbers an operation drew.
#pragma once

#include "rules/deck.h"
#include "rules/random.h"
#include "rules/tile.h"
#include "rules/tileset.h"

#include <functional>

// The built-in start line and tile lines, one tile per line.
inline std::vector<TILE_LINE> builtin_lines()
{
    add_tileset_start(nullptr);
    add_tileset_tiles(nullptr);
    std::vector<TILE_LINE> lines = start_tile_lines;
    lines.insert(lines.end(), tile_lines.begin(), tile_lines.end());
    free_tile_lines();
    return lines;
}

// One tile per line, built but given no graphics.
inline void build_tiles(const std::vector<TILE_LINE> &lines)
{
    deck.assign(lines.size(), TILE{});
    region_counter = 1;
    for (size_t t = 0; t < lines.size(); t++) {
        const TILE_LINE &l = lines[t];
        build_tile((int)t, l.n, l.w, l.e, l.s, l.flags);
    }
}

// The number of outputs op took from a stream seeded with seed.
inline int count_draws(uint32_t seed, const std::function<void()> &op)
{
    seed_random(seed);
    op();
    uint32_t next = random_uint32();
    seed_random(seed);
    for (int n = 0; n < 100000; n++)
        if (random_uint32() == next)
            return n;
    return -1;
}
