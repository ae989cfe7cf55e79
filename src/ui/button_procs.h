// The game's button procedures, with Allegro's signature and result codes.
// They act like Allegro's d_button_proc and draw the game's look.
//
//   procedure               dp         dp2              dp3
//   d_bitmap_button_proc    caption    background       callback
//   d_game_button_proc      caption    background       callback
//   d_glow_button_proc      caption    colour font      its PALETTE   (d1: glow counter)
//   d_shadow_button_proc    caption    font (optional)  -
//   d_hilite_button_proc    caption    image            saved area (owned)
//   d_key_button_proc       -          -                -             (key: the character)
#ifndef UI_BUTTON_PROCS_H
#define UI_BUTTON_PROCS_H

#include <allegro.h>

// The callbacks of dp3 have the procedure signature; their result is ignored.
typedef int (*BUTTON_CALLBACK)(int msg, DIALOG *d, int c);

int d_bitmap_button_proc(int msg, DIALOG *d, int c);
int d_game_button_proc(int msg, DIALOG *d, int c);   // draws on the frame being built
// The caption brightens into a hue-turned palette while focused and sinks
// half way to black while disabled, one step per redraw.
int d_glow_button_proc(int msg, DIALOG *d, int c);
int d_shadow_button_proc(int msg, DIALOG *d, int c);
int d_hilite_button_proc(int msg, DIALOG *d, int c);
// A key of the on-screen keyboard: a click or its key closes the dialog.
int d_key_button_proc(int msg, DIALOG *d, int c);

#endif
