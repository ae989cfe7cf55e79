// The standard colour slots and the makecol function of the screen's depth,
// shared by every module that draws.
#ifndef DISPLAY_COLOURS_H
#define DISPLAY_COLOURS_H

typedef int (*MAKECOL_FN)(int r, int g, int b);

enum COLOUR_SLOT {
    COL_BLACK, COL_LIGHT_GREY, COL_DARK_GREY, COL_WHITE, COL_YELLOW, COL_RED,
    COL_BLUE, COL_GREEN, COL_LIGHT_RED, COL_LIGHT_BLUE, COL_DARK_GREEN, COLOUR_SLOTS
};

extern const MAKECOL_FN &makecol_fn;   // Allegro's makecol until chosen
extern const int &col_black, &col_light_grey, &col_dark_grey, &col_white, &col_yellow,
    &col_red, &col_blue, &col_green, &col_light_red, &col_light_blue, &col_dark_green;

void choose_makecol_fn();    // by the depth of screen: 15, 16, 24, 32, else 8
void set_colour_slot(COLOUR_SLOT slot, int r, int g, int b);   // through makecol_fn
void set_standard_colours(); // all eleven slots

#endif
