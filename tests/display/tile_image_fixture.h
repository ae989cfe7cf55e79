// Tiles of the built-in set built the way the deck builds them, and a way to
// count how many random numbers an operation drew.
#pragma once

#include "rules/deck.h"
#include "rules/random.h"
#include "rules/tile.h"
#include "rules/tileset.h"

#include <functional>
#include <unistd.h>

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

// The start and tile lines of a tile set shipped in the game directory.
inline std::vector<TILE_LINE> shipped_lines(const char *set_name)
{
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(TESSERA_GAME_DIR) != 0)
        return {};
    scan_tilesets();
    add_tileset_start(set_name);
    add_tileset_tiles(set_name);
    std::vector<TILE_LINE> lines = start_tile_lines;
    lines.insert(lines.end(), tile_lines.begin(), tile_lines.end());
    free_tile_lines();
    clear_tileset_list();
    if (chdir(here) != 0)
        return {};
    return lines;
}

// Every tile of the lines, once per count (a count of 0 ends the lines).
inline std::vector<TILE_LINE> one_per_tile(const std::vector<TILE_LINE> &lines)
{
    std::vector<TILE_LINE> tiles;
    for (const TILE_LINE &l : lines)
        for (int i = 0; i < l.count; i++)
            tiles.push_back(l);
    return tiles;
}

inline const char *generated_theme() { return TESSERA_GAME_DIR "/deftheme.dat"; }
