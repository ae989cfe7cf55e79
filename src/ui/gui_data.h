// The interface datafile "intrface.dat" (panels, buttons, check and radio
// images, cursors, the click sample, the interface palette) and the font
// datafile "fonts.dat", loaded once at start-up from the game directory and
// reached by position through the accessors below.
#ifndef UI_GUI_DATA_H
#define UI_GUI_DATA_H

struct BITMAP;
struct FONT;
struct RGB;
struct SAMPLE;
struct DATAFILE;

enum { INTRFACE_OBJECTS = 42, FONTS_OBJECTS = 11 };   // positions read: 0-41, 0-10

// Loads both datafiles and prepares palette, colour conversion, blending,
// eight colour slots, Allegro's font and the cursors. A datafile that is
// missing, too short or has a wrong object type at a position read ends the
// program with status 1.
void load_gui_data();
// One file loaded and checked as load_gui_data does; none when it is missing
// or damaged.
DATAFILE *load_intrface_file(const char *path);
DATAFILE *load_fonts_file(const char *path);

BITMAP *get_button_bitmap(int index);   // 0, 1, 2
BITMAP *get_rotate_left_bitmap();
BITMAP *get_rotate_right_bitmap();
SAMPLE *get_click_sample();
BITMAP *get_check_on_bitmap();
BITMAP *get_check_off_bitmap();
void *interface_item_8();
BITMAP *get_goods_slot_bitmap();
BITMAP *get_small_panel_bitmap();
BITMAP *get_menu_panel_bitmap();
BITMAP *get_radio_on_bitmap();
BITMAP *get_radio_off_bitmap();
BITMAP *get_large_panel_bitmap();
BITMAP *get_name_field_bitmap();
BITMAP *get_menu_background();
RGB *get_interface_palette();

FONT *get_button_font();
RGB *get_font_palette();
void *fonts_item_3();
FONT *get_label_font();
FONT *get_dialog_font();
FONT *get_keyboard_font();
FONT *get_default_font();
FONT *get_confirm_font();
FONT *get_options_menu_font();
void *fonts_item_10();
FONT *get_startup_font();

#endif
