// Paints a 48x48 tile image the way the game does: a graphic per cell found
// by normalising its pattern, drawn back turned or mirrored, then the flag
// overlays in their order and places.
#pragma once
#include <allegro.h>
#include <cstdint>
#include <functional>

#include "paint.h"
#include "tile_cells.h"

struct ThemeView {
  // A graphic for the pattern usable in cells of the parity mask, or null.
  std::function<BITMAP*(uint32_t pattern, int mask)> cell;
  std::function<BITMAP*(uint32_t flags)> overlay;  // "Bonus" by flag value
  std::function<BITMAP*(int index)> goods;
};

uint32_t transform_pattern(uint32_t p, int t);
Bitmap render_tile(const CellGrid& cells, uint32_t flags, const ThemeView& theme);
