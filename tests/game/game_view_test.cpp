/*
 * Checks the view layout computed for an 800×600 screen and the grey ramp that init_score_palette
 * writes into score_palette.
 */
#include "game/game_view.h"

#include <gtest/gtest.h>

namespace {

TEST(GameView, LayoutOfAn800x600Screen)
{
    set_view_layout(800, 600, 8, 12);
    EXPECT_EQ(view_w, 702);
    EXPECT_EQ(view_h, 488);
    EXPECT_EQ(chat_area_w, 800);
}

TEST(GameView, ScorePaletteRamp)
{
    init_score_palette();
    // Entries 0 and 127 are black, then the grey rises from 40 at 128 to 63 at 255, with red,
    // green and blue always equal.
    struct { int entry, grey; } cases[] = {{0, 0}, {127, 0}, {128, 40}, {191, 51}, {255, 63}};
    for (auto c : cases) {
        EXPECT_EQ(score_palette[c.entry].r, c.grey) << c.entry;
        EXPECT_EQ(score_palette[c.entry].g, c.grey) << c.entry;
        EXPECT_EQ(score_palette[c.entry].b, c.grey) << c.entry;
    }
}

}  // namespace
