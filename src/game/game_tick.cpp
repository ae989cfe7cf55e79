#include "game/game_tick.h"

#include <cstdio>
#include <cstring>

#include "base/geometry.h"
#include "base/highscore.h"
#include "audio/sound.h"
#include "game/commands.h"
#include "game/game_options.h"
#include "base/game_timer.h"
#include "game/game_view.h"
#include "game/session.h"
#include "net/session/distribution.h"
#include "net/session/netlayer.h"
#include "net/session/relay.h"
#include "rules/deck.h"
#include "rules/pawns.h"
#include "rules/placement.h"
#include "rules/players.h"
#include "rules/scoring.h"

namespace {

// A client's "/eturn" on its way to the host and back.
int end_turn_sent;
void (*game_over_hook)();
void (*start_met_hook)();
int back_at_game_end = 1;

int mover_player()
{
    return seats[current_player].player;
}

bool local_is_mover()
{
    return current_player == local_player;
}

bool begins_with(const char *text, const char *keyword)
{
    return std::strncmp(text, keyword, std::strlen(keyword)) == 0;
}

void send_tile()
{
    char command[64];
    tile_request_pending = -1;
    std::snprintf(command, sizeof command, "%s%d,%d,%d", "/ptile", hand[current_player], cursor_x,
                  cursor_y);
    send_command(command);
    play_sound(SOUND_TILE_SENT, 0);
}

void send_pawn()
{
    int column = mouse_sub_x % 3, row = mouse_sub_y % 3, player = mover_player();
    bool allowed = point_in_rect(mouse_sub_x, mouse_sub_y, 3 * last_x, 3 * last_y, 2, 2) &&
                   pawn_fits(last_x, last_y, column, row, player, selected_pawn_kind);
    if (!allowed) {
        play_sound(SOUND_PAWN_REFUSED, 0);
        return;
    }
    play_sound(SOUND_PAWN_SENT, 0);
    char command[128];
    std::snprintf(command, sizeof command, "%s%d,%d,%d,%d,%d,%d", "/pman", last_x, last_y, column,
                  row, player, selected_pawn_kind);
    send_command(command);
    send_end_turn();
    pawn_placed = -1;
}

// A click (or Enter) of the local mover: the tile at the cursor cell, else a
// pawn on the sub-cell under the mouse once the tile is down.
void run_pending_click()
{
    if (!click_pending)
        return;
    if (!tile_request_pending && can_place_tile(hand[current_player], cursor_x, cursor_y))
        send_tile();
    else if (!tile_placed || pawn_placed || end_turn_sent)
        play_sound(SOUND_NOTHING, 0);
    else
        send_pawn();
    click_pending = 0;
}

// In a network game each peer records its own player, in a local game
// every player.
void enter_highscores()
{
    for (int i = 0; i < SEAT_COUNT; i++)
        if (i == local_player || (!networked && seats[i].active))
            highscore_add(seats[i].name, get_player_total(seats[i].player));
}

void end_game()
{
    score_game_end();
    request_redraw();
    show_final_scores = -1;
    game_over = -1;
    enter_highscores();
    if (game_over_hook)
        game_over_hook();
    // A game the host left runs on among its clients, and only they see it
    // end; the host's next start waits for each seat to say it plays no more.
    if (networked && !is_host && back_at_game_end)
        send_command("/BACK");
}

void show_score_changes()
{
    for (int i = 0; i < SEAT_COUNT; i++) {
        SEAT &seat = seats[i];
        int total = get_player_total(seat.player);
        if (!seat.active || total == seat.shown_score)
            continue;
        seat.shown_score = total;
        request_redraw();
        if (i == local_player || !networked)
            play_sound(SOUND_SCORE, 0);
    }
}

// Nothing is left to do once the tile is down: no pawn the player has left
// fits on it. Not after the game's end, where it would pass the turn round
// on every tick.
void end_turn_by_itself()
{
    if (hand[current_player] == -1 && local_is_mover() && autoendturn && !game_over &&
        !any_pawn_fits(last_x, last_y, seats[local_player].player))
        send_end_turn();
}

// The draw a tick makes after a change of turn comes before the next
// command, also when one network step brings several: every peer then
// draws at the same point of the command stream.
void run_received_command(const char *command)
{
    draw_next_tile();
    execute_command(command);
    if (begins_with(command, "/eturn"))
        end_turn_sent = 0;
}

// Only a lobby's start sends these. A client still in a game (on its final
// scores, or one the host left) that meets them leaves it: its lobby takes
// them, the first one handed back, and starts the host's next game. "/BACK"
// tells the host that this seat plays no more of the old game, as it does
// at that game's end; a host that does not know the word relays it, and
// every client ignores it.
bool starts_next_game(const char *command)
{
    for (const char *keyword : {"/sran", "/lsts", "/ltst", "/START"})
        if (begins_with(command, keyword))
            return true;
    return false;
}

void poll_client()
{
    check_host();
    for (int length; (length = client_receive(receive_buffer)) > 0;) {
        std::fflush(stdout);
        if (starts_next_game(receive_buffer)) {
            client_put_back(receive_buffer, length);
            if (start_met_hook)
                start_met_hook();
            // Unless the hook left the game: its "/LEAV" tells the host.
            if (!game_loop_ended) {
                send_command("/BACK");
                end_game_loop();
            }
            return;
        }
        run_received_command(receive_buffer);
    }
}

void poll_network()
{
    if (!networked || total_ticks.load() % 4 != 0)
        return;
    if (is_host)
        serve_clients(draw_next_tile);
    else
        poll_client();
}

}  // namespace

int take_mover_tile(int *dropped)
{
    int &held = hand[current_player];
    if (tile_placed || held != -1 || tile_request_pending)
        return 0;
    while ((held = take_next_tile()) != -1 && !find_fitting_rotation(held))
        if (dropped)
            (*dropped)++;
    if (held == -1)
        return game_over ? 0 : -1;
    board_dirty = -1;
    request_redraw();
    return 0;
}

void draw_next_tile()
{
    if (take_mover_tile(nullptr))
        end_game();
}

void send_end_turn()
{
    if (end_turn_sent)
        return;
    send_command("/eturn");
    // Executed at once in a local game and on the host.
    end_turn_sent = networked && !is_host;
}

int end_turn_awaited()
{
    return end_turn_sent ? -1 : 0;
}

void reset_game_tick()
{
    end_turn_sent = 0;
}

void set_game_over_hook(void (*hook)())
{
    game_over_hook = hook;
}

void set_back_at_game_end(int tell)
{
    back_at_game_end = tell;
}

void set_start_met_hook(void (*hook)())
{
    start_met_hook = hook;
}

void game_tick()
{
    run_pending_click();
    draw_next_tile();
    show_score_changes();
    end_turn_by_itself();
    poll_network();
    if (quit_requested.load())
        end_game_loop();
}
