/*
 * Supplies the pixel and material primitives that the asset generators draw with, all on 32-bit
 * bitmaps where the mask colour means transparent. Colours travel as unclamped Rgb through mix and
 * scale; pack clamps them only when a pixel is written. The noise is hash-based rather than
 * stateful, so a given seed and coordinate always give the same texture. value_noise feeds wood
 * and parchment.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

Bitmap new_bitmap(int w, int h) {
  // Allegro treats MASK_COLOR_32 pixels as transparent in sprite drawing, so a new bitmap starts
  // fully transparent.
  Bitmap b(create_bitmap_ex(32, w, h));
  clear_to_color(b.get(), MASK_COLOR_32);
  return b;
}

int pack(Rgb c) {
  int r = std::clamp(c.r, 0, 255), g = std::clamp(c.g, 0, 255), b = std::clamp(c.b, 0, 255);
  // For example, {255, 8, 250} is stored with green 16, so reduced-depth conversion cannot
  // collapse it onto the mask colour.
  if (r >= 240 && g < 16 && b >= 240) g = 16;
  return makecol32(r, g, b);
}

Rgb unpack(int c) { return {getr32(c), getg32(c), getb32(c)}; }

void put(BITMAP* bmp, int x, int y, Rgb c) {
  // Writes outside the bitmap are dropped silently, so shapes may overhang the edges.
  if (x >= 0 && y >= 0 && x < bmp->w && y < bmp->h) _putpixel32(bmp, x, y, pack(c));
}

Rgb get(BITMAP* bmp, int x, int y) { return unpack(_getpixel32(bmp, x, y)); }

bool opaque(BITMAP* bmp, int x, int y) {
  // Only the low 24 bits are compared, so the top byte of a 32-bit pixel does not matter.
  return x >= 0 && y >= 0 && x < bmp->w && y < bmp->h && (_getpixel32(bmp, x, y) & 0xffffff) != MASK_COLOR_32;
}

Rgb mix(Rgb a, Rgb b, double t) {
  // Linear blend with rounding: t = 0 gives a and t = 1 gives b; black to white at 0.45 gives 115
  // per channel.
  auto l = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
  return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b)};
}

Rgb scale(Rgb c, double f) {
  return {int(std::lround(c.r * f)), int(std::lround(c.g * f)), int(std::lround(c.b * f))};
}

uint32_t hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  uint32_t h = 0x9e3779b9u;
  for (uint32_t v : {a, b, c, d}) {
    // Each input word is folded into the running value and scrambled with a multiply and shift, so
    // neighbouring inputs give unrelated outputs.
    h ^= v + 0x7f4a7c15u + (h << 6) + (h >> 2);
    h *= 0x85ebca6bu;
    h ^= h >> 13;
  }
  h *= 0xc2b2ae35u;
  return h ^ (h >> 16);
}

double jitter(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // The top 24 hash bits divided by 2^23 lie in [0, 2), minus 1 gives [-1, 1).
  return (hash(a, b, c, d) >> 8) / double(1 << 23) - 1.0;
}

double value_noise(double x, double y, uint32_t seed) {
  double fx = std::floor(x), fy = std::floor(y);
  double tx = x - fx, ty = y - fy;
  // Smoothstep weights flatten the slope at lattice points, so cells join without visible creases.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  auto at = [&](double u, double v) { return hash(seed, uint32_t(int32_t(u)), uint32_t(int32_t(v))) / 4294967295.0; };
  double top = at(fx, fy) + (at(fx + 1, fy) - at(fx, fy)) * tx;
  double bottom = at(fx, fy + 1) + (at(fx + 1, fy + 1) - at(fx, fy + 1)) * tx;
  return top + (bottom - top) * ty;
}

void outline(BITMAP* bmp, Rgb c) {
  std::vector<std::pair<int, int>> edge;
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++)
      if (!opaque(bmp, x, y) && (opaque(bmp, x - 1, y) || opaque(bmp, x + 1, y) || opaque(bmp, x, y - 1) ||
                                 opaque(bmp, x, y + 1)))
        edge.emplace_back(x, y);
  for (auto [x, y] : edge) put(bmp, x, y, c);
}

void ball(BITMAP* bmp, double cx, double cy, double r, Rgb base) {
  for (int y = int(cy - r - 1); y <= int(cy + r + 1); y++)
    for (int x = int(cx - r - 1); x <= int(cx + r + 1); x++) {
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d > r) continue;
      // Distance to a light point offset 0.4 r up-left, over the diameter, sets the brightness
      // from 1.25 at the highlight down to about 0.83 at the far rim.
      double lit = std::hypot(x + 0.5 - (cx - r * 0.4), y + 0.5 - (cy - r * 0.4)) / (2 * r);
      put(bmp, x, y, scale(base, 1.25 - 0.6 * lit));
    }
}

Bitmap from_art(const std::vector<std::string>& rows, const ArtColours& colours) {
  int w = 0;
  // The bitmap is as wide as the longest row, and shorter rows leave their tail as mask.
  for (const std::string& r : rows) w = std::max(w, int(r.size()));
  Bitmap b = new_bitmap(w, int(rows.size()));
  for (int y = 0; y < int(rows.size()); y++)
    for (int x = 0; x < int(rows[size_t(y)].size()); x++) {
      auto it = colours.find(rows[size_t(y)][size_t(x)]);
      // Characters absent from the map, such as '.', stay transparent.
      if (it != colours.end()) put(b.get(), x, y, it->second);
    }
  return b;
}

Rgb wood(int x, int y, uint32_t seed) {
  // The x frequency is far lower than the y one, so the grain streaks run horizontally.
  double grain = value_noise(x * 0.04, y * 0.5, seed) * 0.7 + value_noise(x * 0.3, y * 2.0, seed + 1) * 0.3;
  return scale({118, 74, 40}, 0.72 + 0.45 * grain);
}

Rgb parchment(int x, int y) {
  double n = value_noise(x / 40.0, y / 40.0, 3) * 0.6 + value_noise(x / 7.0, y / 7.0, 4) * 0.4;
  // Fixed seeds make parchment the same wherever it is drawn; the brightness stays near 0.88-1.04
  // of the base.
  return scale({238, 222, 182}, 0.9 + 0.12 * n + 0.02 * jitter(uint32_t(x), uint32_t(y), 5));
}
