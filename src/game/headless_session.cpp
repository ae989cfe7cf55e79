#include "game/headless_session.h"

#include <allegro.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "game/game_input.h"
#include "game/game_start.h"
#include "game/game_tick.h"
#include "base/game_timer.h"
#include "game/game_view.h"
#include "game/headless.h"
#include "game/lobby.h"
#include "game/lobby_start.h"
#include "game/menu_loop.h"
#include "game/session.h"
#include "game/session_link.h"
#include "net/session/netlayer.h"
#include "net/session/session_start.h"
#include "net/session/session_ui.h"
#include "rules/board.h"
#include "rules/pawns.h"
#include "rules/placement.h"
#include "rules/players.h"
#include "rules/region.h"
#include "rules/tile.h"
#include "rules/tileset.h"
#include "ui/dialogs.h"

namespace {

using steady = std::chrono::steady_clock;
constexpr auto tick_length = std::chrono::milliseconds(25);
constexpr auto lobby_frame = std::chrono::milliseconds(10);

HEADLESS_PEER plan;
int games_started;
int games_meant;           // ended as the plan meant: game over or its own leaving
int played[SEAT_COUNT];    // host: the seats that took part in the last game
int laid_at_start;         // tiles on the board when the game was set up
const char *left_why;      // set by the peer's own way of leaving
bool leaving_session;
int seen_present[SEAT_COUNT];
bool host_loss_told;
bool seatless_told;
steady::time_point goodbye_heard;   // when a staying client first saw the session closed

void print_message(const char *text)
{
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::printf("message: %s\n", line.c_str());
}

void print_chat_line(const char *text)
{
    std::printf("chat: %s\n", text);
    std::fflush(stdout);
}

void lobby_pause()
{
    std::this_thread::sleep_for(lobby_frame);
}

// Wall-clock milliseconds, so that the lines of several processes can be
// set against each other.
void print_clock(const std::string &event)
{
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    std::printf("clock %lld %s\n", ms, event.c_str());
    std::fflush(stdout);
}

// Once per frame or tick: the seats that went and a lost host.
void note_changes()
{
    for (int seat = 0; seat < SEAT_COUNT; seat++) {
        if (seen_present[seat] && !seats[seat].present)
            print_clock("seat " + std::to_string(seat) + " gone");
        seen_present[seat] = seats[seat].present;
    }
    if (!host_loss_told && client_host_lost()) {
        host_loss_told = true;
        print_clock("host lost");
    }
}

[[noreturn]] void die()
{
    print_clock("dying");
    std::raise(SIGKILL);
    std::abort();
}

int driver_index(const std::string &driver)
{
    const char *wanted = driver == "ipx" ? "IPX in Windows" : "TCP/IP (Winsock)";
    for (int i = 0; i < network_driver_count(); i++)
        if (std::string(network_driver_name(i)) == wanted)
            return i;
    return -1;
}

// The clients the host counts: those whose seats are taken, or those it
// has welcomed, so that it may start the moment its last one is.
int counted_clients()
{
    if (plan.count_welcomed)
        return player_count - 1;
    int count = 0;
    for (int seat = 1; seat < SEAT_COUNT; seat++)
        count += seats[seat].present != 0;
    return count;
}

// The clients that played the last game and have left neither it nor the
// session (a newcomer in a seat whose player quit is in the lobby already).
int clients_still_in()
{
    int in = 0;
    for (int seat = 1; seat < SEAT_COUNT; seat++) {
        played[seat] = played[seat] && seats[seat].present;
        in += played[seat] && seats[seat].active;
    }
    return in;
}

bool clients_back()
{
    return clients_still_in() == 0;
}

// Those that mean to come back have: only the planned stayers are still on
// the last game's final scores. A player would wait for them as well, or a
// "/LEAV" crossing the start takes their seats out of the next game.
bool clients_through()
{
    return clients_still_in() <= plan.stayers;
}

// As a player may: once Start is offered, unless this host does not wait.
bool host_may_start()
{
    size_t k = std::min(static_cast<size_t>(games_started), plan.clients.size() - 1);
    bool through = clients_through();   // in every frame: it notes who is gone
    bool offered = !(dlg_game_setup[SETUP_START].flags & D_DISABLED);
    return games_started < plan.games && counted_clients() >= plan.clients[k] &&
           (plan.start_early || (offered && through));
}

bool named_set(const TILESET *t)
{
    return plan.tileset.empty() || t->file == plan.tileset;
}

bool catalogue_has_set()
{
    for (int i = 0; i < get_tileset_count(); i++)
        if (get_tileset(i)->tiles_total != 0 && named_set(get_tileset(i)))
            return true;
    return false;
}

// The host's picks, as a player's clicks would make them: the named set (or
// every set) ticked, and its start tiles when it has them.
void choose_tile_sets()
{
    int k = 0, start_row = 0;
    for (int i = 0; i < get_tileset_count(); i++) {
        const TILESET *t = get_tileset(i);
        bool named = named_set(t);
        if (t->start_total != 0 && named && !plan.tileset.empty())
            dlg_game_setup[SETUP_START_TILES].d1 = start_row;
        start_row += t->start_total != 0;
        if (t->tiles_total != 0)
            tileset_selected[k++] = named;
    }
}

bool lobby_done()
{
    if (quit_requested.load() || leaving_session || session_closed)
        return true;
    // The host ends the session once its clients have seen the last game out.
    return games_started == plan.games &&
           (is_host ? plan.start_early || clients_through() : game_started != 0);
}

// The host's start that the lobby let pass is of a game this client is out
// of, since it left as it came: counted as played, as its own leaving.
void let_start_pass()
{
    games_started++;
    games_meant++;
    std::printf("left game %d: started as it left\n", games_started);
}

int headless_lobby()
{
    prepare_lobby();
    if (is_host) {
        choose_tile_sets();
        if (plan.seed_given)
            random_seed = static_cast<int>(plan.seed + games_started);
    }
    for (bool open = false;;) {
        int sat_out = sat_out_starts();
        lobby_role_step();
        if (sat_out_starts() != sat_out)
            let_start_pass();
        sync_lobby();
        note_changes();
        // Open to newcomers: the last game is over, or everyone is back.
        if (is_host && !open && (open = clients_back() || game_over))
            std::printf("lobby open\n");
        if (lobby_done())
            return 0;
        if (is_host ? host_may_start() : game_started != 0)
            break;
        lobby_pause();
    }
    start_game_from_lobby();
    return 1;
}

void aim_tile(int tile)
{
    if (first_tile_spot(tile, cursor_x, cursor_y))
        click_pending = -1;
}

// A peasant on the first cell of the new tile that takes one.
bool aim_pawn()
{
    int column, row;
    if (!first_peasant_cell(seats[local_player].player, column, row))
        return false;
    mouse_sub_x = 3 * last_x + column;
    mouse_sub_y = 3 * last_y + row;
    selected_pawn_kind = PAWN_PEASANT;
    click_pending = -1;
    return true;
}

// The local player's clicks, taken up by the next tick as the mouse's are.
void bot_step()
{
    if (game_over || current_player != local_player || !seats[local_player].active)
        return;
    if (!tile_placed) {
        if (hand[local_player] != -1 && !tile_request_pending)
            aim_tile(hand[local_player]);
    } else if (!pawn_placed && !end_turn_awaited() && !aim_pawn()) {
        send_end_turn();
    }
}

bool in_event_game()
{
    return games_started == (plan.event_game ? plan.event_game : plan.games);
}

bool event_due(int kind)
{
    int turn = plan.event_turn[kind];
    if (turn < 0 || !in_event_game())
        return false;
    bool holds_tile = hand[current_player] != -1 && !tile_placed &&
                      (plan.any_turn || current_player == local_player);
    return game_over || (placed_count - laid_at_start >= turn && holds_tile);
}

// The first due way of leaving; true when one was taken.
bool leave_as_planned()
{
    if (event_due(EVENT_DIE))
        die();
    if (event_due(EVENT_FREEZE)) {
        plan.event_turn[EVENT_FREEZE] = -1;
        print_clock("freezing");
        std::raise(SIGSTOP);
        return false;
    }
    if (event_due(EVENT_QUIT)) {
        quit_requested.store(1);
        left_why = "quit";
    } else if (event_due(EVENT_LEAVE) || event_due(EVENT_ESC)) {
        leaving_session = event_due(EVENT_LEAVE);
        leave_game();
        left_why = leaving_session ? "left" : "ESC";
    } else {
        return false;
    }
    return true;
}

// Somebody holds a seat who did not play this game.
bool newcomer_present()
{
    for (int seat = 0; seat < SEAT_COUNT; seat++)
        if (seats[seat].present && !played[seat])
            return true;
    return false;
}

// On the final scores until the host moves on (its next game, or the
// session's end, and then for the time planned), or, the first time, until
// a newcomer has joined.
bool staying_on_scores()
{
    if (session_closed) {
        if (!plan.stay_on_scores)
            return false;
        if (goodbye_heard == steady::time_point{})
            goodbye_heard = steady::now();
        return steady::now() - goodbye_heard < std::chrono::seconds(plan.stay_after_goodbye);
    }
    return plan.stay_on_scores || (plan.esc_on_start && in_event_game()) ||
           (plan.stay_for_newcomer && games_started == 1 && !newcomer_present());
}

// ESC on the final scores the moment the host's next start comes.
void esc_as_start_comes()
{
    if (!plan.esc_on_start || !in_event_game() || !game_over)
        return;
    leave_game();
    left_why = "ESC";
}

// A game this peer plays on in without its seat, which no peer waits for.
void note_seat()
{
    if (seatless_told || game_loop_ended || seats[local_player].active)
        return;
    seatless_told = true;
    std::printf("seatless in game %d\n", games_started);
}

void print_result()
{
    games_meant++;
    std::printf("%s", score_listing().c_str());
    std::printf("digest %s\n", state_digest().c_str());
    std::printf("game %d over\n", games_started);
    print_clock("game " + std::to_string(games_started) + " over");
}

const char *why_ended()
{
    if (left_why)
        return left_why;
    if (session_closed)
        return client_host_lost() ? "host lost" : "session closed";
    return "game ended";
}

const char *session_end()
{
    if (is_host)
        return "ended";
    if (session_closed)
        return client_host_lost() ? "host lost" : "closed by the host";
    return "left";
}

void begin_headless_game()
{
    games_started++;
    game_loop_ended = 0;
    left_why = nullptr;
    seatless_told = false;
    start_new_game("");
    reset_game_ticks();
    note_game_start();
    laid_at_start = placed_count;
    for (int seat = 0; seat < SEAT_COUNT; seat++)
        played[seat] = seats[seat].active;
    std::printf("deck %s\nregions %d\n", deck_listing().c_str(), region_counter);
    print_clock("game " + std::to_string(games_started) + " begins");
}

// The game loop with 25 ms ticks and no screen; at the final scores the
// player leaves at once, as with ESC.
void headless_game()
{
    begin_headless_game();
    for (auto next = steady::now(); !game_loop_ended;) {
        next += tick_length;
        std::this_thread::sleep_until(next);
        total_ticks.fetch_add(1);
        game_tick();
        note_changes();
        note_seat();
        if (game_loop_ended || leave_as_planned())
            continue;
        bot_step();
        // ESC from the final scores, unless this player stays on them.
        if (game_over && !staying_on_scores())
            leave_game();
    }
    if (!game_over) {
        games_meant += left_why != nullptr;
        std::printf("left game %d: %s\n", games_started, why_ended());
    }
    end_headless_game();
}

}  // namespace

int run_headless_session(const HEADLESS_PEER &peer)
{
    plan = peer;
    install_game_link();
    if (plan.clients.empty())
        plan.clients.push_back(0);
    set_session_ui({print_message, nullptr, nullptr, lobby_pause, 0, nullptr});
    set_chat_line_hook(print_chat_line);
    set_game_over_hook(print_result);
    set_start_met_hook(esc_as_start_comes);
    set_back_at_game_end(!plan.no_back);
    network_open(nullptr);
    net_driver_type = driver_index(plan.driver);
    std::snprintf(server_address, sizeof server_address, "%s", plan.address.c_str());
    std::snprintf(nickname, sizeof nickname, "%s%d", plan.mode == SESSION_HOST ? "host" : "peer",
                  static_cast<int>(getpid()));
    set_listen_address(plan.address.c_str());
    if (plan.keep_seats) {
        set_dead_peer_bound(INT_MAX);
        set_send_patience(INT_MAX);
    }
    scan_tilesets();
    if (plan.mode == SESSION_HOST && !catalogue_has_set()) {
        std::printf("no such tile set here\n");
        return -1;
    }
    session_mode = plan.mode;
    auto begun = steady::now();
    int started = net_driver_type >= 0 && start_session();
    std::printf("session start took %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                    steady::now() - begun).count()));
    if (!started) {
        std::printf("session not started\n");
        return -1;
    }
    std::printf("local seat %d\n", local_player);
    run_session({headless_lobby, headless_game});
    std::printf("session over: %s\n", session_end());
    std::printf("processor time %.2f s\n", static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
    return games_meant == plan.games ? 0 : 1;
}
