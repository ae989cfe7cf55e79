/*
 * Keeps at most one Allegro dialog player in file-wide state, with its dialog and a copy of the
 * screen under row 0. Opening saves the screen and runs a first step; updates step until the
 * player ends, and shut_down restores the screen and clears the state so another popup can open.
 */
#include "ui/popup.h"

#include <cerrno>

#include "ui/input_latch.h"

namespace {

DIALOG_PLAYER *popup_player = nullptr;
DIALOG *popup_dlg = nullptr;
BITMAP *popup_background = nullptr;
// A key queued before the open can end the dialog in its first step; the
// next step reports that end.
bool popup_ended = false;

void save_background()
{
    const DIALOG &r = popup_dlg[0];
    popup_background = create_bitmap(r.w + 1, r.h + 1);
    // Without memory only the error is set: the popup still runs, with nothing to put back.
    if (!popup_background) {
        *allegro_errno = ENOMEM;
        return;
    }
    // The pointer is hidden so it is neither copied nor drawn over.
    scare_mouse();
    blit(screen, popup_background, r.x, r.y, 0, 0, r.w + 1, r.h + 1);
    unscare_mouse();
}

void restore_background()
{
    if (!popup_background)
        return;
    scare_mouse();
    blit(popup_background, screen, 0, 0, popup_dlg[0].x, popup_dlg[0].y, popup_background->w,
         popup_background->h);
    unscare_mouse();
    destroy_bitmap(popup_background);
    popup_background = nullptr;
}

int shut_down()
{
    int result = shutdown_dialog(popup_player);
    popup_player = nullptr;
    popup_ended = false;
    restore_background();
    return result;
}

int row0(int DIALOG::*field)
{
    return popup_dlg ? popup_dlg[0].*field : 0;
}

} // namespace

int open_popup_dialog(DIALOG *dlg, int focus, int run_to_end)
{
    if (popup_player)
        return -1;
    popup_dlg = dlg;
    save_background();
    popup_player = init_dialog(dlg, focus);
    // Remembered so a dialog ended by its first step is reported by the next update rather than
    // stepped again.
    popup_ended = !update_dialog(popup_player);
    if (!run_to_end)
        return -1;
    while (!popup_ended)
        popup_ended = !update_dialog(popup_player);
    return shut_down();
}

int update_popup_dialog()
{
    if (!popup_player || (!popup_ended && update_dialog(popup_player)))
        return 0;
    return shut_down();
}

int close_popup_dialog()
{
    return popup_player ? shut_down() : 0;
}

int popup_dialog_active()
{
    return popup_player ? -1 : 0;
}

int popup_screen_dialog(DIALOG *dlg, int focus)
{
    begin_screen_input();
    return popup_dialog(dlg, focus);
}

int popup_dialog_x() { return row0(&DIALOG::x); }
int popup_dialog_y() { return row0(&DIALOG::y); }
int popup_dialog_w() { return row0(&DIALOG::w); }
int popup_dialog_h() { return row0(&DIALOG::h); }
