// The game's own dialog procedures other than buttons, with Allegro's
// signature and result codes. The fields each one reads are filled by
// init_dialogs.
//
//   procedure               dp         dp2              dp3              d1 / d2
//   d_panel_proc            image      -                -                -
//   d_bitmap_check_proc     -          image off        image on         -
//   d_bitmap_radio_proc     -          image off        image on         group
//   d_bitmap_text_proc      text       font             image            -
//   d_check_list_proc       getter     tick bytes       -                current / first shown
//   d_name_edit_proc        buffer     -                -                limit / cursor
#ifndef UI_DIALOG_PROCS_H
#define UI_DIALOG_PROCS_H

#include <allegro.h>

int d_panel_proc(int msg, DIALOG *d, int c);
int d_panel_proc_copy(int msg, DIALOG *d, int c);
int d_bitmap_check_proc(int msg, DIALOG *d, int c);
int d_bitmap_radio_proc(int msg, DIALOG *d, int c);
int d_bitmap_text_proc(int msg, DIALOG *d, int c);
// A list whose rows carry a check mark: a click on the current row ticks or
// unticks it, a click elsewhere only moves the current row.
int d_check_list_proc(int msg, DIALOG *d, int c);
// An edit field on the name-field image that scrolls to keep its cursor shown.
int d_name_edit_proc(int msg, DIALOG *d, int c);
int d_music_idle_proc(int msg, DIALOG *d, int c);   // keeps the playlist going
// Gives the processor away until the next game tick while the dialog idles;
// for a millisecond only while a glowing button fades, which steps once a
// redraw.
int d_tick_yield_proc(int msg, DIALOG *d, int c);

// The Print Screen row of every dialog. Where the picture went is told to
// show, or else on standard output: a menu has no line for it.
int screenshot_key_callback();
void set_screenshot_notice(void (*show)(const char *line));

#endif
