// The one 256-colour palette shared by the interface and the colour fonts:
// standard and player colours for 8-bit modes, colour ramps for the art,
// and the glyph ramp at 128-255 that the glowing captions are drawn with.
#pragma once
#include <array>
#include <cstdint>

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;  // 0-63
};
using Palette = std::array<Rgb6, 256>;

constexpr int kOutlineIndex = 1;
constexpr int kGlyphRampFirst = 128;
constexpr int kGlyphRampLast = 255;

Palette shared_palette();
