/*
 * Loads the interface and font datafiles, checks that each position the game reads holds an object
 * of the right type, and hands those objects out through index getters. load_gui_data is the entry
 * point: it frees any earlier files and loads the interface file, twice at 8 bits per pixel. It
 * then loads the fonts, installs the interface palette, builds the blending state and early colour
 * slots, and switches Allegro's font. The getters point into the loaded files, so they hold only
 * from that call until the next one. A file that fails to load or to pass the check ends the
 * program with a message.
 */
#include "ui/gui_data.h"

#include "base/paths.h"
#include "display/colours.h"
#include "display/datafile_guard.h"
#include "ui/cursors.h"

#include <allegro.h>

#include <cstdlib>

namespace {

// Owned datafiles, null until loaded and after unload_all.
DATAFILE *intrface_dat = nullptr;
DATAFILE *fonts_dat = nullptr;
// Allegro's font before the first load, switched back in before the fonts file is freed.
FONT *startup_font = nullptr;
// Points into intrface_dat's palette object, so it must be refreshed whenever that file is
// reloaded.
RGB *gui_palette = nullptr;
// Allocated once and rebuilt from gui_palette on each load at 8 bits per pixel.
COLOR_MAP *light_table = nullptr;
COLOR_MAP *trans_table = nullptr;

const char INTRFACE_FAILURE[] =
    "Unable to load interface data!\nMake sure that the datafile is in the current directory\n";
const char FONTS_FAILURE[] =
    "Unable to load fonts!\nMake sure that the datafile is in the current directory\n";

enum { INTERFACE_PALETTE = 41, FONT_PALETTE = 2, DEFAULT_FONT = 7 };

// An inclusive range of datafile positions that must all hold objects of type.
struct EXPECTED_TYPE {
    int first, last, type;
};

// Every position read, with the type the program uses it as.
const EXPECTED_TYPE intrface_types[] = {
    {0, 4, DAT_BITMAP},   {5, 5, DAT_SAMPLE},   {6, 7, DAT_BITMAP},
    {9, 11, DAT_BITMAP},  {FIRST_CURSOR_OBJECT, 40, DAT_BITMAP},
    {INTERFACE_PALETTE, INTERFACE_PALETTE, DAT_PALETTE},
};
const EXPECTED_TYPE fonts_types[] = {
    {1, 1, DAT_FONT}, {FONT_PALETTE, FONT_PALETTE, DAT_PALETTE}, {4, 9, DAT_FONT},
};

int object_count(const DATAFILE *dat)
{
    int n = 0;
    while (dat[n].type != DAT_END)
        n++;
    return n;
}

// A font the game draws with needs a height: the lists divide by it, and a
// font of no glyphs, which a datafile may carry, has none.
bool object_fits(const DATAFILE &object, int type)
{
    if (object.type != type || !object.dat)
        return false;
    if (type == DAT_FONT)
        return text_height(static_cast<FONT *>(object.dat)) > 0;
    // A palette object must hold a full PALETTE of 256 RGB entries, since gui_palette is set as
    // one; other types need only the type match and data.
    return type != DAT_PALETTE || object.size >= long(sizeof(PALETTE));
}

template <size_t N>
bool complete(const DATAFILE *dat, int count, const EXPECTED_TYPE (&types)[N])
{
    // The count is checked first so that the range loops index only inside the file; this needs
    // count to exceed the highest listed position, 41 for the interface file.
    if (object_count(dat) < count)
        return false;
    for (const EXPECTED_TYPE &t : types)
        for (int i = t.first; i <= t.last; i++)
            if (!object_fits(dat[i], t.type))
                return false;
    return true;
}

[[noreturn]] void fail(const char *text)
{
    // Text mode first, so the message is not hidden behind a graphics screen; exit code 1.
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("%s", text);
    std::exit(1);
}

// A damaged file is refused like a missing one.
template <size_t N>
DATAFILE *load_checked(const char *path, int count, const EXPECTED_TYPE (&types)[N])
{
    DATAFILE *dat = load_datafile_guarded(path);
    // A file that loads but fails the check is freed here, so callers get either null or a
    // complete file.
    if (dat && !complete(dat, count, types)) {
        unload_datafile(dat);
        dat = nullptr;
    }
    return dat;
}

DATAFILE *load_or_fail(DATAFILE *(*load)(const char *path), const char *name, const char *failure)
{
    DATAFILE *dat = load(make_game_path(name));
    if (!dat)
        fail(failure);
    return dat;
}

DATAFILE *load_intrface()
{
    return load_or_fail(load_intrface_file, "intrface.dat", INTRFACE_FAILURE);
}

// Allegro's font and the mouse pointer must not point into freed files.
void unload_all()
{
    if (fonts_dat) {
        // load_gui_data points font into fonts_dat, hence the switch before the free.
        font = startup_font;
        unload_datafile(fonts_dat);
    }
    fonts_dat = nullptr;
    if (intrface_dat) {
        set_mouse_sprite(nullptr);
        unload_datafile(intrface_dat);
    }
    intrface_dat = nullptr;
}

void load_intrface_for_depth()
{
    intrface_dat = load_intrface();
    // The palette is selected before the reload below can use it.
    gui_palette = static_cast<RGB *>(intrface_dat[INTERFACE_PALETTE].dat);
    select_palette(gui_palette);
    if (bitmap_color_depth(screen) == 8) {
        // Again, so that the images are converted against this palette.
        unload_datafile(intrface_dat);
        intrface_dat = load_intrface();
        // Refreshed because the first file and its palette object were freed.
        gui_palette = static_cast<RGB *>(intrface_dat[INTERFACE_PALETTE].dat);
    }
}

void load_fonts()
{
    // Fonts load with no colour conversion, so their pixel data stays as stored.
    set_color_conversion(COLORCONV_NONE);
    fonts_dat = load_or_fail(load_fonts_file, "fonts.dat", FONTS_FAILURE);
    // Every conversion and both dithering flags.
    set_color_conversion(0x3FFFFFF);
}

void set_blending()
{
    if (bitmap_color_depth(screen) != 8) {
        // Above 8 bits a blender with alpha 128, about half, serves instead of tables.
        set_trans_blender(0, 0, 0, 128);
        return;
    }
    if (!light_table)
        light_table = new COLOR_MAP;
    if (!trans_table)
        trans_table = new COLOR_MAP;
    // Both tables follow gui_palette, so they are rebuilt on every load; color_map selects the
    // light table for lit drawing.
    create_light_table(light_table, gui_palette, 0, 0, 0, nullptr);
    create_trans_table(trans_table, gui_palette, 0, 0, 0, nullptr);
    color_map = light_table;
}

// Red and blue at 192 until the screen update sets all slots again.
void set_early_colours()
{
    choose_makecol_fn();
    static const struct { COLOUR_SLOT slot; int r, g, b; } early[] = {
        {COL_BLACK, 0, 0, 0},         {COL_LIGHT_GREY, 192, 192, 192},
        {COL_WHITE, 255, 255, 255},   {COL_YELLOW, 255, 255, 64},
        {COL_RED, 192, 0, 0},         {COL_BLUE, 0, 0, 192},
        {COL_LIGHT_RED, 240, 40, 40}, {COL_LIGHT_BLUE, 40, 40, 240},
    };
    for (const auto &c : early)
        set_colour_slot(c.slot, c.r, c.g, c.b);
}

template <typename T>
T *intrface_object(int i)
{
    // Valid only while intrface_dat holds the loaded file.
    return static_cast<T *>(intrface_dat[i].dat);
}

template <typename T>
T *fonts_object(int i)
{
    return static_cast<T *>(fonts_dat[i].dat);
}

} // namespace

DATAFILE *load_intrface_file(const char *path)
{
    return load_checked(path, INTRFACE_OBJECTS, intrface_types);
}

DATAFILE *load_fonts_file(const char *path)
{
    return load_checked(path, FONTS_OBJECTS, fonts_types);
}

void load_gui_data()
{
    // Captured only on the first call, so a reload still restores Allegro's own font and not one
    // freed with the old file.
    if (!startup_font)
        startup_font = font;
    unload_all();
    load_intrface_for_depth();
    load_fonts();
    gui_palette[0].r = gui_palette[0].g = gui_palette[0].b = 0;
    set_palette(gui_palette);
    select_palette(gui_palette);
    // The blending tables are built from the palette just set, so this must follow it.
    set_blending();
    set_early_colours();
    // Set only now that the fonts file is loaded; unload_all switches it back before freeing that
    // file.
    font = get_default_font();
    load_cursors(intrface_dat);
}

// Each getter returns the object at a position of the currently loaded interface file; the pointer
// goes stale when load_gui_data runs again and frees the file.
BITMAP *get_button_bitmap(int index) { return intrface_object<BITMAP>(index); }
BITMAP *get_rotate_left_bitmap() { return intrface_object<BITMAP>(3); }
BITMAP *get_rotate_right_bitmap() { return intrface_object<BITMAP>(4); }
SAMPLE *get_click_sample() { return intrface_object<SAMPLE>(5); }
BITMAP *get_check_on_bitmap() { return intrface_object<BITMAP>(6); }
BITMAP *get_check_off_bitmap() { return intrface_object<BITMAP>(7); }
void *interface_item_8() { return intrface_object<void>(8); }
BITMAP *get_goods_slot_bitmap() { return intrface_object<BITMAP>(9); }
BITMAP *get_small_panel_bitmap() { return intrface_object<BITMAP>(10); }
BITMAP *get_menu_panel_bitmap() { return intrface_object<BITMAP>(11); }
BITMAP *get_radio_on_bitmap() { return intrface_object<BITMAP>(36); }
BITMAP *get_radio_off_bitmap() { return intrface_object<BITMAP>(37); }
BITMAP *get_large_panel_bitmap() { return intrface_object<BITMAP>(38); }
BITMAP *get_name_field_bitmap() { return intrface_object<BITMAP>(39); }
BITMAP *get_menu_background() { return intrface_object<BITMAP>(40); }
RGB *get_interface_palette() { return gui_palette; }

// Positions 1 and 4 to 9 passed the non-zero height check at load.
FONT *get_button_font() { return fonts_object<FONT>(1); }
RGB *get_font_palette() { return fonts_object<RGB>(FONT_PALETTE); }
void *fonts_item_3() { return fonts_object<void>(3); }
FONT *get_label_font() { return fonts_object<FONT>(4); }
FONT *get_dialog_font() { return fonts_object<FONT>(5); }
FONT *get_keyboard_font() { return fonts_object<FONT>(6); }
FONT *get_default_font() { return fonts_object<FONT>(DEFAULT_FONT); }
FONT *get_confirm_font() { return fonts_object<FONT>(8); }
FONT *get_options_menu_font() { return fonts_object<FONT>(9); }
void *fonts_item_10() { return fonts_object<void>(10); }
// Null until the first load_gui_data call.
FONT *get_startup_font() { return startup_font; }
