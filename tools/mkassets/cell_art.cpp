/*
 * Paints one 16×16 cell from a pattern byte. The high four bits mark which quadrants are city, and
 * the low four mark the sides a road leaves by. scene_for_pattern turns a pattern and variant into
 * a CellScene: its road pieces, city corners, decorations and noise seed. render_cell then colours
 * each pixel from two measures, its distance to the nearest road piece and its Chebyshev distance
 * to the nearest pixel of the other kind, using the city or field rules. All noise comes from
 * hashes of the scene's seed, so the same scene always gives the same pixels.
 */
#include "cell_art.h"

#include <algorithm>
#include <cmath>

namespace {

const Rgb kGrass{88, 146, 58};
const Rgb kVerge{112, 128, 62};
const Rgb kRoad{178, 154, 110};
const Rgb kCobble{150, 140, 124};
const Rgb kWallFace{112, 104, 96};
const Rgb kWallTop{208, 198, 176};
const Rgb kGate{64, 52, 44};
const Rgb kRoofs[] = {{180, 84, 52}, {156, 62, 46}, {166, 110, 62}, {184, 98, 60}, {112, 114, 128}};

// Pixels within 2.6 of a road's centre line are road, from 2.6 to 3.6 they are verge, and beyond
// that grass.
constexpr double kRoadHalf = 2.6;
constexpr double kVergeHalf = 3.6;

// Corner bit index (0 SE, 1 SW, 2 NW, 3 NE) of the quadrant holding a pixel.
int quadrant(int x, int y) {
  // Halves split at 8: pixel (8, 8) lies in quadrant 0, pixel (7, 7) in quadrant 2.
  if (y >= 8) return x >= 8 ? 0 : 1;
  return x >= 8 ? 3 : 2;
}

double segment_distance(double px, double py, double ex, double ey) {
  double vx = ex - 8, vy = ey - 8;
  // Projects the pixel onto the segment from the cell centre (8, 8) to the end, clamping to the
  // segment. With end (17, 8), pixel (12.5, 10.5) projects to t = 0.5 and lies 2.5 away.
  double t = std::clamp(((px - 8) * vx + (py - 8) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - 8 - t * vx, py - 8 - t * vy);
}

double piece_distance(const RoadPiece& r, double px, double py) {
  // Arm ends lie one pixel past the cell edge, so arms run off the cell. Arcs are circles of
  // radius 8 about a cell corner. The plaza is a square of half side 1.5 about the centre, at
  // distance 0 inside it.
  static const double kSideEnd[4][2] = {{8, 17}, {-1, 8}, {8, -1}, {17, 8}};
  static const double kCorner[4][2] = {{0, 16}, {0, 0}, {16, 0}, {16, 16}};
  switch (r.kind) {
    case RoadPiece::Arm: return segment_distance(px, py, kSideEnd[r.where][0], kSideEnd[r.where][1]);
    case RoadPiece::Arc: return std::fabs(std::hypot(px - kCorner[r.where][0], py - kCorner[r.where][1]) - 8);
    case RoadPiece::Plaza: return std::max(0.0, std::max(std::fabs(px - 8), std::fabs(py - 8)) - 1.5);
  }
  // 99 means "no road nearby"; it is also what a scene with no road pieces gets.
  return 99;
}

double road_distance(const CellScene& s, int x, int y) {
  double d = 99;
  // Measured from the pixel's centre, half a pixel in.
  for (const RoadPiece& r : s.road) d = std::min(d, piece_distance(r, x + 0.5, y + 0.5));
  return d;
}

// City bits are 0x10 shifted by the quadrant: 0x10 for SE up to 0x80 for NE.
bool is_city(const CellScene& s, int x, int y) { return s.corners & (0x10 << quadrant(x, y)); }

// Chebyshev distance, inside the cell, to the nearest pixel of the other kind.
int distance_to_other(const CellScene& s, int x, int y) {
  bool city = is_city(s, x, y);
  int best = 99;
  for (int v = 0; v < 16; v++)
    for (int u = 0; u < 16; u++)
      if (is_city(s, u, v) != city) best = std::min(best, std::max(std::abs(u - x), std::abs(v - y)));
  return best;
}

double grain(const CellScene& s, int x, int y, uint32_t salt) { return jitter(s.seed, uint32_t(x), uint32_t(y), salt); }

Rgb grass(const CellScene& s, int x, int y) {
  Rgb c = scale(kGrass, 1 + 0.07 * grain(s, x, y, 1));
  uint32_t h = hash(s.seed, uint32_t(x), uint32_t(y), 2);
  // About one pixel in 11 is darkened; of the rest, about one in 13 is tinted a lighter green.
  if (h % 11 == 0) c = scale(c, 0.82);
  else if (h % 13 == 0) c = mix(c, {150, 190, 80}, 0.45);
  bool inner = x >= 2 && x <= 13 && y >= 2 && y <= 13;
  // Flowers stay off the two-pixel border of the cell.
  if (s.flowers && inner && h % 37 == 5) c = (h >> 8) % 2 ? Rgb{236, 226, 120} : Rgb{238, 236, 230};
  return c;
}

Rgb road_surface(const CellScene& s, int x, int y, double d) {
  Rgb c = scale(kRoad, 1 + 0.06 * grain(s, x, y, 3));
  // The band 1 to 2 pixels off the centre line is shaded, giving wheel ruts.
  if (d >= 1.0 && d < 2.0) c = scale(c, 0.88);
  if (hash(s.seed, uint32_t(x), uint32_t(y), 4) % 19 == 0) c = scale(c, 0.8);
  return c;
}

Rgb block_pixel(const CellScene& s, int x, int y) {
  int q = quadrant(x, y);
  // i and j are the pixel's place within its 8×8 quadrant, and e is its distance to the quadrant's
  // nearest edge, from 0 to 3.
  int i = x % 8, j = y % 8;
  int e = std::min({i, 7 - i, j, 7 - j});
  double ci = i - 3.5, cj = j - 3.5, r = std::hypot(ci, cj);
  Rgb lane = scale(kCobble, 1 + 0.08 * grain(s, x, y, 5));
  switch (s.blocks[q]) {
    case Block::Tower:
      if (r < 1.6) return {70, 62, 58};
      if (r < 3.6) return scale(kWallTop, r < 2.6 ? 0.86 : 1.0);
      return lane;
    case Block::Well:
      if (r < 1.3) return {60, 96, 150};
      if (r < 2.3) return {118, 112, 104};
      return lane;
    case Block::House: break;
  }
  // One building per quadrant under a hipped roof: dark eaves, light ridges.
  Rgb roof = kRoofs[hash(s.seed, uint32_t(q), 9) % 5];
  static const double kShade[4] = {0.6, 0.86, 1.0, 1.1};
  double f = kShade[e] * (1 + 0.05 * grain(s, x, y, 8));
  // Pixels on the quadrant's diagonals, where |ci| equals |cj|, are lit as roof ridges.
  if (e > 0 && std::fabs(std::fabs(ci) - std::fabs(cj)) < 0.1) f *= 1.14;
  return scale(roof, f);
}

// Crenels every 4 pixels along the wall, symmetric about the cell centre.
bool merlon(const CellScene& s, int x, int y) {
  bool across = is_city(s, x, y) != is_city(s, x, std::clamp(y + 1, 0, 15)) ||
                is_city(s, x, y) != is_city(s, x, std::clamp(y - 1, 0, 15));
  // The count runs along the wall: along x where the city ends above or below the pixel, otherwise
  // along y. Positions 1, 2, 5, 6, 9, 10, 13 and 14 mirror about 7.5.
  int along = across ? x : y;
  return along % 4 == 1 || along % 4 == 2;
}

Rgb city_pixel(const CellScene& s, int x, int y, int wall, bool road) {
  // Road within two pixels of the field is the gate opening; further in it is cobble.
  if (road) return wall <= 2 ? kGate : scale(kCobble, 1.08 + 0.06 * grain(s, x, y, 10));
  // wall is the distance to the field: 1 is the outer wall face, 2 the wall top, and 3 the row
  // inside it, which is shaded.
  if (wall == 1) return merlon(s, x, y) ? kWallTop : kWallFace;
  if (wall == 2) return scale(kWallTop, 0.94 + 0.05 * grain(s, x, y, 11));
  Rgb c = block_pixel(s, x, y);
  return wall == 3 ? scale(c, 0.72) : c;
}

Rgb field_pixel(const CellScene& s, int x, int y, int to_city, double d) {
  Rgb c = d < kRoadHalf ? road_surface(s, x, y, d) : d < kVergeHalf ? scale(kVerge, 1 + 0.07 * grain(s, x, y, 12))
                                                                     : grass(s, x, y);
  // Field pixels next to the city fall in the wall's shadow, darkest in the first row.
  if (to_city == 1) c = scale(c, 0.6);
  if (to_city == 2) c = scale(c, 0.82);
  return c;
}

}  // namespace

// Only the blank field and the full city have three variants; every other pattern has one.
int cell_variant_count(uint8_t pattern) { return pattern == 0 || pattern == 0xf0 ? 3 : 1; }

CellScene scene_for_pattern(uint8_t pattern, int variant) {
  CellScene s;
  s.corners = pattern & 0xf0;
  s.seed = hash(pattern, uint32_t(variant), 77);
  int sides = pattern & 0xf;
  int count = __builtin_popcount(unsigned(sides));
  // Two adjacent sides make a single arc bend. Opposite sides (5 and 10) map to -1 and get two
  // straight arms. One side gives a dead-end arm, and three or more add a plaza where the arms
  // meet.
  static const int kBendCorner[16] = {-1, -1, -1, 0, -1, -1, 1, -1, -1, 3, -1, -1, 2, -1, -1, -1};
  if (count == 2 && kBendCorner[sides] >= 0) {
    s.road.push_back({RoadPiece::Arc, kBendCorner[sides]});
  } else {
    for (int b = 0; b < 4; b++)
      if (sides & (1 << b)) s.road.push_back({RoadPiece::Arm, b});
    if (count >= 3) s.road.push_back({RoadPiece::Plaza, 0});
  }
  // On the blank field only variant 1 has flowers; any other pattern has them when its hash is
  // divisible by 3.
  s.flowers = pattern == 0 ? variant == 1 : hash(pattern, 5) % 3 == 0;
  // Variants 1 and 2 of the full city put a well or a tower in one quadrant chosen by hash.
  if (pattern == 0xf0 && variant > 0) s.blocks[hash(pattern, uint32_t(variant)) % 4] = variant == 1 ? Block::Well : Block::Tower;
  if (pattern == 0 && variant == 2) s.seed ^= 0x5a5a;
  return s;
}

Bitmap render_cell(const CellScene& s) {
  Bitmap b = new_bitmap(16, 16);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      double d = road_distance(s, x, y);
      int other = distance_to_other(s, x, y);
      // A city pixel counts as road only within kRoadHalf; a field pixel gets the raw distance so
      // it can pick road, verge or grass.
      Rgb c = is_city(s, x, y) ? city_pixel(s, x, y, other, d < kRoadHalf) : field_pixel(s, x, y, other, d);
      put(b.get(), x, y, c);
    }
  return b;
}
