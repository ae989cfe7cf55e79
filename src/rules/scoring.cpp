/*
 * Turns the region, pawn and player tables into points; region majorities go to every player tied
 * at max_strength. score_turn, after a tile is laid at (x, y), scores roads and cities closed at
 * its edge cells, then each claimed cloister in the 3×3 block around it whose own block is full.
 * score_game_end scores open roads and cities, cloisters by neighbour count, farms around
 * completed cities and trade goods, in that order, then releases every remaining region.
 */
#include "rules/scoring.h"

#include <algorithm>

#include "rules/board.h"
#include "rules/pattern.h"
#include "rules/deck.h"
#include "rules/pawns.h"
#include "rules/players.h"
#include "rules/region.h"
#include "rules/tile.h"

const int score_settings_initial[SCORE_SETTINGS] = {3, 4, 3, 0, 2, 0, 10};
int score_settings[SCORE_SETTINGS] = {3, 4, 3, 0, 2, 0, 10};

// Placed tiles with at least one cell in the region, each once.
static int count_region_tiles(int region)
{
    std::vector<int> tiles;
    for (const CELL_REF &ref : region_cells[region])
        tiles.push_back(ref.tile);
    std::sort(tiles.begin(), tiles.end());
    return (int)(std::unique(tiles.begin(), tiles.end()) - tiles.begin());
}

static void award_majority(int region, int category, int points)
{
    int best = max_strength(region);
    if (best == 0)
        return;
    for (int p = 0; p < colour_count; p++)
        if (player_strength(region, p) == best)
            add_player_score(p, category, points);
}

void score_road(int region, int value, int inn_value)
{
    if (!is_region(region))
        return;
    int inns = region_info[region].inns;
    // An inn value of 0 makes a road with an inn worth nothing.
    if (inn_value == 0 && inns)
        return;
    // With an inn, the inn value replaces the normal one per tile: 4 tiles and inn value 2 give 8
    // points.
    int per_tile = inns ? inn_value : value;
    award_majority(region, CATEGORY_ROADS, count_region_tiles(region) * per_tile);
}

void score_city(int region, int value, int cathedral_value)
{
    if (!is_region(region))
        return;
    const REGION_INFO &info = region_info[region];
    if (cathedral_value == 0 && info.cathedrals)
        return;
    int units = count_region_tiles(region) + pennant_weight * info.pennants;
    // A city of exactly two units scores 1 each whatever else it holds. Otherwise 3 tiles and 1
    // pennant, no cathedral, value 2 give 4 × 2 = 8, and the malus makes it 4 × 1 = 4.
    int per_unit = units == 2 ? 1 : info.cathedrals ? cathedral_value : value;
    per_unit -= info.malus;
    award_majority(region, CATEGORY_CITIES, units * per_unit);
}

int count_tiles_around(int x, int y)
{
    int count = 0;
    for (int dx = -1; dx <= 1; dx++)
        for (int dy = -1; dy <= 1; dy++)
            count += tile_at(x + dx, y + dy) >= 0;
    return count;
}

void take_trade_goods(int region, int player)
{
    if (!is_region(region))
        return;
    for (int k = 0; k < 3; k++) {
        add_player_goods(player, k, region_info[region].goods[k]);
        region_info[region].goods[k] = 0;
    }
}

static void score_completed_edges(const TILE &t, int player)
{
    for (int i = CELL_N; i <= CELL_S; i++) {
        int r = tile_cell(t, i).region;
        if (!is_region(r) || open_edges[r] != 0)
            continue;
        if (region_type[r] == REGION_ROAD) {
            // Completed roads score 1 per tile and cities 2 per unit, against 1 each at game end.
            score_road(r, 1, score_settings[SCORE_INN]);
            release_region_pawns(r);
        } else if (region_type[r] == REGION_CITY) {
            score_city(r, 2, score_settings[SCORE_CATHEDRAL]);
            // The goods go to the player who laid the tile, not to the majority, and are zeroed in
            // the region.
            take_trade_goods(r, player);
            release_region_pawns(r);
        }
    }
}

// The cloister's pawn owner, or -1 when the tile has no cloister pawn.
static int cloister_owner(int tile)
{
    if (tile < 0 || !(deck[tile].flags & TILE_CLOISTER))
        return -1;
    return deck[tile].cells[1][1].owner;
}

static void score_cloister(int tile, int points)
{
    const CELL &centre = deck[tile].cells[1][1];
    add_player_score(centre.owner, CATEGORY_CLOISTERS, points);
    release_region_pawns(centre.region);
}

void score_turn(int x, int y, int player)
{
    int tile = tile_at(x, y);
    if (tile < 0)
        return;
    score_completed_edges(deck[tile], player);
    for (int dx = -1; dx <= 1; dx++)
        for (int dy = -1; dy <= 1; dy++) {
            int t = tile_at(x + dx, y + dy);
            // The tile just laid is one of the nine positions, so its own cloister is scored here
            // once it is surrounded.
            if (cloister_owner(t) >= 0 && count_tiles_around(x + dx, y + dy) == 9)
                score_cloister(t, 9);
        }
}

// The city's cells as the board lists them: tile by tile in placed_list
// order, each tile's cells row by row.
static std::vector<CELL_REF> cells_in_board_order(int city)
{
    std::vector<CELL_REF> cells = region_cells[city];
    std::sort(cells.begin(), cells.end(), [](const CELL_REF &a, const CELL_REF &b) {
        // This order decides which fields come first in list_city_farms, and score_farm_group
        // counts only the first count of them.
        int order = a.tile == b.tile ? 0 : compare_placed_tiles(a.tile, b.tile);
        return order != 0 ? order < 0 : a.cell < b.cell;
    });
    return cells;
}

// The listing that last took each field, so that a field is listed once.
static std::vector<int> field_listed;
// Each listing takes a new stamp, so field_listed never needs clearing: a field is new to this
// listing when its stamp differs.
static int farm_listing = 0;

int list_city_farms(int city, std::vector<int> &list)
{
    list.clear();
    if (!is_region(city))
        return 0;
    // Growing keeps old stamps and adds zeros; farm_listing is raised before use, so it is never 0
    // and new entries count as unlisted.
    field_listed.resize(region_type.size(), 0);
    farm_listing++;
    static const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // W, E, N, S
    for (const CELL_REF &ref : cells_in_board_order(city)) {
        const TILE &t = deck[ref.tile];
        if (t.flags & TILE_CLOISTER)
            continue;
        for (const auto &step : steps) {
            int c = ref.cell % 3 + step[0], r = ref.cell / 3 + step[1];
            // Only cells of the same tile are looked at: from cell 1 (row 0, column 1) the N step
            // leaves the grid and is dropped.
            if (c < 0 || c > 2 || r < 0 || r > 2)
                continue;
            int field = t.cells[r][c].region;
            if (is_region(field) && region_type[field] == REGION_FIELD &&
                field_listed[field] != farm_listing) {
                field_listed[field] = farm_listing;
                list.push_back(field);
            }
        }
    }
    return (int)list.size();
}

void score_farm_group(const std::vector<int> &fields, int count, int basic, int bonus)
{
    count = std::min(count, (int)fields.size());
    int strength[MAX_PLAYERS] = {}, pigs[MAX_PLAYERS] = {};
    int best = 0;
    for (int p = 0; p < colour_count; p++) {
        for (int i = 0; i < count; i++) {
            strength[p] += player_strength(fields[i], p);
            if (is_region(fields[i]))
                pigs[p] += region_pawns[fields[i]][p][PAWN_PIG];
        }
        // Strength is summed over the first count fields; of the pigs only whether they are
        // nonzero matters.
        best = std::max(best, strength[p]);
    }
    if (best == 0)
        return;
    for (int p = 0; p < colour_count; p++)
        if (strength[p] == best)
            add_player_score(p, CATEGORY_FARMS, pigs[p] ? bonus : basic);
}

static void score_unfinished_features()
{
    for (int r = 1; r < region_counter; r++) {
        if (open_edges[r] <= 0)
            continue;
        if (region_type[r] == REGION_ROAD) {
            score_road(r, 1, score_settings[SCORE_INN_FINAL]);
            release_region_pawns(r);
        } else if (region_type[r] == REGION_CITY) {
            score_city(r, 1, score_settings[SCORE_CATHEDRAL_FINAL]);
            release_region_pawns(r);
        }
    }
}

static void score_unfinished_cloisters()
{
    for (int i = 0; i < placed_count; i++) {
        int tile = placed_list[i];
        if (cloister_owner(tile) >= 0)
            score_cloister(tile, count_tiles_around(deck[tile].x, deck[tile].y));
    }
}

static void score_farms()
{
    std::vector<int> fields;
    for (int r = 1; r < region_counter; r++) {
        if (open_edges[r] != 0 || region_type[r] != REGION_CITY)
            continue;
        int count = list_city_farms(r, fields);
        // A completed city with the malus doubles both farm values: farm 3 becomes 6.
        int times = region_info[r].malus + 1;
        score_farm_group(fields, count, times * score_settings[SCORE_FARM],
                         times * score_settings[SCORE_FARM_BONUS]);
    }
}

static void score_trade_goods()
{
    for (int k = 0; k < GOODS_SLOTS; k++) {
        int best = 0;
        for (int p = 0; p < colour_count; p++)
            best = std::max(best, get_player_goods(p, k));
        if (best == 0)
            continue;
        for (int p = 0; p < colour_count; p++)
            if (get_player_goods(p, k) == best)
                add_player_score(p, CATEGORY_GOODS, score_settings[SCORE_TRADEGOODS]);
    }
}

void score_game_end()
{
    score_unfinished_features();
    score_unfinished_cloisters();
    score_farms();
    score_trade_goods();
    for (int r = 1; r < region_counter; r++)
        if (region_type[r] != REGION_NONE)
            release_region_pawns(r);
}
