/*
 * Implements the game's dialog button procedures on top of Allegro's d_button_proc. Each procedure
 * handles the disabled state and its own MSG_DRAW, then passes other messages to d_button_proc,
 * the glow and shadow ones after a click sound. Image buttons stretch a background and may call a
 * dp3 callback first. The glow button keeps a fade counter in d1 and swaps palettes around its
 * draw. The hilite button saves the area under its outline in dp3 and restores it on the next draw
 * or at MSG_END.
 */
#include "ui/button_procs.h"

#include "display/colours.h"
#include "display/screen.h"
#include "display/screen_utils.h"
#include "ui/gui_data.h"
#include "ui/gui_sound.h"

#include <algorithm>

namespace {

// These are the ends of the d1 counter on the fade's 0 to 64 scale: GLOW_FULL is fully focused,
// and GLOW_DARK gives position 32, half way to black.
const int GLOW_FULL = 64, GLOW_DARK = -32;

// True only when every bit of flags is set, so has(d, D_EXIT | D_SELECTED) needs both bits.
bool has(const DIALOG *d, int flags)
{
    return (d->flags & flags) == flags;
}

const char *caption(const DIALOG *d)
{
    return d->dp ? static_cast<const char *>(d->dp) : "";
}

// Captions centred on the row; the bitmap buttons round the half height up.
enum CENTRING { GLOW_RULE, BITMAP_RULE };

void draw_caption(BITMAP *page, const DIALOG *d, int colour, int offset, CENTRING rule)
{
    int th = text_height(font);
    // The two rules differ by one pixel for odd text heights. For th 9, h 20 and y 0, the glow
    // rule puts the top at 6 and the bitmap rule at 5.
    int top = d->y + d->h / 2 - (rule == BITMAP_RULE ? (th + 1) / 2 : th / 2);
    gui_textout_ex(page, caption(d), d->x + d->w / 2 + offset, top + offset, colour, -1, TRUE);
}

void draw_shadowed_caption(BITMAP *page, const DIALOG *d, int colour)
{
    // The black copy, one pixel down and right, is drawn first so the caption lies on top of it.
    draw_caption(page, d, col_black, 1, GLOW_RULE);
    draw_caption(page, d, colour, 0, GLOW_RULE);
}

// The click, then Allegro's button.
int button_behaviour(int msg, DIALOG *d)
{
    gui_click_sound(msg, d, 0);
    return d_button_proc(msg, d, 0);
}

// Restores the global font on every way out of a draw; a null replacement keeps the current font.
class FONT_SWAP {
public:
    explicit FONT_SWAP(void *replacement) : saved(font)
    {
        if (replacement)
            font = static_cast<FONT *>(replacement);
    }
    ~FONT_SWAP() { font = saved; }
    FONT_SWAP(const FONT_SWAP &) = delete;
    FONT_SWAP &operator=(const FONT_SWAP &) = delete;

private:
    FONT *saved;
};

void draw_image_button(BITMAP *page, DIALOG *d, bool frame_when_exit_selected)
{
    bool selected = has(d, D_SELECTED);
    int offset = selected ? 1 : 0;
    // Selecting swaps the text and frame colours and moves the caption and frame one pixel down
    // and right.
    int text_colour = selected ? d->bg : d->fg, frame_colour = selected ? d->fg : d->bg;
    BITMAP *image = static_cast<BITMAP *>(d->dp2);
    stretch_blit(image, page, 0, 0, image->w, image->h, d->x, d->y, d->w, d->h);
    draw_caption(page, d, text_colour, offset, BITMAP_RULE);
    // With the flag set, the frame is dropped only while exit and selected are both on; otherwise
    // it is dropped whenever the button is selected.
    bool framed = frame_when_exit_selected ? !has(d, D_EXIT | D_SELECTED) : !selected;
    if (has(d, D_GOTFOCUS) && framed)
        rect(page, d->x + 1 + offset, d->y + 1 + offset, d->x + d->w - 2 + offset,
             d->y + d->h - 2 + offset, frame_colour);
}

// Bitmap and game buttons differ in their page and focus-frame rule.
int image_button(int msg, DIALOG *d, int c, BITMAP *(*page)(), bool bitmap_rule)
{
    if (has(d, D_DISABLED))
        return D_O_K;
    // Without a background image, the button behaves and draws as a plain Allegro button.
    if (!d->dp2)
        return d_button_proc(msg, d, 0);
    if (msg == MSG_DRAW) {
        draw_image_button(page(), d, bitmap_rule);
        return D_O_K;
    }
    // The callback sees each non-draw message before Allegro's button does.
    if (d->dp3)
        reinterpret_cast<BUTTON_CALLBACK>(d->dp3)(msg, d, c);
    return d_button_proc(msg, d, 0);
}

void glow_step(DIALOG *d, int step)
{
    d->d1 += step;
    d->flags |= D_DIRTY;
}

// The palette of this redraw, the counter moved one step. A button disabled
// while still glowing counts down from above 0: its fade starts at 0 rather
// than at a position outside the fade's range.
void glow_palette(DIALOG *d, const RGB *font_palette, PALETTE out)
{
    // A disabled button sinks 4 per redraw down to GLOW_DARK, and an enabled one below 0 climbs 4
    // back. The fade toward black uses -d1, so d1 -32 gives position 32.
    if (has(d, D_DISABLED) || d->d1 < 0) {
        if (has(d, D_DISABLED) && d->d1 > GLOW_DARK)
            glow_step(d, -4);
        else if (!has(d, D_DISABLED))
            glow_step(d, 4);
        fade_interpolate(font_palette, black_palette, out, std::clamp(-d->d1, 0, GLOW_FULL), 0,
                         255);
        return;
    }
    // Focus climbs 2 per redraw and losing it falls 2 toward 0; the min keeps any overshoot inside
    // the fade's range.
    if (has(d, D_GOTFOCUS) && d->d1 < GLOW_FULL)
        glow_step(d, 2);
    else if (!has(d, D_GOTFOCUS) && d->d1 > 0)
        glow_step(d, -2);
    PALETTE turned;
    shift_palette_hue(font_palette, turned, 45.0f);
    fade_interpolate(font_palette, turned, out, std::min(d->d1, GLOW_FULL), 0, 255);
}

int glow_colour_8bit(const DIALOG *d)
{
    if (has(d, D_GOTFOCUS))
        return col_yellow;
    return has(d, D_DISABLED) ? gui_mg_color : col_white;
}

void draw_glow_button(DIALOG *d)
{
    BITMAP *page = get_active_page();
    const RGB *font_palette = static_cast<const RGB *>(d->dp3);
    // On 8-bit screens the caption takes a fixed colour instead, and d1 is left unchanged.
    bool paletted = bitmap_color_depth(screen) == 8;
    int colour = d->bg;
    if (paletted) {
        colour = glow_colour_8bit(d);
    } else {
        PALETTE now;
        glow_palette(d, font_palette, now);
        // The faded palette is in force only while the caption is drawn; the font palette is set
        // again afterwards.
        set_palette(now);
    }
    FONT_SWAP swap(d->dp2);
    draw_shadowed_caption(page, d, colour);
    if (!paletted)
        set_palette(font_palette);
}

void draw_shadow_button(DIALOG *d)
{
    FONT_SWAP swap(d->dp2);
    draw_shadowed_caption(get_active_page(), d, has(d, D_GOTFOCUS) ? d->bg : d->fg);
}

// Clearing dp3 keeps a later restore or free from releasing the bitmap twice.
void free_hilite_area(DIALOG *d)
{
    if (d->dp3)
        destroy_bitmap(static_cast<BITMAP *>(d->dp3));
    d->dp3 = nullptr;
}

// Putting the saved area back wipes the previous outline before anything new is drawn.
void restore_hilite_area(BITMAP *page, DIALOG *d)
{
    if (!d->dp3)
        return;
    BITMAP *saved = static_cast<BITMAP *>(d->dp3);
    blit(saved, page, 0, 0, d->x, d->y, saved->w, saved->h);
    free_hilite_area(d);
}

void draw_hilite_button(DIALOG *d)
{
    BITMAP *page = get_active_page();
    BITMAP *image = static_cast<BITMAP *>(d->dp2);
    restore_hilite_area(page, d);
    BITMAP *outline = nullptr;
    // The area is saved before the outline covers it. If create_bitmap_ex fails, dp3 stays null
    // and nothing is restored on the next draw.
    if (has(d, D_GOTFOCUS) && !has(d, D_EXIT | D_SELECTED)) {
        outline = create_outline_sprite(image, d->bg);
        BITMAP *saved = create_bitmap_ex(bitmap_color_depth(page), image->w, image->h);
        if (saved)
            blit(page, saved, d->x, d->y, 0, 0, image->w, image->h);
        d->dp3 = saved;
    }
    BITMAP *shown = outline ? outline : image;
    bool selected = has(d, D_SELECTED);
    masked_blit(shown, page, 0, 0, d->x, d->y, shown->w, shown->h);
    draw_caption(page, d, selected ? d->bg : d->fg, selected ? 1 : 0, GLOW_RULE);
    if (outline)
        destroy_bitmap(outline);
}

void draw_key_button(DIALOG *d)
{
    // Draws straight to the screen, not to the active page.
    rectfill(screen, d->x, d->y, d->x + d->w - 1, d->y + d->h - 1, col_dark_green);
    if (has(d, D_GOTFOCUS)) {
        rect(screen, d->x + 1, d->y + 1, d->x + d->w - 2, d->y + d->h - 2, col_red);
        PALETTE turned;
        shift_palette_hue(get_font_palette(), turned, 45.0f);
        // select_palette sets the palette used to convert 8-bit graphics such as the keyboard
        // font; it does not change the screen palette.
        select_palette(turned);
    } else {
        select_palette(get_font_palette());
    }
    // The key code is shown as its character, and backspace, code 8, is labelled "<-".
    char label[3] = {char(d->key), 0, 0};
    if (d->key == 8)
        label[0] = '<', label[1] = '-';
    textout_centre_ex(screen, get_keyboard_font(), label, d->x + d->w / 2, d->y, -1, -1);
    rect(screen, d->x, d->y, d->x + d->w - 1, d->y + d->h - 1, col_light_grey);
}

} // namespace

int d_bitmap_button_proc(int msg, DIALOG *d, int c)
{
    return image_button(msg, d, c, get_active_page, true);
}

int d_game_button_proc(int msg, DIALOG *d, int c)
{
    return image_button(msg, d, c, get_draw_bitmap, false);
}

int d_glow_button_proc(int msg, DIALOG *d, int)
{
    if (msg == MSG_DRAW) {
        draw_glow_button(d);
        return D_O_K;
    }
    // A disabled glow button still draws, so its fade keeps running, but it takes no input.
    return has(d, D_DISABLED) ? D_O_K : button_behaviour(msg, d);
}

int d_shadow_button_proc(int msg, DIALOG *d, int)
{
    if (has(d, D_DISABLED))
        return D_O_K;
    if (msg == MSG_DRAW) {
        draw_shadow_button(d);
        return D_O_K;
    }
    return button_behaviour(msg, d);
}

int d_hilite_button_proc(int msg, DIALOG *d, int)
{
    // A disabled hilite button still draws and still takes its size from the image.
    if (msg != MSG_DRAW && has(d, D_DISABLED))
        return D_O_K;
    BITMAP *image = static_cast<BITMAP *>(d->dp2);
    if (!image)
        return d_button_proc(msg, d, 0);
    d->w = image->w;
    d->h = image->h;
    if (msg == MSG_DRAW) {
        draw_hilite_button(d);
        return D_O_K;
    }
    // Freeing the saved area at MSG_END keeps it from outliving the dialog.
    if (msg == MSG_END)
        free_hilite_area(d);
    return d_button_proc(msg, d, 0);
}

int d_key_button_proc(int msg, DIALOG *d, int)
{
    switch (msg) {
    case MSG_DRAW:
        draw_key_button(d);
        return D_O_K;
    // The key asks for focus like other buttons; it closes the dialog rather than acting on the
    // key itself.
    case MSG_WANTFOCUS:
        return D_WANTFOCUS;
    case MSG_CLICK:
    case MSG_KEY:
        return D_CLOSE;
    default:
        return D_O_K;
    }
}
