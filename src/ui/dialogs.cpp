/*
 * Builds every dialog array of the program and wires it for display. The fixed arrays are filled
 * during static initialisation from small row builders. The game set-up and keyboard arrays are
 * written into zeroed storage by two builder functions, which static initialisers run. Each array
 * ends in a row whose proc is null, and place, for_rows and prepare_dialog stop there.
 * init_dialogs later shifts each array onto the screen (by the screen centre, by its corner or by
 * the box of its row 0) and fills in fonts, images, colours and callbacks by procedure, with
 * per-array overrides written after the generic wiring so that they survive.
 */
#include "ui/dialogs.h"

#include "display/colours.h"
#include "ui/dialog_lists.h"
#include "ui/button_procs.h"
#include "ui/dialog_procs.h"
#include "ui/gui_data.h"
#include "ui/gui_sound.h"

#include <cstddef>
#include <initializer_list>

namespace {

// Allegro keeps texts, getters and callbacks in its untyped dp fields.
void *text(const char *s)
{
    // DIALOG::dp is a plain void *, so a string literal has its const removed to be stored there;
    // a null text stays null.
    return const_cast<char *>(s);
}

template <typename F>
void *function(F f)
{
    // Function pointers do not convert implicitly to void *, hence reinterpret_cast; the code
    // reading the field casts it back to its own signature, as list_count does for getters.
    return reinterpret_cast<void *>(f);
}

DIALOG row(DIALOG_PROC proc, int x, int y, int w, int h, const char *dp = nullptr,
           int key = 0, int flags = 0, int d1 = 0, int d2 = 0)
{
    // Fields in DIALOG order: proc, x, y, w, h, fg, bg, key, flags, d1, d2, dp, dp2, dp3. Colours
    // start at 0 and dp2, dp3 at null until init_dialogs fills them.
    return DIALOG{proc, x, y, w, h, 0, 0, key, flags, d1, d2, text(dp), nullptr, nullptr};
}

DIALOG exit_button(DIALOG_PROC proc, int x, int y, int w, int h, const char *caption, int key)
{
    // D_EXIT lets a press close the dialog, so the screen running the array learns which button by
    // the row index the dialog manager returns.
    return row(proc, x, y, w, h, caption, key, D_EXIT);
}

DIALOG list_row(DIALOG_PROC proc, int x, int y, int w, int h, char *(*getter)(int, int *))
{
    DIALOG d = row(proc, x, y, w, h);
    d.dp = function(getter);
    return d;
}

// The three invisible rows that end every array: a screenshot on Print
// Screen, the music playlist kept going, time slices given away.
DIALOG print_screen_row(int flags = 0)
{
    // The scan code goes in d2 and the callback in dp, where Allegro's d_keyboard_proc reads them.
    DIALOG d = row(d_keyboard_proc, 0, 0, 0, 0, nullptr, 0, flags, 0, KEY_PRTSCR);
    d.dp = function(screenshot_key_callback);
    return d;
}

// A macro so it expands to three initialisers inside a braced array list; the keyboard array
// spells the rows out because its Print Screen row also carries D_EXIT.
#define COMMON_ROWS print_screen_row(), row(d_music_idle_proc, 0, 0, 0, 0), \
                    row(d_tick_yield_proc, 0, 0, 0, 0)
// Value-initialised, so proc is null: the terminator that the dialog manager and the loops here
// look for.
#define END_ROW DIALOG{}

} // namespace

// Offsets from the screen centre, which init_confirm adds; four rows plus the three common ones
// give CONFIRM_ROWS = 7.
DIALOG dlg_confirm[CONFIRM_ROWS + 1] = {
    row(d_panel_proc, -96, -48, 192, 136),
    row(d_text_proc, -64, -36, 128, 16, "Are you sure?"),
    exit_button(d_bitmap_button_proc, -63, 36, 126, 18, "&Yes", 'y'),
    exit_button(d_bitmap_button_proc, -63, 60, 126, 18, "&No", 'n'),
    COMMON_ROWS, END_ROW,
};

// These glow buttons keep their 18-pixel height, since wire_centred_glow_buttons, unlike
// prepare_dialog, leaves h alone.
DIALOG dlg_main_menu[MAIN_MENU_ROWS + 1] = {
    row(d_panel_proc, -96, -48, 192, 160),
    exit_button(d_glow_button_proc, -63, -36, 126, 18, "New Game", 's'),
    exit_button(d_glow_button_proc, -63, -12, 126, 18, "Highscore", 's'),
    exit_button(d_glow_button_proc, -63, 12, 126, 18, "Options", 'o'),
    exit_button(d_glow_button_proc, -63, 36, 126, 18, "Quit", 'q'),
    COMMON_ROWS, END_ROW,
};

// The three text rows get their lines from message_box.
DIALOG dlg_message[MESSAGE_ROWS + 1] = {
    row(d_panel_proc, -96, -48, 192, 136),
    row(d_text_proc, -88, -36, 128, 16, ""),
    row(d_text_proc, -88, -20, 128, 16, ""),
    row(d_text_proc, -88, -4, 128, 16, ""),
    exit_button(d_bitmap_button_proc, -63, 60, 126, 18, "&Ok", 'o'),
    COMMON_ROWS, END_ROW,
};

DIALOG dlg_game_menu[GAME_MENU_ROWS + 1] = {
    row(d_panel_proc, -96, -48, 192, 136),
    exit_button(d_bitmap_button_proc, -63, -37, 126, 18, "&Options", 'o'),
    exit_button(d_bitmap_button_proc, -63, -11, 126, 18, "&New Game", 'n'),
    exit_button(d_bitmap_button_proc, -63, 13, 126, 18, "&Load Game", 'l'),
    exit_button(d_bitmap_button_proc, -63, 37, 126, 18, "&Resume", 'r'),
    exit_button(d_bitmap_button_proc, -63, 61, 126, 18, "&Quit", 'q'),
    COMMON_ROWS, END_ROW,
};

// Unlike the menus above, this array goes through prepare_dialog with row 0's 400 by 136 box, then
// centre_dialog. Row 4 is a disabled glow button with an empty caption and no D_EXIT.
DIALOG dlg_options_menu[OPTIONS_MENU_ROWS + 1] = {
    row(d_panel_proc, -200, -48, 400, 136),
    exit_button(d_glow_button_proc, -63, -37, 126, 18, "Display options", 'd'),
    exit_button(d_glow_button_proc, -63, -11, 126, 18, "Sound options", 's'),
    exit_button(d_glow_button_proc, -63, 15, 126, 18, "Theme", 't'),
    row(d_glow_button_proc, -63, 37, 126, 18, "", 0, D_DISABLED),
    exit_button(d_glow_button_proc, -63, 61, 126, 18, "Return", 'r'),
    COMMON_ROWS, END_ROW,
};

DIALOG dlg_game_type[GAME_TYPE_ROWS + 1] = {
    row(d_panel_proc, -160, -48, 320, 160),
    exit_button(d_glow_button_proc, -63, -36, 126, 18, "Local game", 'l'),
    exit_button(d_glow_button_proc, -63, -12, 126, 18, "Create Network game", 'n'),
    exit_button(d_glow_button_proc, -63, 12, 126, 18, "Join Network game", 'j'),
    exit_button(d_glow_button_proc, -63, 48, 126, 18, "Cancel", 'c'),
    COMMON_ROWS, END_ROW,
};

// Offsets inside row 0's 440 by 240 box: on an 800 by 600 screen prepare_dialog adds dx = (800 -
// 440) / 2 = 180 and dy = 180, so Ok lands at 199, 390. The first three check boxes start
// disabled.
DIALOG dlg_display[DISPLAY_ROWS + 1] = {
    row(d_panel_proc, -60, 0, 440, 240),
    exit_button(d_glow_button_proc, 19, 210, 126, 27, "Ok", 'o'),
    exit_button(d_glow_button_proc, 175, 210, 126, 27, "Cancel", 'c'),
    row(d_ctext_proc, 160, 8, 128, 32, "Display Options"),
    row(d_ctext_proc, 160, 116, 128, 32, "Resolution and colour depth"),
    row(d_text_proc, 56, 36, 128, 32, "Use BMP sprites"),
    row(d_text_proc, 56, 57, 128, 32, "Use RLE sprites"),
    row(d_text_proc, 56, 78, 128, 32, "Enable hardware scrolling"),
    row(d_text_proc, 56, 99, 128, 32, "Run in windowed mode"),
    list_row(d_list_proc, 24, 144, 112, 43, resolution_list_getter),
    list_row(d_list_proc, 184, 144, 112, 56, depth_list_getter),
    row(d_bitmap_check_proc, 30, 34, 15, 15, nullptr, 0, D_DISABLED),
    row(d_bitmap_check_proc, 30, 55, 15, 15, nullptr, 0, D_DISABLED),
    row(d_bitmap_check_proc, 30, 76, 15, 15, nullptr, 0, D_DISABLED),
    row(d_bitmap_check_proc, 30, 97, 15, 15),
    COMMON_ROWS, END_ROW,
};

// Row 5 lists the network layer's drivers and rows 6 and 7 edit the
// caller's buffers: the network options dialog fills them in.
DIALOG dlg_network[NETWORK_ROWS + 1] = {
    row(d_panel_proc, -30, 0, 380, 240),
    exit_button(d_glow_button_proc, 19, 210, 126, 27, "Ok", 'o'),
    exit_button(d_glow_button_proc, 175, 210, 126, 27, "Cancel", 'c'),
    row(d_ctext_proc, 160, 8, 128, 32, "Connection Type"),
    row(d_ctext_proc, 160, 116, 128, 32, "Server name"),
    row(d_list_proc, 30, 46, 320, 69),
    row(d_edit_proc, 30, 148, 320, 16, nullptr, 0, 0, 255),
    row(d_edit_proc, 30, 190, 320, 16, nullptr, 0, 0, 127),
    row(d_ctext_proc, 160, 160, 128, 32, "Nickname"),
    COMMON_ROWS, END_ROW,
};

// The sliders' d1 of 31 is their maximum in d_slider_proc, so both volumes run 0 to 31; the two
// boxes frame them with 2 pixels on each side.
DIALOG dlg_sound[SOUND_ROWS + 1] = {
    row(d_panel_proc, 0, 0, 320, 240),
    exit_button(d_glow_button_proc, 19, 190, 126, 27, "Ok", 'o'),
    exit_button(d_glow_button_proc, 175, 190, 126, 27, "Cancel", 'c'),
    row(d_ctext_proc, 96, 46, 128, 32, "Sound Options"),
    row(d_text_proc, 28, 78, 128, 32, "Digital volume"),
    row(d_text_proc, 28, 110, 128, 32, "Music volume"),
    row(d_text_proc, 56, 160, 128, 32, "Use Digital MIDI"),
    row(d_box_proc, 30, 92, 260, 20),
    row(d_box_proc, 30, 124, 260, 20),
    row(d_slider_proc, 32, 94, 256, 16, nullptr, 0, 0, 31),
    row(d_slider_proc, 32, 126, 256, 16, nullptr, 0, 0, 31),
    row(d_bitmap_check_proc, 36, 158, 256, 16),
    COMMON_ROWS, END_ROW,
};

DIALOG dlg_resume_quit[RESUME_QUIT_ROWS + 1] = {
    row(d_panel_proc, 0, 0, 320, 240),
    exit_button(d_glow_button_proc, 19, 200, 126, 27, "Resume", 0),
    exit_button(d_glow_button_proc, 175, 200, 126, 27, "Quit", 0),
    COMMON_ROWS, END_ROW,
};

// Offsets from the bottom-right corner: init_single_buttons adds SCREEN_W and SCREEN_H, so on 800
// by 600 the button sits at 520, 492.
DIALOG dlg_menu_button[MENU_BUTTON_ROWS + 1] = {
    row(d_game_button_proc, -280, -108, 126, 18, "Menu"),
    END_ROW,
};

DIALOG dlg_icon_button[ICON_BUTTON_ROWS + 1] = {
    row(d_game_button_proc, 0, 0, 32, 32, ""),
    END_ROW,
};

// The game set-up screen: the edit rows' buffers and the tick bytes of the
// tile-set list belong to the lobby, which sets them at every entry.
DIALOG dlg_game_setup[GAME_SETUP_ROWS + 1];

// The on-screen keyboard: letters in rows, digits and signs in two columns.
DIALOG dlg_keyboard[KEYBOARD_ROWS + 1];

namespace {

// One label per score edit row, in the order of SETUP_SCORE_EDIT + j.
const char *const score_labels[] = {
    "Farm score (basic)", "Farm score (Pig)", "Cathedral multiplier (during game)",
    "Cathedral multiplier (final)", "Inn multiplier (during game)",
    "Inn multiplier (final)", "Trade monopoly",
};
const char *const pawn_labels[] = {"Peasants", "Bigmen", "Builders", "Pigs"};

// The braced lists at the call sites bind as temporary arrays, so N is their length; rows are
// copied into consecutive slots from d.
template <size_t N>
void put_rows(DIALOG *d, const DIALOG (&rows)[N])
{
    for (const DIALOG &r : rows)
        *d++ = r;
}

// Indices must agree with the SETUP_ enums: 4 fixed rows, seat checks at 4, names at 12, six rows
// from 20, score edits at 26 and labels at 33, pawn edits at 40 and labels at 44, then row 48, the
// common rows at 49 to 51 and the terminator at 52 = GAME_SETUP_ROWS.
bool build_game_setup()
{
    DIALOG *d = dlg_game_setup;
    put_rows(d, {
        row(d_panel_proc, 0, 0, 800, 600),
        row(d_panel_proc, 40, 40, 720, 430),
        exit_button(d_glow_button_proc, 640, 410, 126, 27, "Start", 'o'),
        exit_button(d_glow_button_proc, 640, 440, 126, 27, "Cancel", 'c'),
    });
    for (int i = 0; i < 8; i++) {
        // Seats are 20 pixels apart: seat 3's check box is at y = 85 + 60 = 145.
        d[SETUP_SEAT_CHECK + i] = row(d_bitmap_check_proc, 60, 85 + 20 * i, 15, 15);
        d[SETUP_SEAT_NAME + i] = row(d_name_edit_proc, 80, 85 + 20 * i, 120, 15);
    }
    // By position in this list the tick list lands at 22 = SETUP_TILESETS and the start-tile list
    // at 24 = SETUP_START_TILES.
    put_rows(d + SETUP_AUTO_END_TURN, {
        row(d_bitmap_check_proc, 480, 85, 15, 15),
        row(d_text_proc, 500, 85, 128, 32, "Auto end turn"),
        list_row(d_check_list_proc, 240, 144, 208, 116, tileset_list_getter),
        row(d_text_proc, 240, 128, 208, 16, "Tilesets"),
        list_row(d_list_proc, 240, 280, 208, 56, start_tileset_list_getter),
        row(d_text_proc, 240, 264, 208, 16, "Start tiles"),
    });
    for (int j = 0; j < 7; j++) {
        d[SETUP_SCORE_EDIT + j] = row(d_edit_proc, 480, 144 + 16 * j, 28, 16);
        d[SETUP_SCORE_LABEL + j] = row(d_text_proc, 512, 144 + 16 * j, 128, 16, score_labels[j]);
    }
    for (int p = 0; p < 4; p++) {
        d[SETUP_PAWN_EDIT + p] = row(d_edit_proc, 480, 260 + 16 * p, 28, 16);
        d[SETUP_PAWN_LABEL + p] = row(d_text_proc, 512, 260 + 16 * p, 128, 16, pawn_labels[p]);
    }
    // Row 48 follows the last pawn label at 44 + 3 = 47; the terminator written here fills slot
    // 52, the last of the array.
    put_rows(d + 48, {row(d_ctext_proc, 80, 60, 128, 32, "Player Name"), COMMON_ROWS, END_ROW});
    return true;
}

DIALOG key_row(int x, int y, int character)
{
    // Keys are 32 by 30 pixels; put_key_line spaces them 34 apart, leaving a 2-pixel gap.
    return row(d_key_button_proc, x, y, 32, 30, nullptr, character);
}

// count keys from first, 34 pixels apart from the left edge.
DIALOG *put_key_line(DIALOG *d, char first, int count, int y)
{
    for (int i = 0; i < count; i++)
        *d++ = key_row(34 * i, y, first + i);
    return d;
}

DIALOG *put_key_column(DIALOG *d, char first, int x, std::initializer_list<int> ys)
{
    // The character advances with each y, so {32, 64, 96} from '7' yields 7, 8 and 9 down one
    // column.
    for (int y : ys)
        *d++ = key_row(x, y, first++);
    return d;
}

// Letters start at row 5: lower case a to z on y 132, 164 and 196, upper case on 32, 64 and 96, in
// lines of 9, 9 and 8 keys, 52 in all. The digit and sign columns take rows 57 to 68, backspace is
// row 69, the closing rows are 70 to 72 and the terminator is 73 = KEYBOARD_ROWS.
bool build_keyboard()
{
    DIALOG *d = dlg_keyboard;
    put_rows(d, {
        row(d_panel_proc, 0, -3, 374, 300),
        exit_button(d_glow_button_proc, 44, 256, 126, 27, "Ok", 0),
        exit_button(d_glow_button_proc, 199, 256, 126, 27, "Cancel", 0),
        row(d_box_proc, 2, -3, 370, 34),
        row(d_text_proc, 8, 0, 370, 30),
    });
    // KEYBOARD_FIRST_KEY = 5 is the count of rows put_rows just wrote; put_rows does not advance
    // d.
    d += KEYBOARD_FIRST_KEY;
    d = put_key_line(d, 'a', 9, 132);
    d = put_key_line(d, 'j', 9, 164);
    d = put_key_line(d, 's', 8, 196);
    d = put_key_line(d, 'A', 9, 32);
    d = put_key_line(d, 'J', 9, 64);
    d = put_key_line(d, 'S', 8, 96);
    d = put_key_column(d, '1', 308, {32, 64, 96, 132, 164, 196});
    d = put_key_column(d, '7', 342, {32, 64, 96});
    d = put_key_column(d, '*', 342, {132, 164});   // '*' and '+'
    *d++ = key_row(342, 196, '-');
    *d++ = key_row(0, 230, 8);                     // backspace
    put_rows(d, {print_screen_row(D_EXIT), row(d_music_idle_proc, 0, 0, 0, 0),
                 row(d_tick_yield_proc, 0, 0, 0, 0), END_ROW});
    return true;
}

// Run during this file's dynamic initialisation, after the definitions above; the bools exist only
// to trigger the calls.
[[maybe_unused]] const bool game_setup_built = build_game_setup();
[[maybe_unused]] const bool keyboard_built = build_keyboard();

// Static coordinates as offsets from the screen centre, or its corner.
void place(DIALOG *d, int dx, int dy)
{
    // The zero-size common rows are moved too; the loop ends at the null-proc terminator.
    for (; d->proc; d++) {
        d->x += dx;
        d->y += dy;
    }
}

void place_centre_relative(DIALOG *d)
{
    // A row at offset -96, -48 lands at 304, 252 on an 800 by 600 screen.
    place(d, SCREEN_W / 2, SCREEN_H / 2);
}

template <typename EACH>
void for_rows(DIALOG *d, DIALOG_PROC proc, EACH each)
{
    for (; d->proc; d++)
        if (d->proc == proc)
            each(*d);
}

void wire_bitmap_buttons(DIALOG *d, int image)
{
    // The index picks a button bitmap of the interface datafile; dp3 holds the click sound
    // callback.
    for_rows(d, d_bitmap_button_proc, [image](DIALOG &r) {
        r.dp2 = get_button_bitmap(image);
        r.dp3 = function(gui_click_sound);
        r.fg = col_white;
        r.bg = col_yellow;
    });
}

void wire_glow_button(DIALOG &r)
{
    // With fg and bg at -1, the caption comes out in the font's own colours, using the font
    // palette in dp3.
    r.d1 = 0;
    r.dp2 = get_button_font();
    r.dp3 = get_font_palette();
    r.fg = -1;
    r.bg = -1;
}

void wire_centred_glow_buttons(DIALOG *d)
{
    for_rows(d, d_glow_button_proc, wire_glow_button);
}

void set_colours(DIALOG &r, int fg, int bg)
{
    r.fg = fg;
    r.bg = bg;
}

void panel_image(DIALOG &r, BITMAP *image, int fg, int bg)
{
    r.dp = image;
    set_colours(r, fg, bg);
}

// Headings in the colour font, drawn in its own colours.
void headings(DIALOG *d, std::initializer_list<int> rows)
{
    for (int i : rows) {
        d[i].dp2 = get_button_font();
        d[i].fg = -1;
    }
}

// Rows whose procedure matches none here keep the white-on-transparent colours prepare_dialog
// gives them. A glow button takes the current font's height in place of its static one, so this
// needs load_gui_data to have set font.
void wire_by_proc(DIALOG &r)
{
    if (r.proc == d_text_proc || r.proc == d_ctext_proc) {
        r.dp2 = get_label_font();
    } else if (r.proc == d_bitmap_check_proc) {
        r.dp2 = get_check_off_bitmap();
        r.dp3 = get_check_on_bitmap();
    } else if (r.proc == d_bitmap_radio_proc) {
        r.dp2 = get_radio_off_bitmap();
        r.dp3 = get_radio_on_bitmap();
    } else if (r.proc == d_list_proc || r.proc == d_check_list_proc) {
        set_colours(r, col_black, col_white);
    } else if (r.proc == d_slider_proc) {
        r.dp = get_radio_on_bitmap();
        r.bg = col_blue;
    } else if (r.proc == d_box_proc) {
        r.bg = col_black;
    } else if (r.proc == d_glow_button_proc) {
        wire_glow_button(r);
        r.h = text_height(font);
    }
}

void init_confirm()
{
    place_centre_relative(dlg_confirm);
    wire_bitmap_buttons(dlg_confirm, 2);
    // Row 1, the question, draws in the confirm font in black with a transparent background over
    // the panel.
    dlg_confirm[1].dp2 = get_confirm_font();
    set_colours(dlg_confirm[1], col_black, -1);
    panel_image(dlg_confirm[0], get_small_panel_bitmap(), col_black, -1);
}

void init_message()
{
    place_centre_relative(dlg_message);
    wire_bitmap_buttons(dlg_message, 0);
    panel_image(dlg_message[0], get_small_panel_bitmap(), col_black, col_light_grey);
    for (int i = 1; i <= 3; i++)
        set_colours(dlg_message[i], col_black, -1);
}

void init_game_menu()
{
    place_centre_relative(dlg_game_menu);
    wire_bitmap_buttons(dlg_game_menu, 1);
    panel_image(dlg_game_menu[0], get_menu_panel_bitmap(), col_black, col_light_grey);
}

void init_single_buttons()
{
    // Each array's single button is at row 0 and is placed from the bottom-right corner.
    for (DIALOG *d : {dlg_menu_button, dlg_icon_button}) {
        set_colours(d[0], col_white, col_yellow);
        d[0].dp2 = get_button_bitmap(2);
        d[0].dp3 = function(gui_click_sound);
        place(d, SCREEN_W, SCREEN_H);
    }
}

} // namespace

void prepare_dialog(DIALOG *d)
{
    // dx and dy come from row 0 before the loop moves it, so an 800-wide row 0 on an 800-pixel
    // screen gives dx = 0 for every row.
    int dx = (SCREEN_W - d[0].w) / 2, dy = (SCREEN_H - d[0].h) / 2;
    for (; d->proc; d++) {
        d->x += dx;
        d->y += dy;
        // Colours are reset before wire_by_proc, so any override on a prepared array must be
        // written after this call.
        set_colours(*d, col_white, -1);
        wire_by_proc(*d);
    }
}

void init_dialogs()
{
    // Where an array is prepared, its headings, the network edit colours and the slider callbacks
    // are written afterwards, since prepare_dialog would overwrite fonts and colours.
    init_confirm();
    place_centre_relative(dlg_main_menu);
    wire_centred_glow_buttons(dlg_main_menu);
    init_message();
    init_game_menu();
    place_centre_relative(dlg_game_type);
    wire_centred_glow_buttons(dlg_game_type);
    prepare_dialog(dlg_options_menu);
    // centre_dialog recentres the whole array after prepare_dialog's box placement.
    centre_dialog(dlg_options_menu);
    prepare_dialog(dlg_resume_quit);
    dlg_resume_quit[0].dp = get_large_panel_bitmap();
    prepare_dialog(dlg_keyboard);
    prepare_dialog(dlg_network);
    headings(dlg_network, {3, 4, 8});
    for (int i : {6, 7})
        set_colours(dlg_network[i], col_black, col_white);
    prepare_dialog(dlg_game_setup);
    // Row 1 is the inner panel; row 0 keeps a null dp and only gives the 800 by 600 placement box.
    dlg_game_setup[1].dp = get_large_panel_bitmap();
    prepare_dialog(dlg_display);
    headings(dlg_display, {3, 4});
    prepare_dialog(dlg_sound);
    // Rows 9 and 10 are the sliders; d_slider_proc calls dp2 whenever the value changes.
    dlg_sound[9].dp2 = function(digi_volume_slider_changed);
    dlg_sound[10].dp2 = function(midi_volume_slider_changed);
    headings(dlg_sound, {3});
    init_single_buttons();
}
