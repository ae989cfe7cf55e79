// The board: the placed tiles and the free positions next to them, both
// kept sorted by y, then x, and the tiles found by position; laying a tile types its regions and joining
// merges them with the neighbours' across each shared edge.
#ifndef RULES_BOARD_H
#define RULES_BOARD_H

#include <vector>

struct POSITION {
    int x, y;
};

const int START_X = 128, START_Y = 128;

extern std::vector<int> placed_list;  // tile numbers; unused slots -1
extern int placed_count;
extern std::vector<POSITION> open_positions;
extern int open_count;

// Empty lists with room for a deck of the given number of tiles.
void create_board_lists(int tiles);

int tile_at(int x, int y);
int is_tile_placed(int tile);
void place_tile(int tile, int x, int y);
// Joins the tile just laid at (x, y); nothing for any other tile.
void join_neighbours(int x, int y);

int find_open_position(int x, int y);
void add_open_position(int x, int y);
void remove_open_position(int x, int y);

int compare_positions(const POSITION &a, const POSITION &b);
int compare_placed_tiles(int a, int b);

#endif
