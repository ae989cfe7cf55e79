/*
 * Holds the colour function for the screen's depth and a table of named colours made with it.
 * choose_makecol_fn must run before set_standard_colours or set_colour_slot, since a slot holds a
 * pixel value packed for the depth chosen when it was set; a depth change needs both again. The
 * col_ references read the slots directly, so they follow every later change.
 */
#include "display/colours.h"

#include <allegro.h>

// Allegro's makecol until choose_makecol_fn picks a depth.
static MAKECOL_FN current_makecol = makecol;
static int slots[COLOUR_SLOTS];

const MAKECOL_FN &makecol_fn = current_makecol;
const int &col_black = slots[COL_BLACK], &col_light_grey = slots[COL_LIGHT_GREY],
          &col_dark_grey = slots[COL_DARK_GREY], &col_white = slots[COL_WHITE],
          &col_yellow = slots[COL_YELLOW], &col_red = slots[COL_RED],
          &col_blue = slots[COL_BLUE], &col_green = slots[COL_GREEN],
          &col_light_red = slots[COL_LIGHT_RED], &col_light_blue = slots[COL_LIGHT_BLUE],
          &col_dark_green = slots[COL_DARK_GREEN];

void choose_makecol_fn()
{
    // With no screen yet 8-bit values are made, and any depth not listed also falls to makecol8.
    switch (screen ? bitmap_color_depth(screen) : 8) {
    case 15: current_makecol = makecol15; break;
    case 16: current_makecol = makecol16; break;
    case 24: current_makecol = makecol24; break;
    case 32: current_makecol = makecol32; break;
    default: current_makecol = makecol8; break;
    }
}

void set_colour_slot(COLOUR_SLOT slot, int r, int g, int b)
{
    slots[slot] = current_makecol(r, g, b);
}

void set_standard_colours()
{
    static const struct { COLOUR_SLOT slot; int r, g, b; } table[] = {
        {COL_BLACK, 0, 0, 0},          {COL_LIGHT_GREY, 192, 192, 192},
        {COL_DARK_GREY, 64, 64, 64},   {COL_WHITE, 255, 255, 255},
        {COL_YELLOW, 255, 255, 64},    {COL_RED, 224, 0, 0},
        {COL_BLUE, 0, 0, 224},         {COL_GREEN, 0, 224, 0},
        {COL_LIGHT_RED, 240, 40, 40},  {COL_LIGHT_BLUE, 40, 40, 240},
        {COL_DARK_GREEN, 0, 128, 0},
    };
    for (auto &c : table)
        set_colour_slot(c.slot, c.r, c.g, c.b);
}
