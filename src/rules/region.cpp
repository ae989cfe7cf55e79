/*
 * Keeps per-region tables, all indexed by region id, and combines them as tiles join.
 * create_region_tables sizes every table from region_counter, init_region_info counts each
 * region's features from the deck, add_region_cells records a laid tile's cells, and merge_regions
 * folds one region's counts, pawns and cells into another.
 */
#include "rules/region.h"

#include <algorithm>
#include <cstddef>

#include "rules/deck.h"
#include "rules/pattern.h"
#include "rules/tile.h"

std::vector<int> region_type;
std::vector<int> open_edges;
std::vector<REGION_INFO> region_info;
std::vector<REGION_PAWNS> region_pawns;
int colour_count = 0;
std::vector<std::vector<CELL_REF>> region_cells;

void create_region_tables(int colours)
{
    // Clamped so every REGION_PAWNS row, and the MAX_PLAYERS arrays that scoring fills up to
    // colour_count, stay in range.
    colour_count = colours < 0 ? 0 : colours > MAX_PLAYERS ? MAX_PLAYERS : colours;
    // A region_counter of 0 or less gives empty tables instead of a huge size_t.
    size_t ids = region_counter > 0 ? (size_t)region_counter : 0;
    region_type.assign(ids, 0);
    open_edges.assign(ids, 0);
    region_info.assign(ids, REGION_INFO{});
    region_pawns.assign(ids, REGION_PAWNS(colour_count, std::array<int, PAWN_KINDS>{}));
    region_cells.assign(ids, {});
}

void free_region_tables()
{
    region_type.clear();
    open_edges.clear();
    region_info.clear();
    region_pawns.clear();
    region_cells.clear();
    colour_count = 0;
}

int is_region(int id)
{
    return id > 0 && id < (int)region_type.size() ? 1 : 0;
}

// Marks of the features a tile has already handed to one of its regions.
struct FEATURES_SEEN {
    bool pennant, goods, cathedral, inn;
};

// A tile's ids are filled in increasing order, so regions with higher ids are still zero here and
// only id 0 and the lower ids can mark a feature as already handed out. Cathedrals are not
// checked, so each region of a cathedral tile gets one.
static void note_features_held(const TILE &t, int c, int kind, FEATURES_SEEN &seen)
{
    const REGION_INFO &held = region_info[c];
    if ((t.flags & TILE_INN) && held.inns)
        seen.inn = true;
    if ((t.flags & TILE_PENNANT) && held.pennants)
        seen.pennant = true;
    if (kind && held.goods[kind - 1])
        seen.goods = true;
}

static void add_features(const TILE &t, const CELL &cell, int kind, FEATURES_SEEN &seen,
                         REGION_INFO &info)
{
    // A pennant counts only through a cell for which is_full_city holds, and once per tile.
    if ((t.flags & TILE_PENNANT) && !seen.pennant && is_full_city(cell.pattern)) {
        info.pennants++;
        seen.pennant = true;
    }
    // malus is a flag, not a count: any cell of the region with a corner sets it.
    if ((t.flags & TILE_MALUS) && (cell.pattern & ALL_CORNERS))
        info.malus = 1;
    // Goods need a cell whose layer-0 corners are all city; kind 0 means the tile has none.
    if (kind && !seen.goods && (cell.pattern & LAYER0_CORNERS) == LAYER0_CORNERS) {
        info.goods[kind - 1]++;
        seen.goods = true;
    }
    if ((t.flags & TILE_CATHEDRAL) && !seen.cathedral) {
        info.cathedrals++;
        seen.cathedral = true;
    }
    if ((t.flags & TILE_INN) && !seen.inn && (cell.pattern & LAYER0_SIDES)) {
        info.inns++;
        seen.inn = true;
    }
}

// The features one tile hands to one of its regions, given what it has
// handed to its regions of lower ids.
static void add_tile_features(const TILE &t, int id)
{
    FEATURES_SEEN seen = {false, false, false, false};
    int kind = (t.flags >> 8) & 3;
    for (const auto &row : t.cells)
        for (const CELL &cell : row) {
            note_features_held(t, cell.region, kind, seen);
            if (cell.region == id)
                add_features(t, cell, kind, seen, region_info[id]);
        }
}

// The tile's region ids other than 0, in increasing order.
static std::vector<int> tile_regions(const TILE &t)
{
    std::vector<int> ids;
    for (const auto &row : t.cells)
        for (const CELL &cell : row)
            if (is_region(cell.region))
                ids.push_back(cell.region);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Before the board is laid every id but 0 belongs to one tile, so each
// region is filled from its own tile, after the lower ids of that tile.
void init_region_info()
{
    std::fill(open_edges.begin(), open_edges.end(), 0);
    std::fill(region_type.begin(), region_type.end(), REGION_NONE);
    std::fill(region_info.begin(), region_info.end(), REGION_INFO{});
    // Without an entry for id 0, the passes below would index past the table.
    if (region_info.empty())
        return;
    // Id 0 is filled across the whole deck first, so its counts already block the other ids'
    // features.
    for (const TILE &t : deck)
        add_tile_features(t, 0);
    for (const TILE &t : deck)
        for (int id : tile_regions(t))
            add_tile_features(t, id);
}

CELL &ref_cell(const CELL_REF &ref)
{
    return deck[ref.tile].cells[ref.cell / 3][ref.cell % 3];
}

void add_region_cells(int tile)
{
    for (int cell = 0; cell < 9; cell++) {
        CELL_REF ref = {tile, cell};
        // Cells of region 0 are not recorded; calling this twice for one tile lists its cells
        // twice.
        if (is_region(ref_cell(ref).region))
            region_cells[ref_cell(ref).region].push_back(ref);
    }
}

static void absorb_region(int from, int into)
{
    // The joining edge was open on both regions, hence minus 2: from with 3 open edges and into
    // with 1 leave 2.
    open_edges[into] += open_edges[from] - 2;
    region_type[from] = REGION_NONE;
    REGION_INFO &a = region_info[from], &b = region_info[into];
    for (int k = 0; k < 3; k++)
        b.goods[k] += a.goods[k];
    b.pennants += a.pennants;
    b.cathedrals += a.cathedrals;
    b.inns += a.inns;
    b.malus |= a.malus;
    a = REGION_INFO{};
    for (int p = 0; p < colour_count; p++)
        for (int k = 0; k < PAWN_KINDS; k++)
            region_pawns[into][p][k] += region_pawns[from][p][k];
    std::vector<CELL_REF> &moved = region_cells[from];
    // Relabelling every moved cell keeps ref_cell lookups and later merges pointing at into.
    for (const CELL_REF &ref : moved)
        ref_cell(ref).region = into;
    region_cells[into].insert(region_cells[into].end(), moved.begin(), moved.end());
    // Swapping with an empty vector frees the storage, not just the entries.
    std::vector<CELL_REF>().swap(moved);
}

void merge_regions(int from, int into)
{
    if (!is_region(from) || !is_region(into))
        return;
    if (from == into)
        open_edges[into] -= 2;  // the region meets itself across this edge
    else
        absorb_region(from, into);
}
