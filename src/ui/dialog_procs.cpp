#include "ui/dialog_procs.h"

#include "audio/music.h"
#include "display/colours.h"
#include "display/screen.h"
#include "display/screen_utils.h"
#include "base/game_timer.h"
#include "ui/button_procs.h"
#include "ui/gui_data.h"

#include <allegro/internal/aintern.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

typedef char *(*LIST_GETTER)(int index, int *size);

// What the player does to a row: a key, a click, the focus coming or going.
bool is_input(int msg)
{
    switch (msg) {
    case MSG_CHAR:
    case MSG_UCHAR:
    case MSG_XCHAR:
    case MSG_KEY:
    case MSG_CLICK:
    case MSG_DCLICK:
    case MSG_WANTFOCUS:
    case MSG_GOTFOCUS:
    case MSG_LOSTFOCUS:
        return true;
    default:
        return false;
    }
}

// Rows marked dirty ask for the whole dialog to be redrawn. The player's
// input still goes to them: the dialog manager reads a key or a click only
// once, and a row that only asked for the redraw would lose it. The end
// message passes: the dialog manager takes the last row that answered it as
// the row that closed the dialog.
template <typename PASS>
int unless_dirty(int msg, DIALOG *d, int c, PASS pass)
{
    if (!(d->flags & D_DIRTY) || msg == MSG_END)
        return pass(msg, d, c);
    return is_input(msg) ? pass(msg, d, c) | D_REDRAW : D_REDRAW;
}

void draw_toggle_image(DIALOG *d)
{
    BITMAP *image = static_cast<BITMAP *>((d->flags & D_SELECTED) ? d->dp3 : d->dp2);
    if (!image)
        return;
    if (d->flags & D_DISABLED)
        draw_lit_sprite(get_active_page(), image, d->x, d->y, 128);
    else
        draw_sprite(get_active_page(), image, d->x, d->y);
}

int list_count(DIALOG *d)
{
    int count = 0;
    reinterpret_cast<LIST_GETTER>(d->dp)(-1, &count);
    return count;
}

// Only a row of the list whose tick byte exists is toggled.
void toggle_tick(DIALOG *d)
{
    char *ticks = static_cast<char *>(d->dp2);
    if (ticks && d->d1 >= 0 && d->d1 < list_count(d))
        ticks[d->d1] = ticks[d->d1] ? 0 : 1;
}

// Allegro's list reads dp2 as its multiple selection and would clear or
// set the ticks on clicks and cursor keys: it never sees them.
int list_without_ticks(int msg, DIALOG *d, int c)
{
    void *ticks = d->dp2;
    d->dp2 = nullptr;
    int result = d_list_proc(msg, d, c);
    d->dp2 = ticks;
    return result;
}

int check_list_click(DIALOG *d, int c)
{
    int current = d->d1;
    int result = list_without_ticks(MSG_CLICK, d, c);
    if (d->d1 == current)
        toggle_tick(d);
    d->flags |= D_DIRTY;
    return result;
}

struct LIST_GEOMETRY {
    int count, row_h, visible, bar, right, text_colour;
};

LIST_GEOMETRY list_geometry(DIALOG *d)
{
    LIST_GEOMETRY g;
    g.count = list_count(d);
    g.row_h = text_height(font);
    g.visible = (d->h - 4) / g.row_h;
    g.bar = g.count > g.visible;
    g.right = g.bar ? d->x + d->w - 15 : d->x + d->w - 3;
    g.text_colour = (d->flags & D_DISABLED) ? gui_mg_color : d->fg;
    return g;
}

void draw_check_row(DIALOG *d, const LIST_GEOMETRY &g, int i)
{
    int n = d->d2 + i, top = d->y + 2 + i * g.row_h;
    const char *ticks = static_cast<const char *>(d->dp2);
    BITMAP *mark = (ticks && ticks[n]) ? get_check_on_bitmap() : get_check_off_bitmap();
    int colour = n == d->d1 ? col_blue : g.text_colour;
    char text[1024];
    const char *row_text = reinterpret_cast<LIST_GETTER>(d->dp)(n, nullptr);
    std::snprintf(text, sizeof text, "%s", row_text ? row_text : "");
    rectfill(screen, d->x + 2, top, d->x + d->w - 3, top + g.row_h - 1, d->bg);
    int room = std::max(d->w - mark->w - (g.bar ? 23 : 11), 1);
    for (size_t l = std::strlen(text); l > 0 && text_length(font, text) >= room;)
        text[--l] = 0;
    masked_blit(mark, screen, 0, 0, d->x + 6, d->y + i * g.row_h, mark->w, mark->h);
    textout_ex(screen, font, text, d->x + 10 + mark->w, top, colour, d->bg);
    int length = text_length(font, text);
    if (d->x + 10 + length <= g.right)
        rectfill(screen, d->x + 10 + length + mark->w, top, g.right, top + g.row_h - 1, d->bg);
}

void draw_check_list(DIALOG *d)
{
    LIST_GEOMETRY g = list_geometry(d);
    for (int i = 0; i < g.visible; i++) {
        if (d->d2 + i < g.count)
            draw_check_row(d, g, i);
        else
            rectfill(screen, d->x + 2, d->y + 2 + i * g.row_h, g.right,
                     d->y + 1 + (i + 1) * g.row_h, d->bg);
    }
    int below = d->y + 2 + g.visible * g.row_h;
    if (below <= d->y + d->h - 3)
        rectfill(screen, d->x + 2, below, g.right, d->y + d->h - 3, d->bg);
    _draw_scrollable_frame(d, g.count, d->d2, g.visible, g.text_colour, d->bg);
}

int char_width(char ch)
{
    char one[2] = {ch ? ch : ' ', 0};
    return text_length(font, one);
}

// First character shown: all fit from 0, or as many as fit up to the cursor.
int name_window_start(const char *s, int length, int cursor, int width)
{
    int needed = cursor == length ? char_width(' ') : 0;
    for (int p = cursor; p >= 0; p--) {
        needed += p < length ? char_width(s[p]) : 0;
        if (needed > width)
            return p + 1;
    }
    return 0;
}

void draw_name_field(DIALOG *d)
{
    const char *s = static_cast<const char *>(d->dp);
    int length = int(std::strlen(s));
    draw_sprite(screen, get_name_field_bitmap(), d->x, d->y);
    d->d2 = std::min(d->d2, length);
    int first = name_window_start(s, length, d->d2, d->w);
    int last = first == 0 ? length : d->d2;
    for (int p = first, offset = 0; p <= last; p++) {
        char one[2] = {p < length ? s[p] : ' ', 0};
        int w = text_length(font, one);
        if (offset + w > d->w)
            break;
        bool cursor = p == d->d2 && (d->flags & D_GOTFOCUS);
        textout_ex(screen, font, one, d->x + 3 + offset, d->y + 2, cursor ? 0 : d->fg,
                   cursor ? d->fg : -1);
        offset += w;
    }
}

} // namespace

int d_panel_proc(int msg, DIALOG *d, int)
{
    if (msg == MSG_DRAW && d->dp) {
        BITMAP *image = static_cast<BITMAP *>(d->dp);
        masked_blit(image, get_active_page(), 0, 0, d->x, d->y, d->w, d->h);
    }
    return D_O_K;
}

int d_panel_proc_copy(int msg, DIALOG *d, int c)
{
    return d_panel_proc(msg, d, c);
}

int d_bitmap_check_proc(int msg, DIALOG *d, int c)
{
    if (msg == MSG_DRAW) {
        draw_toggle_image(d);
        return D_O_K;
    }
    return unless_dirty(msg, d, c, d_check_proc);
}

int d_bitmap_radio_proc(int msg, DIALOG *d, int c)
{
    if (msg == MSG_DRAW) {
        draw_toggle_image(d);
        return D_O_K;
    }
    return d_radio_proc(msg, d, c);
}

int d_bitmap_text_proc(int msg, DIALOG *d, int c)
{
    if (msg == MSG_DRAW && d->dp3) {
        BITMAP *image = static_cast<BITMAP *>(d->dp3);
        blit(image, get_active_page(), 0, 0, d->x, d->y, image->w, image->h);
    }
    return d->dp ? d_text_proc(msg, d, c) : D_O_K;
}

int d_check_list_proc(int msg, DIALOG *d, int c)
{
    switch (msg) {
    case MSG_DRAW:
        draw_check_list(d);
        return D_O_K;
    case MSG_CLICK:
        return check_list_click(d, c);
    case MSG_DCLICK:
        return D_O_K;
    default:
        return list_without_ticks(msg, d, c);
    }
}

int d_name_edit_proc(int msg, DIALOG *d, int c)
{
    if (msg == MSG_DRAW) {
        draw_name_field(d);
        return D_O_K;
    }
    return unless_dirty(msg, d, c, d_edit_proc);
}

int d_music_idle_proc(int msg, DIALOG *, int)
{
    if (msg == MSG_START || msg == MSG_IDLE)
        play_next_music();
    return D_O_K;
}

int d_tick_yield_proc(int msg, DIALOG *, int)
{
    if (msg != MSG_IDLE)
        return D_O_K;
    // The dialog manager redraws dirty rows before the idle messages, so a
    // glowing row dirty here has its next step waiting.
    for (const DIALOG *d = active_dialog; d && d->proc; d++)
        if (d->proc == d_glow_button_proc && (d->flags & D_DIRTY)) {
            rest(1);
            return D_O_K;
        }
    wait_for_tick();
    return D_O_K;
}

namespace {
void (*screenshot_notice)(const char *line);
}

void set_screenshot_notice(void (*show)(const char *line))
{
    screenshot_notice = show;
}

int screenshot_key_callback()
{
    std::string line = save_screenshot();
    if (screenshot_notice) {
        screenshot_notice(line.c_str());
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    return D_O_K;
}
