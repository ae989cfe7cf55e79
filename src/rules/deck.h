// The deck: every tile of the current game, named by its index, built from
// the tile lines and shuffled from the seeded random stream, so every peer
// holds the same tiles in the same order.
#ifndef RULES_DECK_H
#define RULES_DECK_H

#include <vector>

#include "rules/tile.h"

extern std::vector<TILE> deck;
extern int tile_count;
extern int deck_next;  // tiles drawn so far

// Start tiles first, then the tile lines; a list ends at a count of 0.
void build_deck();
// Shuffles, creates the region tables for the given number of player
// colours and lays the start tile at START_X, START_Y.
void setup_board(int colours);
int take_next_tile();  // -1 once every tile is drawn
int tiles_remaining();
void *get_tile_bitmap(int tile);
// Turns the tile's image a quarter clockwise through the spare image.
void turn_tile_bitmap(int tile);
void free_board();

#endif
