// Cell patterns: four layer bytes of sides (S, W, N, E) and city corners
// (SE, SW, NW, NE), the masks over them and the fixed cell visiting order.
#ifndef RULES_PATTERN_H
#define RULES_PATTERN_H

#include <cstdint>

// Bits of one layer byte; layer 0 is roads and cities, layer 1 a second line.
const uint32_t SIDE_S = 0x01, SIDE_W = 0x02, SIDE_N = 0x04, SIDE_E = 0x08;
const uint32_t CORNER_SE = 0x10, CORNER_SW = 0x20, CORNER_NW = 0x40, CORNER_NE = 0x80;

// Corners of one side, layer 0.
const uint32_t CORNERS_N = 0xc0, CORNERS_W = 0x60, CORNERS_E = 0x90, CORNERS_S = 0x30;
// A side and its two corners, every layer.
const uint32_t SIDE_MASK_N = 0xc4c4c4c4, SIDE_MASK_W = 0x62626262;
const uint32_t SIDE_MASK_E = 0x98989898, SIDE_MASK_S = 0x31313131;
const uint32_t ALL_CORNERS = 0xf0f0f0f0;
const uint32_t ALL_SIDES = 0x0f0f0f0f;
const uint32_t LAYER0_CORNERS = 0xf0;
const uint32_t LAYER0_SIDES = 0x0f;
const uint32_t LAYER1_SIDES = 0xf00;

// Mirror flags of mirror_pattern.
const int MIRROR_NS = 4, MIRROR_EW = 8;

// Indices into cell_positions: edge cells first, then corner cells.
enum { CELL_N, CELL_W, CELL_E, CELL_S, CELL_NW, CELL_NE, CELL_SE, CELL_SW };

struct CELL_POSITION {
    int column;
    int row;
    uint32_t outer_corners;  // corner mask of an edge cell's outer side; 0 for corners
};

extern const CELL_POSITION cell_positions[8];

uint32_t rotate_pattern(uint32_t pattern, int turns);
uint32_t mirror_pattern(uint32_t pattern, int flags);
int is_power_of_two(uint32_t x);
// All four layer-0 corners and no corner on another layer.
int is_full_city(uint32_t pattern);

#endif
