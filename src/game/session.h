// Session and game state shared by every peer: seats, the turn in progress,
// the session flags, the random seed, the network settings and the chat ring.
// Everything here is changed the same way on all peers by the command
// executor; the rest is local to a peer and marked so.
#pragma once

#include "net/session/game_link.h"

enum { CHAT_LINE_COUNT = 8, NAME_LENGTH = 128 };

struct SEAT {
    char name[NAME_LENGTH];  // at most 127 characters
    int player;              // index into the player table
    int shown_score;         // total as last shown
    int active;              // takes turns
    int present;             // taken by a peer of the session
};

struct CHAT_LINE {
    char text[256];
    int colour;
};

extern SEAT seats[SEAT_COUNT];
extern char *seat_name_ptrs[SEAT_COUNT];
extern int seat_enabled[SEAT_COUNT];

extern int player_count;
extern int current_player;
extern int local_player;

// Session flags (booleans hold 0 or -1).
extern int session_mode;  // 1 local, 2 host, 3 join
extern int networked;
extern int is_host;
extern int join_done;
extern int game_started;
extern int game_over;
extern int session_closed;
extern int show_final_scores;
// Local: this peer's "/LEAV" has not been executed yet. On a client it waits
// for the host's copy, and a start that comes first is of a game the host
// takes the seat out of on every peer.
extern int leave_pending;

// The turn in progress.
extern int click_pending;         // local
extern int tile_placed;
extern int pawn_placed;           // local
extern int selected_pawn_kind;    // local
extern int tile_request_pending;  // local
extern int builder_bonus;
extern int extra_turns;
extern const int max_extra_turns;
extern int hand[SEAT_COUNT];
extern int last_x, last_y;

extern int random_seed;

extern char server_address[256];
extern char nickname[NAME_LENGTH];
extern int net_driver_type;

extern CHAT_LINE chat_lines[CHAT_LINE_COUNT];
extern int chat_next;  // slot of the next line, also the oldest one
extern char chat_input[128];
extern int chat_dirty;

// Session start: eight absent, inactive "Player %d" seats, then the mode's
// own flags.
void init_session_state(int mode);

// Game start: the turn fields of a fresh game with seat 0 to move.
void reset_turn_state();

// The next seat after `from` whose active flag is set, wrapping from 7 to 0;
// `from` itself when no other seat is active.
int next_active_seat(int from);

// Puts a line into the ring (cut to 127 characters) and marks the chat dirty.
void add_chat_line(const char *text, int colour);
// Called with every line put into the ring: a peer without a screen tells
// what it would show.
void set_chat_line_hook(void (*hook)(const char *text));

// Empties the texts of all lines; colours and chat_next stay.
void clear_chat_texts();
