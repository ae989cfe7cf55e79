/*
 * Keeps a table of the theme's cell graphics by pattern and gives each cell of a tile a graphic
 * and the transform that lets a stored graphic draw it. load_tile_graphics fills the table from
 * three theme folders, each folder object becoming an entry tagged with a parity mask;
 * choose_cell_graphics then looks up each cell's pattern under its preferred transform first and
 * then under plain rotations. Every hit draws from random_int, so the order and number of look-ups
 * fix how far the random stream moves.
 */
#include "display/cell_graphics.h"

#include "display/theme.h"
#include "rules/deck.h"
#include "rules/pattern.h"
#include "rules/random.h"

#include <cstdio>
#include <cstdlib>

// Index 4, the centre, is never read: choose_for_cell goes straight to the rotations for it.
const int cell_transforms[9] = {4, 2, 2, 3, 0, 1, 0, 0, 8};

namespace {

std::vector<PATTERN_GRAPHICS> pattern_graphics;
BITMAP *empty_square_sprite;
BITMAP *grid_sprite;

const uint32_t CKBD = DAT_ID('C', 'K', 'B', 'D');

// Each DAT_FILE whose name reads as a hexadecimal number before "_DAT" becomes an entry for that
// pattern; one without bitmaps is dropped.
void add_folder_entries(DATAFILE *folder, int mask)
{
    for (int i = 0; folder[i].type != DAT_END; i++) {
        DATAFILE *object = &folder[i];
        unsigned pattern;
        if (object->type != DAT_FILE ||
            sscanf(get_datafile_property(object, DAT_NAME), "%x_DAT", &pattern) != 1)
            continue;
        PATTERN_GRAPHICS entry{pattern, mask, {}};
        if (load_pattern_graphics(object, &entry, pattern) > 0)
            pattern_graphics.push_back(std::move(entry));
    }
}

// Stores the graphic of the cell's pattern after transform t, if there is one.
bool try_transform(CELL &cell, int t, int mask)
{
    BITMAP *graphic = find_pattern_graphic(transform_pattern(cell.pattern, t), mask);
    if (!graphic)
        return false;
    cell.graphic = graphic;
    cell.graphic_transform = t;
    return true;
}

// Edge cells (odd index in reading order) take even-numbered graphics.
void choose_for_cell(CELL &cell, int index)
{
    // An odd index is an edge and looks for mask 2, an even one for mask 1. Index 1, the north
    // edge, first tries transform 2, two quarter turns; failing that, rotations 0 to 3 in turn.
    // With no hit the cell keeps no graphic and NO_GRAPHIC_TRANSFORM.
    int mask = index % 2 ? 2 : 1;
    cell.graphic = nullptr;
    cell.graphic_transform = NO_GRAPHIC_TRANSFORM;
    if (index != 4 && try_transform(cell, cell_transforms[index], mask))
        return;
    for (int t = 0; t < 4; t++)
        if (try_transform(cell, t, mask))
            return;
}

}  // namespace

void load_tile_graphics()
{
    if (!is_theme_loaded()) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("No theme loaded!\n");
        abort();
    }
    // Freed first so a reload keeps no old entries ahead of the new ones. Look-ups take the first
    // match, so Odd entries win over Even and Common for the same pattern and mask bit.
    free_tile_graphics();
    add_folder_entries(get_odd_dat(), 1);
    add_folder_entries(get_even_dat(), 2);
    add_folder_entries(get_common_dat(), 3);
    empty_square_sprite = (BITMAP *)find_theme_object(3, "TILE");
    grid_sprite = (BITMAP *)find_theme_object(3, "GRID");
}

void free_tile_graphics()
{
    // shrink_to_fit gives back the vector's storage; the bitmaps belong to the theme and are not
    // destroyed here.
    pattern_graphics.clear();
    pattern_graphics.shrink_to_fit();
    empty_square_sprite = grid_sprite = nullptr;
}

int load_pattern_graphics(DATAFILE *folder_object, PATTERN_GRAPHICS *entry, uint32_t pattern)
{
    DATAFILE *variants = (DATAFILE *)folder_object->dat;
    entry->pattern = pattern;
    entry->bitmaps.clear();
    for (int i = 0; variants[i].type != DAT_END; i++) {
        if (variants[i].type != DAT_BITMAP)
            continue;
        int mask;
        // A bitmap's CKBD property, read as a decimal, replaces the entry's mask for the whole
        // entry, and the last bitmap that carries one decides.
        if (sscanf(get_datafile_property(&variants[i], CKBD), "%d", &mask) == 1)
            entry->parity_mask = mask;
        entry->bitmaps.push_back((BITMAP *)variants[i].dat);
    }
    return (int)entry->bitmaps.size();
}

int get_pattern_graphics_count() { return (int)pattern_graphics.size(); }

const PATTERN_GRAPHICS &get_pattern_graphics(int index) { return pattern_graphics[index]; }

BITMAP *find_pattern_graphic(uint32_t pattern, int mask)
{
    // The first entry with the pattern and a shared mask bit wins, and one of its variants is
    // picked at random.
    for (const PATTERN_GRAPHICS &entry : pattern_graphics)
        if (entry.pattern == pattern && (entry.parity_mask & mask))
            return entry.bitmaps[random_int((int)entry.bitmaps.size())];
    return nullptr;
}

uint32_t transform_pattern(uint32_t pattern, int t)
{
    // The low two bits count quarter turns and bits 2 and 3 pick a mirror; the turn is applied
    // before the mirror.
    if (t & 3)
        pattern = rotate_pattern(pattern, t & 3);
    if (t & 12)
        pattern = mirror_pattern(pattern, t & 12);
    return pattern;
}

void choose_cell_graphics(int tile)
{
    TILE &t = deck[tile];
    for (int index = 0; index < 9; index++)
        choose_for_cell(t.cells[index / 3][index % 3], index);
}

BITMAP *get_empty_square_sprite() { return empty_square_sprite; }

BITMAP *get_grid_sprite() { return grid_sprite; }
