#include "display/screen_utils.h"

#include "base/paths.h"
#include "base/settings.h"
#include "display/colours.h"
#include "display/screen.h"

#include <cstdio>
#include <vector>

static std::vector<SHADE_REQUEST> shade_requests;

static float wrap_hue(float h)
{
    while (h > 360.0f)
        h -= 360.0f;
    while (h < 0.0f)
        h += 360.0f;
    return h;
}

// The palette's 0-63 range goes through the conversion unscaled both ways,
// so the brightness scale is kept.
static void shift_palette(const PALETTE src, PALETTE dst, float degrees, float saturation,
                          bool set_saturation)
{
    for (int i = 0; i < PAL_SIZE; i++) {
        float h, s, v;
        int r, g, b;
        rgb_to_hsv(src[i].r, src[i].g, src[i].b, &h, &s, &v);
        s = set_saturation ? saturation : s + saturation;
        hsv_to_rgb(wrap_hue(h + degrees), s, v, &r, &g, &b);
        dst[i].r = r;
        dst[i].g = g;
        dst[i].b = b;
    }
}

void shift_palette_hue(const PALETTE src, PALETTE dst, float degrees)
{
    shift_palette(src, dst, degrees, 0.75f, true);
}

void shift_palette_saturation(const PALETTE src, PALETTE dst, float amount)
{
    shift_palette(src, dst, 0.0f, amount, false);
}

static bool write_screenshot(const char *name)
{
    BITMAP *page = get_active_page();
    if (!page)
        return false;
    PALETTE pal;
    get_palette(pal);
    BITMAP *copy = create_bitmap_ex(bitmap_color_depth(page), SCREEN_W, SCREEN_H);
    if (!copy)
        return false;
    blit(page, copy, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    bool saved = save_bitmap(name, copy, pal) == 0;
    destroy_bitmap(copy);
    return saved;
}

std::string save_screenshot()
{
    char name[32] = "Screen00.pcx";
    for (int n = 1; n <= 99 && exists(name); n++)
        std::snprintf(name, sizeof name, "Screen%02d.pcx", n);
    char dir[GAME_PATH_SIZE];
    get_current_dir(dir, sizeof dir);
    if (!write_screenshot(name))
        return std::string("Screenshot not saved: cannot write in ") + dir;
    return std::string("Screenshot saved as ") + dir + "/" + name;
}

void queue_shaded_rect(BITMAP *bitmap, int x, int y, int w, int h,
                       int c1, int c2, int c3, int c4)
{
    shade_requests.push_back(SHADE_REQUEST{bitmap, x, y, w, h, c1, c2, c3, c4});
}

int shaded_rect_count()
{
    return (int)shade_requests.size();
}

static void fill_black(const SHADE_REQUEST &r)
{
    rectfill(r.bitmap, r.x, r.y, r.x + r.w - 1, r.y + r.h - 1, col_black);
}

static void shade_flat(const SHADE_REQUEST &r, BITMAP *copy)
{
    int level = 255 - (r.c1 + r.c2 + r.c3 + r.c4) / 4;
    if (level == 255)
        fill_black(r);
    else
        draw_lit_sprite(r.bitmap, copy, r.x, r.y, level);
}

// draw_gouraud_sprite takes brightness (255 unchanged) where draw_lit_sprite
// takes the amount of darkening, so the corners go to it as they are.
static void shade_gouraud(const SHADE_REQUEST &r, BITMAP *copy)
{
    bool one_value = r.c1 == r.c2 && r.c1 == r.c3 && r.c1 == r.c4;
    if (!one_value)
        draw_gouraud_sprite(r.bitmap, copy, r.x, r.y, r.c1, r.c2, r.c3, r.c4);
    else if (r.c1 == 0)
        fill_black(r);
    else if (r.c1 != 255)
        draw_lit_sprite(r.bitmap, copy, r.x, r.y, 255 - r.c1);
}

// Allegro's gouraud routine reads up to eight bytes past the end of its
// sprite's last row, and walks the rows as one block: the copy is the top of
// a bitmap of its width with rows to spare below.
enum { SPARE_ROWS = 8 };

static void draw_shaded_rect(const SHADE_REQUEST &r)
{
    BITMAP *room = create_bitmap_ex(bitmap_color_depth(r.bitmap), r.w, r.h + SPARE_ROWS);
    BITMAP *copy = room ? create_sub_bitmap(room, 0, 0, r.w, r.h) : nullptr;
    if (copy) {
        clear_bitmap(room);
        blit(r.bitmap, copy, r.x, r.y, 0, 0, r.w, r.h);
        int shading = config_flags & SHADING_MASK;
        if (shading == SHADING_FLAT)
            shade_flat(r, copy);
        else if (shading != 0)
            shade_gouraud(r, copy);
        destroy_bitmap(copy);
    }
    if (room)
        destroy_bitmap(room);
}

void draw_shaded_rects()
{
    for (const SHADE_REQUEST &r : shade_requests)
        draw_shaded_rect(r);
    std::vector<SHADE_REQUEST>().swap(shade_requests);
}

static bool opaque(BITMAP *bmp, int x, int y, int mask)
{
    return getpixel(bmp, x, y) != mask;
}

// The first row and column look only right and down, the last only left and
// up, so the bottom-left and top-right corners never change.
BITMAP *create_outline_sprite(BITMAP *sprite, int colour)
{
    BITMAP *copy = create_bitmap_ex(bitmap_color_depth(sprite), sprite->w, sprite->h);
    if (!copy)
        return nullptr;
    blit(sprite, copy, 0, 0, 0, 0, sprite->w, sprite->h);
    int mask = bitmap_mask_color(sprite);
    for (int y = 0; y < sprite->h - 1; y++)
        for (int x = 0; x < sprite->w - 1; x++)
            if (!opaque(sprite, x, y, mask) &&
                (opaque(sprite, x + 1, y, mask) || opaque(sprite, x, y + 1, mask)))
                putpixel(copy, x, y, colour);
    for (int y = 1; y < sprite->h; y++)
        for (int x = 1; x < sprite->w; x++)
            if (!opaque(sprite, x, y, mask) &&
                (opaque(sprite, x - 1, y, mask) || opaque(sprite, x, y - 1, mask)))
                putpixel(copy, x, y, colour);
    return copy;
}
