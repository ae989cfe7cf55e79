// The message box, the alert box and the name entry, run for real.
#include "dialog_screen.h"

#include "display/screen.h"
#include "ui/dialog_procs.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/message_box.h"
#include "typed_once_shown.h"
#include "x_window_pixels.h"

#include <cstring>
#include <string>

namespace {

using dialog_screen::press;

// Held long enough for the dialog's polling to see the button down.
const std::string CLICK = "sleep 0.3 mousedown 1 sleep 0.3 mouseup 1";

// Stands in for the yield row: notes what the dialog shows and closes it.
struct SEEN {
    // Text rows 1 to 3 of dlg_message, as the probe read them.
    std::string line[3];
    // font is the global font while the box runs; line_font is the dp2 of row 1.
    FONT *font, *line_font;
    // Each box the probe closes adds one.
    int runs;
} seen;

// Placed in row 7 of dlg_message. On the first MSG_IDLE it copies what the box shows and returns
// D_CLOSE, so message_box returns with no input; other messages get D_O_K.
int probe_proc(int msg, DIALOG *, int)
{
    if (msg != MSG_IDLE)
        return D_O_K;
    for (int i = 0; i < 3; i++)
        seen.line[i] = static_cast<const char *>(dlg_message[1 + i].dp);
    seen.font = font;
    seen.line_font = static_cast<FONT *>(dlg_message[1].dp2);
    seen.runs++;
    return D_CLOSE;
}

class MessageBox : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dialog_screen::open(); }
    void SetUp() override
    {
        clear_keybuf();
        // Clears the lines, fonts and count, so each test counts only its own boxes.
        seen = SEEN{};
    }
    // Puts the yield row back, so later tests run the real dialog.
    void TearDown() override { dlg_message[7].proc = d_tick_yield_proc; }
    static void probe() { dlg_message[7].proc = probe_proc; }
};

TEST_F(MessageBox, SplitsTheTextIntoThreeLines)
{
    // With four lines, the third row takes the rest, newline included; an empty text leaves all
    // three rows empty.
    struct { const char *text, *l1, *l2, *l3; } cases[] = {
        {"Unable to join.\nThe game has already started.", "Unable to join.",
         "The game has already started.", ""},
        {"Error - cannot start server!\n", "Error - cannot start server!", "", ""},
        {"Error - cannot start client!\n", "Error - cannot start client!", "", ""},
        {"one line", "one line", "", ""},
        {"a\nb\nc\nd", "a", "b", "c\nd"},
        {"", "", "", ""},
    };
    probe();
    FONT *before = font;
    for (auto c : cases) {
        message_box(c.text);
        EXPECT_EQ(seen.line[0], c.l1) << c.text;
        EXPECT_EQ(seen.line[1], c.l2) << c.text;
        EXPECT_EQ(seen.line[2], c.l3) << c.text;
        // The global font is the dialog font only while the box runs; the next check shows it is
        // restored afterwards.
        EXPECT_EQ(seen.font, get_dialog_font());
        EXPECT_EQ(seen.line_font, get_label_font());
        EXPECT_EQ(font, before);
    }
    // One probe run per case, six in all.
    EXPECT_EQ(seen.runs, 6);
}

TEST_F(MessageBox, FormatsItsArgumentsAndCutsOverlongText)
{
    probe();
    message_box("%d of %s\n%c", 3, "eight", 'x');
    EXPECT_EQ(seen.line[0], "3 of eight");
    EXPECT_EQ(seen.line[1], "x");
    std::string longer(6000, 'w');
    message_box("%s", longer.c_str());
    // The 6000 characters are cut to MESSAGE_BUFFER_SIZE - 1, with room left for the terminator.
    EXPECT_EQ(seen.line[0], std::string(MESSAGE_BUFFER_SIZE - 1, 'w'));
}

TEST_F(MessageBox, OkByKeyAndEscapeCloseIt)
{
    WATCHDOG watchdog;
    // popup_dialog returns the closing row: 4 for Ok, reached by its key or by ENTER with Ok
    // focused, and -1 for ESC.
    struct { int scancode, ascii, result; } cases[] = {
        {KEY_O, 'o', 4}, {KEY_ESC, 27, -1}, {KEY_ENTER, 13, 4},   // Ok has the focus
    };
    for (auto c : cases) {
        press(c.scancode, c.ascii);
        EXPECT_EQ(popup_dialog(dlg_message, 4), c.result) << c.ascii;
    }
    // Here message_box runs with its real yield row, so the queued o must close it.
    TYPED_ONCE_SHOWN typed(dlg_message, {KEY_O << 8 | 'o'});
    message_box("closed by its key");
}

TEST_F(MessageBox, ClickOnOkClosesItAndTheScreenComesBack)
{
    WATCHDOG watchdog;
    // script_when_shown waits until the pixel just inside Ok's corner stops showing this colour,
    // then clicks Ok's centre.
    clear_to_color(screen, makecol(0, 128, 255));
    const DIALOG &ok = dlg_message[4];
    dialog_screen::script_when_shown(ok.x + 3, ok.y + 3, 0, 128, 255,
                                     "mousemove --window $WIN " + std::to_string(ok.x + ok.w / 2) +
                                         " " + std::to_string(ok.y + ok.h / 2) + " " + CLICK);
    message_box("Error - cannot start server!\n");
    XWindowPixels x(dialog_screen::TITLE);
    RGB8 want{0, 128, 255};
    // The X window itself, not only Allegro's screen bitmap, must show the background again at
    // that spot.
    EXPECT_TRUE(XWindowPixels::close(x.eventually(ok.x + 3, ok.y + 3, want), want));
    EXPECT_EQ(getpixel(screen, dlg_message[0].x + 10, dlg_message[0].y + 10), makecol(0, 128, 255));
}

TEST_F(MessageBox, PrintScreenSavesAScreenshot)
{
    WATCHDOG watchdog;
    // The file is removed before the run and after it, so the check can only see a file written by
    // this dialog.
    std::remove("Screen00.pcx");
    press(KEY_PRTSCR);
    press(KEY_ESC, 27);
    // With no focus row, ESC gives -1; the PRTSCR queued before it is taken by the key row near
    // the array's end.
    EXPECT_EQ(popup_dialog(dlg_message, -1), -1);
    EXPECT_TRUE(exists("Screen00.pcx"));
    std::remove("Screen00.pcx");
}

TEST_F(MessageBox, AlertShowsTheLinesWithOneButton)
{
    WATCHDOG watchdog;
    // alert_box must leave the GUI colours as it found them.
    int fg = gui_fg_color, bg = gui_bg_color;
    clear_to_color(screen, makecol(0, 0, 0));
    // The screen centre stops being black once the alert is drawn; the mouse then moves aside and
    // Return closes the alert.
    dialog_screen::script_when_shown(SCREEN_W / 2, SCREEN_H / 2, 0, 0, 0,
                                     "mousemove --window $WIN 5 5 sleep 0.2 key Return");
    alert_box("Unable to join.\nThe game has already started.");
    EXPECT_EQ(gui_fg_color, fg);
    EXPECT_EQ(gui_bg_color, bg);
}

class NameEntry : public MessageBox {
protected:
    // Up to ENTERED_NAME_MAX characters plus the terminator.
    char name[ENTERED_NAME_MAX + 1] = "";

    int enter(std::initializer_list<int> ascii_keys)
    {
        WATCHDOG watchdog;
        // Keys other than ESC, backspace and ENTER use KEY_A as their scancode and differ only in
        // their ASCII code.
        for (int k : ascii_keys)
            press(k == 27 ? KEY_ESC : k == 8 ? KEY_BACKSPACE : k == 13 ? KEY_ENTER : KEY_A, k);
        return enter_name(name);
    }
};

TEST_F(NameEntry, KeysEditTheName)
{
    // ESC gives 0 and ENTER gives 1. In the fourth case, neither y nor the backspace after it
    // changes the name once x is in.
    struct { const char *start; std::initializer_list<int> keys; int result; const char *name; } cases[] = {
        {"", {'a', 'b', 8, 'c', 27}, 0, "ac"},
        {"", {8, 8, 27}, 0, ""},
        {"Jo", {'9', '+', 27}, 0, "Jo9+"},
        {"123456789012345", {'x', 'y', 8, 27}, 0, "123456789012345x"},   // full: ignored
        {"123456789012345", {'x', 13}, 1, "123456789012345x"},           // focus on Ok
    };
    for (auto &c : cases) {
        std::strcpy(name, c.start);
        EXPECT_EQ(enter(c.keys), c.result) << c.start;
        EXPECT_STREQ(name, c.name) << c.start;
    }
}

TEST_F(NameEntry, ShiftTypesCapitals)
{
    // Shift is cleared before the checks, so a failing check cannot leave it set for later tests.
    key_shifts |= KB_SHIFT_FLAG;
    int result = enter({'q', 27});
    key_shifts &= ~KB_SHIFT_FLAG;
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(name, "Q");
}

TEST_F(NameEntry, TypedAndOkClickedOnTheKeyboard)
{
    WATCHDOG watchdog;
    clear_to_color(screen, makecol(255, 0, 128));
    const DIALOG &ok = dlg_keyboard[KEYBOARD_OK];
    const DIALOG &panel = dlg_keyboard[0];
    const DIALOG &key_a = dlg_keyboard[KEYBOARD_FIRST_KEY];
    // Lower case: the shift state is read when the dialog takes the key.
    dialog_screen::script_when_shown(key_a.x + 2, key_a.y + 2, 255, 0, 128,
                                   "mousemove --window $WIN " + std::to_string(panel.x + 5) + " " +
                                   std::to_string(panel.y + 5) + " type --delay 150 ab1 ; xdotool mousemove --window $WIN " +
                                   std::to_string(ok.x + ok.w / 2) + " " +
                                   std::to_string(ok.y + ok.h / 2) + " " + CLICK);
    // Clicking Ok returns 1, and the name holds what was typed while the pointer was over the
    // panel.
    EXPECT_EQ(enter_name(name), 1);
    EXPECT_STREQ(name, "ab1");
    // The background under the panel comes back once the dialog ends.
    EXPECT_EQ(getpixel(screen, panel.x + 10, panel.y + 10), makecol(255, 0, 128));
    // The name row's text still points at the caller's buffer.
    EXPECT_EQ(dlg_keyboard[KEYBOARD_NAME].dp, name);
}

} // namespace
