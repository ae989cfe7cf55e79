/*
 * Tests the palette hue and saturation shifts, the outline sprite and the queued shaded
 * rectangles. Palette entries are built and read back through Allegro's HSV conversions, and the
 * checks allow a small tolerance. The bitmap tests install Allegro with no system driver, draw
 * into 32-bit memory bitmaps and read the results with getpixel.
 */
#include "display/screen_utils.h"

#include "base/settings.h"
#include "display/colours.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <cerrno>
#include <cmath>

namespace {

// The hue rgb_to_hsv returns does not depend on the channels' scale, so palette entries can be
// passed in directly.
float hue_of(const RGB &c)
{
    float h, s, v;
    rgb_to_hsv(c.r, c.g, c.b, &h, &s, &v);
    return h;
}

// Rounds Allegro's 0-255 result into a palette entry with filler 0.
RGB from_hsv(float h, float s, float v)
{
    int r, g, b;
    hsv_to_rgb(h, s, v, &r, &g, &b);
    return RGB{(unsigned char)r, (unsigned char)g, (unsigned char)b, 0};
}

} // namespace

TEST(PaletteShift, HueTurnsAndWrapsAndSaturationIsSet)
{
    PALETTE pal;
    for (int i = 0; i < PAL_SIZE; i++)
        pal[i] = RGB{0, 0, 0, 7};
    pal[1] = from_hsv(350.0f, 0.75f, 1.0f);
    pal[2] = RGB{32, 32, 32, 9};    // grey: saturation 0, on the palette's 0-63 scale
    pal[3] = from_hsv(100.0f, 0.75f, 1.0f);
    // The same array serves as source and destination, so each entry must be read before it is
    // written; a hue of 350 plus 45 is 395, which wraps to 35.
    shift_palette_hue(pal, pal, 45.0f);   // in place
    EXPECT_NEAR(hue_of(pal[1]), 35.0f, 1.5f);
    EXPECT_NEAR(hue_of(pal[3]), 145.0f, 1.5f);
    EXPECT_FALSE(pal[2].r == pal[2].g && pal[2].g == pal[2].b);   // now tinted
    EXPECT_EQ(std::max({pal[2].r, pal[2].g, pal[2].b}), 32);      // brightness kept
    // The filler byte is carried over unchanged.
    EXPECT_EQ(pal[2].filler, 9);
}

TEST(PaletteShift, SaturationIsAddedAndHueKept)
{
    PALETTE src, dst;
    for (int i = 0; i < PAL_SIZE; i++)
        src[i] = from_hsv(200.0f, 0.25f, 0.8f);
    // 0.25 plus 0.5 gives the 0.75 checked below, with hue and value left as they were.
    shift_palette_saturation(src, dst, 0.5f);
    float h, s, v;
    // Every entry holds the same colour, so entry 10 stands for all of them.
    rgb_to_hsv(dst[10].r, dst[10].g, dst[10].b, &h, &s, &v);
    EXPECT_NEAR(h, 200.0f, 1.5f);
    EXPECT_NEAR(s, 0.75f, 0.02f);
    EXPECT_NEAR(v, 0.8f, 0.01f);
}

namespace {

class Bitmaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
        set_color_depth(32);
        set_standard_colours();
        set_trans_blender(0, 0, 0, 128);
        reset_settings();
    }
    void TearDown() override { allegro_exit(); }
};

} // namespace

// A 3x3 sprite with opaque pixels at (1,0) and (1,2): only (0,0), (1,1) and (2,2) take the edge
// colour, while the other mask pixels stay transparent.
TEST_F(Bitmaps, OutlineTakesTransparentNeighboursButNotTwoCorners)
{
    BITMAP *sprite = create_bitmap_ex(32, 3, 3);
    const int mask = bitmap_mask_color(sprite), opaque = makecol32(10, 20, 30);
    const int edge = makecol32(255, 255, 0);
    clear_to_color(sprite, mask);
    putpixel(sprite, 1, 0, opaque);
    putpixel(sprite, 1, 2, opaque);
    BITMAP *out = create_outline_sprite(sprite, edge);
    ASSERT_NE(out, nullptr);
    const int expected[3][3] = {{edge, opaque, mask},    // top-right never changes
                                {mask, edge, mask},
                                {mask, opaque, edge}};   // bottom-left never changes
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(getpixel(out, x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(getpixel(sprite, 0, 0), mask);   // the source is left alone
    destroy_bitmap(out);
    destroy_bitmap(sprite);
}

// Each case fills x 10 to 29 of a grey bitmap and reads red at its centre: corners of 255 keep
// 200, corners of 0 give 0, 128 about halves it to 100, and shading mode 0 leaves the grey.
TEST_F(Bitmaps, ShadedRectsByShadingMode)
{
    BITMAP *bmp = create_bitmap_ex(32, 40, 10);
    const int grey = makecol32(200, 200, 200);
    struct { int shading, c[4], centre_r; } cases[] = {
        {SHADING_FLAT, {255, 255, 255, 255}, 200},
        {SHADING_GOURAUD, {255, 255, 255, 255}, 200},
        {SHADING_FLAT, {0, 0, 0, 0}, 0},
        {SHADING_GOURAUD, {0, 0, 0, 0}, 0},
        {SHADING_FLAT, {128, 128, 128, 128}, 100},
        {SHADING_GOURAUD, {128, 128, 128, 128}, 100},
        {0, {0, 0, 0, 0}, 200},
    };
    for (auto &c : cases) {
        clear_to_color(bmp, grey);
        set_shading(c.shading);
        queue_shaded_rect(bmp, 10, 0, 20, 10, c.c[0], c.c[1], c.c[2], c.c[3]);
        draw_shaded_rects();
        // Drawing empties the queue, so each case starts with nothing queued.
        EXPECT_EQ(shaded_rect_count(), 0);
        EXPECT_NEAR(getr32(getpixel(bmp, 20, 5)), c.centre_r, 2) << c.shading << " " << c.c[0];
        EXPECT_EQ(getpixel(bmp, 9, 5), grey);    // outside the area
        EXPECT_EQ(getpixel(bmp, 30, 5), grey);
    }
    destroy_bitmap(bmp);
}

TEST_F(Bitmaps, GouraudShadingFollowsTheCorners)
{
    BITMAP *bmp = create_bitmap_ex(32, 20, 20);
    clear_to_color(bmp, makecol32(200, 200, 200));
    set_shading(SHADING_GOURAUD);
    // The first two corner values are bright and the last two dark: at x 10 the top row reads near
    // full red and the bottom row near 0.
    queue_shaded_rect(bmp, 0, 0, 20, 20, 255, 255, 0, 0);   // top bright, bottom dark
    queue_shaded_rect(bmp, 0, 0, 1, 1, 255, 255, 255, 255);
    // Rectangles stay queued, and are counted, until draw_shaded_rects draws them.
    EXPECT_EQ(shaded_rect_count(), 2);
    draw_shaded_rects();
    EXPECT_GT(getr32(getpixel(bmp, 10, 0)), 180);
    EXPECT_LT(getr32(getpixel(bmp, 10, 19)), 30);
    destroy_bitmap(bmp);
}
