// One dialog at a time as a non-modal popup: the screen under its row 0 is
// saved when it opens and put back when it ends or is closed, and the caller
// steps it from a loop of its own. Row 0 must enclose the other rows.
#ifndef UI_POPUP_H
#define UI_POPUP_H

#include <allegro.h>

// -1 and nothing done while a popup is open. Otherwise opens dlg; with
// run_to_end runs it to its end and returns the closing row (-1 for Escape),
// else runs one step (which draws it) and returns -1.
int open_popup_dialog(DIALOG *dlg, int focus, int run_to_end);
// One step: 0 while the dialog runs (or none is open), the closing row once
// it has ended.
int update_popup_dialog();
// Ends the open popup at once: shutdown_dialog's result, 0 when none is open.
int close_popup_dialog();
int popup_dialog_active();   // -1 or 0
// Allegro's popup_dialog as a screen of its own: it takes only the presses
// made while it shows.
int popup_screen_dialog(DIALOG *dlg, int focus);

// Row 0 of the popup opened last (0 before any).
int popup_dialog_x();
int popup_dialog_y();
int popup_dialog_w();
int popup_dialog_h();

#endif
