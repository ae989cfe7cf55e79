// The mouse cursors of the interface datafile with their hot spots: the
// default pointer and eleven more selectable by number.
#ifndef UI_CURSORS_H
#define UI_CURSORS_H

struct BITMAP;
struct DATAFILE;

struct CURSOR_ENTRY {
    BITMAP *sprite;   // owned by the interface datafile
    int hot_x, hot_y;
};

enum { CURSOR_COUNT = 11 };

// Positions of the cursor images in the interface datafile.
enum { DEFAULT_CURSOR_OBJECT = 24, FIRST_CURSOR_OBJECT = 24, LAST_CURSOR_OBJECT = 35 };

// Reads every cursor from the loaded interface datafile (HOTX and HOTY as
// decimal text, a missing or non-numeric one keeping its preset) and shows
// the default cursor.
void load_cursors(const DATAFILE *intrface);
// -1 the default cursor, 0 to 10 the table; other numbers change nothing.
void set_cursor(int n);

int cursor_hot_x();
int cursor_hot_y();
int cursor_width();
int cursor_height();

#endif
