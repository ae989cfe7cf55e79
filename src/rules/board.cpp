#include "rules/board.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "rules/deck.h"
#include "rules/pattern.h"
#include "rules/region.h"
#include "rules/tile.h"

std::vector<int> placed_list;
int placed_count = 0;
std::vector<POSITION> open_positions;
int open_count = 0;

// The tile laid last and not joined yet: a tile is joined once, right after
// it is laid, so a repeated or refused "/ptile" cannot merge its regions twice.
static int unjoined_tile = -1;

// Placed tiles by position, so that a look-up does not walk the board.
static std::unordered_map<uint64_t, int> tiles_by_position;

static uint64_t position_key(int x, int y)
{
    return (uint64_t)(uint32_t)x << 32 | (uint32_t)y;
}

void create_board_lists(int tiles)
{
    placed_list.assign(tiles, -1);
    placed_count = 0;
    tiles_by_position.clear();
    unjoined_tile = -1;
    // As many free neighbours as tiles laid edge to edge can ever have.
    open_positions.assign(tiles > 0 ? 2 * (tiles + 1) : 0, POSITION{0, 0});
    open_count = 0;
}

int compare_positions(const POSITION &a, const POSITION &b)
{
    if (a.y != b.y)
        return a.y < b.y ? -1 : 1;
    if (a.x != b.x)
        return a.x < b.x ? -1 : 1;
    return 0;
}

int compare_placed_tiles(int a, int b)
{
    return compare_positions({deck[a].x, deck[a].y}, {deck[b].x, deck[b].y});
}

int tile_at(int x, int y)
{
    auto found = tiles_by_position.find(position_key(x, y));
    return found == tiles_by_position.end() ? -1 : found->second;
}

int is_tile_placed(int tile)
{
    return tile >= 0 && tile < tile_count && tile_at(deck[tile].x, deck[tile].y) == tile ? 1 : 0;
}

// Where (x, y) stands or would stand in the sorted open positions.
static std::vector<POSITION>::iterator open_slot(int x, int y)
{
    return std::lower_bound(
        open_positions.begin(), open_positions.begin() + open_count, POSITION{x, y},
        [](const POSITION &a, const POSITION &b) { return compare_positions(a, b) < 0; });
}

int find_open_position(int x, int y)
{
    auto slot = open_slot(x, y);
    if (slot == open_positions.begin() + open_count || compare_positions(*slot, {x, y}) != 0)
        return -1;
    return (int)(slot - open_positions.begin());
}

// Both lists stay sorted by inserting in place rather than sorting again.
void add_open_position(int x, int y)
{
    if (find_open_position(x, y) >= 0 || tile_at(x, y) >= 0)
        return;
    if (open_count >= (int)open_positions.size())
        return;
    auto slot = open_slot(x, y);
    auto end = open_positions.begin() + open_count;
    std::copy_backward(slot, end, end + 1);
    *slot = {x, y};
    open_count++;
}

void remove_open_position(int x, int y)
{
    int i = find_open_position(x, y);
    if (i < 0)
        return;
    auto slot = open_positions.begin() + i;
    std::copy(slot + 1, open_positions.begin() + open_count, slot);
    open_count--;
}

static void insert_placed_tile(int tile)
{
    auto end = placed_list.begin() + placed_count;
    auto slot = std::lower_bound(placed_list.begin(), end, tile,
                                 [](int a, int b) { return compare_placed_tiles(a, b) < 0; });
    std::copy_backward(slot, end, end + 1);
    *slot = tile;
    placed_count++;
}

// Each write replaces what an earlier one wrote for the same region.
static void type_tile_regions(const TILE &t)
{
    for (int i = CELL_N; i <= CELL_S; i++) {
        const CELL &c = tile_cell(t, i);
        uint32_t outer = cell_positions[i].outer_corners;
        if (c.pattern == 0)
            region_type[c.region] = REGION_FIELD;
        else if ((c.pattern & outer) == outer)
            region_type[c.region] = REGION_CITY;
        else if (c.pattern & ALL_SIDES)
            region_type[c.region] = REGION_ROAD;
    }
    const CELL &centre = t.cells[1][1];
    if (t.flags & TILE_CLOISTER)
        region_type[centre.region] = REGION_CLOISTER;
    else if (centre.pattern == 0)
        region_type[centre.region] = REGION_FIELD;
    for (int i = CELL_NW; i <= CELL_SW; i++) {
        const CELL &c = tile_cell(t, i);
        int &type = region_type[c.region];
        if (type != REGION_CITY && type != REGION_ROAD)
            type = REGION_FIELD;
        if (is_full_city(c.pattern))
            type = REGION_CITY;
    }
}

// Commands arrive from peers: a tile outside the deck, one already laid or
// an occupied square must not reach the tables.
void place_tile(int tile, int x, int y)
{
    if (tile < 0 || tile >= tile_count || is_tile_placed(tile) || tile_at(x, y) >= 0)
        return;
    unjoined_tile = tile;
    deck[tile].x = x;
    deck[tile].y = y;
    insert_placed_tile(tile);
    tiles_by_position[position_key(x, y)] = tile;
    remove_open_position(x, y);
    add_open_position(x + 1, y);
    add_open_position(x - 1, y);
    add_open_position(x, y + 1);
    add_open_position(x, y - 1);
    type_tile_regions(deck[tile]);
    add_region_cells(tile);
}

struct NEIGHBOUR_JOIN {
    int dx, dy;
    int their_edge, our_edge;
    int their_corners[2], our_corners[2];
};

// East, west, north, south: the fixed order every peer merges in.
static const NEIGHBOUR_JOIN neighbour_joins[4] = {
    {1, 0, CELL_W, CELL_E, {CELL_NW, CELL_SW}, {CELL_NE, CELL_SE}},
    {-1, 0, CELL_E, CELL_W, {CELL_NE, CELL_SE}, {CELL_NW, CELL_SW}},
    {0, -1, CELL_S, CELL_N, {CELL_SW, CELL_SE}, {CELL_NW, CELL_NE}},
    {0, 1, CELL_N, CELL_S, {CELL_NW, CELL_NE}, {CELL_SW, CELL_SE}},
};

void join_neighbours(int x, int y)
{
    int t = tile_at(x, y);
    if (t < 0 || t != unjoined_tile)
        return;
    unjoined_tile = -1;
    int neighbours[4];
    for (int i = 0; i < 4; i++)
        neighbours[i] = tile_at(x + neighbour_joins[i].dx, y + neighbour_joins[i].dy);
    for (int i = 0; i < 4; i++) {
        if (neighbours[i] < 0)
            continue;
        const NEIGHBOUR_JOIN &j = neighbour_joins[i];
        // Regions are read at the moment of each merge: an earlier one may have renamed them.
        const TILE &other = deck[neighbours[i]];
        const TILE &ours = deck[t];
        merge_regions(tile_cell(other, j.their_edge).region, tile_cell(ours, j.our_edge).region);
        if (tile_cell(other, j.their_edge).pattern & ALL_CORNERS)
            continue;
        for (int k = 0; k < 2; k++)
            merge_regions(tile_cell(other, j.their_corners[k]).region,
                          tile_cell(ours, j.our_corners[k]).region);
    }
}
