/*
 * Turns the lobby's choices into a game start. The leader (a local game or the host) sends the
 * rule values, the seed, the start set and each checked set, ending with "/START", then writes its
 * choices to settings. Rows are matched to tile sets by skipping sets without tiles ("Tilesets")
 * or without start tiles ("Start tiles").
 */
#include "game/lobby_start.h"

#include <allegro.h>

#include <cstdio>

#include "base/settings.h"
#include "game/lobby.h"
#include "game/session.h"
#include "net/session/distribution.h"
#include "rules/tileset.h"
#include "ui/dialogs.h"

namespace {

void fix_local_seats()
{
    // A local game with no seat ticked still plays on seat 0. Enabled seats get active -1, the
    // others 0.
    if (player_count == 0) {
        seat_enabled[0] = 1;
        player_count = 1;
    }
    for (int i = 0; i < SEAT_COUNT; i++)
        seats[i].active = seat_enabled[i] ? -1 : 0;
}

void send_rule(const char *keyword, int index, const char *text, int value,
               int (*in_range)(int))
{
    // This sends the box's number held to its range, or the stored value when the box holds no
    // number.
    std::snprintf(command_buffer, sizeof command_buffer, "%s%d,%d", keyword, index,
                  rule_box_number(text, value, in_range));
    send_command(command_buffer);
}

void send_text(const char *format, const char *keyword, const char *text)
{
    std::snprintf(command_buffer, sizeof command_buffer, format, keyword, text);
    send_command(command_buffer);
}

// The entry of the "Start tiles" list at the row picked, or none.
const TILESET *picked_start_set()
{
    int k = 0;
    for (int i = 0; i < get_tileset_count(); i++) {
        const TILESET *t = get_tileset(i);
        // k counts only sets with start tiles, and the post-increment compares before counting, so
        // the first such set is row 0.
        if (t->start_total != 0 && k++ == dlg_game_setup[SETUP_START_TILES].d1)
            return t;
    }
    return nullptr;
}

// Row k of the "Tilesets" list is checked.
bool tileset_checked(int k)
{
    return k < (int)tileset_selected.size() && tileset_selected[k] == 1;
}

// Each tile set with whether its lobby row is ticked; a set without tiles
// has no row.
template <typename F>
void each_tileset(F visit)
{
    int k = 0;
    for (int i = 0; i < get_tileset_count(); i++) {
        const TILESET *t = get_tileset(i);
        visit(t, t->tiles_total != 0 && tileset_checked(k++));
    }
}

void send_start_sequence()
{
    for (int j = 0; j < SCORE_SETTINGS; j++)
        send_rule("/cscr", j, score_texts[j], score_settings[j], score_value_in_range);
    for (int p = 0; p < PAWN_KINDS; p++)
        send_rule("/cmen", p, pawn_texts[p], pawn_counts[p], pawn_count_in_range);
    std::snprintf(command_buffer, sizeof command_buffer, "%s%d", "/sran", random_seed);
    send_command(command_buffer);
    if (const TILESET *start = picked_start_set())
        send_text("%s%s", "/lsts", start->name.c_str());
    each_tileset([](const TILESET *t, bool checked) {
        if (checked)
            send_text("%s\"%s\"", "/ltst", t->name.c_str());
    });
    std::snprintf(command_buffer, sizeof command_buffer, "%s", "/START");
    send_command(command_buffer);
}

void write_lobby_settings()
{
    write_pawn_settings(pawn_counts);
    write_score_settings(score_settings);
    each_tileset([](const TILESET *t, bool checked) { write_tileset_chosen(t->name.c_str(), checked); });
}

} // namespace

long chosen_deck_size()
{
    const TILESET *start = picked_start_set();
    // With no picked start set, or one without start tiles, one tile counts for the start. For
    // example, 1 plus checked sets of 72 and 12 gives 85.
    long tiles = start && start->start_total > 0 ? start->start_total : 1;
    each_tileset([&](const TILESET *t, bool checked) {
        if (checked)
            tiles += t->tiles_total;
    });
    return tiles;
}

void start_game_from_lobby()
{
    if (!networked)
        fix_local_seats();
    bool leads = !networked || is_host;
    if (leads)
        send_start_sequence();
    // This runs on every peer, so each one saves its own auto-end-turn choice.
    autoendturn = (dlg_game_setup[SETUP_AUTO_END_TURN].flags & D_SELECTED) ? 1 : 0;
    write_autoendturn(autoendturn);
    if (leads)
        write_lobby_settings();
}
