// The dirty-rectangle list: in that update method only the areas marked as
// changed reach the screen. In the other methods marking does nothing, so
// callers mark their changes unconditionally.
#ifndef DISPLAY_DIRTY_RECTS_H
#define DISPLAY_DIRTY_RECTS_H

struct BITMAP;

enum { DIRTY_RECTS_MAX = 2000, DIRTY_FULL_SCREEN = -1 };

struct DIRTY_RECT {
    int x, y, w, h;
};

void clear_dirty_rects();
void mark_dirty(int x, int y, int w, int h);
void append_dirty_rect_unmerged(int x, int y, int w, int h);
int compare_dirty_rects(const void *a, const void *b);   // by y, for qsort
int get_dirty_count();              // entries, or DIRTY_FULL_SCREEN
DIRTY_RECT get_dirty_rect(int index);
// Copies the marked areas of source to screen and empties the list; 0 when
// nothing was marked (the frame does not count).
int present_dirty_rects(BITMAP *source);

#endif
