// The 48 x 48 image of each tile: made and cleared, painted once from its
// cell graphics and flag overlays, turned a quarter for the tile in hand.
#pragma once

constexpr int TILE_IMAGE_SIZE = 48;
constexpr int CELL_IMAGE_SIZE = TILE_IMAGE_SIZE / 3;

// Paints deck[tile]'s image: cell graphics, then the overlays in fixed order.
void render_tile(int tile);

// Images are cleared to an opaque colour, so nothing shows through masked draws.
void *create_tile_image();
void destroy_tile_image(void *image);
// Clears target and draws source into it turned a quarter clockwise.
void rotate_tile_image(void *source, void *target);
