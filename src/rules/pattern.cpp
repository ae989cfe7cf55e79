/*
 * Turns and mirrors cell patterns bit by bit and tests them. cell_positions gives each cell's
 * column and row in the 3 by 3 grid and, for an edge cell, the corner mask of its outer side.
 */
#include "rules/pattern.h"

const CELL_POSITION cell_positions[8] = {
    {1, 0, CORNERS_N}, {0, 1, CORNERS_W}, {2, 1, CORNERS_E}, {1, 2, CORNERS_S},
    {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
};

uint32_t rotate_pattern(uint32_t pattern, int turns)
{
    // Turns are taken modulo 4, so -1 acts as 3. Each nibble rotates left by n bits, a quarter
    // turn clockwise: one turn makes 0x14 (N and SE) into 0x28 (E and SW).
    int n = ((turns % 4) + 4) % 4;
    if (n == 0)
        return pattern;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 4) {
        uint32_t nibble = (pattern >> shift) & 0xf;
        nibble = ((nibble << n) | (nibble >> (4 - n))) & 0xf;
        result |= nibble << shift;
    }
    return result;
}

// Per layer byte, repeated over the four layers.
static uint32_t mirror_north_south(uint32_t p)
{
    const uint32_t keep = 0x0a0a0a0a;  // sides W and E
    return (p & keep)
        | ((p & 0x01010101) << 2) | ((p >> 2) & 0x01010101)   // S <-> N
        | ((p & 0x10101010) << 3) | ((p >> 3) & 0x10101010)   // SE <-> NE
        | ((p & 0x20202020) << 1) | ((p >> 1) & 0x20202020);  // SW <-> NW
}

static uint32_t mirror_east_west(uint32_t p)
{
    const uint32_t keep = 0x05050505;  // sides S and N
    return (p & keep)
        | ((p & 0x02020202) << 2) | ((p >> 2) & 0x02020202)   // W <-> E
        | ((p & 0x10101010) << 1) | ((p >> 1) & 0x10101010)   // SE <-> SW
        | ((p & 0x40404040) << 1) | ((p >> 1) & 0x40404040);  // NW <-> NE
}

uint32_t mirror_pattern(uint32_t pattern, int flags)
{
    // With neither flag the result stays 0; with both flags, the two mirrored patterns are ORed
    // together.
    uint32_t result = 0;
    if (flags & MIRROR_NS)
        result |= mirror_north_south(pattern);
    if (flags & MIRROR_EW)
        result |= mirror_east_west(pattern);
    return result;
}

int is_power_of_two(uint32_t x)
{
    return ((x - 1) & x) == 0 ? 1 : 0;
}

int is_full_city(uint32_t pattern)
{
    return (pattern & ALL_CORNERS) == LAYER0_CORNERS ? 1 : 0;
}
