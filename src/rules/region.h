// Regions: connected roads, fields, cloisters and cities with their open
// edges, feature counts and the pawns standing in them, per region id.
// Id 0 means no region; it has table entries but is never a feature.
#ifndef RULES_REGION_H
#define RULES_REGION_H

#include <array>
#include <vector>

#include "rules/players.h"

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

extern std::vector<int> region_type;
extern std::vector<int> open_edges;  // 0 = complete
extern std::vector<REGION_INFO> region_info;
extern std::vector<REGION_PAWNS> region_pawns;
extern int colour_count;  // players of the board, at most MAX_PLAYERS

// Zeroed tables for region_counter ids and the given number of colours.
void create_region_tables(int colours);
void free_region_tables();
int is_region(int id);  // 1 for an id of the tables other than 0

void init_region_info(int id);
void merge_regions(int from, int into);

#endif
