/*
 * Measures how far each recorded text stands out from what lies behind it on a screenshot.
 * record_texts_of points a font at a copy of its vtable whose render first appends a TEXT_DRAW to
 * a mutex-guarded list and then calls the font's own render. measure_texts later moves each record
 * by the placement callback and marks every pixel within one of any text's ink. It then redraws
 * each text into an 8-bit mask to find its glyph pixels, and for each text the shot still shows as
 * drawn it compares the median luminance of those pixels with that of its line box away from ink.
 * The copies sit in a std::list and nothing here erases them, so the vtable pointers that fonts
 * hold stay valid as more are added.
 */
#include "display/text_contrast.h"

#include <allegro/internal/aintern.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <mutex>

namespace {

// Pairs a patched vtable copy with the table it was copied from, so a hooked font can be mapped
// back to its real functions.
struct HOOK {
    FONT_VTABLE copy;
    FONT_VTABLE *original;
};

std::list<HOOK> hooks;   // stable addresses: fonts point at the copies
// Guards only texts, which any thread that draws text may append to through recording_render.
std::mutex texts_lock;
std::vector<TEXT_DRAW> texts;

// A linear scan finds the copy the font points at and returns that copy's source. A font that was
// never hooked gets its own table back.
FONT_VTABLE *original_of(const FONT *f)
{
    for (HOOK &h : hooks)
        if (f->vtable == &h.copy)
            return h.original;
    return f->vtable;
}

// The recorder's copy of the table hides the font's kind from is_color_font.
bool colour_font(const FONT *f)
{
    return original_of(f) == font_vtable_color;
}

// Stores the draw before delegating. On a sub-bitmap the position is turned into the parent's
// coordinates, e.g. x 5 on a sub-bitmap with x_ofs 100 is stored as 105, while the original render
// still gets the untouched x and y.
void recording_render(const FONT *f, const char *text, int fg, int bg, BITMAP *bmp, int x, int y)
{
    bool sub = is_sub_bitmap(bmp);
    TEXT_DRAW t{f, text, bmp, bmp->w, bmp->h, sub, (sub ? bmp->x_ofs : 0) + x, (sub ? bmp->y_ofs : 0) + y, fg, {}};
    // Keeps the whole palette as it is now, because a colour font's pixels are palette indices
    // that drawn_colour must resolve long after the palette may have changed.
    get_palette(t.palette.data());
    {
        std::lock_guard<std::mutex> hold(texts_lock);
        texts.push_back(t);
    }
    original_of(f)->render(f, text, fg, bg, bmp, x, y);
}

// A rectangle of a mask, clipped to it.
struct BOX {
    int x0, y0, x1, y1;   // x1, y1 exclusive
};

// One byte per pixel of a w x h picture, row by row. at does no bounds checks, so callers clip
// coordinates first.
struct MASK {
    int w, h;
    std::vector<unsigned char> v;
    unsigned char at(int x, int y) const { return v[(size_t)(y * w + x)]; }
    unsigned char &at(int x, int y) { return v[(size_t)(y * w + x)]; }
};

// The glyph indices of a colour font, 255 for the ink of a plain one, in a
// w x h picture. Only the text's own box is drawn and read (with a margin of
// the font's height for glyphs that reach past it): a picture's worth of
// pixels per text made a large window's measure take minutes.
MASK ink_of(const TEXT_DRAW &t, int w, int h, BOX *bounds)
{
    // The margin is one font height. The scratch bitmap is the advance plus a margin on each side
    // wide and three heights tall, so ink reaching a full height above or below the line still
    // lands in it.
    int margin = original_of(t.font)->font_height(t.font);
    int bw = original_of(t.font)->text_length(t.font, t.text.c_str()) + 2 * margin;
    BITMAP *b = create_bitmap_ex(8, bw, 3 * margin);
    clear_bitmap(b);
    // A colour font is given -1 so its pixels keep their palette indices. A plain font draws index
    // 255, so in both cases any non-zero byte is ink.
    original_of(t.font)->render(t.font, t.text.c_str(), colour_font(t.font) ? -1 : 255,
                                -1, b, margin, margin);
    MASK m{w, h, std::vector<unsigned char>((size_t)(w * h))};
    *bounds = BOX{w, h, 0, 0};
    // The render went to (margin, margin), so screen (t.x - margin, t.y - margin) is scratch (0,
    // 0). The loops are clipped to both the picture and the scratch bitmap.
    int left = t.x - margin, top = t.y - margin;
    for (int j = std::max(0, top); j < std::min(h, top + b->h); j++)
        for (int i = std::max(0, left); i < std::min(w, left + b->w); i++)
            if ((m.at(i, j) = (unsigned char)getpixel(b, i - left, j - top))) {
                bounds->x0 = std::min(bounds->x0, i);
                bounds->y0 = std::min(bounds->y0, j);
                bounds->x1 = std::max(bounds->x1, i + 1);
                bounds->y1 = std::max(bounds->y1, j + 1);
            }
    destroy_bitmap(b);
    return m;
}

// The index a colour font rings its glyphs with: the commonest at the ink's edge.
int outline_index(const MASK &m, const BOX &b)
{
    // Counts, for each index, only ink pixels on the ring of a glyph: those on the picture's
    // border or with an empty 4-neighbour. For a glyph ringed in index 7 around a body of 15,
    // index 7 wins.
    int count[256] = {};
    for (int y = b.y0; y < b.y1; y++)
        for (int x = b.x0; x < b.x1; x++) {
            if (!m.at(x, y))
                continue;
            // The border tests come first, so short-circuiting keeps the neighbour reads inside
            // the mask.
            bool edge = x == 0 || y == 0 || x == m.w - 1 || y == m.h - 1 || !m.at(x - 1, y) ||
                        !m.at(x + 1, y) || !m.at(x, y - 1) || !m.at(x, y + 1);
            count[m.at(x, y)] += edge;
        }
    // Starting at 1 skips the empty index 0. Ties go to the lowest index.
    return (int)(std::max_element(count + 1, count + 256) - count);
}

// Every pixel within r of a set one.
MASK grown(const MASK &m, const BOX &b, int r)
{
    // A square dilation: r = 1 sets the 3 x 3 block around each ink pixel. Only ink inside b is
    // grown, though the result may reach one pixel past b.
    MASK g{m.w, m.h, std::vector<unsigned char>(m.v.size())};
    for (int y = b.y0; y < b.y1; y++)
        for (int x = b.x0; x < b.x1; x++)
            if (m.at(x, y))
                for (int j = std::max(0, y - r); j <= std::min(m.h - 1, y + r); j++)
                    for (int i = std::max(0, x - r); i <= std::min(m.w - 1, x + r); i++)
                        g.at(i, j) = 1;
    return g;
}

// Takes its argument by value because nth_element reorders it. For even sizes it gives the upper
// middle, e.g. {1, 2, 3, 4} gives 3. Callers never pass an empty vector.
double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + (long)v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Matches on font pointer and string only, not on colour or position.
bool same_text(const TEXT_DRAW &a, const TEXT_DRAW &b)
{
    return a.font == b.font && a.text == b.text;
}

// A drop shadow: the same text drawn once more one pixel up and left over it.
bool is_shadow(const std::vector<TEXT_DRAW> &all, size_t i)
{
    // For a shadow at (11, 21) and the text drawn later at (10, 20), is_shadow holds for the
    // shadow, and shadow_of on the text returns the shadow.
    for (size_t k = i + 1; k < all.size(); k++)
        if (same_text(all[i], all[k]) && all[k].x == all[i].x - 1 && all[k].y == all[i].y - 1)
            return true;
    return false;
}

const TEXT_DRAW *shadow_of(const std::vector<TEXT_DRAW> &all, size_t i)
{
    for (size_t k = 0; k < i; k++)
        if (same_text(all[i], all[k]) && all[k].x == all[i].x + 1 && all[k].y == all[i].y + 1)
            return &all[k];
    return nullptr;
}

// Only the last of several draws of the same text at the same place is measured, since it is the
// one on top.
bool drawn_again_later(const std::vector<TEXT_DRAW> &all, size_t i)
{
    for (size_t k = i + 1; k < all.size(); k++)
        if (same_text(all[i], all[k]) && all[k].x == all[i].x && all[k].y == all[i].y)
            return true;
    return false;
}

// The colour a glyph pixel of the index was drawn in.
RGB8 drawn_colour(const TEXT_DRAW &t, int index)
{
    // A plain font's colour is split in the current colour depth. Otherwise the palette entry's
    // 6-bit channels are scaled to 8 bits through Allegro's table.
    if (t.colour >= 0)
        return RGB8{getr(t.colour), getg(t.colour), getb(t.colour)};
    const RGB &c = t.palette[(size_t)index];
    return RGB8{_rgb_scale_6[c.r], _rgb_scale_6[c.g], _rgb_scale_6[c.b]};
}

bool shows_as_drawn(const SHOT &shot, const TEXT_DRAW &t, const MASK &ink, const BOX &b)
{
    int pixels = 0, matching = 0;
    for (int y = b.y0; y < b.y1; y++)
        for (int x = b.x0; x < b.x1; x++)
            if (ink.at(x, y)) {
                pixels++;
                matching += XWindowPixels::close(shot.at(x, y), drawn_colour(t, ink.at(x, y)));
            }
    // Requires nine in ten glyph pixels to match, e.g. 45 of 50 passes (450 >= 450) and 44 fails.
    return 10 * matching >= 9 * pixels;
}

// The box the text stands in: its advance and the font's height.
BOX line_box(const TEXT_DRAW &t, const SHOT &shot)
{
    // Spans the advance by the font height from the text's origin, clipped to the shot. Off screen
    // the box is empty and the loops over it do nothing.
    int w = original_of(t.font)->text_length(t.font, t.text.c_str());
    int h = original_of(t.font)->font_height(t.font);
    return BOX{std::max(0, t.x), std::max(0, t.y), std::min(shot.w, t.x + w), std::min(shot.h, t.y + h)};
}

bool in(const BOX &b, int x, int y)
{
    return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
}

// Holds the shot by reference, so the shot must outlive the scene. lum has one entry per pixel,
// indexed like shot.pixels.
struct SCENE {
    const SHOT &shot;
    std::vector<double> lum;
    MASK near_ink;   // within a pixel of any text's ink
};

// Returns -1 when the text has no ink on the picture, does not show as drawn, or leaves no glyph
// or background pixels. measure_texts keeps only positive results.
double ratio_of(const SCENE &s, const TEXT_DRAW &t, const TEXT_DRAW *shadow)
{
    BOX b;
    MASK ink = ink_of(t, s.shot.w, s.shot.h, &b);
    if (b.x0 >= b.x1 || !shows_as_drawn(s.shot, t, ink, b))
        return -1;
    // For a plain font -1 matches no mask byte, so all ink counts as body.
    int outline = colour_font(t.font) ? outline_index(ink, b) : -1;
    std::vector<double> body, behind;
    for (int y = b.y0; y < b.y1; y++)
        for (int x = b.x0; x < b.x1; x++)
            if (ink.at(x, y) && ink.at(x, y) != outline)
                body.push_back(s.lum[(size_t)(y * s.shot.w + x)]);
    // The shadow's box is added, but its pixels that fall in the text's own box are skipped so
    // none is counted twice. Pixels near any text's ink never count as background.
    std::vector<BOX> lines = {line_box(t, s.shot)};
    if (shadow)
        lines.push_back(line_box(*shadow, s.shot));
    for (const BOX &r : lines)
        for (int y = r.y0; y < r.y1; y++)
            for (int x = r.x0; x < r.x1; x++)
                if (!s.near_ink.at(x, y) && (&r == &lines[0] || !in(lines[0], x, y)))
                    behind.push_back(s.lum[(size_t)(y * s.shot.w + x)]);
    if (body.empty() || behind.empty())
        return -1;
    return contrast_ratio(median(body), median(behind));
}

} // namespace

bool SHOT::operator==(const SHOT &o) const
{
    return w == o.w && h == o.h &&
           std::equal(pixels.begin(), pixels.end(), o.pixels.begin(), [](RGB8 a, RGB8 b) {
               return a.r == b.r && a.g == b.g && a.b == b.b;
           });
}

// Relative luminance of an sRGB colour: each channel is linearised and then weighted, so white
// gives 1 and black 0.
double luminance(RGB8 c)
{
    auto linear = [](int v) {
        double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// Works in either argument order. White against black gives 1.05 / 0.05 = 21, and equal luminances
// give 1.
double contrast_ratio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Hooking the same font again is a no-op. Fonts that share a table share one copy, and only draws
// made after the call are recorded.
void record_texts_of(FONT *f)
{
    if (original_of(f) != f->vtable)
        return;
    for (HOOK &h : hooks)
        if (h.original == f->vtable) {
            f->vtable = &h.copy;
            return;
        }
    // The copy keeps every other function of the original table, so only render is replaced.
    hooks.push_back({*f->vtable, f->vtable});
    hooks.back().copy.render = recording_render;
    f->vtable = &hooks.back().copy;
}

// Returns a copy taken under the lock, so the caller reads it without holding the lock.
std::vector<TEXT_DRAW> recorded_texts()
{
    std::lock_guard<std::mutex> hold(texts_lock);
    return texts;
}

size_t recorded_count()
{
    std::lock_guard<std::mutex> hold(texts_lock);
    return texts.size();
}

void clear_recorded_texts()
{
    std::lock_guard<std::mutex> hold(texts_lock);
    texts.clear();
}

std::vector<TEXT_CONTRAST> measure_texts(const SHOT &shot, const std::vector<TEXT_DRAW> &drawn,
                                         const PLACEMENT &placement)
{
    std::vector<TEXT_DRAW> shown;
    // Each record is copied, so the placement offset changes only the copy. Texts whose bitmap
    // does not show are dropped.
    for (TEXT_DRAW t : drawn) {
        int px, py;
        if (placement(t, &px, &py)) {
            t.x += px;
            t.y += py;
            shown.push_back(t);
        }
    }
    SCENE s{shot, {}, MASK{shot.w, shot.h, std::vector<unsigned char>(shot.pixels.size())}};
    for (RGB8 c : shot.pixels)
        s.lum.push_back(luminance(c));
    for (const TEXT_DRAW &t : shown) {
        BOX b;
        MASK ink = ink_of(t, shot.w, shot.h, &b);
        MASK g = grown(ink, b, 1);
        // Only the ink box grown by one pixel can hold set bits of g, so only that region is
        // merged.
        for (int y = std::max(0, b.y0 - 1); y < std::min(g.h, b.y1 + 1); y++)
            for (int x = std::max(0, b.x0 - 1); x < std::min(g.w, b.x1 + 1); x++)
                s.near_ink.at(x, y) |= g.at(x, y);
    }
    std::vector<TEXT_CONTRAST> out;
    for (size_t i = 0; i < shown.size(); i++) {
        // Shadows and texts that are overdrawn later are skipped, so each visible text is measured
        // once, together with the shadow that belongs to it.
        if (is_shadow(shown, i) || drawn_again_later(shown, i))
            continue;
        double r = ratio_of(s, shown[i], shadow_of(shown, i));
        if (r > 0)
            out.push_back({shown[i].text, shown[i].x, shown[i].y, shown[i].colour, r});
    }
    return out;
}

// Each pixel is read with getpixel and split according to the bitmap's own colour depth, row by
// row to match SHOT's layout.
SHOT shot_of_bitmap(BITMAP *b)
{
    SHOT s;
    s.w = b->w;
    s.h = b->h;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            int c = getpixel(b, x, y);
            s.pixels.push_back(RGB8{getr_depth(bitmap_color_depth(b), c),
                                    getg_depth(bitmap_color_depth(b), c),
                                    getb_depth(bitmap_color_depth(b), c)});
        }
    return s;
}

// Returns without writing anything if the file cannot be opened. After the P6 header comes three
// bytes per pixel in row order.
void save_shot(const SHOT &shot, const std::string &file)
{
    FILE *f = std::fopen(file.c_str(), "wb");
    if (!f)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", shot.w, shot.h);
    for (RGB8 c : shot.pixels) {
        unsigned char px[3] = {(unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b};
        std::fwrite(px, 1, 3, f);
    }
    std::fclose(f);
}
