#include "game/commands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/colours.h"
#include "game/game_options.h"
#include "base/game_timer.h"
#include "game/game_view.h"
#include "game/session.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/placement.h"
#include "rules/pawns.h"
#include "rules/players.h"
#include "rules/scoring.h"
#include "rules/tileset.h"

const char *const game_version = "0.9.0";

namespace {

// Reads `count` comma-separated decimal ints from the start of `text` the
// way the C library scans them; false when one is missing or overflows.
bool parse_ints(const char *text, int *values, int count, const char **rest = nullptr)
{
    for (int i = 0; i < count; i++) {
        if (i > 0 && *text++ != ',')
            return false;
        char *end;
        errno = 0;
        long value = std::strtol(text, &end, 10);
        if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return false;
        values[i] = static_cast<int>(value);
        text = end;
    }
    if (rest)
        *rest = text;
    return true;
}

bool in_range(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Names and chat are ASCII; anything else from a peer becomes '?'.
std::string printable(const std::string &text)
{
    std::string out = text;
    for (char &c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e)
            c = '?';
    }
    return out;
}

int seat_colour(int seat)
{
    int player = seats[seat].player;
    if (!game_started || !in_range(player, 0, get_player_count() - 1))
        return col_white;
    return get_player_colour(player);
}

bool is_mover_tile(int tile)
{
    return in_range(tile, 0, tile_count - 1) && tile == hand[current_player] && !tile_placed;
}

// The turn passes on after seat `from`; a local game's keyboard follows it.
void pass_turn(int from)
{
    current_player = next_active_seat(from);
    if (!networked)
        local_player = current_player;
}

void clear_turn_marks()
{
    pawn_placed = 0;
    selected_pawn_kind = 0;
    tile_placed = 0;
    board_dirty = -1;
}

void announce(const char *args)
{
    add_chat_line(printable(args).c_str(), col_yellow);
}

void chat(const char *args)
{
    int number;
    if (*args != '#' || !parse_ints(args + 1, &number, 1) || !in_range(number, -1, SEAT_COUNT - 2))
        return;
    int seat = number + 1;
    std::string line = seats[seat].name;
    if (const char *colon = std::strchr(args, ':'))
        line += colon;
    add_chat_line(printable(line).c_str(), seat_colour(seat));
}

void late(const char *)
{
    join_done = 0;
    game_started = -1;
    end_game_loop();
}

void bye(const char *)
{
    if (!game_over) {
        game_started = -1;
        end_game_loop();
    }
    session_closed = -1;
}

// Every peer refuses a set alike; the players are told why it is missing.
void tell_if_refused(int added, const std::string &name)
{
    if (added != TILESET_REFUSED)
        return;
    char line[NAME_LENGTH];
    std::snprintf(line, sizeof line, "Tile set %s left out: a game holds at most %d tiles",
                  printable(name).c_str(), DECK_LIMIT);
    add_chat_line(line, col_yellow);
    std::fprintf(stderr, "%s\n", line);
}

void start_set(const char *args)
{
    if (*args)
        tell_if_refused(add_tileset_start(args), args);
}

// Every double-quoted name in turn; a name left open runs to the end. A set
// named again is not read again: a list may name one many times.
void tile_sets(const char *args)
{
    TILESET_READS reads;
    std::string list = args;
    size_t open = list.find('"');
    while (open != std::string::npos) {
        size_t close = list.find('"', open + 1);
        std::string name = list.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        if (!name.empty())
            tell_if_refused(add_tileset_tiles(name.c_str(), &reads), name);
        if (close == std::string::npos)
            break;
        open = list.find('"', close + 1);
    }
}

void start(const char *)
{
    game_started = -1;
}

void join_finished(const char *)
{
    join_done = -1;
}

void version(const char *args)
{
    if (std::strcmp(args, game_version) != 0)
        end_game_loop();
}

void init(const char *args)
{
    int v[2];
    if (!parse_ints(args, v, 2) || !in_range(v[1], 1, SEAT_COUNT))
        return;
    random_seed = v[0];
    player_count = v[1];
    local_player = v[1] - 1;
}

void seed(const char *args)
{
    int value;
    if (parse_ints(args, &value, 1))
        random_seed = value;
}

// A seat taken while this peer shows its final scores plays from the next
// game on: the table stays that of the seats that played.
void take_seat(int seat)
{
    seats[seat].present = -1;
    if (!(game_started && game_over))
        seats[seat].active = -1;
}

bool parse_seat(const char *args, int *seat, const char **rest = nullptr)
{
    return parse_ints(args, seat, 1, rest) && in_range(*seat, 0, SEAT_COUNT - 1);
}

void join(const char *args)
{
    int seat;
    if (parse_seat(args, &seat))
        take_seat(seat);
}

// A seat whose player quit the session: no later game counts it.
void gone(const char *args)
{
    int seat;
    if (parse_seat(args, &seat))
        seats[seat].active = seats[seat].present = 0;
}

void leave(const char *args)
{
    int number;
    if (!parse_ints(args, &number, 1) || !in_range(number, 1, SEAT_COUNT))
        return;
    int seat = number - 1;
    seats[seat].active = 0;
    if (seat == local_player)
        leave_pending = 0;
    if (seat != current_player)
        return;
    pass_turn(seat);
    builder_bonus = 0;
    extra_turns = max_extra_turns;
    clear_turn_marks();
}

void name(const char *args)
{
    int seat;
    const char *rest;
    if (!parse_seat(args, &seat, &rest))
        return;
    if (rest[0] == ',' && rest[1] != '\0') {
        std::snprintf(seats[seat].name, NAME_LENGTH, "%s", printable(rest + 1).c_str());
    }
    take_seat(seat);
}

void score_value(const char *args)
{
    int v[2];
    if (parse_ints(args, v, 2) && in_range(v[0], 0, 6))
        score_settings[v[0]] = score_value_in_range(v[1]);
}

void pawn_count(const char *args)
{
    int v[2];
    if (parse_ints(args, v, 2) && in_range(v[0], 0, 3))
        pawn_counts[v[0]] = pawn_count_in_range(v[1]);
}

void put_tile(const char *args)
{
    int v[3];
    if (!parse_ints(args, v, 3) || !is_mover_tile(v[0]))
        return;
    int tile = v[0], x = v[1], y = v[2];
    // Only an open position can take a tile; checking it first keeps
    // arbitrary coordinates away from the neighbour arithmetic.
    if (find_open_position(x, y) < 0 || !can_place_tile(tile, x, y))
        return;
    place_tile(tile, x, y);
    join_neighbours(x, y);
    tile_placed = -1;
    pawn_placed = 0;
    tile_request_pending = 0;
    last_x = x;
    last_y = y;
    hand[current_player] = -1;
    if (count_pawns_on_tile(tile, seats[current_player].player, 2))
        builder_bonus = -1;
    board_dirty = -1;
    request_redraw();
}

void turn_tile(const char *args, void (*turn)(int))
{
    int tile;
    if (!parse_ints(args, &tile, 1) || !is_mover_tile(tile))
        return;
    turn(tile);
    board_dirty = -1;
    request_redraw();
}

void turn_left(const char *args)
{
    turn_tile(args, rotate_tile_back);
}

void turn_right(const char *args)
{
    turn_tile(args, rotate_tile);
}

void put_pawn(const char *args)
{
    int v[6];
    if (!parse_ints(args, v, 6))
        return;
    int x = v[0], y = v[1], column = v[2], row = v[3], player = v[4], kind = v[5];
    bool allowed = tile_placed && x == last_x && y == last_y && in_range(column, 0, 2) &&
                   in_range(row, 0, 2) && player == seats[current_player].player &&
                   in_range(player, 0, get_player_count() - 1) && in_range(kind, 0, 3) &&
                   pawn_fits(x, y, column, row, player, kind);
    if (!allowed)
        return;
    place_pawn(x, y, column, row, player, kind);
    board_dirty = -1;
    request_redraw();
}

void end_turn(const char *)
{
    score_turn(last_x, last_y, current_player);
    if (builder_bonus && extra_turns < max_extra_turns) {
        extra_turns++;
    } else {
        pass_turn(current_player);
        builder_bonus = 0;
        extra_turns = 0;
    }
    clear_turn_marks();
}

// Who may run a command: everyone, the local seat while it takes part, or,
// for the lobby's rule values, also anyone outside a running game (every
// peer leaves a game with its own seat inactive).
enum { ANYONE, ACTIVE_SEAT, RULES };

struct COMMAND {
    const char *keyword;
    int gate;
    void (*run)(const char *args);
};

// Matched by prefix in this order: "/LATE " must keep its blank.
const COMMAND command_table[] = {
    {"/MSG", ANYONE, announce},
    {"/msg", ANYONE, chat},
    {"/LATE ", ANYONE, late},
    {"/BYE", ANYONE, bye},
    {"/lsts", ANYONE, start_set},
    {"/ltst", ANYONE, tile_sets},
    {"/START", ANYONE, start},
    {"/IDONE", ANYONE, join_finished},
    {"/VER", ANYONE, version},
    {"/INIT", ANYONE, init},
    {"/sran", ANYONE, seed},
    {"/JOIN", ANYONE, join},
    {"/GONE", ANYONE, gone},
    {"/LEAV", ANYONE, leave},
    {"/pnm", ANYONE, name},
    {"/cscr", RULES, score_value},
    {"/cmen", RULES, pawn_count},
    {"/ptile", ACTIVE_SEAT, put_tile},
    {"/rotl", ACTIVE_SEAT, turn_left},
    {"/rotr", ACTIVE_SEAT, turn_right},
    {"/pman", ACTIVE_SEAT, put_pawn},
    {"/eturn", ACTIVE_SEAT, end_turn},
};

bool may_run(int gate)
{
    bool seat_active = seats[local_player].active != 0;
    switch (gate) {
    case ACTIVE_SEAT:
        return seat_active;
    case RULES:
        return seat_active || !game_started;
    default:
        return true;
    }
}

}  // namespace

void execute_command(const char *command)
{
    for (const COMMAND &entry : command_table) {
        size_t length = std::strlen(entry.keyword);
        if (std::strncmp(command, entry.keyword, length) != 0)
            continue;
        if (may_run(entry.gate))
            entry.run(command + length);
        return;
    }
}
