/*
 * Loads the default cursor and eleven table cursors from the interface datafile, each with a hot
 * spot read from its HOTX and HOTY properties or kept at a preset. set_cursor switches Allegro's
 * mouse sprite among them. current_cursor starts at a blank default and points at the entry last
 * shown, which the size and hot-spot queries report on.
 */
#include "ui/cursors.h"

#include <allegro.h>

#include <cstdio>

namespace {

CURSOR_ENTRY default_cursor = {nullptr, 0, 0};
CURSOR_ENTRY cursor_table[CURSOR_COUNT];
CURSOR_ENTRY *current_cursor = &default_cursor;

// The datafile object of each table entry, and its preset hot spot.
const struct { int object, preset; } cursor_sources[CURSOR_COUNT] = {
    {27, 11}, {28, 11}, {26, 11}, {32, 11}, {31, 11}, {33, 11},
    {34, 11}, {29, 11}, {25, 0},  {35, 0},  {30, 0},
};

void read_hot(const DATAFILE &object, int prop, int *value)
{
    // If sscanf finds no number, value is left untouched and the preset stays.
    std::sscanf(get_datafile_property(&object, prop), "%d", value);
}

void read_cursor(const DATAFILE *intrface, int object, int preset, CURSOR_ENTRY *entry)
{
    entry->sprite = static_cast<BITMAP *>(intrface[object].dat);
    entry->hot_x = entry->hot_y = preset;
    read_hot(intrface[object], DAT_ID('H', 'O', 'T', 'X'), &entry->hot_x);
    read_hot(intrface[object], DAT_ID('H', 'O', 'T', 'Y'), &entry->hot_y);
}

void show(const CURSOR_ENTRY *entry)
{
    set_mouse_sprite(entry->sprite);
    set_mouse_sprite_focus(entry->hot_x, entry->hot_y);
}

} // namespace

void load_cursors(const DATAFILE *intrface)
{
    read_cursor(intrface, DEFAULT_CURSOR_OBJECT, 0, &default_cursor);
    for (int n = 0; n < CURSOR_COUNT; n++)
        read_cursor(intrface, cursor_sources[n].object, cursor_sources[n].preset,
                    &cursor_table[n]);
    show(&default_cursor);
    current_cursor = &default_cursor;
}

void set_cursor(int n)
{
    CURSOR_ENTRY *target = current_cursor;
    if (n == -1)
        target = &default_cursor;
    else if (n >= 0 && n < CURSOR_COUNT)
        target = &cursor_table[n];
    // Asking for the cursor already shown does nothing, so the mouse is not hidden and redrawn.
    if (target == current_cursor)
        return;
    // The mouse is hidden while its sprite and focus change, then shown again.
    scare_mouse();
    show(target);
    current_cursor = target;
    unscare_mouse();
}

int cursor_hot_x()
{
    return current_cursor->hot_x;
}

int cursor_hot_y()
{
    return current_cursor->hot_y;
}

// The blank default, before load_cursors runs, reports a size of 0.
int cursor_width()
{
    return current_cursor->sprite ? current_cursor->sprite->w : 0;
}

int cursor_height()
{
    return current_cursor->sprite ? current_cursor->sprite->h : 0;
}
