// The waits of network play on the real window: what the player sees while
// the connection and the host's welcome are awaited, and while a session's
// end waits for the peers' last acknowledgements.
#include "dialog_screen.h"

#include "base/game_timer.h"
#include "display/colours.h"
#include "display/screen.h"
#include "ui/gui_data.h"
#include "net/session/net_options.h"

namespace {

// The screen, where it differs from black, shows exactly `text` in the
// dialog font, centred.
void expect_only_text_shown(const char *text)
{
    FONT *f = get_dialog_font();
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

TEST(JoinWait, ShowsThatItConnectsAndThatEscCancels)
{
    dialog_screen::open();
    clear_to_color(get_active_page(), col_black);
    join_wait_step();
    expect_only_text_shown("Connecting... (ESC cancels)");
}

// Every step shows the wait; only ESC or the close button pressed once the
// wait has begun ends it: a key left from before does not, nor does the
// press of the close button that began the quit.
TEST(ClosingWait, ShowsThatTheGameLeavesAndEndsOnAFreshEscOrClose)
{
    dialog_screen::open();
    const struct {
        const char *what;
        void (*during)();
        int ends;
    } cases[] = {{"nothing", [] {}, 0},
                 {"another key", [] { dialog_screen::press(KEY_A, 'a'); }, 0},
                 {"ESC", [] { dialog_screen::press(KEY_ESC, 27); }, 1},
                 {"close button", [] { close_presses.fetch_add(1); }, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clear_to_color(get_active_page(), col_black);
        dialog_screen::press(KEY_ESC, 27);   // the ESC that left the lobby
        close_presses.fetch_add(1);          // or the close button
        EXPECT_EQ(closing_wait_step(1), 0);
        expect_only_text_shown("Leaving the session... (ESC leaves at once)");
        c.during();
        EXPECT_EQ(closing_wait_step(0), c.ends);
    }
}

} // namespace
