/*
 * Checks the generated fonts datafile the way the game loads it. The fixture loads fonts.dat at 32
 * bits without colour conversion and requires at least eleven entries. Tests then check the kind,
 * height and ASCII range of the fonts at fixed positions, two caption widths, and the palette
 * indices that colour glyphs draw with. The last test checks that the palette at position 2
 * matches byte for byte the one in intrface.dat. glyph_indices collects those indices by drawing
 * every printable character.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "game_files.h"

namespace {

class Fonts : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, so the tests below may index the first eleven
  // entries without further checks.
  void SetUp() override {
    use_depth(32, COLORCONV_NONE);
    fonts = std::make_unique<Loaded>("fonts.dat");
    ASSERT_NE(fonts->dat, nullptr);
    ASSERT_GE(entries(fonts->dat), 11);
  }
  // The cast is unchecked; the table test asserts DAT_FONT before calling it.
  FONT* font_at(int i) { return static_cast<FONT*>(fonts->dat[i].dat); }
  std::unique_ptr<Loaded> fonts;
};

// Palette indices of every glyph, drawn with the font's own colours onto
// an 8-bit bitmap.
std::set<int> glyph_indices(FONT* f) {
  std::set<int> seen;
  // An 8-bit bitmap makes every pixel a palette index; 64×64 holds any glyph up to the 20-pixel
  // height allowed below.
  BITMAP* b = create_bitmap_ex(8, 64, 64);
  for (int c = 32; c <= 126; c++) {
    clear_to_color(b, 0);
    char s[2] = {char(c), 0};
    // Colour -1 draws a colour font in its own colours and background -1 leaves the cleared 0
    // pixels showing, so index 0 is always seen.
    textout_ex(b, f, s, 0, 0, -1, -1);
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++) seen.insert(_getpixel(b, x, y));
  }
  destroy_bitmap(b);
  return seen;
}

}  // namespace

TEST_F(Fonts, PositionsHoldFontsOfTheRightKindAndHeight) {
  const struct {
    int pos;
    bool colour;
    int min_h, max_h;
  } table[] = {{1, true, 12, 14}, {4, false, 13, 13}, {5, false, 13, 13}, {6, true, 18, 20},
               {7, false, 14, 14}, {8, false, 13, 13}, {9, false, 12, 12}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.pos);
    ASSERT_EQ(fonts->dat[row.pos].type, DAT_FONT);
    FONT* f = font_at(row.pos);
    EXPECT_EQ(is_color_font(f) != 0, row.colour);
    EXPECT_EQ(is_mono_font(f) != 0, !row.colour);
    EXPECT_GE(text_height(f), row.min_h);
    EXPECT_LE(text_height(f), row.max_h);
    EXPECT_LE(get_font_range_begin(f, -1), 32);
    EXPECT_GE(get_font_range_end(f, -1), 126);
  }
}

TEST_F(Fonts, WidestButtonCaptionFitsItsButton) {
  EXPECT_LE(text_length(font_at(1), "Create Network game"), 126);
  EXPECT_LE(text_length(font_at(9), std::string(85, 'e').c_str()), 800);
}

TEST_F(Fonts, ColourGlyphsUseTheOutlineAndTheGlyphRamp) {
  for (int pos : {1, 6}) {
    std::set<int> seen = glyph_indices(font_at(pos));
    EXPECT_TRUE(seen.count(0));
    EXPECT_TRUE(seen.count(255)) << pos;
    EXPECT_GT(*seen.lower_bound(64), 0) << pos;
    // The highest ramp index used must exceed 100, so glyphs reach well into the 64..127 ramp
    // rather than only its low end.
    EXPECT_GT(*std::prev(seen.lower_bound(128)), 100) << pos;
    for (int i : seen) EXPECT_TRUE(i == 0 || i == 255 || (i >= 64 && i < 128)) << pos << " index " << i;
  }
}

TEST_F(Fonts, UnreadPositionsExistAndThePaletteIsShared) {
  // These positions are only required to exist.
  for (int pos : {0, 3, 10}) EXPECT_NE(fonts->dat[pos].type, DAT_END);
  ASSERT_EQ(fonts->dat[2].type, DAT_PALETTE);
  EXPECT_EQ(fonts->dat[2].size, 1024);
  const RGB* pal = static_cast<const RGB*>(fonts->dat[2].dat);
  EXPECT_EQ(pal[0].r + pal[0].g + pal[0].b, 0);
  // Components are 6-bit, so every value must be at most 63.
  for (int i = 0; i < 256; i++) EXPECT_LE(std::max({pal[i].r, pal[i].g, pal[i].b}), 63) << i;
  Loaded gui("intrface.dat");
  ASSERT_NE(gui.dat, nullptr);
  // Both palettes are 256 four-byte RGB entries, hence the 1024 bytes compared.
  EXPECT_EQ(std::memcmp(gui.dat[41].dat, pal, 1024), 0);
}
