/*
 * Loads a theme datafile and finds its nested folders, such as "Men", "Tiles" and the "Odd",
 * "Even", "Common" and "Bonus" folders inside "Tiles". It then checks that each entry the getters
 * read exists with the right type and size before the theme counts as loaded. The folder pointers
 * all point into theme_dat, so unload_theme nulls them together with it. After a successful
 * open_theme, the getters index these folders directly and do no checks of their own. load_theme
 * ends the program on failure, and is_theme_file opens and unloads to test a file.
 */
#include "display/theme.h"

#include "base/paths.h"
#include "display/datafile_guard.h"
#include "display/tile_image.h"

#include <cstdlib>

namespace {

DATAFILE *theme_dat;
DATAFILE *flags_dat;
DATAFILE *goods_dat;
DATAFILE *men_attributes_dat;
DATAFILE *men_shadow_dat;
DATAFILE *men_dat;
DATAFILE *mapui_dat;
DATAFILE *tiles_dat;
DATAFILE *odd_dat;
DATAFILE *even_dat;
DATAFILE *common_dat;
DATAFILE *bonus_dat;
int colour_count;

constexpr int MAX_COLOURS = 8;

int count_entries(const DATAFILE *d)
{
    // A null datafile counts as empty, so callers can pass the result of folder() unchecked.
    int n = 0;
    while (d && d[n].type != DAT_END)
        n++;
    return n;
}

int count_type(const DATAFILE *d, int type)
{
    int n = 0;
    for (int i = 0; d && d[i].type != DAT_END; i++)
        n += d[i].type == type;
    return n;
}

// The nested datafile named name inside parent, or none.
DATAFILE *folder(DATAFILE *parent, const char *name)
{
    // Only a nested datafile qualifies: an object of another type under that name gives null.
    DATAFILE *obj = parent ? find_datafile_object(parent, name) : nullptr;
    return obj && obj->type == DAT_FILE ? (DATAFILE *)obj->dat : nullptr;
}

// Entries first .. last of d exist and are all of the given type.
bool entries_are(const DATAFILE *d, int first, int last, int type)
{
    // Entries before first are not checked; "MenAttributes" is tested from entry 2, so its entries
    // 0 and 1 may be of any type.
    if (!d || count_entries(d) <= last)
        return false;
    for (int i = first; i <= last; i++)
        if (d[i].type != type)
            return false;
    return true;
}

bool is_square(const BITMAP *b, int size) { return b && b->w == size && b->h == size; }

// Cell graphics make up the 48 x 48 tiles, and they are drawn turned: Allegro's
// rotation overflows on images tens of thousands of pixels wide.
bool cells_are_square(const DATAFILE *cell_folder)
{
    // Expects a non-null folder; find_objects tests each folder for null before passing it here,
    // and it checks no bitmap in "Bonus" this way.
    for (int i = 0; cell_folder[i].type != DAT_END; i++) {
        if (cell_folder[i].type != DAT_FILE)
            continue;
        const DATAFILE *variants = (const DATAFILE *)cell_folder[i].dat;
        for (int v = 0; variants[v].type != DAT_END; v++)
            if (variants[v].type == DAT_BITMAP &&
                !is_square((const BITMAP *)variants[v].dat, CELL_IMAGE_SIZE))
                return false;
    }
    return true;
}

// Every colour folder holds a sprite for each pawn kind.
bool men_are_complete()
{
    // An empty or missing "Men" fails; otherwise every entry must be a folder whose entries 0 to 3
    // are RLE sprites.
    int n = count_entries(men_dat);
    if (n == 0)
        return false;
    for (int i = 0; i < n; i++)
        if (men_dat[i].type != DAT_FILE ||
            !entries_are((DATAFILE *)men_dat[i].dat, 0, 3, DAT_RLE_SPRITE))
            return false;
    return true;
}

bool find_objects()
{
    flags_dat = folder(theme_dat, "Flags");
    goods_dat = folder(theme_dat, "Goods");
    men_attributes_dat = folder(theme_dat, "MenAttributes");
    men_shadow_dat = folder(theme_dat, "MenShadow");
    men_dat = folder(theme_dat, "Men");
    mapui_dat = folder(theme_dat, "MapUI");
    tiles_dat = folder(theme_dat, "Tiles");
    odd_dat = folder(tiles_dat, "Odd");
    even_dat = folder(tiles_dat, "Even");
    common_dat = folder(tiles_dat, "Common");
    bonus_dat = folder(tiles_dat, "Bonus");
    // The short-circuit order matters: each null check on a tile folder comes before
    // cells_are_square reads it, and find_theme_object gives null when "MapUI" is missing.
    return entries_are(flags_dat, 0, 0, DAT_BITMAP) &&
           entries_are(goods_dat, 0, 3, DAT_BITMAP) &&
           entries_are(men_attributes_dat, 2, 5, DAT_RLE_SPRITE) &&
           entries_are(men_shadow_dat, 0, 3, DAT_RLE_SPRITE) && men_are_complete() &&
           is_square((BITMAP *)find_theme_object(3, "TILE"), TILE_IMAGE_SIZE) &&
           find_theme_object(3, "GRID") && odd_dat && even_dat && common_dat && bonus_dat &&
           cells_are_square(odd_dat) && cells_are_square(even_dat) &&
           cells_are_square(common_dat);
}

[[noreturn]] void refuse(const char *filename)
{
    // Unloads before the mode change, so the exit leaves no theme loaded.
    unload_theme();
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("Error loading theme %s!\n", filename);
    exit(1);
}

}  // namespace

int open_theme(const char *filename)
{
    unload_theme();
    theme_dat = load_datafile_guarded(make_game_path(filename));
    if (!theme_dat || !find_objects()) {
        // Clears the pointers that find_objects set before it failed.
        unload_theme();
        return 0;
    }
    colour_count = count_entries(men_dat);
    // A theme with ten colour folders gives a colour_count of 8.
    if (colour_count > MAX_COLOURS)
        colour_count = MAX_COLOURS;
    return 1;
}

void load_theme(const char *filename)
{
    if (!open_theme(filename))
        refuse(filename);
}

void unload_theme()
{
    if (theme_dat)
        unload_datafile(theme_dat);
    theme_dat = flags_dat = goods_dat = men_attributes_dat = men_shadow_dat = men_dat =
        mapui_dat = tiles_dat = odd_dat = even_dat = common_dat = bonus_dat = nullptr;
    colour_count = 0;
}

int is_theme_loaded() { return theme_dat ? 1 : 0; }

int is_theme_file(const char *filename)
{
    // open_theme unloads first, so a theme loaded before this call is gone afterwards.
    int usable = open_theme(filename);
    unload_theme();
    return usable;
}

int get_colour_count() { return colour_count; }

BITMAP *get_flag_bitmap(int index) { return (BITMAP *)flags_dat[index].dat; }

BITMAP *get_goods_bitmap(int kind) { return (BITMAP *)goods_dat[kind].dat; }

// Categories 0 to 3 map to entries 2 to 5, the range find_objects checked.
RLE_SPRITE *get_score_icon(int category) { return get_man_attribute(category + 2); }

RLE_SPRITE *get_man_attribute(int index) { return (RLE_SPRITE *)men_attributes_dat[index].dat; }

RLE_SPRITE *get_man_shadow(int kind) { return (RLE_SPRITE *)men_shadow_dat[kind].dat; }

RLE_SPRITE *get_man_bitmap(int player, int kind)
{
    const DATAFILE *colour = (const DATAFILE *)men_dat[player].dat;
    return (RLE_SPRITE *)colour[kind].dat;
}

const char *get_colour_name(int player)
{
    const char *name = get_datafile_property(&men_dat[player], DAT_NAME);
    // A non-empty name loses its first character; an empty one is returned as it is.
    return name[0] ? name + 1 : name;
}

DATAFILE *get_odd_dat() { return odd_dat; }

DATAFILE *get_even_dat() { return even_dat; }

DATAFILE *get_common_dat() { return common_dat; }

void *find_theme_object(int type, const char *name)
{
    // Any type other than 1 or 3 finds nothing.
    DATAFILE *parent = type == 1 ? bonus_dat : type == 3 ? mapui_dat : nullptr;
    DATAFILE *obj = parent ? find_datafile_object(parent, name) : nullptr;
    return obj && obj->type == DAT_BITMAP ? obj->dat : nullptr;
}

int count_bitmaps(const DATAFILE *d) { return count_type(d, DAT_BITMAP); }

int count_datafiles(const DATAFILE *d) { return count_type(d, DAT_FILE); }

int count_bitmaps_deep(const DATAFILE *d)
{
    int n = 0;
    // Nested datafiles are counted through recursively, so bitmaps at every depth are included.
    for (int i = 0; d && d[i].type != DAT_END; i++) {
        if (d[i].type == DAT_BITMAP)
            n++;
        else if (d[i].type == DAT_FILE)
            n += count_bitmaps_deep((const DATAFILE *)d[i].dat);
    }
    return n;
}
