/*
 * Draws the high-score table into memory bitmaps and checks where its pixels land. It uses a real
 * 800 x 600 window in 32-bit colour and a datafile font, written by the test, whose glyphs are
 * solid 8 x 20 blocks. SetUp writes ten entries named N with scores from 1000 down to 991 and
 * loads them. extent gives the bounding box of nonzero pixels in a band of columns, so each band
 * of the drawing is measured on its own.
 */
#include "base/highscore.h"
#include "ui/datafile_writer.h"
#include "ui/temp_dir.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

struct Extent {
    // -1 in every field means that no pixel was found.
    int left = -1, right = -1, top = -1, bottom = -1;
};

// Where pixels of any colour but 0 lie inside the columns [x0, x1).
Extent extent(BITMAP *bmp, int x0, int x1)
{
    Extent e;
    for (int y = 0; y < bmp->h; y++)
        for (int x = x0; x < x1; x++) {
            if (getpixel(bmp, x, y) == 0)
                continue;
            if (e.top < 0)
                e.top = y;
            e.bottom = y;
            if (e.left < 0 || x < e.left)
                e.left = x;
            e.right = std::max(e.right, x);
        }
    return e;
}

// A window of 800 x 600 and a font of solid 8 x 20 glyphs.
class HighscoreDraw : public ::testing::Test {
protected:
    static inline DATAFILE *fonts = nullptr;
    static inline std::string dir;
    std::string file = dir + "tessera.ini";

    static void SetUpTestSuite()
    {
        ASSERT_EQ(allegro_init(), 0);
        set_color_depth(32);
        ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0), 0) << allegro_error;
        dir = temp_dir::make("highscore_draw");
        std::string path = dir + "fonts.dat";
        datafile::write(path, {datafile::font(8, 20, false)});
        fonts = load_datafile(path.c_str());
        ASSERT_NE(fonts, nullptr);
    }

    void SetUp() override
    {
        std::string text = "[highscore]\n";
        for (int i = 0; i < 10; i++)
            text += "name" + std::to_string(i) + " = N\nscore" + std::to_string(i) + " = " +
                    std::to_string(1000 - i) + "\n";
        std::ofstream(file) << text;
        set_config_file(file.c_str());
        highscore_load(10);
    }

    static void TearDownTestSuite() { temp_dir::remove("highscore_draw", dir); }

    // The font is the first and only object of the datafile written in SetUpTestSuite.
    static FONT *font20() { return static_cast<FONT *>(fonts[0].dat); }
};

TEST_F(HighscoreDraw, TenRowsCentredInTheMenuBox)
{
    BITMAP *box = create_bitmap(640, 480);
    clear_to_color(box, 0);
    highscore_draw(box, font20(), makecol(255, 255, 255));

    // The box is cut into bands for the rank, the name and the score, so that each column of text
    // is measured apart from the others.
    Extent rank = extent(box, 0, 136), name = extent(box, 136, 300), score = extent(box, 300, 640);
    // Ten 20-pixel rows are 200 tall, so in a box 480 high they start at (480 - 200) / 2 = 140 and
    // end at 339.
    EXPECT_EQ(rank.top, 140);
    EXPECT_EQ(rank.bottom, 339);   // tenth row starts at 320
    // "10" is two 8-pixel glyphs from x 112, so its last pixel is at 127.
    EXPECT_EQ(rank.right, 127);    // "10" ends at x 128
    EXPECT_EQ(rank.left, 112);
    EXPECT_EQ(name.left, 144);
    EXPECT_EQ(name.right, 151);
    EXPECT_EQ(score.right, 511);   // right-aligned at 640 - 128
    // Each score has four digits, 32 pixels wide, so it spans 480 to 511.
    EXPECT_EQ(score.left, 512 - 4 * 8);
    destroy_bitmap(box);
}

TEST_F(HighscoreDraw, WidthAndHeightAreCutToTheScreen)
{
    BITMAP *big = create_bitmap(1000, 700);
    clear_to_color(big, 0);
    highscore_draw(big, font20(), makecol(255, 255, 255));
    Extent all = extent(big, 0, 1000);
    // A bitmap larger than the window is drawn as if it were 800 x 600: the rows start at 200 and
    // the scores end at 671.
    EXPECT_EQ(all.top, (600 - 200) / 2);
    EXPECT_EQ(all.right, 800 - 128 - 1);
    destroy_bitmap(big);
}

} // namespace
