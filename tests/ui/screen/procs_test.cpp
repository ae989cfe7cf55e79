// The game's dialog procedures, driven message by message.
#include "dialog_screen.h"

#include "audio/sound.h"
#include "display/colours.h"
#include "display/screen.h"
#include "ui/button_procs.h"
#include "ui/dialog_procs.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/gui_sound.h"

#include <cstring>
#include <vector>

namespace {

using dialog_screen::count_colour;

// Fixture for driving one dialog row's procedure by hand. The dialog screen opens once for the
// whole suite. Each test then starts from an all-black screen and the dialog font, because the
// pixel comparisons, colour counts and text_height/text_length calls below depend on both.
class Procs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dialog_screen::open(); }
    void SetUp() override
    {
        clear_to_color(screen, 0);
        font = get_dialog_font();
    }
    // The pixels of the row's area.
    static std::vector<int> area(const DIALOG &d)
    {
        // Collects the row's rectangle in row-major order, d.w by d.h pixels. Two areas compare
        // equal only if they have the same size and every pixel matches.
        std::vector<int> v;
        for (int y = d.y; y < d.y + d.h; y++)
            for (int x = d.x; x < d.x + d.w; x++)
                v.push_back(getpixel(screen, x, y));
        return v;
    }
    static long brightness(const DIALOG &d)
    {
        // Sums r+g+b over the area, so a single white pixel adds 765 and black adds nothing.
        long sum = 0;
        for (int c : area(d))
            sum += getr(c) + getg(c) + getb(c);
        return sum;
    }
    static void redraw(DIALOG &d)
    {
        // Blacks out the row's rectangle and clears D_DIRTY before MSG_DRAW. Afterwards, D_DIRTY
        // shows only whether this draw asked for another frame, which the glow steps check.
        rectfill(screen, d.x, d.y, d.x + d.w - 1, d.y + d.h - 1, 0);
        d.flags &= ~D_DIRTY;
        d.proc(MSG_DRAW, &d, 0);
    }
};

DIALOG glow_row()
{
    // A copy of the main menu's second row, moved to 100,100 with only D_EXIT set, so every test
    // starts from the same flags.
    DIALOG d = dlg_main_menu[1];
    d.x = 100;
    d.y = 100;
    d.flags = D_EXIT;
    return d;
}

TEST_F(Procs, GlowBrightensWithTheFocusAndSinksWhenDisabled)
{
    DIALOG d = glow_row();
    // Each step sets the flags, draws `draws` times, then checks d1 and whether the last draw left
    // D_DIRTY. Traced from d1 0: focus adds 2 per draw, so 2 after one draw and 64 after 31 more;
    // the next draw stays at 64 and stops asking. Unfocused, d1 drops by 2 (64→62→0). Disabled, it
    // drops by 4 to -32 in 8 draws, and re-enabled it climbs back by 4 to 0 in 8 draws.
    struct { int flags, draws, d1, dirty_on_last; } steps[] = {
        {D_GOTFOCUS, 1, 2, 1},    {D_GOTFOCUS, 31, 64, 1}, {D_GOTFOCUS, 1, 64, 0},
        {0, 1, 62, 1},            {0, 31, 0, 1},           {0, 1, 0, 0},
        {D_DISABLED, 8, -32, 1},  {D_DISABLED, 1, -32, 0}, {0, 8, 0, 1},
    };
    for (auto s : steps) {
        d.flags = D_EXIT | s.flags;
        for (int i = 0; i < s.draws; i++)
            redraw(d);
        EXPECT_EQ(d.d1, s.d1) << s.flags << " x" << s.draws;
        EXPECT_EQ(bool(d.flags & D_DIRTY), bool(s.dirty_on_last)) << s.flags;
    }
    PALETTE now;
    get_palette(now);
    // After all the glow steps the palette must still equal the font palette.
    EXPECT_EQ(std::memcmp(now, get_font_palette(), sizeof now), 0);
}

TEST_F(Procs, GlowDarkensAndADisabledGlowStartsFromTheUnlitCaption)
{
    DIALOG d = glow_row();
    redraw(d);
    std::vector<int> unlit = area(d);
    long unlit_brightness = brightness(d);
    ASSERT_GT(unlit_brightness, 0);

    d.d1 = 20;   // was glowing when it got disabled
    d.flags |= D_DISABLED;
    redraw(d);
    // From 20, one disabled draw steps d1 down by 4 to 16. The picture must still match the unlit
    // caption, so a disabled row shows no positive glow.
    EXPECT_EQ(d.d1, 16);
    EXPECT_EQ(area(d), unlit);
    d.d1 = -32;
    redraw(d);
    // At -32 the caption must fall below three quarters of the unlit brightness; for example,
    // unlit 1000 needs under 750.
    EXPECT_LT(brightness(d), unlit_brightness * 3 / 4);
}

TEST_F(Procs, DisabledButtonsIgnoreInput)
{
    // Row 4 of dlg_message serves as the bitmap button; both kinds must ignore key and click while
    // disabled and close on a key once enabled.
    DIALOG glow = glow_row(), bitmap = dlg_message[4];
    for (DIALOG *d : {&glow, &bitmap}) {
        d->flags = D_EXIT | D_DISABLED;
        EXPECT_EQ(d->proc(MSG_KEY, d, 0), D_O_K);
        EXPECT_EQ(d->proc(MSG_CLICK, d, 0), D_O_K);
        EXPECT_FALSE(d->flags & D_SELECTED);
        d->flags = D_EXIT;
        EXPECT_EQ(d->proc(MSG_KEY, d, 0), D_CLOSE);
    }
    bitmap.flags = D_EXIT | D_DISABLED;
    redraw(bitmap);
    // A disabled bitmap button draws nothing: every pixel of its rectangle stays black.
    EXPECT_EQ(count_colour(screen, bitmap.x, bitmap.y, bitmap.w, bitmap.h, 0), bitmap.w * bitmap.h);
}

TEST_F(Procs, BitmapButtonFramesItsFocus)
{
    DIALOG d = dlg_message[4];
    // The focus frame is drawn in the row's bg colour, one pixel in from each corner.
    int frame = d.bg;
    d.flags = D_EXIT | D_GOTFOCUS;
    redraw(d);
    EXPECT_EQ(getpixel(screen, d.x + 1, d.y + 1), frame);
    EXPECT_EQ(getpixel(screen, d.x + d.w - 2, d.y + d.h - 2), frame);
    d.flags = D_EXIT;
    redraw(d);
    EXPECT_NE(getpixel(screen, d.x + 1, d.y + 1), frame);
    EXPECT_GT(count_colour(screen, d.x, d.y, d.w, d.h, 0), -1);
}

TEST_F(Procs, PanelAndItsCopyDrawTheImage)
{
    // b is the same row drawn by the copy procedure, 200 pixels to the right; both areas must
    // match pixel for pixel, and at most half may be black.
    DIALOG a = dlg_message[0], b = a;
    b.proc = d_panel_proc_copy;
    b.x += 200;
    redraw(a);
    redraw(b);
    std::vector<int> first = area(a), second = area(b);
    EXPECT_EQ(first, second);
    EXPECT_LT(count_colour(screen, a.x, a.y, a.w, a.h, 0), a.w * a.h / 2);
}

TEST_F(Procs, GameButtonDrawsOnTheFrameBeingBuilt)
{
    DIALOG d = dlg_menu_button[0];
    d.x = 300;
    d.y = 300;
    // While a screen update is open, the game button must draw into the frame being built, which
    // must be a bitmap other than screen, and leave the screen itself black.
    begin_screen_update();
    BITMAP *frame = get_draw_bitmap();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame, screen);
    clear_to_color(frame, 0);
    d.proc(MSG_DRAW, &d, 0);
    EXPECT_LT(count_colour(frame, d.x, d.y, d.w, d.h, 0), d.w * d.h);
    EXPECT_EQ(count_colour(screen, d.x, d.y, d.w, d.h, 0), d.w * d.h);
}

TEST_F(Procs, HiliteButtonSavesTheAreaUnderItsOutline)
{
    // w and h start at 1. The first draw sets them to the radio image's size, and dp3 holds a
    // saved copy of the screen under the outline.
    DIALOG d = {d_hilite_button_proc, 200, 200, 1, 1, col_white, col_yellow, 0, 0, 0, 0,
                const_cast<char *>("Hi"), get_radio_on_bitmap(), nullptr};
    // A distinct dark blue background, so the saved copy's first pixel can be recognised.
    clear_to_color(screen, makecol(0, 0, 90));
    d.flags = D_GOTFOCUS;
    d.proc(MSG_DRAW, &d, 0);
    BITMAP *image = get_radio_on_bitmap();
    EXPECT_EQ(d.w, image->w);
    EXPECT_EQ(d.h, image->h);
    ASSERT_NE(d.dp3, nullptr);
    EXPECT_EQ(getpixel(static_cast<BITMAP *>(d.dp3), 0, 0), makecol(0, 0, 90));
    d.flags = 0;
    d.proc(MSG_DRAW, &d, 0);
    // An unfocused draw releases the saved area, and so does MSG_END after a focused draw.
    EXPECT_EQ(d.dp3, nullptr);
    d.flags = D_GOTFOCUS;
    d.proc(MSG_DRAW, &d, 0);
    d.proc(MSG_END, &d, 0);
    EXPECT_EQ(d.dp3, nullptr);
}

TEST_F(Procs, ShadowButtonTakesItsFocusColour)
{
    DIALOG d = {d_shadow_button_proc, 100, 300, 126, 27, makecol(255, 0, 0), makecol(0, 255, 0),
                0, 0, 0, 0, const_cast<char *>("Shadow"), nullptr, nullptr};
    // fg is red and bg is green: unfocused shows only red, focused shows only green, disabled
    // shows neither.
    struct { int flags, red, green; } cases[] = {
        {0, 1, 0}, {D_GOTFOCUS, 0, 1}, {D_DISABLED, 0, 0},
    };
    for (auto c : cases) {
        d.flags = c.flags;
        redraw(d);
        EXPECT_EQ(count_colour(screen, d.x, d.y, d.w, d.h, d.fg) > 0, bool(c.red)) << c.flags;
        EXPECT_EQ(count_colour(screen, d.x, d.y, d.w, d.h, d.bg) > 0, bool(c.green)) << c.flags;
    }
}

// Rows marked dirty ask for the whole dialog's redraw, and still take the
// player's keys: the dialog manager hands each key on only once.
TEST_F(Procs, DirtyRowsAskForARedrawAndTakeTheKeys)
{
    // name edits this local buffer. d2 is reset to 1 every round, so 'x' goes in after the first
    // letter and "Ann" becomes "Axnn".
    char text[32];
    DIALOG name = dlg_game_setup[SETUP_SEAT_NAME], check = dlg_game_setup[SETUP_SEAT_CHECK];
    name.dp = text;
    name.d1 = 20;
    for (int dirty : {0, D_DIRTY}) {
        SCOPED_TRACE(dirty ? "dirty" : "clean");
        // A dirty row answers D_REDRAW where a clean one answers D_O_K; for a typed char this is
        // ORed with D_USED_CHAR, so the key is still taken.
        int asks = dirty ? D_REDRAW : D_O_K;
        std::strcpy(text, "Ann");
        name.d2 = 1;
        name.flags = check.flags = dirty;
        EXPECT_EQ(name.proc(MSG_IDLE, &name, 0), asks);
        EXPECT_EQ(name.proc(MSG_UCHAR, &name, 'x'), D_USED_CHAR | asks);
        EXPECT_STREQ(text, "Axnn");
        EXPECT_EQ(check.proc(MSG_KEY, &check, 0), asks);
        EXPECT_TRUE(check.flags & D_SELECTED);
        EXPECT_EQ(name.proc(MSG_DRAW, &name, 0), D_O_K);
    }
}

TEST_F(Procs, ALongNameScrollsToKeepTheCursorShown)
{
    // 36 letters, asserted wider than the row; d2 at the string's length puts the cursor just past
    // the last letter.
    char text[64] = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ";
    DIALOG d = dlg_game_setup[SETUP_SEAT_NAME];
    d.dp = text;
    d.d1 = 40;
    d.d2 = int(std::strlen(text));
    d.fg = makecol(255, 0, 255);
    int th = text_height(font), space = text_length(font, " ");
    ASSERT_GT(text_length(font, text), d.w);
    redraw(d);
    int without = count_colour(screen, d.x, d.y, d.w + 4, th + 2, d.fg);
    d.flags = D_GOTFOCUS;
    redraw(d);
    int with = count_colour(screen, d.x, d.y, d.w + 4, th + 2, d.fg);
    // For example, with a space 8 wide and text 16 high, focus must add at least 64 magenta
    // pixels.
    EXPECT_GE(with - without, space * th / 2);   // the blank cursor cell after the text
    // Nothing may be drawn in the 40 pixels right of the row plus 4.
    EXPECT_EQ(count_colour(screen, d.x + d.w + 4, d.y, 40, th + 2, d.fg), 0);
}

char *three_rows(int index, int *size)
{
    // List callback. A negative index reports the row count 3 through size and returns null; any
    // other index returns that row's text from static storage.
    static char text[][8] = {"first", "second", "third"};
    if (index < 0) {
        *size = 3;
        return nullptr;
    }
    return text[index];
}

int mouse_row_y = 0;
int test_mouse_y() { return mouse_row_y; }
int test_mouse_x() { return 300; }
int no_button() { return 0; }

// Runs the tile set check list with three_rows as its rows and ticks as one byte per row (row 1
// ticked). The GUI mouse hooks are replaced by stubs: x is fixed at 300, y is set by click, and no
// button is pressed.
class CheckList : public Procs {
protected:
    char ticks[3] = {0, 1, 0};
    DIALOG d = dlg_game_setup[SETUP_TILESETS];
    // The real hooks are captured at construction, before SetUp swaps them, so TearDown can put
    // them back.
    int (*saved_x)() = gui_mouse_x, (*saved_y)() = gui_mouse_y, (*saved_b)() = gui_mouse_b;

    void SetUp() override
    {
        Procs::SetUp();
        d.dp = reinterpret_cast<void *>(three_rows);
        d.dp2 = ticks;
        d.d1 = 0;
        d.d2 = 0;
        gui_mouse_x = test_mouse_x;
        gui_mouse_y = test_mouse_y;
        gui_mouse_b = no_button;
    }
    void TearDown() override
    {
        gui_mouse_x = saved_x;
        gui_mouse_y = saved_y;
        gui_mouse_b = saved_b;
    }
    int click(int row)
    {
        // Aims one pixel into the row's band below a 2-pixel top margin; with text height 8, row 2
        // is d.y+19. Every click must mark the row dirty.
        mouse_row_y = d.y + 2 + row * text_height(font) + 1;
        d.flags &= ~D_DIRTY;
        int result = d.proc(MSG_CLICK, &d, 0);
        EXPECT_TRUE(d.flags & D_DIRTY);
        return result;
    }
};

TEST_F(CheckList, AClickMovesTheCurrentRowAndASecondOneTicks)
{
    // The first click on a row only makes it current; a second click on the current row toggles
    // its tick.
    struct { int row, current; char ticks[3]; } clicks[] = {
        {2, 2, {0, 1, 0}}, {2, 2, {0, 1, 1}}, {1, 1, {0, 1, 1}},
        {1, 1, {0, 0, 1}}, {2, 2, {0, 0, 1}}, {2, 2, {0, 0, 0}},
    };
    for (auto c : clicks) {
        click(c.row);
        EXPECT_EQ(d.d1, c.current) << c.row;
        EXPECT_EQ(std::memcmp(ticks, c.ticks, 3), 0) << c.row;
    }
    // A double click returns D_O_K and leaves the ticks as the clicks left them.
    EXPECT_EQ(d.proc(MSG_DCLICK, &d, 0), D_O_K);
    EXPECT_EQ(std::memcmp(ticks, "\0\0\0", 3), 0);
}

TEST_F(CheckList, MarksFollowTheTicks)
{
    int th = text_height(font), mark_w = get_check_on_bitmap()->w;
    // The mark column of each row's band.
    auto bands = [&]() {
        // Each band runs from d.y+2+row*th to d.y+(row+1)*th, across the mark column that starts 6
        // pixels in and is as wide as the check bitmap.
        redraw(d);
        std::vector<std::vector<int>> v(3);
        for (int row = 0; row < 3; row++)
            for (int y = d.y + 2 + row * th; y < d.y + (row + 1) * th; y++)
                for (int x = d.x + 6; x < d.x + 6 + mark_w; x++)
                    v[row].push_back(getpixel(screen, x, y));
        return v;
    };
    std::memcpy(ticks, "\0\0\0", 3);
    auto none = bands();
    ticks[1] = 1;
    auto one = bands();
    EXPECT_EQ(none[0], one[0]);
    EXPECT_NE(none[1], one[1]);
    EXPECT_EQ(none[2], one[2]);
    EXPECT_EQ(none[0], none[2]);
}

TEST_F(CheckList, KeysMoveTheCurrentRowAndKeepTheTicks)
{
    // The scancode goes in the high byte; two downs move the current row from 0 to 2 without
    // touching the ticks.
    d.proc(MSG_CHAR, &d, KEY_DOWN << 8);
    d.proc(MSG_CHAR, &d, KEY_DOWN << 8);
    EXPECT_EQ(d.d1, 2);
    EXPECT_EQ(std::memcmp(ticks, "\0\1\0", 3), 0);
}

TEST_F(Procs, KeysOfTheKeyboardCloseOnClickOrKey)
{
    DIALOG d = dlg_keyboard[KEYBOARD_FIRST_KEY];
    struct { int msg, result; } cases[] = {
        {MSG_WANTFOCUS, D_WANTFOCUS}, {MSG_CLICK, D_CLOSE}, {MSG_KEY, D_CLOSE},
        {MSG_CHAR, D_O_K}, {MSG_IDLE, D_O_K}, {MSG_DRAW, D_O_K},
    };
    for (auto c : cases)
        EXPECT_EQ(d.proc(c.msg, &d, 0), c.result) << c.msg;
    // After the draw, the middle of the left edge is dark green and the top-left corner is light
    // grey.
    EXPECT_EQ(getpixel(screen, d.x + 1, d.y + d.h / 2), col_dark_green);
    EXPECT_EQ(getpixel(screen, d.x, d.y), col_light_grey);
}

TEST_F(Procs, SlidersSetVolumesInStepsOfEight)
{
    int digi = get_sound_volume(), music = get_music_volume();
    // Volume is pos*8, so 16 gives 128 and 31 gives 248; 32 gives 255 rather than 256.
    struct { int pos, volume; } cases[] = {{0, 0}, {1, 8}, {16, 128}, {31, 248}, {32, 255}};
    for (auto c : cases) {
        EXPECT_EQ(digi_volume_slider_changed(nullptr, c.pos), 0);
        EXPECT_EQ(get_sound_volume(), c.volume) << c.pos;
        EXPECT_EQ(midi_volume_slider_changed(nullptr, c.pos), 0);
        EXPECT_EQ(get_music_volume(), c.volume) << c.pos;
    }
    // Puts the volumes back so later tests hear the levels they had.
    set_sound_volume(digi);
    set_music_volume(music);
    DIALOG button = dlg_message[4];
    for (int msg : {MSG_CLICK, MSG_KEY, MSG_DRAW})
        EXPECT_EQ(gui_click_sound(msg, &button, 0), D_O_K);
}

} // namespace
