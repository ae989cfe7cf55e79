// Sprites laid over tiles and the board: the flag overlays of the theme's
// "Bonus" folder, trade goods, the pawn spot marker and the board squares.
#pragma once
#include <cstdint>
#include <vector>

#include "paint.h"

struct Overlay {
  uint32_t flags;  // the name is these bits as "%08X"
  Bitmap image;
};

std::vector<Overlay> bonus_overlays();
// [0] the backdrop, [1]-[3] the goods kinds.
std::vector<Bitmap> goods_icons();
Bitmap spot_marker();
Bitmap empty_square();
Bitmap grid_lines();
