// Where init_dialogs puts the rows and what it wires into them.
#include "dialog_screen.h"

#include "display/colours.h"
#include "ui/button_procs.h"
#include "ui/dialog_lists.h"
#include "ui/dialog_procs.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/gui_sound.h"

#include <algorithm>

namespace {

// The window is opened once for the suite, and by then init_dialogs has placed every row.
class Placement : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dialog_screen::open(); }
};

// Counts rows up to the first with a null proc, which ends an Allegro dialog array.
int rows(const DIALOG *d)
{
    int n = 0;
    while (d[n].proc)
        n++;
    return n;
}

// How a stored position is shifted: CENTRE adds half the screen, BOX adds the margin that centres
// a box_w by box_h box, and CORNER adds the full screen size.
enum PLACING { CENTRE, BOX, CORNER };

struct PLACED {
    const char *name;
    DIALOG *dlg;
    int row, x, y;   // as stored
    PLACING placing;
    // Size of the box that a BOX row is centred with; ignored for the other placings.
    int box_w, box_h;
};

TEST_F(Placement, RowsMoveByTheirReference)
{
    // For example, at 800 by 600 the set-up Start row with its 800 by 600 box is not shifted and
    // stays at 640, 410, while the menu button moves from -280, -108 to 520, 492.
    const PLACED cases[] = {
        {"main menu New Game", dlg_main_menu, 1, -63, -36, CENTRE, 0, 0},
        {"message Ok", dlg_message, 4, -63, 60, CENTRE, 0, 0},
        {"confirm Yes", dlg_confirm, 2, -63, 36, CENTRE, 0, 0},
        {"game menu Quit", dlg_game_menu, 5, -63, 61, CENTRE, 0, 0},
        {"game type Cancel", dlg_game_type, 4, -63, 48, CENTRE, 0, 0},
        {"set-up Start", dlg_game_setup, 2, 640, 410, BOX, 800, 600},
        {"set-up last pawn box", dlg_game_setup, 43, 480, 308, BOX, 800, 600},
        {"display panel", dlg_display, 0, -60, 0, BOX, 440, 240},
        {"display print screen row", dlg_display, 15, 0, 0, BOX, 440, 240},
        {"network server", dlg_network, 6, 30, 148, BOX, 380, 240},
        {"sound music slider", dlg_sound, 10, 32, 126, BOX, 320, 240},
        {"resume", dlg_resume_quit, 1, 19, 200, BOX, 320, 240},
        {"keyboard backspace", dlg_keyboard, 69, 0, 230, BOX, 374, 300},
        {"keyboard 'i'", dlg_keyboard, 13, 272, 132, BOX, 374, 300},
        {"menu button", dlg_menu_button, 0, -280, -108, CORNER, 0, 0},
        {"icon button", dlg_icon_button, 0, 0, 0, CORNER, 0, 0},
    };
    for (const PLACED &c : cases) {
        int dx = c.placing == CENTRE ? SCREEN_W / 2
                 : c.placing == BOX  ? (SCREEN_W - c.box_w) / 2
                                     : SCREEN_W;
        int dy = c.placing == CENTRE ? SCREEN_H / 2
                 : c.placing == BOX  ? (SCREEN_H - c.box_h) / 2
                                     : SCREEN_H;
        EXPECT_EQ(c.dlg[c.row].x, c.x + dx) << c.name;
        EXPECT_EQ(c.dlg[c.row].y, c.y + dy) << c.name;
    }
    // At 1024 by 768 the 800 by 600 set-up box shifts by (1024 - 800) / 2 = 112 and (768 - 600) /
    // 2 = 84.
    if (SCREEN_W == 800) {
        EXPECT_EQ(dlg_game_setup[2].x, 640);
    } else if (SCREEN_W == 1024) {
        EXPECT_EQ(dlg_game_setup[2].x - 640, 112);
        EXPECT_EQ(dlg_game_setup[2].y - 410, 84);
    }
}

TEST_F(Placement, OptionsMenuIsCentredAsAWhole)
{
    // Starts from an inverted box, so the first row sets every bound.
    int left = SCREEN_W, right = 0, top = SCREEN_H, bottom = 0;
    for (DIALOG *d = dlg_options_menu; d->proc; d++) {
        // Rows of zero width take no space on screen and are left out of the bounds.
        if (d->w == 0)
            continue;
        left = std::min(left, d->x);
        right = std::max(right, d->x + d->w);
        top = std::min(top, d->y);
        bottom = std::max(bottom, d->y + d->h);
    }
    // The menu is centred when left + right equals SCREEN_W; the check allows one pixel for odd
    // sizes.
    EXPECT_LE(std::abs(left + right - SCREEN_W), 1);
    EXPECT_LE(std::abs(top + bottom - SCREEN_H), 1);
    EXPECT_EQ(dlg_options_menu[0].w, 400);
}

TEST_F(Placement, ArraysHaveTheirRowsAndTheCommonEnd)
{
    struct { DIALOG *dlg; int rows; bool common; } arrays[] = {
        {dlg_confirm, CONFIRM_ROWS, true},         {dlg_main_menu, MAIN_MENU_ROWS, true},
        {dlg_message, MESSAGE_ROWS, true},         {dlg_game_menu, GAME_MENU_ROWS, true},
        {dlg_options_menu, OPTIONS_MENU_ROWS, true}, {dlg_game_type, GAME_TYPE_ROWS, true},
        {dlg_display, DISPLAY_ROWS, true},         {dlg_network, NETWORK_ROWS, true},
        {dlg_game_setup, GAME_SETUP_ROWS, true},   {dlg_sound, SOUND_ROWS, true},
        {dlg_resume_quit, RESUME_QUIT_ROWS, true}, {dlg_keyboard, KEYBOARD_ROWS, true},
        {dlg_menu_button, 1, false},               {dlg_icon_button, 1, false},
    };
    EXPECT_EQ(CONFIRM_ROWS + MAIN_MENU_ROWS + MESSAGE_ROWS, 23);
    EXPECT_EQ(KEYBOARD_ROWS, 73);
    EXPECT_EQ(GAME_SETUP_ROWS, 52);
    for (auto &a : arrays) {
        ASSERT_EQ(rows(a.dlg), a.rows);
        if (!a.common)
            continue;
        // rows() excludes the null terminator, so these are the last three real rows: the PRTSCR
        // key row, the music idle row and the tick yield row.
        const DIALOG *end = a.dlg + a.rows - 3;
        EXPECT_EQ(end[0].proc, d_keyboard_proc);
        EXPECT_EQ(end[0].d1, 0);
        EXPECT_EQ(end[0].d2, KEY_PRTSCR);
        EXPECT_EQ(end[0].dp, reinterpret_cast<void *>(screenshot_key_callback));
        EXPECT_EQ(end[1].proc, d_music_idle_proc);
        EXPECT_EQ(end[2].proc, d_tick_yield_proc);
    }
}

TEST_F(Placement, KeyboardHoldsEveryKeyOnce)
{
    std::string keys;
    // The key buttons run from KEYBOARD_FIRST_KEY up to row 69, and the last one types backspace.
    for (int i = KEYBOARD_FIRST_KEY; i < 70; i++) {
        ASSERT_EQ(dlg_keyboard[i].proc, d_key_button_proc) << i;
        keys += char(dlg_keyboard[i].key);
    }
    EXPECT_EQ(keys, std::string("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ123456789*+-") +
                        char(8));
    // 'a' and 'i' are eight rows apart and 8 * 34 pixels apart.
    EXPECT_EQ(dlg_keyboard[5 + 8].x - dlg_keyboard[5].x, 8 * 34);
    EXPECT_EQ(dlg_keyboard[68].y - dlg_keyboard[0].y, 196 + 3);
    EXPECT_TRUE(dlg_keyboard[70].flags & D_EXIT);
}

TEST_F(Placement, RowsGetTheirLookFromTheEarlySlots)
{
    const auto &early = dialog_screen::early_colours();
    // init_screen_update has set blue again, at 224; the sliders kept 192.
    EXPECT_EQ(col_blue, makecol(0, 0, 224));
    // early.blue was read before that reset, so rows that took it keep 192.
    EXPECT_EQ(early.blue, makecol(0, 0, 192));
    EXPECT_EQ(dlg_sound[9].bg, early.blue);
    EXPECT_EQ(dlg_sound[9].dp, get_radio_on_bitmap());
    EXPECT_EQ(dlg_sound[9].dp2, reinterpret_cast<void *>(digi_volume_slider_changed));
    EXPECT_EQ(dlg_sound[10].dp2, reinterpret_cast<void *>(midi_volume_slider_changed));
    EXPECT_EQ(dlg_sound[9].d1, 31);

    // Ok takes button bitmap 0, the click sound, and white on yellow from the early slots.
    const DIALOG &ok = dlg_message[4];
    EXPECT_EQ(ok.dp2, get_button_bitmap(0));
    EXPECT_EQ(ok.dp3, reinterpret_cast<void *>(gui_click_sound));
    EXPECT_EQ(ok.fg, early.white);
    EXPECT_EQ(ok.bg, early.yellow);
    EXPECT_EQ(dlg_confirm[2].dp2, get_button_bitmap(2));
    EXPECT_EQ(dlg_game_menu[1].dp2, get_button_bitmap(1));
    EXPECT_EQ(dlg_menu_button[0].dp2, get_button_bitmap(2));
    EXPECT_EQ(dlg_icon_button[0].dp3, reinterpret_cast<void *>(gui_click_sound));

    EXPECT_EQ(dlg_message[0].dp, get_small_panel_bitmap());
    EXPECT_EQ(dlg_confirm[1].dp2, get_confirm_font());
    EXPECT_EQ(dlg_confirm[1].bg, -1);
    EXPECT_EQ(dlg_game_menu[0].dp, get_menu_panel_bitmap());
    EXPECT_EQ(dlg_resume_quit[0].dp, get_large_panel_bitmap());
    EXPECT_EQ(dlg_game_setup[1].dp, get_large_panel_bitmap());
    // Row 0 of the set-up array has no panel bitmap; the panel is drawn by row 1.
    EXPECT_EQ(dlg_game_setup[0].dp, nullptr);

    // The wiring by procedure of the row-0 box arrays.
    EXPECT_EQ(dlg_game_setup[21].dp2, get_label_font());
    EXPECT_EQ(dlg_game_setup[21].fg, early.white);
    EXPECT_EQ(dlg_game_setup[4].dp2, get_check_off_bitmap());
    EXPECT_EQ(dlg_game_setup[4].dp3, get_check_on_bitmap());
    EXPECT_EQ(dlg_game_setup[22].fg, early.black);
    EXPECT_EQ(dlg_game_setup[22].dp, reinterpret_cast<void *>(tileset_list_getter));
    EXPECT_EQ(dlg_game_setup[24].dp, reinterpret_cast<void *>(start_tileset_list_getter));
    EXPECT_EQ(dlg_display[9].dp, reinterpret_cast<void *>(resolution_list_getter));
    // This row uses a literal white, not an early slot.
    EXPECT_EQ(dlg_display[10].bg, makecol(255, 255, 255));
    EXPECT_EQ(dlg_sound[7].bg, early.black);   // a box
    EXPECT_EQ(dlg_network[6].fg, early.black);
    // These rows use the button font with fg -1.
    for (const DIALOG *h : {&dlg_network[8], &dlg_display[4], &dlg_sound[3]}) {
        EXPECT_EQ(h->dp2, get_button_font());
        EXPECT_EQ(h->fg, -1);
    }
}

TEST_F(Placement, GlowButtonsOfBoxArraysTakeTheDefaultFontsHeight)
{
    // Glow buttons in box arrays take the default font's height, while the main menu and game type
    // buttons keep 18.
    int th = text_height(get_default_font());
    for (const DIALOG *b : {&dlg_game_setup[2], &dlg_display[1], &dlg_keyboard[2],
                            &dlg_options_menu[5]}) {
        EXPECT_EQ(b->h, th);
        EXPECT_EQ(b->dp2, get_button_font());
        EXPECT_EQ(b->dp3, get_font_palette());
        EXPECT_EQ(b->fg, -1);
        EXPECT_EQ(b->bg, -1);
        EXPECT_EQ(b->d1, 0);
    }
    for (const DIALOG *b : {&dlg_main_menu[1], &dlg_game_type[3]}) {
        EXPECT_EQ(b->h, 18);
        EXPECT_EQ(b->dp2, get_button_font());
        EXPECT_EQ(b->bg, -1);
    }
    EXPECT_EQ(dlg_main_menu[0].dp, nullptr);
}

} // namespace
