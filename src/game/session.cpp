/*
 * Defines the shared session and turn globals, and the calls that reset them at session start and
 * game start, step the turn order and fill the chat ring. Chat lines go into a circular array of
 * eight slots, and an optional hook sees each line.
 */
#include "game/session.h"

#include <cstdio>
#include <cstring>

#include "base/game_timer.h"

SEAT seats[SEAT_COUNT];
char *seat_name_ptrs[SEAT_COUNT];
int seat_enabled[SEAT_COUNT];

int player_count;
int current_player;
int local_player;

int session_mode;
int networked;
int is_host;
int join_done;
int game_started;
int game_over;
int session_closed;
int show_final_scores;
int leave_pending;

int click_pending;
int tile_placed;
int pawn_placed;
int selected_pawn_kind;
int tile_request_pending;
int builder_bonus;
int extra_turns;
const int max_extra_turns = 1;
int hand[SEAT_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1};
int last_x, last_y;

int random_seed;

char server_address[256] = "127.0.0.1";
char nickname[NAME_LENGTH];
int net_driver_type = 2;

CHAT_LINE chat_lines[CHAT_LINE_COUNT];
int chat_next;
char chat_input[128];
int chat_dirty;

namespace {
void (*chat_line_hook)(const char *text);
}

void init_session_state(int mode)
{
    for (int i = 0; i < SEAT_COUNT; i++) {
        std::snprintf(seats[i].name, sizeof seats[i].name, "Player %d", i + 1);
        seats[i].active = 0;
        seats[i].present = 0;
        seat_name_ptrs[i] = seats[i].name;
        // Only the first seat starts enabled.
        seat_enabled[i] = i == 0;
    }
    session_mode = mode;
    leave_pending = 0;
    if (mode == SESSION_JOIN) {
        is_host = 0;
        networked = -1;
        join_done = 0;
        // Flags left by an earlier session must not end this join at once.
        game_started = 0;
        session_closed = 0;
        return;
    }
    networked = mode == SESSION_HOST ? -1 : 0;
    if (mode == SESSION_HOST)
        is_host = -1;
    // Host and local play start with one player, seated at 0; a join returns earlier and leaves
    // these untouched.
    player_count = 1;
    local_player = 0;
    seats[0].active = -1;
}

void reset_turn_state()
{
    for (int &tile : hand)
        tile = -1;
    click_pending = tile_placed = pawn_placed = 0;
    selected_pawn_kind = tile_request_pending = 0;
    builder_bonus = extra_turns = 0;
    last_x = last_y = 0;
    current_player = 0;
    // A networked peer keeps the seat it was given; a local game hands the first seat back.
    if (!networked)
        local_player = 0;
    game_over = show_final_scores = 0;
}

int next_active_seat(int from)
{
    // Tries the seven other seats in order; from 6, with seats 2 and 7 active, step 1 gives 7.
    for (int step = 1; step < SEAT_COUNT; step++) {
        int seat = (from + step) % SEAT_COUNT;
        if (seats[seat].active)
            return seat;
    }
    return from;
}

void add_chat_line(const char *text, int colour)
{
    CHAT_LINE &line = chat_lines[chat_next];
    // snprintf cuts the text to 127 characters, even though the slot holds 256.
    std::snprintf(line.text, 128, "%s", text);
    line.colour = colour;
    // chat_next wraps from 7 to 0, so the ninth line overwrites the first.
    chat_next = (chat_next + 1) % CHAT_LINE_COUNT;
    chat_dirty = -1;
    request_redraw();
    if (chat_line_hook)
        chat_line_hook(line.text);
}

void set_chat_line_hook(void (*hook)(const char *text))
{
    chat_line_hook = hook;
}

void clear_chat_texts()
{
    for (CHAT_LINE &line : chat_lines)
        line.text[0] = '\0';
}
