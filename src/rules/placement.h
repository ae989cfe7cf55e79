// Where a tile may be laid: every shared edge must match on all layers, and
// tiles with a second-layer line through the centre follow their own rule.
// Also the turning of the tile in hand.
#ifndef RULES_PLACEMENT_H
#define RULES_PLACEMENT_H

int can_place_tile(int tile, int x, int y);
// Neighbour tile numbers, -1 for none.
int can_place_layer1_tile(int tile, int north, int south, int west, int east);
int tile_fits_somewhere(int tile);
// Turns the tile until it fits somewhere; 0, back as it was, when nothing fits.
int find_fitting_rotation(int tile);

void rotate_tile(int tile);       // a quarter turn clockwise
void rotate_tile_back(int tile);  // a quarter turn anticlockwise
void rotate_tile_half(int tile);

#endif
