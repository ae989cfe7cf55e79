/*
 * Formats a message into one buffer, splits it into up to three lines in place, and shows them in
 * the game's dlg_message dialog or in Allegro's alert, putting back the font, colours and palette
 * it changed. enter_name reruns the on-screen keyboard dialog, and each key row that closes it
 * edits the name; the screen under the keyboard is saved before and restored after.
 */
#include "ui/message_box.h"

#include "display/colours.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/popup.h"

#include <allegro.h>

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <memory>

namespace {

struct MESSAGE_LINES {
    std::unique_ptr<char[]> buffer;
    const char *line[3];   // NULL for a line the text does not reach
};

MESSAGE_LINES split_message(const char *format, va_list args)
{
    MESSAGE_LINES m{std::make_unique<char[]>(MESSAGE_BUFFER_SIZE), {nullptr, nullptr, nullptr}};
    // Text longer than the buffer is cut; each newline found becomes a terminator, so "a\nb\nc\nd"
    // gives lines "a", "b" and "c\nd", all pointing into the buffer.
    uvszprintf(m.buffer.get(), MESSAGE_BUFFER_SIZE, format, args);
    char *start = m.buffer.get();
    m.line[0] = start;
    for (int i = 1; i < 3; i++) {
        char *end = std::strchr(start, '\n');
        if (!end)
            break;
        *end = 0;
        start = end + 1;
        m.line[i] = start;
    }
    return m;
}

void run_message(const MESSAGE_LINES &m)
{
    FONT *saved = font;
    for (int i = 0; i < 3; i++) {
        dlg_message[1 + i].dp = const_cast<char *>(m.line[i] ? m.line[i] : "");
        dlg_message[1 + i].dp2 = get_label_font();
    }
    font = get_dialog_font();
    popup_screen_dialog(dlg_message, -1);
    font = saved;
    for (int i = 1; i <= 3; i++)   // the lines are freed with the buffer
        dlg_message[i].dp = const_cast<char *>("");
}

bool same_colour(const RGB &a, const RGB &b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

void run_alert(const MESSAGE_LINES &m)
{
    int fg = gui_fg_color, bg = gui_bg_color;
    int depth = bitmap_color_depth(screen);
    PALETTE shown;
    if (depth == 8) {
        get_palette(shown);
        // In 8-bit mode the GUI colours are palette indices; when both show the same colour the
        // text could not be seen, so the alert uses the default palette.
        if (same_colour(shown[gui_bg_color], shown[gui_fg_color]))
            set_palette(default_palette);
    } else {
        // At other depths they are pixel values: black on light grey, reset afterwards.
        gui_fg_color = makecol_depth(depth, 0, 0, 0);
        gui_bg_color = makecol_depth(depth, 192, 192, 192);
    }
    alert(m.line[0], m.line[1], m.line[2], "Ok", nullptr, 0, 0);
    if (depth == 8)
        set_palette(shown);
    gui_fg_color = fg;
    gui_bg_color = bg;
}

// Where the keyboard closed with a key: the name changes by it.
void type_key(char *name, int key)
{
    size_t length = std::strlen(name);
    // Key 8 erases the last character; an empty name stays as it is.
    if (key == 8) {
        if (length > 0)
            name[length - 1] = 0;
        return;
    }
    // Other keys are appended, upper-cased while Shift is held; the caller stops at
    // ENTERED_NAME_MAX so the terminator fits.
    name[length] = char((key_shifts & KB_SHIFT_FLAG) ? std::toupper(key) : key);
    name[length + 1] = 0;
}

BITMAP *save_keyboard_area()
{
    const DIALOG &panel = dlg_keyboard[0];
    BITMAP *saved = create_bitmap(panel.w, panel.h);
    if (saved)
        blit(screen, saved, panel.x, panel.y, 0, 0, panel.w, panel.h);
    return saved;
}

void restore_keyboard_area(BITMAP *saved)
{
    if (!saved)
        return;
    blit(saved, screen, 0, 0, dlg_keyboard[0].x, dlg_keyboard[0].y, saved->w, saved->h);
    destroy_bitmap(saved);
}

} // namespace

void message_box(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    MESSAGE_LINES m = split_message(format, args);
    va_end(args);
    run_message(m);
}

void alert_box(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    MESSAGE_LINES m = split_message(format, args);
    va_end(args);
    run_alert(m);
}

int enter_name(char *name)
{
    DIALOG &text = dlg_keyboard[KEYBOARD_NAME];
    text.dp = name;
    text.dp2 = get_keyboard_font();
    text.fg = -1;
    text.bg = makecol(32, 32, 32);
    dlg_keyboard[KEYBOARD_NAME - 1].fg = col_light_grey;
    dlg_keyboard[KEYBOARD_NAME - 1].bg = makecol(32, 32, 32);
    BITMAP *saved = save_keyboard_area();
    int focus = KEYBOARD_FIRST_KEY, ret;
    do {
        ret = do_dialog(dlg_keyboard, focus);
        focus = find_dialog_focus(dlg_keyboard);
        // Rows below KEYBOARD_FIRST_KEY, such as Ok or Escape's -1, end the loop; a key row types
        // and the dialog reopens with the same focus.
        if (std::strlen(name) < ENTERED_NAME_MAX && ret >= KEYBOARD_FIRST_KEY) {
            type_key(name, dlg_keyboard[ret].key);
            rest(20);
        }
        // A full name moves the focus to Ok.
        if (std::strlen(name) >= ENTERED_NAME_MAX)
            focus = KEYBOARD_OK;
    } while (ret >= KEYBOARD_FIRST_KEY);
    restore_keyboard_area(saved);
    return ret == KEYBOARD_OK ? 1 : 0;
}
