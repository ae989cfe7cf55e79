/*
 * Paints a 48x48 tile. For each of the nine 16-pixel cells, choose normalises the cell's pattern
 * with a transform until the theme has a graphic for it, and draw_cell draws that graphic turned
 * or flipped back. overlays then adds the flag sprites at cells found by scanning the grid, and
 * its call order fixes which sprite lies on top.
 */
#include "tile_render.h"

namespace {

// The transform tried first for each cell, in row-major order: the low two bits are quarter turns,
// 4 a north-south mirror and 8 an east-west mirror.
const int kCellTransforms[9] = {4, 2, 2, 3, 0, 1, 0, 0, 8};

struct Choice {
  BITMAP* graphic = nullptr;
  int t = 4;
};

Choice choose(uint32_t p, int r, int c, const ThemeView& theme) {
  bool centre = r == 1 && c == 1;
  // Corners and centre (r + c even) ask for mask 1, side cells for mask 2.
  int mask = (r + c) % 2 ? 2 : 1;
  int own = kCellTransforms[r * 3 + c];
  if (!centre)
    if (BITMAP* g = theme.cell(transform_pattern(p, own), mask)) return {g, own};
  for (int t = 0; t < 4; t++)
    if (BITMAP* g = theme.cell(transform_pattern(p, t), mask)) return {g, t};
  return {};
}

void draw_cell(BITMAP* dst, const Choice& ch, int x, int y) {
  if (!ch.graphic) return;
  // Allegro angles use 256 for a full clockwise turn, so (4 - n) * 64 turns the graphic back by n
  // quarters; for example, t = 1 draws it at 192.
  if (int n = ch.t & 3) rotate_sprite(dst, ch.graphic, x, y, itofix((4 - n) * 64));
  else if (ch.t & 8) draw_sprite_h_flip(dst, ch.graphic, x, y);
  else if (ch.t & 4) draw_sprite_v_flip(dst, ch.graphic, x, y);
  else draw_sprite(dst, ch.graphic, x, y);
}

struct Spot {
  int r = -1, c = -1;
  explicit operator bool() const { return r >= 0; }
};

template <class Pred>
Spot first_cell(const CellGrid& g, Pred pred, int skip = 0) {
  // skip-- runs only for matching cells, so skip = 1 returns the second match.
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      if (pred(g[size_t(r)][size_t(c)]) && skip-- == 0) return {r, c};
  return {};
}

bool full_city(uint32_t p) { return (p & 0xf0) == 0xf0; }
bool road_cell(uint32_t p) { return p & 0x0f; }

Spot inn_spot(const CellGrid& g) {
  for (int r = 0; r < 3; r++) {
    // The inn goes one cell west of the first road found in the middle or east column, row by row.
    if (road_cell(g[size_t(r)][1])) return {r, 0};
    if (road_cell(g[size_t(r)][2])) return {r, 1};
  }
  return {};
}

Spot decoration_spot(const CellGrid& g) {
  uint32_t centre = g[1][1];
  // A centre holding at most one bit in any layer takes the decoration; otherwise the first empty
  // cell does, and failing that the first cell with no layer-0 corners.
  if (((centre - 1) & centre) == 0) return {1, 1};
  if (Spot s = first_cell(g, [](uint32_t p) { return p == 0; })) return s;
  return first_cell(g, [](uint32_t p) { return (p & 0xf0) == 0; });
}

Spot east_to_west_open_spot(const CellGrid& g) {
  for (int r = 0; r < 3; r++)
    for (int c = 2; c >= 0; c--)
      if (!full_city(g[size_t(r)][size_t(c)])) return {r, c};
  return {};
}

void at_cell(BITMAP* dst, BITMAP* s, Spot spot) {
  if (s && spot) draw_sprite(dst, s, 16 * spot.c, 16 * spot.r);
}

void centred(BITMAP* dst, BITMAP* s) {
  if (s) draw_sprite(dst, s, (48 - s->w) / 2, (48 - s->h) / 2);
}

void overlays(BITMAP* dst, const CellGrid& g, uint32_t f, const ThemeView& th) {
  // True only when the centre has all four layer-0 sides and no sides in other layers.
  bool crossing = (g[1][1] & 0x0f0f0f0f) == 0xf;
  if (f & 0x8000) centred(dst, th.overlay(0x8000));
  if (f & 0x4000) centred(dst, th.overlay(0x4000));
  if (f & 0x10) at_cell(dst, th.overlay(0x10), inn_spot(g));
  Spot city = first_cell(g, full_city);
  if (f & 0x1) at_cell(dst, th.overlay(0x1), city);
  if (f & 0x300) {
    at_cell(dst, th.goods(0), city);
    at_cell(dst, th.goods(int((f & 0x300) >> 8)), city);
  }
  if (f & 0x30000) at_cell(dst, th.overlay(f & 0x30000), decoration_spot(g));
  if (f & 0x40000) at_cell(dst, th.overlay(0x40000), east_to_west_open_spot(g));
  // The fountain takes the second full city cell when the pennant holds the first; flags 0x80101
  // put pennant and goods on one cell and the fountain on the next.
  if (f & 0x80000) at_cell(dst, th.overlay(0x80000), first_cell(g, full_city, f & 0x1 ? 1 : 0));
  if (f & 0x6) centred(dst, th.overlay(f & 0x6));
  if ((f & 0x2000) && crossing) centred(dst, th.overlay(0x2000));
  if ((f & 0x1000) && crossing) centred(dst, th.overlay(0x1000));
  if (f & 0x20) centred(dst, th.overlay(0x20));
}

}  // namespace

uint32_t transform_pattern(uint32_t p, int t) {
  if (t & 3) p = rotate_pattern(p, t);
  if (t & 12) p = mirror_pattern(p, t);
  return p;
}

Bitmap render_tile(const CellGrid& cells, uint32_t flags, const ThemeView& theme) {
  Bitmap b = new_bitmap(48, 48);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) draw_cell(b.get(), choose(cells[size_t(r)][size_t(c)], r, c, theme), 16 * c, 16 * r);
  overlays(b.get(), cells, flags, theme);
  return b;
}
