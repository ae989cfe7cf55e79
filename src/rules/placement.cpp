/*
 * Decides whether a tile may be laid at a position, and turns the tile in hand. can_place_tile
 * finds the four neighbours by position and checks each shared edge through edge_matches, which
 * pairs the neighbour's facing cell with ours and mirrors ours so the bits line up. A tile with a
 * second-layer line at the centre goes through can_place_layer1_tile instead. tile_fits_somewhere
 * runs the test over the open positions, and find_fitting_rotation runs it over up to four quarter
 * turns.
 */
#include "rules/placement.h"

#include "rules/board.h"
#include "rules/deck.h"
#include "rules/pattern.h"
#include "rules/tile.h"

static bool in_deck(int tile)
{
    return tile >= 0 && tile < tile_count;
}

enum { EAST, WEST, NORTH, SOUTH };

struct EDGE_MATCH {
    int their_cell;  // the neighbour's cell facing this tile
    int our_cell;
    int mirror;
    uint32_t mask;            // side mask of the neighbour's side
    uint32_t layer1_towards;  // the neighbour's second-layer line towards us
};

// Rows follow EAST, WEST, NORTH, SOUTH. The last field is the neighbour's layer-1 side bit towards
// us: SIDE_W 0x02 in the second byte gives 0x200 for an east neighbour.
static const EDGE_MATCH edge_matches[4] = {
    {CELL_W, CELL_E, MIRROR_EW, SIDE_MASK_W, 0x200},
    {CELL_E, CELL_W, MIRROR_EW, SIDE_MASK_E, 0x800},
    {CELL_S, CELL_N, MIRROR_NS, SIDE_MASK_S, 0x100},
    {CELL_N, CELL_S, MIRROR_NS, SIDE_MASK_N, 0x400},
};

static bool edge_matches_neighbour(int tile, int neighbour, int side)
{
    const EDGE_MATCH &m = edge_matches[side];
    uint32_t theirs = tile_cell(deck[neighbour], m.their_cell).pattern;
    // For an east neighbour, our E cell is mirrored east to west, so our SIDE_E 0x08 becomes
    // SIDE_W 0x02. It is then compared with their W cell under SIDE_MASK_W, on every layer.
    uint32_t ours = mirror_pattern(tile_cell(deck[tile], m.our_cell).pattern, m.mirror);
    return (theirs & m.mask) == (ours & m.mask);
}

// Both tiles' cells at the same place carry a second-layer line along bits.
static bool both_have(int tile, int neighbour, int cell, uint32_t bits)
{
    return (tile_cell(deck[tile], cell).pattern & bits) &&
           (tile_cell(deck[neighbour], cell).pattern & bits);
}

static bool turns_back(int tile, int neighbour, int side)
{
    // 0x500 holds the layer-1 N and S bits, and 0xa00 the layer-1 W and E bits.
    if (side == EAST || side == WEST)
        return both_have(tile, neighbour, CELL_S, 0x500) || both_have(tile, neighbour, CELL_N, 0x500);
    return both_have(tile, neighbour, CELL_E, 0xa00) || both_have(tile, neighbour, CELL_W, 0xa00);
}

int can_place_layer1_tile(int tile, int north, int south, int west, int east)
{
    if (!in_deck(tile))
        return 0;
    const int neighbours[4] = {east, west, north, south};
    for (int side = EAST; side <= SOUTH; side++) {
        int neighbour = neighbours[side];
        if (!in_deck(neighbour))
            continue;
        // Only the first neighbour present is examined.
        if (!edge_matches_neighbour(tile, neighbour, side))
            return 0;
        if (!(tile_cell(deck[neighbour], edge_matches[side].their_cell).pattern &
              edge_matches[side].layer1_towards))
            return 0;
        uint32_t centre = deck[tile].cells[1][1].pattern;
        // A centre with layer-1 lines both ways is refused when turns_back finds the matching line
        // on both tiles.
        if ((centre & 0x500) && (centre & 0xa00) && turns_back(tile, neighbour, side))
            return 0;
        return 1;
    }
    return 0;
}

int can_place_tile(int tile, int x, int y)
{
    if (!in_deck(tile) || tile_at(x, y) >= 0)
        return 0;
    int north = tile_at(x, y - 1), south = tile_at(x, y + 1);
    int west = tile_at(x - 1, y), east = tile_at(x + 1, y);
    if (north < 0 && south < 0 && west < 0 && east < 0)
        return 0;
    // A layer-1 line at the centre replaces the plain edge test entirely.
    if (deck[tile].cells[1][1].pattern & LAYER1_SIDES)
        return can_place_layer1_tile(tile, north, south, west, east);
    const int neighbours[4] = {east, west, north, south};
    for (int side = EAST; side <= SOUTH; side++)
        if (neighbours[side] >= 0 && !edge_matches_neighbour(tile, neighbours[side], side))
            return 0;
    return 1;
}

int tile_fits_somewhere(int tile)
{
    if (!in_deck(tile))
        return 0;
    // Relies on open_positions being current, which place_tile keeps up as tiles are laid.
    for (int i = 0; i < open_count; i++)
        if (can_place_tile(tile, open_positions[i].x, open_positions[i].y))
            return 1;
    return 0;
}

int find_fitting_rotation(int tile)
{
    if (!in_deck(tile))
        return 0;
    for (int turn = 0; turn < 4; turn++) {
        // The check comes before each turn, so after four failed checks the tile has turned full
        // circle and is back as it was.
        if (tile_fits_somewhere(tile))
            return 1;
        rotate_tile(tile);
    }
    return 0;
}

// Commands arrive from peers: only a tile of the deck still in hand turns.
void rotate_tile(int tile)
{
    if (!in_deck(tile) || is_tile_placed(tile))
        return;
    TILE &t = deck[tile];
    CELL old[3][3];
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            old[row][column] = t.cells[row][column];
    // Column c, row r moves to column 2 - r, row c: N goes to E, W to N.
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++) {
            CELL &target = t.cells[column][2 - row];
            target.pattern = rotate_pattern(old[row][column].pattern, 1);
            target.region = old[row][column].region;
        }
    turn_tile_bitmap(tile);
}

void rotate_tile_back(int tile)
{
    // Three clockwise quarter turns, each of which also turns the image; each is refused once the
    // tile is placed.
    for (int i = 0; i < 3; i++)
        rotate_tile(tile);
}

void rotate_tile_half(int tile)
{
    for (int i = 0; i < 2; i++)
        rotate_tile(tile);
}
