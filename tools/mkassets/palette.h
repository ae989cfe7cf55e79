// The one 256-colour palette shared by the interface and the colour fonts:
// standard and player colours for 8-bit modes, colour ramps for the art,
// and the glyph ramp at 64-127 and the outline at 255 that the colour fonts
// are drawn with. The score table's palette is black below 128 and white at
// 255, so there its captions come out black, ringed in white, on the
// table's light grey.
#pragma once
#include <array>
#include <cstdint>

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;  // 0-63
};
using Palette = std::array<Rgb6, 256>;

constexpr int kOutlineIndex = 255;
constexpr int kGlyphRampFirst = 64;
constexpr int kGlyphRampLast = 127;

Palette shared_palette();
