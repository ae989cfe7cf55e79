/*
 * Lays the pawn rules on the region tables. A region's strength comes from region_pawns, counted
 * per player and kind. Placing a pawn raises that count, spends one from the player's supply and
 * marks the cell; releasing a region hands every pawn back. The fit checks widen from one cell to
 * a whole tile: pawn_fits wraps can_place_pawn, find_pawn_cell scans the grid with it, and
 * any_pawn_fits tries each kind in turn.
 */
#include "rules/pawns.h"

#include "rules/board.h"
#include "rules/deck.h"
#include "rules/players.h"
#include "rules/region.h"

static bool valid_player(int player)
{
    return player >= 0 && player < colour_count;
}

static bool valid_kind(int kind)
{
    return kind >= 0 && kind < PAWN_KINDS;
}

int player_strength(int region, int player)
{
    if (!is_region(region) || !valid_player(player))
        return 0;
    const auto &pawns = region_pawns[region][player];
    // One peasant and one bigman give 1 + 2 = 3; builders and pigs add nothing.
    return pawns[PAWN_PEASANT] + 2 * pawns[PAWN_BIGMAN];
}

int max_strength(int region)
{
    int best = 0;
    for (int p = 0; p < colour_count; p++)
        if (player_strength(region, p) > best)
            best = player_strength(region, p);
    return best;
}

int total_strength(int region)
{
    if (region < 0)
        return 0;
    // Region 0 counts as taken; a negative region counts as empty.
    if (region == 0)
        return 1;
    int total = 0;
    for (int p = 0; p < colour_count; p++)
        total += player_strength(region, p);
    return total;
}

// The cell a pawn command names, or none when any number is out of range.
static CELL *pawn_cell(int x, int y, int column, int row, int player, int kind)
{
    int tile = tile_at(x, y);
    if (tile < 0 || !valid_player(player) || !valid_kind(kind))
        return nullptr;
    if (column < 0 || column > 2 || row < 0 || row > 2)
        return nullptr;
    // Cells are stored row first, so row picks the outer index.
    return &deck[tile].cells[row][column];
}

int can_place_pawn(int x, int y, int column, int row, int player, int kind)
{
    const CELL *cell = pawn_cell(x, y, column, row, player, kind);
    if (!cell || !is_region(cell->region))
        return 0;
    int r = cell->region;
    bool feature = region_type[r] == REGION_ROAD || region_type[r] == REGION_CITY;
    switch (kind) {
    case PAWN_PEASANT:
    case PAWN_BIGMAN:
        // Any strength in the region, from any player, blocks peasants and bigmen.
        return total_strength(r) == 0 ? 1 : 0;
    case PAWN_BUILDER:
        return feature && player_strength(r, player) ? 1 : 0;
    default:
        // Pigs, and any other valid kind, go on a region that is neither road nor city and where
        // the player already has strength.
        return !feature && player_strength(r, player) ? 1 : 0;
    }
}

// The supply first: it is the cheap test, and this runs every frame.
int pawn_fits(int x, int y, int column, int row, int player, int kind)
{
    if (get_player_supply(player, kind) < 1)
        return 0;
    return can_place_pawn(x, y, column, row, player, kind) ? 1 : 0;
}

int find_pawn_cell(int x, int y, int player, int kind, int *column, int *row)
{
    // The loop variables are the outputs, so on success they name the fitting cell; on failure
    // both end at 3.
    for (*row = 0; *row < 3; ++*row)
        for (*column = 0; *column < 3; ++*column)
            if (pawn_fits(x, y, *column, *row, player, kind))
                return 1;
    return 0;
}

int any_pawn_fits(int x, int y, int player)
{
    int column, row;
    for (int kind = 0; kind < PAWN_KINDS; kind++)
        if (find_pawn_cell(x, y, player, kind, &column, &row))
            return 1;
    return 0;
}

void place_pawn(int x, int y, int column, int row, int player, int kind)
{
    CELL *cell = pawn_cell(x, y, column, row, player, kind);
    if (!cell || !is_region(cell->region))
        return;
    // Only the cell and its region are checked here; pawn_fits is the test that also covers the
    // supply and the placing rule.
    region_pawns[cell->region][player][kind]++;
    add_player_supply(player, kind, -1);
    cell->owner = player;
    cell->kind = kind;
}

int count_pawns_on_tile(int tile, int player, int kind)
{
    if (tile < 0 || tile >= tile_count || !valid_player(player) || !valid_kind(kind))
        return 0;
    int count = 0;
    for (const auto &row : deck[tile].cells)
        for (const CELL &cell : row)
            if (is_region(cell.region))
                count += region_pawns[cell.region][player][kind];
    return count;
}

int count_free_cells(int x, int y)
{
    int tile = tile_at(x, y);
    if (tile < 0)
        return 0;
    int count = 0;
    for (const auto &row : deck[tile].cells)
        for (const CELL &cell : row)
            if (total_strength(cell.region) == 0)
                count++;
    return count;
}

void release_region_pawns(int region)
{
    if (!is_region(region))
        return;
    for (int p = 0; p < colour_count; p++)
        for (int k = 0; k < PAWN_KINDS; k++) {
            // Each count goes back to its player's supply before it is zeroed. Then each cell of
            // the region loses its owner and kind.
            add_player_supply(p, k, region_pawns[region][p][k]);
            region_pawns[region][p][k] = 0;
        }
    for (const CELL_REF &ref : region_cells[region]) {
        ref_cell(ref).owner = -1;
        ref_cell(ref).kind = 0;
    }
}
