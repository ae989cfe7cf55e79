/*
 * Supplies Allegro list-box getters for the resolution, colour depth and tile-set choices. A
 * negative index asks for the row count through size; any other index returns that row's text, or
 * null past the end. Tile-set rows are catalogue names, filtered by whether a set has tiles or
 * start tiles.
 */
#include "ui/dialog_lists.h"

#include "rules/tileset.h"

#include <cstddef>

const RESOLUTION_ROW resolution_rows[RESOLUTION_ROWS] = {
    {800, 600, " 800x600 "},
    {1024, 768, "1024x768 "},
};

const DEPTH_ROW depth_rows[DEPTH_ROWS] = {
    {16, "15/16 bpp"},
    {24, "24 bpp"},
    {32, "32 bpp"},
};

namespace {

// Allegro's list procedure only reads the text it is handed.
char *list_text(const char *text)
{
    return const_cast<char *>(text);
}

template <typename ROW, size_t N>
char *table_row(const ROW (&rows)[N], int index, int *size)
{
    if (index < 0) {
        *size = int(N);
        return nullptr;
    }
    return index < int(N) ? list_text(rows[index].label) : nullptr;
}

// The index-th catalogue entry that passes, or the number of those for index < 0.
template <typename PASSES>
char *catalogue_row(PASSES passes, int index, int *size)
{
    // found counts matches from -1, so it equals index at the wanted match, and found + 1 is the
    // total.
    int found = -1;
    for (int i = 0; i < get_tileset_count(); i++) {
        const TILESET *t = get_tileset(i);
        if (!passes(*t))
            continue;
        if (++found == index)
            return list_text(t->name.c_str());
    }
    if (index < 0)
        *size = found + 1;
    return nullptr;
}

} // namespace

char *resolution_list_getter(int index, int *size)
{
    return table_row(resolution_rows, index, size);
}

char *depth_list_getter(int index, int *size)
{
    return table_row(depth_rows, index, size);
}

char *tileset_list_getter(int index, int *size)
{
    // Only sets with at least one [tiles] tile are listed; a set whose counts are all zero is left
    // out.
    return catalogue_row([](const TILESET &t) { return t.tiles_total != 0; }, index, size);
}

char *start_tileset_list_getter(int index, int *size)
{
    return catalogue_row([](const TILESET &t) { return t.start_total != 0; }, index, size);
}
