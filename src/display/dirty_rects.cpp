/*
 * Keeps a fixed list of the screen areas changed since the last present, and copies only those
 * from a back buffer to the screen. mark_dirty merges each new area into the first entry it fits
 * with, or appends it. Once the list is full, dirty_count becomes DIRTY_FULL_SCREEN and the next
 * present copies the whole screen. present_dirty_rects reads the shared list and count, then
 * empties it, so areas marked after a present wait for the next one.
 */
#include "display/dirty_rects.h"

#include "base/geometry.h"
#include "base/settings.h"

#include <allegro.h>
#include <cstdlib>

static DIRTY_RECT dirty_rects[DIRTY_RECTS_MAX];
// Entries in use, or DIRTY_FULL_SCREEN; entries at or past it are never read.
static int dirty_count;

void clear_dirty_rects()
{
    dirty_count = 0;
}

int get_dirty_count()
{
    return dirty_count;
}

DIRTY_RECT get_dirty_rect(int index)
{
    // Any index while the count is DIRTY_FULL_SCREEN falls out of range too, giving an empty
    // rectangle.
    if (index < 0 || index >= dirty_count)
        return DIRTY_RECT{0, 0, 0, 0};
    return dirty_rects[index];
}

// A list that cannot take another entry presents the whole screen instead.
void append_dirty_rect_unmerged(int x, int y, int w, int h)
{
    // The negative test catches DIRTY_FULL_SCREEN, so once set it stays until cleared or
    // presented.
    if (dirty_count < 0 || dirty_count >= DIRTY_RECTS_MAX) {
        dirty_count = DIRTY_FULL_SCREEN;
        return;
    }
    dirty_rects[dirty_count++] = DIRTY_RECT{x, y, w, h};
}

static bool same_rows(const DIRTY_RECT &r, const DIRTY_RECT &n)
{
    return r.y == n.y && r.h == n.h;
}

static bool same_columns(const DIRTY_RECT &r, const DIRTY_RECT &n)
{
    return r.x == n.x && r.w == n.w;
}

static void grow_to_cover(DIRTY_RECT &r, const DIRTY_RECT &n)
{
    int x2 = r.x + r.w > n.x + n.w ? r.x + r.w : n.x + n.w;
    int y2 = r.y + r.h > n.y + n.h ? r.y + r.h : n.y + n.h;
    r.x = r.x < n.x ? r.x : n.x;
    r.y = r.y < n.y ? r.y : n.y;
    r.w = x2 - r.x;
    r.h = y2 - r.y;
}

// N lies one pixel below or right of R: join them across the gap, or keep N
// apart. (One pixel above or left never passes the candidate test, whose
// margin covers only the top and left of N.)
static void join_touching(DIRTY_RECT &r, const DIRTY_RECT &n)
{
    // Example: R {0,0,10,5} and N {0,6,10,4} give 6 == 0+5+1, so R's height becomes 4+5+1 = 10,
    // rows 0 to 9 with the gap row included.
    if (same_columns(r, n) && n.y == r.y + r.h + 1)
        r.h = n.h + r.h + 1;
    else if (same_rows(r, n) && n.x == r.x + r.w + 1)
        r.w = n.w + r.w + 1;
    else
        append_dirty_rect_unmerged(n.x, n.y, n.w, n.h);
}

// Merges N into the first entry it fits with; returns false when none did.
static bool merge_into_list(const DIRTY_RECT &n)
{
    for (int i = 0; i < dirty_count; i++) {
        DIRTY_RECT &r = dirty_rects[i];
        // N widened by one pixel up and left, keeping its right and bottom edges.
        if (!rects_overlap(r.x, r.y, r.w, r.h, n.x - 1, n.y - 1, n.w + 1, n.h + 1))
            continue;
        if (rect_inside_rect(r.x, r.y, r.w, r.h, n.x, n.y, n.w, n.h) ||
            rect_inside_rect(n.x, n.y, n.w, n.h, r.x, r.y, r.w, r.h)) {
            // One holds the other, so the larger of the two covers both.
            if (n.w * n.h > r.w * r.h)
                r = n;
            return true;
        }
        if (rects_overlap(r.x, r.y, r.w, r.h, n.x, n.y, n.w, n.h)) {
            if (same_rows(r, n) || same_columns(r, n)) {
                grow_to_cover(r, n);
                return true;
            }
            // Overlapping without shared rows or columns: later entries are tried, and with no fit
            // N is appended.
            continue;
        }
        // The widened test passed without a true overlap, so N only touches R.
        join_touching(r, n);
        return true;
    }
    return false;
}

void mark_dirty(int x, int y, int w, int h)
{
    if (!(config_flags & UPDATE_DIRTY_RECTANGLES))
        return;
    // Also checked before merging, so a full list never merges again.
    if (dirty_count < 0 || dirty_count >= DIRTY_RECTS_MAX) {
        dirty_count = DIRTY_FULL_SCREEN;
        return;
    }
    DIRTY_RECT n{x, y, w, h};
    if (!merge_into_list(n))
        append_dirty_rect_unmerged(x, y, w, h);
}

int compare_dirty_rects(const void *a, const void *b)
{
    return static_cast<const DIRTY_RECT *>(a)->y - static_cast<const DIRTY_RECT *>(b)->y;
}

// Entries may reach past the screen; only the part on it is copied.
static void blit_clipped(BITMAP *source, DIRTY_RECT r)
{
    DIRTY_RECT c{r.x < 0 ? 0 : r.x, r.y < 0 ? 0 : r.y, 0, 0};
    c.w = (r.x + r.w > SCREEN_W ? SCREEN_W : r.x + r.w) - c.x;
    c.h = (r.y + r.h > SCREEN_H ? SCREEN_H : r.y + r.h) - c.y;
    if (c.w <= 0 || c.h <= 0)
        return;
    scare_mouse_area(c.x, c.y, c.w, c.h);
    blit(source, screen, c.x, c.y, c.x, c.y, c.w, c.h);
    unscare_mouse();
}

static void present_full_screen(BITMAP *source)
{
    scare_mouse();
    acquire_bitmap(screen);
    blit(source, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    release_bitmap(screen);
    unscare_mouse();
}

static void present_entries(BITMAP *source)
{
    // Entries go out top edge first on drivers without linear memory.
    if (!gfx_driver->linear)
        std::qsort(dirty_rects, dirty_count, sizeof dirty_rects[0], compare_dirty_rects);
    // A source in video memory stays acquired for the whole run of blits and is released after the
    // screen.
    bool video_source = is_video_bitmap(source);
    if (video_source)
        acquire_bitmap(source);
    acquire_bitmap(screen);
    for (int i = 0; i < dirty_count; i++)
        blit_clipped(source, dirty_rects[i]);
    release_bitmap(screen);
    if (video_source)
        release_bitmap(source);
}

int present_dirty_rects(BITMAP *source)
{
    if (dirty_count == 0)
        return 0;
    if (dirty_count == DIRTY_FULL_SCREEN)
        present_full_screen(source);
    else
        present_entries(source);
    // Emptied after either kind of present, so the next frame starts with no areas.
    dirty_count = 0;
    return 1;
}
