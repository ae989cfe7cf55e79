/*
 * Checks intrface.dat, loaded at 32 bits without conversion. It must hold exactly 42 objects: a
 * sample at 5, a palette at 41 and bitmaps everywhere else. Other tests check the sizes and
 * transparency of images at fixed positions, cursor hot spots, the click sample's length and the
 * palette's colours. A separate test reloads at 15 and 16 bits with full conversion to check that
 * stretched images gain no mask pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "game_files.h"

namespace {

class Interface : public ::testing::Test {
 protected:
  void SetUp() override {
    use_depth(32, COLORCONV_NONE);
    gui = std::make_unique<Loaded>("intrface.dat");
    ASSERT_NE(gui->dat, nullptr);
  }
  DATAFILE* at(int i) { return &gui->dat[i]; }
  BITMAP* bmp(int i) { return static_cast<BITMAP*>(gui->dat[i].dat); }
  std::unique_ptr<Loaded> gui;
};

}  // namespace

TEST_F(Interface, HoldsFortyTwoObjectsInPlace) {
  ASSERT_EQ(entries(gui->dat), 42);
  EXPECT_EQ(at(5)->type, DAT_SAMPLE);
  EXPECT_EQ(at(41)->type, DAT_PALETTE);
  for (int i = 0; i < 41; i++) EXPECT_EQ(at(i)->type, i == 5 ? DAT_SAMPLE : DAT_BITMAP) << i;
}

TEST_F(Interface, ImagesHaveTheSizesTheirDrawingExpects) {
  // Either: only the size is checked, and mask pixels may or may not be present.
  enum Mask { Opaque, Shaped, Either };  // Opaque: drawn stretched; Shaped: needs see-through parts
  const struct {
    int pos, w, h;
    Mask mask;
  } table[] = {
      {0, 126, 18, Opaque},   {1, 24, 24, Opaque},    {2, 24, 24, Opaque},     {3, 24, 24, Shaped},
      {4, 24, 24, Shaped},    {6, 14, 14, Either},    {7, 14, 14, Either},     {9, 24, 24, Shaped},
      {10, 192, 136, Shaped}, {11, 192, 136, Shaped}, {36, 14, 14, Shaped},    {37, 14, 14, Shaped},
      {38, 720, 430, Shaped}, {39, 120, 15, Either},  {40, 800, 600, Opaque},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.pos);
    EXPECT_EQ(bmp(row.pos)->w, row.w);
    EXPECT_EQ(bmp(row.pos)->h, row.h);
    // Opaque images must have no mask pixels at all, while Shaped ones need at least one.
    if (row.mask == Opaque) {
      EXPECT_EQ(mask_pixels(bmp(row.pos)), 0);
    }
    if (row.mask == Shaped) {
      EXPECT_GT(mask_pixels(bmp(row.pos)), 0);
    }
  }
}

TEST_F(Interface, CursorsCarryTheirHotSpots) {
  for (int pos = 24; pos <= 35; pos++) {
    SCOPED_TRACE(pos);
    // Of the twelve cursors 24..35, these four have their hot spot at 0,0; the other eight have it
    // at 11,11.
    bool corner = pos == 24 || pos == 25 || pos == 30 || pos == 35;
    std::string hx = get_datafile_property(at(pos), DAT_ID('H', 'O', 'T', 'X'));
    std::string hy = get_datafile_property(at(pos), DAT_ID('H', 'O', 'T', 'Y'));
    EXPECT_EQ(hx, corner ? "0" : "11");
    EXPECT_EQ(hy, corner ? "0" : "11");
    BITMAP* b = bmp(pos);
    EXPECT_LE(b->h, 24);
    EXPECT_GT(mask_pixels(b), 0);
    // The hot spot itself must be a drawn pixel, not a transparent one.
    EXPECT_NE(getpixel(b, std::stoi(hx), std::stoi(hy)), bitmap_mask_color(b)) << "hot spot on the pointer";
  }
}

TEST_F(Interface, ClickIsAShortMonoSample) {
  SAMPLE* s = static_cast<SAMPLE*>(at(5)->dat);
  EXPECT_EQ(s->stereo, 0);
  EXPECT_TRUE(s->bits == 8 || s->bits == 16);
  // Length is in sample frames, so ms = 1000·len/freq; for example, 661 frames at 22050 Hz is
  // about 30 ms, inside 20..60.
  double ms = 1000.0 * s->len / s->freq;
  EXPECT_GE(ms, 20);
  EXPECT_LE(ms, 60);
}

TEST_F(Interface, PaletteHoldsTheStandardAndPlayerColours) {
  const RGB* pal = static_cast<const RGB*>(at(41)->dat);
  EXPECT_EQ(at(41)->size, 1024);
  auto has = [pal](int r, int g, int b) {
    for (int i = 0; i < 256; i++)
      if (pal[i].r == r >> 2 && pal[i].g == g >> 2 && pal[i].b == b >> 2) return true;
    return false;
  };
  const int colours[][3] = {{0, 0, 0},     {64, 64, 64},   {192, 192, 192}, {255, 255, 255}, {255, 255, 64},
                            {224, 0, 0},   {192, 0, 0},    {0, 0, 224},     {0, 0, 192},     {0, 224, 0},
                            {0, 128, 0},   {240, 40, 40},  {40, 40, 240},   {150, 224, 255}, {250, 140, 40},
                            {128, 0, 128}, {0, 255, 0},    {255, 180, 255}};
  for (const auto& c : colours) EXPECT_TRUE(has(c[0], c[1], c[2])) << c[0] << "," << c[1] << "," << c[2];
  // Every entry of the 64..127 glyph ramp needs red plus green above 40.
  for (int i = 64; i < 128; i++) EXPECT_GT(pal[i].r + pal[i].g, 40) << "glyph ramp stays bright at " << i;
}

// The interface is loaded after the video mode is set, with the default
// conversion: stretched images must stay free of the mask colour.
TEST(InterfaceConversion, OpaqueImagesStayOpaqueAtLowDepths) {
  for (int depth : {15, 16}) {
    use_depth(depth, COLORCONV_TOTAL);
    Loaded gui("intrface.dat");
    ASSERT_NE(gui.dat, nullptr);
    for (int pos : {0, 1, 2, 40}) EXPECT_EQ(mask_pixels(static_cast<BITMAP*>(gui.dat[pos].dat)), 0) << depth << " " << pos;
  }
  // Allegro's state is global, so the 32-bit, no-conversion setting the other tests expect is put
  // back.
  use_depth(32, COLORCONV_NONE);
}
