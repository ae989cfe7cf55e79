// Display services beside the update methods: palette hue and saturation
// shifts, screenshots, a queue of shaded rectangles and sprite outlines.
#ifndef DISPLAY_SCREEN_UTILS_H
#define DISPLAY_SCREEN_UTILS_H

#include <allegro.h>

#include <string>

struct SHADE_REQUEST {
    BITMAP *bitmap;
    int x, y, w, h;
    int c1, c2, c3, c4;   // corner brightness, 0 black to 255 unchanged
};

// Turns every entry's hue by degrees and sets its saturation to 0.75; src and
// dst may be the same palette.
void shift_palette_hue(const PALETTE src, PALETTE dst, float degrees);
void shift_palette_saturation(const PALETTE src, PALETTE dst, float amount);

// The active page as "ScreenNN.pcx" in the working directory, the first
// free number from 00 (99 is overwritten when all are taken). Returns the
// line that tells the player the file's full name, or that none was saved.
std::string save_screenshot();

void queue_shaded_rect(BITMAP *bitmap, int x, int y, int w, int h,
                       int c1, int c2, int c3, int c4);
int shaded_rect_count();
void draw_shaded_rects();   // draws and empties the queue

// A copy of sprite whose transparent pixels next to opaque ones take colour;
// the caller owns it.
BITMAP *create_outline_sprite(BITMAP *sprite, int colour);

#endif
