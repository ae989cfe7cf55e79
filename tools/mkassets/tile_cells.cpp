/*
 * Builds a tile's 3x3 grid of cell patterns from the four edge patterns of its tile line, and
 * provides quarter turns, mirrors and edge checks on patterns and grids. Each pattern byte is a
 * layer whose low nibble holds sides and whose high nibble holds corners. Side cells copy the
 * edges. The centre and the corners are assembled from the side cells' facing edges, and corner
 * bits that make no city are dropped.
 */
#include "tile_cells.h"

namespace {

bool at_most_one_bit(uint32_t x) { return ((x - 1) & x) == 0; }

// Moves each bit inside its own nibble: bit & 4 keeps the side or corner half, and to[bit & 3]
// picks its new place, in all four layers.
uint32_t move_bits(uint32_t p, const int (&to)[4]) {
  uint32_t out = 0;
  for (int layer = 0; layer < 4; layer++)
    for (int bit = 0; bit < 8; bit++)
      if (p & (1u << (layer * 8 + bit))) out |= 1u << (layer * 8 + (bit & 4) + to[bit & 3]);
  return out;
}

struct Cell {
  uint32_t p = 0, sn = 0, sw = 0, se = 0, ss = 0;
};

void fill_in(uint32_t& p, uint32_t first, uint32_t second, uint32_t corner) {
  if ((p & first) == first) p |= corner;
  if ((p & second) == second) p |= corner;
}

}  // namespace

uint32_t rotate_pattern(uint32_t p, int turns) {
  int n = (turns + 4) % 4;
  if (n == 0) return p;
  uint32_t out = 0;
  for (int nib = 0; nib < 8; nib++) {
    uint32_t v = (p >> (nib * 4)) & 0xf;
    // Rotating a nibble left by n turns it clockwise, so a nibble 0x3 (S, W) turned once becomes
    // 0x6 (W, N).
    out |= (((v << n) | (v >> (4 - n))) & 0xf) << (nib * 4);
  }
  return out;
}

// Within each nibble bits run S, W, N, E and SE, SW, NW, NE.
uint32_t mirror_pattern(uint32_t p, int flags) {
  static const int kNorthSouth[4] = {2, 1, 0, 3};
  static const int kEastWest[4] = {0, 3, 2, 1};
  static const int kCornersNorthSouth[4] = {3, 2, 1, 0};
  static const int kCornersEastWest[4] = {1, 0, 3, 2};
  auto mirror = [&](const int (&sides)[4], const int (&corners)[4]) {
    return move_bits(p & 0x0f0f0f0f, sides) | move_bits(p & 0xf0f0f0f0, corners);
  };
  uint32_t out = 0;
  if (flags & 4) out |= mirror(kNorthSouth, kCornersNorthSouth);
  if (flags & 8) out |= mirror(kEastWest, kCornersEastWest);
  return out;
}

CellGrid cell_patterns(const TileLine& l) {
  Cell nw, n, ne, w, c, e, sw, s, se;
  n.p = l.n, w.p = l.w, e.p = l.e, s.p = l.s;
  for (Cell* x : {&n, &w, &e, &s}) x->sn = x->p & 0xc0, x->sw = x->p & 0x60, x->se = x->p & 0x90, x->ss = x->p & 0x30;
  const uint32_t N = l.n, W = l.w, E = l.e, S = l.s;
  // The north cell's south edge seen from the centre: SE goes to NE (<< 3), SW to NW (<< 1) and
  // the S road to N (<< 2).
  c.sn |= ((N & 0x10101010) << 3) | ((N & 0x20202020) << 1) | ((N & 0x01010101) << 2);
  c.ss |= ((S >> 1) & 0x20202020) | ((S >> 3) & 0x10101010) | ((S >> 2) & 0x01010101);
  c.sw |= ((W & 0x10101010) << 1) | ((W >> 1) & 0x40404040) | ((W >> 2) & 0x02020202);
  c.se |= ((E & 0x40404040) << 1) | ((E >> 1) & 0x10101010) | ((E & 0x02020202) << 2);
  c.p = c.sn | c.sw | c.se | c.ss;
  uint32_t k = c.p & 0xf0f0f0f0;
  // k ^ (k << 2) xors NW with SE and NE with SW, so a lone corner or a diagonal pair (e.g. 0x50,
  // giving 0x10) leaves one bit and all corners are dropped.
  if (at_most_one_bit(k) || at_most_one_bit((k ^ (k << 2)) & 0xf0f0f0f0)) c.p &= 0x0f0f0f0f;
  nw.se |= ((N & 0x40404040) << 1) | ((N >> 1) & 0x10101010);
  nw.ss |= ((W >> 1) & 0x20202020) | ((W >> 3) & 0x10101010);
  ne.sw |= ((N & 0x10101010) << 1) | ((N >> 1) & 0x40404040);
  ne.ss |= ((E >> 1) & 0x20202020) | ((E >> 3) & 0x10101010);
  sw.sn |= ((W & 0x10101010) << 3) | ((W & 0x20202020) << 1);
  sw.se |= ((S & 0x40404040) << 1) | ((S >> 1) & 0x10101010);
  se.sn |= ((E & 0x10101010) << 3) | ((E & 0x20202020) << 1);
  se.sw |= ((S & 0x10101010) << 1) | ((S >> 1) & 0x40404040);
  for (Cell* x : {&nw, &ne, &sw, &se}) x->p |= x->sn | x->sw | x->se | x->ss;
  // A corner cell whose inner edge is wholly city also gets its outer corner; for example, nw
  // holding 0x90 from the north cell becomes 0xd0.
  fill_in(nw.p, 0x90, 0x30, 0x40);
  fill_in(ne.p, 0x60, 0x30, 0x80);
  fill_in(sw.p, 0x90, 0xc0, 0x20);
  fill_in(se.p, 0x60, 0xc0, 0x10);
  for (Cell* x : {&n, &w, &e, &s})
    if (at_most_one_bit(x->p & 0xf0f0f0f0)) x->p &= 0x0f0f0f0f;
  for (const Cell* side : {&n, &e}) {
    uint32_t want = side == &n ? 0xc0 : 0x90;
    if ((side->p & 0xf0f0f0f0) == 0 && (c.p & 0xf0f0f0f0) == want) {
      w.p |= 0xf0;
      e.p |= 0xf0;
      c.p |= 0xf0;
    }
  }
  return {{{nw.p, n.p, ne.p}, {w.p, c.p, e.p}, {sw.p, s.p, se.p}}};
}

CellGrid rotate_grid(const CellGrid& g, int turns) {
  CellGrid out = g;
  for (int t = 0; t < (turns + 4) % 4; t++) {
    CellGrid prev = out;
    // Turns clockwise: new row r is old column r read upward, and each pattern turns once with it.
    for (int r = 0; r < 3; r++)
      for (int col = 0; col < 3; col++) out[size_t(r)][size_t(col)] = rotate_pattern(prev[size_t(2 - col)][size_t(r)], 1);
  }
  return out;
}

bool edges_match(const CellGrid& a, const CellGrid& b, int dx, int dy) {
  // Only the middle cells of the shared edge are compared: the side bit and its two corners, after
  // mirroring a's cell onto b's side.
  if (dx) return (mirror_pattern(a[1][2], 8) & 0x62626262) == (b[1][0] & 0x62626262);
  if (dy) return (mirror_pattern(a[2][1], 4) & 0xc4c4c4c4) == (b[0][1] & 0xc4c4c4c4);
  return true;
}
