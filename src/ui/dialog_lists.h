// The list getters of the dialogs and the tables behind the display
// dialog's lists. Allegro's convention: index < 0 stores the row count in
// *size and returns NULL; index >= 0 returns the text of that row.
#ifndef UI_DIALOG_LISTS_H
#define UI_DIALOG_LISTS_H

struct RESOLUTION_ROW {
    int width, height;
    const char *label;
};

struct DEPTH_ROW {
    int bpp;
    const char *label;
};

enum { RESOLUTION_ROWS = 2, DEPTH_ROWS = 3 };
extern const RESOLUTION_ROW resolution_rows[RESOLUTION_ROWS];
extern const DEPTH_ROW depth_rows[DEPTH_ROWS];

char *resolution_list_getter(int index, int *size);
char *depth_list_getter(int index, int *size);
// Catalogue entries with tiles, and those with start tiles, in catalogue
// order; a row beyond the list has no text (NULL).
char *tileset_list_getter(int index, int *size);
char *start_tileset_list_getter(int index, int *size);

#endif
