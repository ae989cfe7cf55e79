/*
 * Renders printable ASCII (32 to 126) from TrueType faces through FreeType into glyphs of one
 * fixed box height, ready for dat_font. render_font fixes one baseline per font and renders each
 * character with render_glyph; mono styles keep ink as 0/1, while colour styles are recoloured by
 * colour_glyph into glyph ramp indices with an outline. fonts_datafile assembles fonts.dat by
 * position.
 */
#include "fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "palette.h"

namespace {

constexpr int kFirst = 32, kLast = 126;

const FontStyle kButton{"DejaVuSansCondensed-Bold.ttf", 9, 14, true};
const FontStyle kLabel{"DejaVuSans-Bold.ttf", 10, 13, false};
const FontStyle kDialog{"DejaVuSans.ttf", 10, 13, false};
const FontStyle kKeyboard{"DejaVuSans-Bold.ttf", 15, 19, true};
const FontStyle kDefault{"DejaVuSans.ttf", 11, 14, false};
const FontStyle kSmall{"DejaVuSans.ttf", 9, 12, false};

struct Library {
  FT_Library lib = nullptr;
  Library() {
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("cannot start FreeType");
  }
  ~Library() { FT_Done_FreeType(lib); }
};

struct Face {
  FT_Face face = nullptr;
  Face(FT_Library lib, const std::string& path, int px) {
    if (FT_New_Face(lib, path.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(px)))
      throw std::runtime_error("cannot load font " + path);
  }
  ~Face() { FT_Done_Face(face); }
};

// Probes outside the bitmap return false, so callers need no bounds checks; mono rows are read
// high bit first, and grey levels count as ink from 100 up.
bool ink(const FT_Bitmap& bm, int x, int y) {
  if (x < 0 || y < 0 || x >= int(bm.width) || y >= int(bm.rows)) return false;
  const unsigned char* row = bm.buffer + y * bm.pitch;
  if (bm.pixel_mode == FT_PIXEL_MODE_MONO) return row[x / 8] & (0x80 >> (x % 8));
  return row[x] >= 100;
}

// Colour glyphs: body on the glyph ramp from light at the top to deep at
// the bottom, a one-pixel outline in the dark index around it.
void colour_glyph(Glyph& g, int baseline_top) {
  // A copy, so outline indices written below are never mistaken for body when neighbours are
  // tested.
  std::vector<uint8_t> body = g.pixels;
  for (int y = 0; y < g.h; y++)
    for (int x = 0; x < g.w; x++) {
      uint8_t& p = g.pixels[size_t(y * g.w + x)];
      if (body[size_t(y * g.w + x)]) {
        // Spreads the ramp from baseline_top to two rows above the box bottom: with baseline_top 3
        // and h 14, span is 9, row 3 gets the first index and row 12 the last, and rows above are
        // clamped to the first.
        int span = std::max(1, g.h - 2 - baseline_top);
        int t = std::clamp((y - baseline_top) * (kGlyphRampLast - kGlyphRampFirst) / span, 0, kGlyphRampLast - kGlyphRampFirst);
        p = uint8_t(kGlyphRampFirst + t);
        continue;
      }
      bool near = false;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
          int u = x + dx, v = y + dy;
          near |= u >= 0 && v >= 0 && u < g.w && v < g.h && body[size_t(v * g.w + u)];
        }
      if (near) p = kOutlineIndex;
    }
}

Glyph render_glyph(FT_Face face, int c, const FontStyle& style, int baseline) {
  // Colour glyphs are rendered antialiased and thresholded by ink; mono glyphs are asked for as
  // 1-bit bitmaps.
  FT_Int32 load = FT_LOAD_RENDER | (style.colour ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  if (FT_Load_Char(face, FT_ULong(c), load)) throw std::runtime_error("cannot render a glyph");
  if (!style.colour && face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
  const FT_GlyphSlot slot = face->glyph;
  // Room for the outline left of glyphs that start at the pen position.
  int pad = style.colour ? 1 : 0;
  Glyph g;
  // Width is the advance rounded from 26.6 fixed point: 448 gives (448 + 32) >> 6 = 7 pixels.
  g.w = int((slot->advance.x + 32) >> 6) + pad;
  g.h = style.height;
  g.pixels.assign(size_t(g.w * g.h), 0);
  for (int y = 0; y < int(slot->bitmap.rows); y++)
    for (int x = 0; x < int(slot->bitmap.width); x++) {
      // bitmap_top is the height above the baseline, so source row y lands at baseline -
      // bitmap_top + y; ink outside the box is dropped.
      int gx = x + slot->bitmap_left + pad, gy = y + baseline - slot->bitmap_top;
      if (gx >= 0 && gy >= 0 && gx < g.w && gy < g.h && ink(slot->bitmap, x, y)) g.pixels[size_t(gy * g.w + gx)] = 1;
    }
  if (style.colour) colour_glyph(g, baseline - int(face->size->metrics.ascender >> 6) + 1);
  return g;
}

DatObject font_object(const std::string& dir, const FontStyle& style, const std::string& name) {
  return dat_font(render_font(dir, style), name);
}

}  // namespace

std::vector<FontRange> render_font(const std::string& font_dir, const FontStyle& style) {
  // Static, so FreeType starts once on the first call and stays up until the program exits.
  static Library lib;
  Face f(lib.lib, font_dir + "/" + style.face, style.pixel_size);
  int ascent = int(f.face->size->metrics.ascender >> 6);
  // Rounds the negative 26.6 descender up to whole pixels. Worked example for the baseline below:
  // height 14, ascent 11, descent 3 gives min(11, 11 + 0) = 11; a face taller than its box is
  // raised so its descent still fits.
  int descent = int((-f.face->size->metrics.descender + 63) >> 6);
  // Centre the face's line in the box, keeping descenders inside.
  int baseline = std::min(style.height - descent, ascent + (style.height - ascent - descent) / 2);
  FontRange r;
  r.colour = style.colour;
  r.first = kFirst;
  for (int c = kFirst; c <= kLast; c++) r.glyphs.push_back(render_glyph(f.face, c, style, baseline));
  return {r};
}

// Characters outside every range add nothing.
int text_width(const std::vector<FontRange>& font, const std::string& text) {
  int w = 0;
  for (unsigned char c : text)
    for (const FontRange& r : font)
      if (c >= r.first && c < r.first + int(r.glyphs.size())) w += r.glyphs[size_t(c - r.first)].w;
  return w;
}

std::vector<DatObject> fonts_datafile(const std::string& dir) {
  // The game picks fonts by position, so the order matters: the palette sits at index 2, and
  // several names reuse one style.
  return {
      font_object(dir, kSmall, "SPARE0"),   font_object(dir, kButton, "BUTTON"),
      dat_palette(shared_palette(), "FONT_PALETTE"), font_object(dir, kSmall, "SPARE3"),
      font_object(dir, kLabel, "LABEL"),    font_object(dir, kDialog, "DIALOG"),
      font_object(dir, kKeyboard, "KEYBOARD"), font_object(dir, kDefault, "DEFAULT"),
      font_object(dir, kDialog, "CONFIRM"), font_object(dir, kSmall, "OPTIONS"),
      font_object(dir, kSmall, "SPARE10"),
  };
}
