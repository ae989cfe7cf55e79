#include "game/lobby.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/settings.h"
#include "base/settings_file.h"
#include "display/colours.h"
#include "display/screen.h"
#include "game/commands.h"
#include "base/game_timer.h"
#include "game/lobby_chat.h"
#include "game/lobby_start.h"
#include "game/session.h"
#include "net/session/distribution.h"
#include "net/session/netlayer.h"
#include "net/session/relay.h"
#include "rules/tileset.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/input_latch.h"
#include "ui/popup.h"

char score_texts[SCORE_SETTINGS][RULE_TEXT_SIZE];
char pawn_texts[PAWN_KINDS][RULE_TEXT_SIZE];
std::vector<char> tileset_selected;

namespace {

DIALOG *row(int index) { return &dlg_game_setup[index]; }

void set_flag(DIALOG *d, int flag, bool on)
{
    if (on)
        d->flags |= flag;
    else
        d->flags &= ~flag;
}

// Sets a flag and marks the row for redrawing when that changed it.
void change_flag(DIALOG *d, int flag, bool on)
{
    bool was = (d->flags & flag) != 0;
    set_flag(d, flag, on);
    if (was != on)
        d->flags |= D_DIRTY;
}

void write_rule_text(char *text, int value)
{
    std::snprintf(text, RULE_TEXT_CHARS + 1, "%d", value);
}

void prepare_rule_box(DIALOG *edit, DIALOG *label, char *text, int value)
{
    write_rule_text(text, value);
    edit->dp = text;
    edit->fg = col_white;
    edit->bg = col_dark_grey;
    edit->d1 = RULE_TEXT_CHARS;
    edit->d2 = (int)std::strlen(text);
    bool client = networked && !is_host;
    set_flag(edit, D_DISABLED, client);
    set_flag(label, D_DISABLED, client);
}

void prepare_seats()
{
    for (int i = 0; i < SEAT_COUNT; i++) {
        DIALOG *name = row(SETUP_SEAT_NAME + i), *check = row(SETUP_SEAT_CHECK + i);
        name->dp = seat_name_ptrs[i];
        name->d1 = NAME_LENGTH - 1;
        set_flag(check, D_SELECTED, seat_enabled[i] != 0);
        set_flag(check, D_DISABLED, networked != 0);
        set_flag(name, D_DISABLED, networked != 0);
    }
}

void prepare_tilesets()
{
    tileset_selected.assign(get_tileset_count(), 0);
    int k = 0;
    for (int i = 0; i < get_tileset_count(); i++) {
        const TILESET *t = get_tileset(i);
        if (t->tiles_total == 0)
            continue;
        if (settings_tileset_chosen(t->name.c_str())) {
            tileset_selected[k] = 1;
            row(SETUP_TILESETS)->d1 = k;
        }
        k++;
    }
    row(SETUP_TILESETS)->dp2 = tileset_selected.data();
    bool client = networked && !is_host;
    set_flag(row(SETUP_TILESETS), D_DISABLED, client);
    set_flag(row(SETUP_START_TILES), D_DISABLED, client);
}

void stretch_menu_picture(BITMAP *target)
{
    BITMAP *back = get_menu_background();
    if (back)
        stretch_blit(back, target, 0, 0, back->w, back->h, 0, 0, SCREEN_W, SCREEN_H);
}

void draw_background()
{
    set_trans_blender(0, 0, 0, 128);
    begin_screen_update();
    stretch_menu_picture(get_draw_bitmap());
    update_screen();
}

// The box's text becomes the number, unless it reads so already.
void show_rule_number(int row_index, char *text, int number)
{
    char shown[RULE_TEXT_SIZE];
    write_rule_text(shown, number);
    if (std::strcmp(shown, text) == 0)
        return;
    std::strcpy(text, shown);
    row(row_index)->d2 = (int)std::strlen(text);
    row(row_index)->flags |= D_DIRTY;
}

// Host: a box whose number differs from the rule value sends its number.
// Host and local game: a box the player has left shows the number it stands
// for. Client: the box shows the value it holds.
void sync_rule_box(int row_index, char *text, int value, int (*in_range)(int),
                   const char *keyword, int index)
{
    bool client = networked && !is_host;
    int number = client ? value : rule_box_number(text, value, in_range);
    if (networked && is_host && number != value) {
        std::snprintf(command_buffer, sizeof command_buffer, "%s%d,%d", keyword, index, number);
        send_command(command_buffer);
    }
    if (client || !(row(row_index)->flags & D_GOTFOCUS))
        show_rule_number(row_index, text, number);
}

int starts_sat_out;

// The host started before it took this client's "/LEAV", which it then runs
// in that game: the seat is out of it on every peer. The client stays here,
// with none of that game's tile lines, until the next start.
void sit_out_start()
{
    free_tile_lines();
    game_started = 0;
    starts_sat_out++;
    add_chat_line("The host started a game as you left: you play from the next one", col_yellow);
}

void client_step()
{
    check_host();
    // What follows the start belongs to the game, whose set-up would wipe
    // it here: it waits for the game's own network step.
    while (!game_started && client_receive(receive_buffer) > 0) {
        std::fflush(stdout);
        execute_command(receive_buffer);
    }
    if (game_started && !session_closed && leave_pending)
        sit_out_start();
    if (game_started || session_closed)
        close_popup_dialog();
}

// Start is greyed while `holds`; the lobby says why once when it comes to.
bool greyed_because(bool &said, bool holds, const std::string &why)
{
    if (holds && !said)
        add_chat_line(why.substr(0, NAME_LENGTH - 1).c_str(), col_yellow);
    said = holds;
    return holds;
}

// Clients still in the last game, whose "/LEAV" must not meet the next.
std::string seats_in_last_game()
{
    std::string names;
    for (int seat = 1; seat < SEAT_COUNT; seat++)
        if (seat_in_last_game(seat))
            names += (names.empty() ? "" : ", ") + std::string(seats[seat].name);
    return names;
}

} // namespace

int sat_out_starts()
{
    return starts_sat_out;
}

int rule_box_number(const char *text, int fallback, int (*in_range)(int))
{
    int value;
    return std::sscanf(text, "%d", &value) == 1 ? in_range(value) : fallback;
}

void prepare_lobby()
{
    game_started = 0;
    random_seed = (int)std::time(nullptr);
    chat_dirty = -1;
    chat_input[0] = 0;
    set_flag(row(SETUP_START), D_DISABLED, networked && !is_host);
    prepare_seats();
    for (int j = 0; j < SCORE_SETTINGS; j++)
        prepare_rule_box(row(SETUP_SCORE_EDIT + j), row(SETUP_SCORE_LABEL + j), score_texts[j],
                         score_settings[j]);
    for (int p = 0; p < PAWN_KINDS; p++)
        prepare_rule_box(row(SETUP_PAWN_EDIT + p), row(SETUP_PAWN_LABEL + p), pawn_texts[p],
                         pawn_counts[p]);
    set_flag(row(SETUP_AUTO_END_TURN), D_SELECTED, autoendturn != 0);
    prepare_tilesets();
    // A Start typed before the first frame must find it greyed already.
    sync_lobby_start_button();
}

void sync_lobby_seats()
{
    for (int i = 0; i < SEAT_COUNT; i++) {
        if (total_ticks % 32 == 0)
            row(SETUP_SEAT_NAME + i)->flags |= D_DIRTY;
        if (networked)
            continue;
        int enabled = (row(SETUP_SEAT_CHECK + i)->flags & D_SELECTED) ? 1 : 0;
        if (enabled != seat_enabled[i])
            row(SETUP_SEAT_CHECK + i)->flags |= D_DIRTY;
        seat_enabled[i] = enabled;
    }
}

void sync_lobby_rules()
{
    for (int p = 0; p < PAWN_KINDS; p++)
        sync_rule_box(SETUP_PAWN_EDIT + p, pawn_texts[p], pawn_counts[p], pawn_count_in_range,
                      "/cmen", p);
    for (int j = 0; j < SCORE_SETTINGS; j++)
        sync_rule_box(SETUP_SCORE_EDIT + j, score_texts[j], score_settings[j],
                      score_value_in_range, "/cscr", j);
}

// Sets past the deck limit would be left out on every peer: the game cannot
// start with them. Nor can it while a seat is still in the last game, or
// while a newcomer is joining.
void sync_lobby_start_button()
{
    static bool too_many = false, waiting = false;
    if (networked && !is_host)
        return;
    bool any = false;
    for (char flag : tileset_selected)
        any = any || flag == 1;
    long tiles = chosen_deck_size();
    std::string names = seats_in_last_game();
    bool greyed = greyed_because(too_many, tiles > DECK_LIMIT,
                                 "The chosen tile sets hold " + std::to_string(tiles) +
                                     " tiles; a game holds at most " + std::to_string(DECK_LIMIT));
    greyed = greyed_because(waiting, !names.empty(),
                            "Start waits for " + names + " to leave the last game") || greyed;
    change_flag(row(SETUP_START), D_DISABLED, !any || greyed || newcomer_joining());
}

void sync_lobby()
{
    sync_lobby_seats();
    sync_lobby_rules();
    sync_lobby_start_button();
}

void lobby_role_step()
{
    if (session_mode == SESSION_HOST) {
        serve_clients();
    } else if (session_mode == SESSION_JOIN) {
        client_step();
    } else {
        player_count = 0;
        for (int enabled : seat_enabled)
            player_count += enabled != 0;
    }
}

int game_setup_screen()
{
    begin_screen_input();
    lobby_chat_takes_keys(true);
    draw_background();
    prepare_lobby();
    show_mouse(screen);
    lobby_chat_input();
    open_popup_dialog(dlg_game_setup, -1, 0);
    int result = 0;
    while (popup_dialog_active() && !quit_requested) {
        lobby_chat_input();
        result = update_popup_dialog();
        // A Start stands on what the last pass showed: nobody is welcomed
        // between it and the start sequence.
        if (popup_dialog_active())
            lobby_role_step();
        sync_lobby();
        if (networked)
            lobby_chat_step();
    }
    lobby_chat_takes_keys(false);
    show_mouse(nullptr);
    if (result == -1 || result == SETUP_CANCEL || quit_requested || session_closed) {
        // The chat box is no part of the dialog, whose end puts back only
        // what lay under it: what the session's end shows next, a wait or a
        // message, stands on the menu picture alone.
        stretch_menu_picture(get_active_page());
        return 0;
    }
    start_game_from_lobby();
    save_settings_file();
    return 1;
}
