// The five screen update methods and the frame protocol. Every screen draws a
// frame between begin_screen_update and update_screen into get_draw_bitmap();
// dialog procedures draw on get_active_page(), the page screen stands for.
#ifndef DISPLAY_SCREEN_H
#define DISPLAY_SCREEN_H

struct BITMAP;

struct VIEW_RECT {
    int x, y, w, h;   // a w or h of 0 means the screen's
};

// Builds the pages or back buffer of the method in config_flags, fills the
// colour slots and clears the screen; ends the program when it cannot.
void init_screen_update();
// Gives screen back its real bitmap and frees the pages and buffers; due
// before the graphics mode changes (text mode at shutdown included), since
// the flip methods leave screen pointing at a page Allegro is about to free.
void shutdown_screen_update();
void begin_screen_update();
void update_screen();
BITMAP *get_draw_bitmap();
BITMAP *get_active_page();
int get_page_index();

// Video bitmap when the hardware blits from video memory, else a system
// bitmap when it blits from system memory, else a memory bitmap.
BITMAP *create_buffer_bitmap(int w, int h);
BITMAP *create_sprite_bitmap(int w, int h);   // the same for masked blits

// Two view rectangles with sub-bitmaps of the drawing target; a change takes
// effect at the next init_screen_update or begin_screen_update.
void set_view0_rect(int x, int y, int w, int h);
void set_view1_rect(int x, int y, int w, int h);
int get_view0_x();
int get_view0_y();
int get_view0_w();
int get_view0_h();
BITMAP *get_view0_bitmap();
BITMAP *get_view1_bitmap();
void mark_view0_dirty();
void mark_view1_dirty();

#endif
