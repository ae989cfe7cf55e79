#include "net/session/relay.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/game_timer.h"
#include "net/session/distribution.h"
#include "net/session/game_link.h"
#include "net/session/netlayer.h"

int sender_slot;

namespace {

// Slots whose welcome ended with "/IDONE": they count in player_count.
int welcomed[CLIENT_SLOTS];
// Welcomed slots whose "/join" has not come yet.
int joining[CLIENT_SLOTS];
// Client seats still in the game the host left with ESC. Each leaves it with
// its "/LEAV", or with "/BACK" once that game has ended for it or the host's
// next start took it out.
int in_left_game[SEAT_COUNT];
// That game had ended when the host left it: its clients only show the
// final scores.
int left_game_over;
// When a move was last relayed, or the host left its game.
int last_move_at;
int quiet_bound = LEFT_GAME_QUIET_MS;

bool left_game_quiet()
{
    return static_cast<int>(unsigned(netlib_clock()) - unsigned(last_move_at)) >= quiet_bound;
}

// A game runs: the host's own, or one it left that a client still plays.
bool game_running()
{
    if (game_link().session_facts().game_started)
        return true;
    for (int flag : in_left_game)
        if (flag && !left_game_over)
            return true;
    return false;
}

void send_to_slot(int slot)
{
    server_send_to(command_buffer, static_cast<int>(std::strlen(command_buffer)) + 1, slot);
}

void welcome(int slot)
{
    const GAME_LINK &game = game_link();
    std::snprintf(command_buffer, sizeof command_buffer, "%s%s", "/VER", game.version);
    send_to_slot(slot);
    std::snprintf(command_buffer, sizeof command_buffer, "%s%d,%d", "/INIT",
                  game.session_facts().random_seed, slot + 2);
    send_to_slot(slot);
    for (int seat = 0; seat < SEAT_COUNT; seat++) {
        if (!game.seat_present(seat))
            continue;
        std::snprintf(command_buffer, sizeof command_buffer, "%s%d,%s", "/pnm", seat,
                      game.seat_name(seat));
        send_to_slot(slot);
    }
    std::snprintf(command_buffer, sizeof command_buffer, "%sWelcome!", "/MSG");
    send_to_slot(slot);
    if (game_running()) {
        std::snprintf(command_buffer, sizeof command_buffer, "%s", "/LATE ");
        send_to_slot(slot);
        server_drop_client(slot);
        return;
    }
    std::snprintf(command_buffer, sizeof command_buffer, "%s", "/IDONE");
    send_to_slot(slot);
    if (server_slot_occupied(slot)) {
        welcomed[slot] = joining[slot] = 1;
        game.count_player(1);
    }
}

void admit_newcomer()
{
    int accepted = server_accept();
    if (accepted > 0)
        welcome(accepted - 1);
}

// "/MSG" with the seat's name in one of the announcement forms.
void announce(const char *format, int seat)
{
    std::snprintf(command_buffer, sizeof command_buffer, format, "/MSG", game_link().seat_name(seat));
    send_command(command_buffer);
}

// The seat of a client that is gone: it stops playing and, on every peer,
// is no longer present, so no later game counts it.
void client_quit(int slot)
{
    server_drop_client(slot);
    if (!welcomed[slot])
        return;
    welcomed[slot] = joining[slot] = 0;
    int seat = slot + 1;
    in_left_game[seat] = 0;
    std::snprintf(command_buffer, sizeof command_buffer, "%s%d", "/LEAV", seat + 1);
    send_command(command_buffer);
    announce("%s%s has quit the game!", seat);
    std::snprintf(command_buffer, sizeof command_buffer, "%s%d", "/GONE", seat);
    send_command(command_buffer);
    request_redraw();
    game_link().count_player(-1);
}

void note_lost_clients(void (*before_command)())
{
    for (int slot; (slot = server_take_lost_client()) >= 0;) {
        if (before_command)
            before_command();
        client_quit(slot);
    }
}

// The number right behind `keyword` equals `wanted` and ends there or at a
// comma.
bool names_seat(const char *message, const char *keyword, int wanted)
{
    const char *digits = message + std::strlen(keyword);
    char *end;
    errno = 0;
    long number = std::strtol(digits, &end, 10);
    return end != digits && errno != ERANGE && number == wanted && (*end == '\0' || *end == ',');
}

bool begins_with(const char *message, const char *keyword)
{
    return std::strncmp(message, keyword, std::strlen(keyword)) == 0;
}

// Moves of the game, taken only from a seat that plays it, and from the seat
// to move while the host follows the turn in its own game.
bool is_own_move(const char *message, int seat)
{
    static const char *const moves[] = {"/ptile", "/rotl", "/rotr", "/pman", "/eturn"};
    for (const char *keyword : moves)
        if (begins_with(message, keyword)) {
            SESSION_FACTS session = game_link().session_facts();
            return game_link().seat_active(seat) && game_running() &&
                   (!session.game_started || session.current_player == seat);
        }
    return false;
}

void relay_chat(int slot)
{
    // Cut to one message: the line is far shorter on every screen anyway.
    std::snprintf(command_buffer, MESSAGE_LIMIT, "%s#%d: %.1000s", "/msg", slot, receive_buffer + 4);
    server_send_all(command_buffer, static_cast<int>(std::strlen(command_buffer)) + 1);
    game_link().execute_command(command_buffer);
}

// A client's ESC. The host's next game waits for those of its last, so one
// arriving in a game is that game's.
void relay_leave(int seat)
{
    in_left_game[seat] = 0;
    send_command(receive_buffer);
    announce("%s%s has left the game!", seat);
    request_redraw();
}

void relay_message(int slot)
{
    const char *message = receive_buffer;
    int seat = slot + 1;
    if (begins_with(message, "/bye")) {
        client_quit(slot);
    } else if (begins_with(message, "/LEAV")) {
        if (names_seat(message, "/LEAV", seat + 1))
            relay_leave(seat);
    } else if (begins_with(message, "/BACK")) {
        in_left_game[seat] = 0;
    } else if (begins_with(message, "/msg")) {
        relay_chat(slot);
    } else if (begins_with(message, "/join")) {
        joining[slot] = 0;
        std::snprintf(command_buffer, sizeof command_buffer, "%s%d", "/JOIN", seat);
        send_command(command_buffer);
        announce("%s%s has joined the game!", seat);
    } else if (begins_with(message, "/pnm") && names_seat(message, "/pnm", seat)) {
        send_command(message);
    } else if (is_own_move(message, seat)) {
        last_move_at = netlib_clock();
        send_command(message);
    }
}

}  // namespace

void serve_clients(void (*before_command)())
{
    admit_newcomer();
    watch_clients();
    note_lost_clients(before_command);
    while (server_receive(receive_buffer, &sender_slot) > 0) {
        if (before_command)
            before_command();
        if (welcomed[sender_slot])
            relay_message(sender_slot);
        note_lost_clients(before_command);
    }
}

void host_left_game(int game_over)
{
    for (int seat = 1; seat < SEAT_COUNT; seat++)
        in_left_game[seat] = game_link().seat_active(seat);
    left_game_over = game_over;
    last_move_at = netlib_clock();
}

int seat_in_last_game(int seat)
{
    return seat >= 0 && seat < SEAT_COUNT && in_left_game[seat] && !left_game_over &&
           !left_game_quiet();
}

void set_left_game_quiet_bound(int ms)
{
    quiet_bound = ms > 0 ? ms : LEFT_GAME_QUIET_MS;
}

int newcomer_joining()
{
    for (int flag : joining)
        if (flag)
            return 1;
    return 0;
}

void reset_relay()
{
    for (int &flag : in_left_game)
        flag = 0;
    for (int slot = 0; slot < CLIENT_SLOTS; slot++)
        welcomed[slot] = joining[slot] = 0;
    left_game_over = 0;
    sender_slot = 0;
}
