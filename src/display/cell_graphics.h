// The table from cell patterns to the theme's cell graphics, and the choice
// of a graphic and a drawing transform for each cell of a tile. Choosing
// draws from the shared random stream: it is part of the lockstep state.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <vector>

struct PATTERN_GRAPHICS {
    uint32_t pattern;
    int parity_mask;  // 1 odd-numbered cells (corners, centre), 2 even (edges), 3 both
    std::vector<BITMAP *> bitmaps;  // the variants (bitmap_count); they belong to the theme
};

// Transform per cell in reading order: carries edges to the south edge and
// corners to the south-west corner (1-3 quarter turns, 4 N-S, 8 E-W mirror).
extern const int cell_transforms[9];
constexpr int NO_GRAPHIC_TRANSFORM = 4;

// Builds the table from "Odd", "Even" and "Common" of the loaded theme. A
// folder with no bitmap or without a hexadecimal name makes no entry.
void load_tile_graphics();
void free_tile_graphics();
int load_pattern_graphics(DATAFILE *folder_object, PATTERN_GRAPHICS *entry, uint32_t pattern);

int get_pattern_graphics_count();
const PATTERN_GRAPHICS &get_pattern_graphics(int index);

// One random draw for every hit, none for a miss.
BITMAP *find_pattern_graphic(uint32_t pattern, int mask);
uint32_t transform_pattern(uint32_t pattern, int t);
void choose_cell_graphics(int tile);

// The theme's "MapUI" squares, for the board drawing.
BITMAP *get_empty_square_sprite();
BITMAP *get_grid_sprite();
