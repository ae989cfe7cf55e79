/*
 * Runs the options menu and its dialogs, filling each dialog's rows from the stored settings
 * before it opens and, only when it closes with row 1 (Ok), writing them back and saving the
 * settings file. Display choices apply from the next start, volumes change live while the sliders
 * move and are put back on cancel, and a theme is stored only when is_theme_file accepts it.
 * theme_of_games is the theme a game loads: set by check_stored_theme and by an accepted choice.
 */
#include "ui/option_dialogs.h"

#include "base/paths.h"
#include "base/settings.h"
#include "base/settings_file.h"
#include "audio/sound.h"
#include "display/theme.h"
#include "ui/dialog_lists.h"
#include "ui/dialog_procs.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/message_box.h"
#include "ui/popup.h"

#include <allegro.h>

#include <cstdio>
#include <string>

namespace {

enum { PATH_SIZE = 1024 };
// Closing rows of the options menu; any other row reopens it.
enum { OPT_DISPLAY = 1, OPT_SOUND = 2, OPT_THEME = 3, OPT_RETURN = 5 };
enum { ROW_OK = 1 };
enum { DISP_RESOLUTION = 9, DISP_DEPTH = 10, DISP_BMP = 11, DISP_RLE = 12, DISP_SCROLL = 13,
       DISP_WINDOWED = 14 };
enum { SOUND_DIGI = 9, SOUND_MIDI = 10, SOUND_DIGMID = 11 };

std::string theme_of_games = DEFAULT_THEME;

// Allegro's font for the length of one dialog.
struct FONT_SCOPE {
    // Initialised before the constructor body runs, so it holds the font in force before the swap.
    FONT *saved = font;
    explicit FONT_SCOPE(FONT *f) { font = f; }
    ~FONT_SCOPE() { font = saved; }
    FONT_SCOPE(const FONT_SCOPE &) = delete;
    FONT_SCOPE &operator=(const FONT_SCOPE &) = delete;
};

void set_flag(DIALOG &d, int flag, bool on)
{
    d.flags = on ? (d.flags | flag) : (d.flags & ~flag);
}

bool selected(const DIALOG &d)
{
    return d.flags & D_SELECTED;
}

void clear_check_rows(DIALOG *d)
{
    // Walks to the terminating row with a null proc, clearing only check and radio rows.
    for (; d->proc; d++)
        if (d->proc == d_bitmap_check_proc || d->proc == d_bitmap_radio_proc)
            set_flag(*d, D_SELECTED, false);
}

// A value that matches no row keeps the list's selection.
void select_depth_row(DIALOG &list)
{
    // When several rows match, the last one wins.
    for (int i = 0; i < DEPTH_ROWS; i++)
        if (depth_rows[i].bpp == video_depth)
            list.d1 = i;
}

void select_resolution_row(DIALOG &list)
{
    for (int i = 0; i < RESOLUTION_ROWS; i++)
        if (resolution_rows[i].width == video_width && resolution_rows[i].height == video_height)
            list.d1 = i;
}

void prepare_display_rows(DIALOG *d)
{
    int windowed = settings_windowed();
    clear_check_rows(d);
    set_flag(d[DISP_WINDOWED], D_SELECTED, windowed != 0);
    set_flag(d[DISP_SCROLL], D_SELECTED, config_flags & OPTION_SCROLL);
    // Shown with its stored value but disabled, so store_display_rows writes it back unchanged.
    set_flag(d[DISP_SCROLL], D_DISABLED, true);
    set_flag(d[DISP_RLE], D_SELECTED, config_flags & OPTION_RLE);
    set_flag(d[DISP_BMP], D_SELECTED, config_flags & OPTION_BMP);
    select_depth_row(d[DISP_DEPTH]);
    select_resolution_row(d[DISP_RESOLUTION]);
}

void store_display_rows(const DIALOG *d)
{
    set_config_bits(WINDOWED, selected(d[DISP_WINDOWED]));
    set_config_bits(OPTION_SCROLL, selected(d[DISP_SCROLL]));
    set_config_bits(OPTION_RLE, selected(d[DISP_RLE]));
    set_config_bits(OPTION_BMP, selected(d[DISP_BMP]));
    // d1 is the list's selected index, used straight as the row.
    const RESOLUTION_ROW &r = resolution_rows[d[DISP_RESOLUTION].d1];
    write_video_settings(r.width, r.height, depth_rows[d[DISP_DEPTH].d1].bpp);
}

// The running screen keeps its mode: a choice that differs from it is for
// the next start, which the player is told.
void tell_if_for_next_start(const DIALOG *d)
{
    const RESOLUTION_ROW &r = resolution_rows[d[DISP_RESOLUTION].d1];
    bool windowed = is_windowed_mode() != 0;
    // E.g. running 800x600 at 16 bits windowed and choosing that same row, depth and box says
    // nothing; any one difference shows the message.
    if (r.width == SCREEN_W && r.height == SCREEN_H &&
        depth_rows[d[DISP_DEPTH].d1].bpp == bitmap_color_depth(screen) &&
        selected(d[DISP_WINDOWED]) == windowed)
        return;
    message_box("Display changes take effect\nat the next start.");
}

std::string digmid_path()
{
    char dir[PATH_SIZE];
    get_current_dir(dir, PATH_SIZE);
    fix_filename_case(dir);
    fix_filename_slashes(dir);
    put_backslash(dir);
    // put_backslash adds a separator only when the path lacks one at its end.
    return std::string(dir) + "digmid.dat";
}

int slider_position(int volume)
{
    // Undoes the slider's eight times: 255 gives 31, 128 gives 15, 8 gives 0.
    return volume * 31 / 255;
}

void reinstall_sound()
{
    remove_sound();
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
}

// Switches the MIDI driver when the box changed; a box that was not offered
// changes nothing.
void store_digmid_choice(const DIALOG &box, const std::string &patches)
{
    if (box.flags & D_DISABLED)
        return;
    // Nothing is reinstalled when the box matches the stored driver.
    bool was = settings_midi_card() == MIDI_DIGMID;
    if (selected(box) && !was) {
        write_midi_card(MIDI_DIGMID);
        write_midi_patches(patches.c_str());
        reinstall_sound();
    } else if (!selected(box) && was) {
        write_midi_card(MIDI_AUTODETECT);
        reinstall_sound();
    }
}

} // namespace

void options_menu()
{
    FONT_SCOPE scope(get_options_menu_font());
    for (;;) {
        int r = popup_screen_dialog(dlg_options_menu, -1);
        if (r == OPT_DISPLAY)
            display_options_dialog();
        else if (r == OPT_SOUND)
            sound_options_dialog();
        else if (r == OPT_THEME)
            select_theme_dialog();
        else if (r == OPT_RETURN || r == -1)
            return;
    }
}

void display_options_dialog()
{
    FONT_SCOPE scope(get_dialog_font());
    prepare_display_rows(dlg_display);
    // Any other row, Escape's -1 included, leaves the settings as they were.
    if (popup_screen_dialog(dlg_display, -1) != ROW_OK)
        return;
    store_display_rows(dlg_display);
    save_settings_file();
    tell_if_for_next_start(dlg_display);
}

void sound_options_dialog()
{
    // Kept to undo the sliders, which change the volumes live.
    int digi = get_sound_volume(), music = get_music_volume();
    std::string patches = digmid_path();
    dlg_sound[SOUND_DIGI].d2 = slider_position(digi);
    dlg_sound[SOUND_MIDI].d2 = slider_position(music);
    DIALOG &box = dlg_sound[SOUND_DIGMID];
    set_flag(box, D_SELECTED, settings_midi_card() == MIDI_DIGMID);
    // Offered only when digmid.dat exists in the current directory.
    set_flag(box, D_DISABLED, !exists(patches.c_str()));
    if (popup_screen_dialog(dlg_sound, -1) != ROW_OK) {
        set_sound_volume(digi);
        set_music_volume(music);
        return;
    }
    write_sound_volumes(get_digi_volume(), get_music_volume());
    store_digmid_choice(box, patches);
    save_settings_file();
    // Applied again, as the sound system may have been reinstalled above.
    set_sound_volume(get_sound_volume());
    set_music_volume(get_music_volume());
}

void select_theme_dialog()
{
    char path[PATH_SIZE];
    // Copied into a buffer because file_select_ex edits the path in place; a longer path is cut to
    // PATH_SIZE.
    std::snprintf(path, PATH_SIZE, "%s", settings_theme().c_str());
    FONT_SCOPE scope(get_dialog_font());
    if (file_select_ex("Select theme file", path, "dat", PATH_SIZE, 480, 320))
        choose_theme(path);
}

int choose_theme(const char *path)
{
    if (is_theme_file(path)) {
        write_theme(path);
        save_settings_file();
        // Games started after this load the new theme.
        theme_of_games = path;
        return 0;
    }
    message_box("%s is no theme.\nThe theme stays\n%s.", get_filename(path),
                get_filename(theme_of_games.c_str()));
    return -1;
}

void check_stored_theme()
{
    std::string stored = settings_theme();
    theme_of_games = stored;
    // The default has nothing to fall back to: its load refuses it.
    if (stored == DEFAULT_THEME || is_theme_file(stored.c_str()))
        return;
    message_box("%s does not load:\nthe game uses the default\ntheme %s.",
                get_filename(stored.c_str()), DEFAULT_THEME);
    // The stored setting is left as it is; only this session uses the default.
    theme_of_games = DEFAULT_THEME;
}

std::string game_theme()
{
    return theme_of_games;
}

int confirm_dialog()
{
    // Opens with row 3 in focus; row 2 is Yes.
    return popup_dialog(dlg_confirm, 3) == 2;
}

int game_menu_dialog()
{
    return popup_dialog(dlg_game_menu, -1);
}
