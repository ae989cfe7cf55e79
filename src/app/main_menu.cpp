/*
 * Runs the title menu. enter_menu sets the palette, font, blender and playlist and draws the
 * background with the version line; main_menu then reopens the popup until a choice leaves it. New
 * Game asks for a game type and returns -1 for a session mode in range, which menu_loop takes as
 * the cue to start a session. Quit, Escape or the close button fade the music and return 0, which
 * ends menu_loop. Both return paths put back the font and music volume saved on entry.
 */
#include "app/main_menu.h"

#include "base/highscore.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "display/colours.h"
#include "display/dirty_rects.h"
#include "display/screen.h"
#include "display/screen_utils.h"
#include "base/game_timer.h"
#include "game/game_loop.h"
#include "game/lobby.h"
#include "game/menu_loop.h"
#include "game/session.h"
#include "net/session/session_start.h"
#include "ui/cursors.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/input_latch.h"
#include "ui/option_dialogs.h"
#include "ui/popup.h"

#include <allegro.h>

const char version_line[] = "Tesseravale, version 0.9.0. Written with Allegro " ALLEGRO_VERSION_STR
                            ", build on " __DATE__ " for " ALLEGRO_PLATFORM_STR;

namespace {

// Row numbers of dlg_main_menu, as run_menu_popup returns them.
enum { MENU_NEW_GAME = 1, MENU_HIGHSCORE = 2, MENU_OPTIONS = 3, MENU_QUIT = 4 };

FONT *saved_font;
int saved_volume;

void stretch_background(BITMAP *target)
{
    BITMAP *bg = get_menu_background();
    stretch_blit(bg, target, 0, 0, bg->w, bg->h, 0, 0, SCREEN_W, SCREEN_H);
}

void draw_menu_screen()
{
    begin_screen_update();
    BITMAP *target = get_draw_bitmap();
    stretch_background(target);
    // The version line uses the options menu font; the dialog font is set back once the frame is
    // out.
    font = get_options_menu_font();
    textprintf_ex(target, font, 2, SCREEN_H - text_height(font), col_white, -1, "%s", version_line);
    mark_dirty(0, 0, SCREEN_W, SCREEN_H);
    update_screen();
    font = get_dialog_font();
}

void enter_menu()
{
    set_palette(get_interface_palette());
    select_palette(get_interface_palette());
    saved_font = font;
    font = get_dialog_font();
    // An alpha of 128 out of 255 blends about half and half.
    set_trans_blender(0, 0, 0, 128);
    draw_menu_screen();
    stop_music();
    // The volume is read after stop_music, and the quit path fades from it.
    saved_volume = get_music_volume();
    set_playlist(menu_playlist);
    set_cursor(-1);
}

void wait_for_key_or_button()
{
    while (!keypressed() && !latched_mouse_b() && !quit_requested)
        wait_for_tick();
}

void show_highscores()
{
    begin_screen_input();
    PALETTE turned;
    // The table uses the font palette with its hue turned 45 degrees; the plain font palette
    // returns once it is drawn.
    shift_palette_hue(get_font_palette(), turned, 45.0f);
    set_palette(turned);
    BITMAP *page = get_active_page();
    // A 640 x 480 box centred on the page: at 800 x 600 its corner is at 80, 60.
    BITMAP *box = create_sub_bitmap(page, (SCREEN_W - 640) / 2, (SCREEN_H - 480) / 2, 640, 480);
    // The pointer is hidden while drawing onto the visible page, and again for the background
    // below.
    scare_mouse();
    highscore_draw(box, get_button_font(), -1);
    unscare_mouse();
    destroy_bitmap(box);
    set_palette(get_font_palette());
    wait_for_key_or_button();
    scare_mouse();
    stretch_background(page);
    unscare_mouse();
    // Waits until the button is released so the click that closed the table does not reach the
    // menu; clear_keybuf drops the key that did.
    while (latched_mouse_b() && !quit_requested)
        wait_for_tick();
    clear_keybuf();
}

// The row that ended the menu; -1 for Escape and for the close button.
int run_menu_popup(int focus)
{
    show_mouse(get_active_page());
    int choice = 0;
    begin_screen_input();
    open_popup_dialog(dlg_main_menu, focus, 0);
    // choice keeps the last value update_popup_dialog returned before the dialog closed.
    while (popup_dialog_active() && !quit_requested)
        choice = update_popup_dialog();
    if (quit_requested) {
        close_popup_dialog();
        choice = -1;
    }
    return choice;
}

void restore_music_and_font()
{
    stop_music();
    set_music_volume(saved_volume);
    font = saved_font;
}

// The music fades out before the program ends.
int leave_for_quit()
{
    while (get_music_volume() > 0)
        set_music_volume(get_music_volume() - 1);
    restore_music_and_font();
    return 0;
}

} // namespace

int main_menu()
{
    enter_menu();
    int focus = find_dialog_focus(dlg_main_menu);
    // Falls back to New Game when the dialog has no focus row.
    if (focus < 0)
        focus = MENU_NEW_GAME;
    for (;;) {
        int choice = run_menu_popup(focus);
        show_mouse(nullptr);
        if (choice == MENU_NEW_GAME) {
            restore_music_and_font();
            session_mode = popup_screen_dialog(dlg_game_type, -1);
            // Any other result shows the menu again.
            if (session_mode >= SESSION_LOCAL && session_mode <= SESSION_JOIN)
                return -1;
        } else if (choice == MENU_HIGHSCORE) {
            show_highscores();
        } else if (choice == MENU_OPTIONS) {
            options_menu();
            // Refreshed so that a volume changed in the options survives restore_music_and_font.
            saved_volume = get_music_volume();
        } else if (choice == MENU_QUIT || choice == -1) {
            return leave_for_quit();
        }
    }
}

void menu_loop()
{
    init_game_data();
    // main_menu returning 0 ends the program's menu; a session runs only when start_session
    // returns nonzero.
    while (main_menu() != 0)
        if (start_session() != 0)
            run_session({game_setup_screen, run_game});
}
