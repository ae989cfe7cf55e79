#include "rules/region.h"

#include <cstddef>

#include "rules/board.h"
#include "rules/deck.h"
#include "rules/pattern.h"
#include "rules/tile.h"

std::vector<int> region_type;
std::vector<int> open_edges;
std::vector<REGION_INFO> region_info;
std::vector<REGION_PAWNS> region_pawns;
int colour_count = 0;

void create_region_tables(int colours)
{
    colour_count = colours < 0 ? 0 : colours > MAX_PLAYERS ? MAX_PLAYERS : colours;
    size_t ids = region_counter > 0 ? (size_t)region_counter : 0;
    region_type.assign(ids, 0);
    open_edges.assign(ids, 0);
    region_info.assign(ids, REGION_INFO{});
    region_pawns.assign(ids, REGION_PAWNS(colour_count, std::array<int, PAWN_KINDS>{}));
}

void free_region_tables()
{
    region_type.clear();
    open_edges.clear();
    region_info.clear();
    region_pawns.clear();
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
    if ((t.flags & TILE_PENNANT) && !seen.pennant && is_full_city(cell.pattern)) {
        info.pennants++;
        seen.pennant = true;
    }
    if ((t.flags & TILE_MALUS) && (cell.pattern & ALL_CORNERS))
        info.malus = 1;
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

void init_region_info(int id)
{
    if (id < 0 || id >= (int)region_type.size())
        return;
    open_edges[id] = 0;
    region_type[id] = REGION_NONE;
    region_info[id] = REGION_INFO{};
    for (const TILE &t : deck) {
        FEATURES_SEEN seen = {false, false, false, false};
        int kind = (t.flags >> 8) & 3;
        for (const auto &row : t.cells)
            for (const CELL &cell : row) {
                note_features_held(t, cell.region, kind, seen);
                if (cell.region == id)
                    add_features(t, cell, kind, seen, region_info[id]);
            }
    }
}

static void absorb_region(int from, int into)
{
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
    for (int i = 0; i < placed_count; i++)
        for (auto &row : deck[placed_list[i]].cells)
            for (CELL &cell : row)
                if (cell.region == from)
                    cell.region = into;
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
