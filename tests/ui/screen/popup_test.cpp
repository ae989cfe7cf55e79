// The non-modal runner over a saved background.
#include "dialog_screen.h"

#include "ui/dialogs.h"
#include "ui/popup.h"
#include "x_window_pixels.h"

namespace {

using dialog_screen::press;

// Each test starts with an empty key buffer and a green screen, so covered can count what the
// dialog leaves behind; TearDown closes any dialog still open.
class Popup : public ::testing::Test {
protected:
    int background = 0;
    static void SetUpTestSuite() { dialog_screen::open(); }
    void SetUp() override
    {
        clear_keybuf();
        background = makecol(40, 200, 90);
        clear_to_color(screen, background);
    }
    void TearDown() override { close_popup_dialog(); }

    // Steps until the dialog ends; 0 when it does not within the steps.
    static int step_until_closed()
    {
        // At most 2000 steps with a 1 ms rest after each, then 0.
        for (int i = 0; i < 2000; i++) {
            int result = update_popup_dialog();
            if (result)
                return result;
            rest(1);
        }
        return 0;
    }
    int covered() const
    {
        const DIALOG &r = dlg_message[0];
        // Counts the pixels of the message panel's rectangle, taken one larger than w by h, that
        // differ from the background; this is 0 once the background is restored.
        return (r.w + 1) * (r.h + 1) -
               dialog_screen::count_colour(screen, r.x, r.y, r.w + 1, r.h + 1, background);
    }
};

TEST_F(Popup, NothingOpenMeansNothingToDo)
{
    EXPECT_EQ(popup_dialog_active(), 0);
    EXPECT_EQ(update_popup_dialog(), 0);
    EXPECT_EQ(close_popup_dialog(), 0);
    EXPECT_EQ(covered(), 0);
}

TEST_F(Popup, FirstStepDrawsAndTheEndRestoresTheBackground)
{
    // When open does not run to the end, it returns -1 and draws at once.
    EXPECT_EQ(open_popup_dialog(dlg_message, 4, 0), -1);
    EXPECT_EQ(popup_dialog_active(), -1);
    EXPECT_GT(covered(), 1000);
    EXPECT_EQ(popup_dialog_x(), dlg_message[0].x);
    EXPECT_EQ(popup_dialog_w(), 192);
    EXPECT_EQ(popup_dialog_h(), 136);

    // An update returns 0 while the dialog runs, and the closing row once it ends.
    EXPECT_EQ(update_popup_dialog(), 0);   // still running
    press(KEY_ESC, 27);
    EXPECT_EQ(step_until_closed(), -1);
    EXPECT_EQ(popup_dialog_active(), 0);
    EXPECT_EQ(covered(), 0);
    XWindowPixels x(dialog_screen::TITLE);
    RGB8 want{40, 200, 90};
    RGB8 seen = x.eventually(dlg_message[0].x + 20, dlg_message[0].y + 20, want);
    EXPECT_TRUE(XWindowPixels::close(seen, want)) << seen;
}

TEST_F(Popup, ASecondOpenIsRefusedWhileOneRuns)
{
    ASSERT_EQ(open_popup_dialog(dlg_message, -1, 0), -1);
    // A second open also returns -1 but changes nothing: the size and position stay those of the
    // message.
    EXPECT_EQ(open_popup_dialog(dlg_confirm, -1, 1), -1);
    EXPECT_EQ(popup_dialog_w(), 192);
    EXPECT_EQ(popup_dialog_y(), dlg_message[0].y);
    press(KEY_O, 'o');
    EXPECT_EQ(step_until_closed(), 4);   // the message's Ok, not the confirm dialog
    EXPECT_EQ(covered(), 0);

    ASSERT_EQ(open_popup_dialog(dlg_message, -1, 0), -1);   // a new one after the end
    EXPECT_EQ(popup_dialog_active(), -1);
    close_popup_dialog();
    EXPECT_EQ(popup_dialog_active(), 0);
    EXPECT_EQ(covered(), 0);
}

TEST_F(Popup, AKeyQueuedBeforeTheOpenEndsTheDialogAtTheNextStep)
{
    // The key is already buffered, so the first update closes the dialog with Ok's row, 4.
    press(KEY_O, 'o');
    ASSERT_EQ(open_popup_dialog(dlg_message, -1, 0), -1);
    EXPECT_EQ(popup_dialog_active(), -1);
    EXPECT_EQ(update_popup_dialog(), 4);
    EXPECT_EQ(popup_dialog_active(), 0);
    EXPECT_EQ(covered(), 0);
}

TEST_F(Popup, RunToEndReturnsTheClosingRow)
{
    WATCHDOG watchdog;
    press(KEY_O, 'o');
    // With the last argument 1, open runs the dialog to its end and returns the closing row.
    EXPECT_EQ(open_popup_dialog(dlg_message, -1, 1), 4);
    EXPECT_EQ(popup_dialog_active(), 0);
    EXPECT_EQ(covered(), 0);
}

} // namespace
