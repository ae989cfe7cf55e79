// How well each text on a screenshot stands out from what is behind it.
// Every text the program draws in the fonts of fonts.dat passes through a
// recorder while it runs; afterwards each recorded text is drawn once more
// into a mask, which tells its glyph pixels apart from the rest, and the
// screenshot's colours there are compared with those around it.
#ifndef TESTS_DISPLAY_TEXT_CONTRAST_H
#define TESTS_DISPLAY_TEXT_CONTRAST_H

#include <allegro.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "display/x_window_pixels.h"

// A picture of the window, row by row.
struct SHOT {
    int w = 0, h = 0;
    std::vector<RGB8> pixels;
    RGB8 at(int x, int y) const { return pixels[(size_t)(y * w + x)]; }
    bool operator==(const SHOT &o) const;
};

struct TEXT_DRAW {
    const FONT *font;
    std::string text;
    BITMAP *target;             // only to tell bitmaps apart: it may be gone
    int target_w, target_h;
    bool on_sub_bitmap;
    int x, y, colour;           // x, y with a sub-bitmap's offset added
    std::array<RGB, PAL_SIZE> palette;   // a colour font's own colours come from it
};

struct TEXT_CONTRAST {
    std::string text;
    int x, y;          // on the screen
    int colour;        // as drawn: -1 for a colour font's own colours
    double ratio;      // 1 to 21
};

// Relative luminance of a colour and the ratio of two luminances.
double luminance(RGB8 c);
double contrast_ratio(double a, double b);

// From now on every text drawn in the font is recorded.
void record_texts_of(FONT *f);
// What was drawn since the last clear; safe from any thread.
std::vector<TEXT_DRAW> recorded_texts();
size_t recorded_count();
void clear_recorded_texts();

// Where the bitmap a text was drawn into shows on the screen; false for
// bitmaps that do not show.
using PLACEMENT = std::function<bool(const TEXT_DRAW &t, int *x, int *y)>;

// Each recorded text that shows on the shot as it was drawn (nine in ten of
// its glyph pixels in its colours), once, but for drop shadows (the same
// text drawn again one pixel up and left over it): the ratio of the median
// luminance of its glyphs (without a colour font's own outline) to the
// median of the background in the box it stands in (its advance by the
// font's height, two pixels off any text's ink), so that lines and bars
// crossing a part of the box do not count as what the text stands on.
std::vector<TEXT_CONTRAST> measure_texts(const SHOT &shot, const std::vector<TEXT_DRAW> &texts,
                                         const PLACEMENT &placement);

SHOT shot_of_bitmap(BITMAP *b);
// Writes a binary PPM for a person to look at.
void save_shot(const SHOT &shot, const std::string &file);

#endif
