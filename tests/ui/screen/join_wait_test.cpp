// The join's wait step on the real window: what the player sees while the
// connection and the host's welcome are awaited.
#include "dialog_screen.h"

#include "display/colours.h"
#include "display/screen.h"
#include "ui/gui_data.h"
#include "net/session/net_options.h"

namespace {

// The screen, where it differs from black, shows exactly `text` in the
// dialog font, centred.
TEST(JoinWait, ShowsThatItConnectsAndThatEscCancels)
{
    dialog_screen::open();
    clear_to_color(get_active_page(), col_black);
    join_wait_step();
    FONT *f = get_dialog_font();
    const char *text = "Connecting... (ESC cancels)";
    int w = text_length(f, text), h = text_height(f);
    int x = (SCREEN_W - w) / 2, y = (SCREEN_H - h) / 2;
    BITMAP *want = create_bitmap(w, h);
    clear_to_color(want, col_dark_grey);
    textout_ex(want, f, text, 0, 0, col_yellow, -1);
    int differing = 0;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            differing += getpixel(get_active_page(), x + i, y + j) != getpixel(want, i, j);
    destroy_bitmap(want);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(dialog_screen::count_colour(get_active_page(), x, y, w, h, col_yellow), 0);
}

} // namespace
