// Pawns: a pawn stands on a cell and counts in that cell's region. Only
// peasants (1) and bigmen (2) give strength; builders and pigs join a
// region where their player already has strength.
#ifndef RULES_PAWNS_H
#define RULES_PAWNS_H

const int PAWN_PEASANT = 0, PAWN_BIGMAN = 1, PAWN_BUILDER = 2, PAWN_PIG = 3;

int player_strength(int region, int player);
int max_strength(int region);
int total_strength(int region);  // 1 for region 0, so it always counts as taken

int can_place_pawn(int x, int y, int column, int row, int player, int kind);
// can_place_pawn, and the player has a pawn of the kind left.
int pawn_fits(int x, int y, int column, int row, int player, int kind);
// The first cell, row by row, of the tile at (x, y) where pawn_fits; 0 when
// there is none.
int find_pawn_cell(int x, int y, int player, int kind, int *column, int *row);
// 1 when some pawn the player has left fits on the tile at (x, y).
int any_pawn_fits(int x, int y, int player);
void place_pawn(int x, int y, int column, int row, int player, int kind);
int count_pawns_on_tile(int tile, int player, int kind);
int count_free_cells(int x, int y);
void release_region_pawns(int region);

#endif
