#include "palette.h"

#include <cstddef>
#include <vector>

namespace {

Rgb6 six(int r, int g, int b) { return {uint8_t(r >> 2), uint8_t(g >> 2), uint8_t(b >> 2)}; }

Rgb6 lerp(Rgb6 a, Rgb6 b, int i, int n) {
  auto l = [&](int x, int y) { return uint8_t(x + (y - x) * i / (n - 1)); };
  return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b)};
}

// Standard slot colours and the eight player colours, exact in 6 bits.
const std::vector<Rgb6> kNamed = {
    six(0, 0, 0),       six(64, 64, 64),    six(192, 192, 192), six(255, 255, 255),
    six(255, 255, 64),  six(224, 0, 0),     six(192, 0, 0),     six(0, 0, 224),
    six(0, 0, 192),     six(0, 224, 0),     six(0, 128, 0),     six(240, 40, 40),
    six(40, 40, 240),   six(150, 224, 255), six(250, 140, 40),  six(128, 0, 128),
    six(0, 255, 0),     six(255, 180, 255), six(128, 128, 128), six(32, 32, 32),
};

struct Ramp {
  Rgb6 from, to;
  int count;
};

// Field greens, city stone and roofs, road earth, wood and parchment.
const std::vector<Ramp> kRamps = {
    {six(20, 50, 16), six(150, 200, 90), 12},   {six(60, 50, 40), six(225, 215, 195), 12},
    {six(90, 30, 20), six(230, 120, 80), 10},   {six(70, 55, 35), six(215, 190, 140), 10},
    {six(40, 25, 12), six(190, 130, 70), 10},   {six(120, 95, 60), six(250, 235, 200), 10},
    {six(20, 30, 70), six(140, 180, 240), 8},
};

}  // namespace

Palette shared_palette() {
  Palette pal{};
  pal[kOutlineIndex] = {3, 2, 1};
  std::vector<Rgb6> rest(kNamed);
  // A 4x4x4 cube so 8-bit conversions of any image find something near.
  for (int r = 0; r < 4; r++)
    for (int g = 0; g < 4; g++)
      for (int b = 0; b < 4; b++) rest.push_back({uint8_t(r * 21), uint8_t(g * 21), uint8_t(b * 21)});
  for (const Ramp& ramp : kRamps)
    for (int k = 0; k < ramp.count; k++) rest.push_back(lerp(ramp.from, ramp.to, k, ramp.count));
  std::size_t i = 1;
  for (Rgb6 c : rest) {
    if (i == kGlyphRampFirst) i = kGlyphRampLast + 1;
    if (i < kOutlineIndex) pal[i++] = c;
  }
  // Bright enough at its deep end to read on the dark panels.
  const int n = kGlyphRampLast - kGlyphRampFirst + 1;
  for (int k = 0; k < n; k++) pal[std::size_t(kGlyphRampFirst + k)] = lerp(six(255, 242, 130), six(236, 132, 30), k, n);
  return pal;
}
