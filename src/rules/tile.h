// The tile record: 3 x 3 cells with patterns and region ids, built from the
// patterns of its four edge cells and a flags word.
#ifndef RULES_TILE_H
#define RULES_TILE_H

#include <cstdint>

#include "rules/pattern.h"

// Flags word of a tile line.
const int TILE_PENNANT = 0x1;
const int TILE_CLOISTER = 0x2;
const int TILE_CATHEDRAL = 0x4;
const int TILE_INN = 0x10;
const int TILE_MALUS = 0x20;
const int TILE_GOODS = 0x300;  // kind (flags >> 8) & 3
const int TILE_JOIN_ADJACENT = 0x1000;
const int TILE_JOIN_OPPOSITE = 0x2000;
const int TILE_CROSSING = 0x4000;
const int TILE_JOIN_WE = 0x8000;

struct CELL {
    uint32_t pattern;
    uint32_t side_n;  // what lies on each side, only while the tile is built
    uint32_t side_w;
    uint32_t side_e;
    uint32_t side_s;
    void *graphic;  // theme image, not owned
    int graphic_transform;
    int region;  // 0 = none
    int owner;   // player of the pawn on this cell; -1 = none
    int kind;    // that pawn's kind
};

struct TILE {
    CELL cells[3][3];  // [row][column], row 0 north
    void *bitmap;      // 48 x 48 image, owned through the tile display
    int x, y;          // board position once placed
    int flags;
};

// Next region id to hand out; after the deck is built, the number of ids.
extern int region_counter;

// The cell of a tile by its index in cell_positions.
CELL &tile_cell(TILE &tile, int index);
const CELL &tile_cell(const TILE &tile, int index);

void build_tile(int tile, uint32_t n, uint32_t w, uint32_t e, uint32_t s, int flags);
void fill_field(int tile, int column, int row, int id);
void fill_city(int tile, int column, int row, int id);
void fill_road(int tile, int column, int row, int id);

#endif
