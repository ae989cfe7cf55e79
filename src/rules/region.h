// Regions: connected roads, fields, cloisters and cities with their open
// edges, feature counts and the pawns standing in them, per region id.
// Id 0 means no region; it has table entries but is never a feature.
#ifndef RULES_REGION_H
#define RULES_REGION_H

#include <array>
#include <vector>

#include "rules/players.h"
#include "rules/tile.h"

// region_type values.
const int REGION_NONE = -1;  // unused or merged away
const int REGION_ROAD = 0;
const int REGION_FIELD = 1;
const int REGION_CLOISTER = 2;
const int REGION_CITY = 3;

struct REGION_INFO {
    int goods[3];  // trade goods of kinds 1 to 3
    int pennants;
    int cathedrals;
    int inns;
    int malus;  // 1 when the region carries the malus
};

// Pawns of one region, [player][kind].
typedef std::vector<std::array<int, PAWN_KINDS>> REGION_PAWNS;

// A cell of a placed tile: the tile and the cell's place in row-major order.
struct CELL_REF {
    int tile;
    int cell;
};

extern std::vector<int> region_type;
extern std::vector<int> open_edges;  // 0 = complete
extern std::vector<REGION_INFO> region_info;
extern std::vector<REGION_PAWNS> region_pawns;
extern int colour_count;  // players of the board, at most MAX_PLAYERS
// The placed cells of each region, so that merging, scoring and sending
// pawns home visit one region without walking the whole board.
extern std::vector<std::vector<CELL_REF>> region_cells;

// Zeroed tables for region_counter ids and the given number of colours.
void create_region_tables(int colours);
void free_region_tables();
int is_region(int id);  // 1 for an id of the tables other than 0

// Every region's entries, tile by tile in deck order.
void init_region_info();
void add_region_cells(int tile);  // the cells of a tile just laid
CELL &ref_cell(const CELL_REF &ref);
void merge_regions(int from, int into);

#endif
