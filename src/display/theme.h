// The theme datafile of a game: cell graphics, tile overlays, pawns and the
// board's squares, loaded at every game start and unloaded at its end.
#pragma once

#include <allegro.h>

// 1 loaded; 0 (nothing loaded) for a damaged theme or one that lacks an
// object or has too few or wrongly typed entries where the game reads them,
// or cell graphics other than 16 x 16 or an empty square other than 48 x 48.
int open_theme(const char *filename);
// The same, refusing such a theme with a message and exit status 1.
void load_theme(const char *filename);
void unload_theme();
int is_theme_loaded();
// 1 when the file would load as a theme, else 0. Between games only: it
// leaves no theme loaded.
int is_theme_file(const char *filename);

// Number of entries of "Men", at most eight: the game's player colours.
int get_colour_count();

BITMAP *get_flag_bitmap(int index);
BITMAP *get_goods_bitmap(int kind);
RLE_SPRITE *get_score_icon(int category);
RLE_SPRITE *get_man_attribute(int index);
RLE_SPRITE *get_man_shadow(int kind);
RLE_SPRITE *get_man_bitmap(int player, int kind);
const char *get_colour_name(int player);

// The folders of "Tiles" that hold the cell graphics.
DATAFILE *get_odd_dat();
DATAFILE *get_even_dat();
DATAFILE *get_common_dat();

// Type 1 looks in "Bonus", type 3 in "MapUI"; only bitmaps are returned.
void *find_theme_object(int type, const char *name);

int count_bitmaps(const DATAFILE *d);
int count_datafiles(const DATAFILE *d);
int count_bitmaps_deep(const DATAFILE *d);
