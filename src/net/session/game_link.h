// The one way network play reaches the game, as the rules reach the display
// through TILE_DISPLAY: the game installs this table at start-up. Network
// play hands it every command to execute and reads the few facts of the
// session that the welcome and the relay's checks need.
#pragma once

// Session modes, as the main menu's game-type dialog returns them.
enum { SESSION_LOCAL = 1, SESSION_HOST = 2, SESSION_JOIN = 3 };
enum { SEAT_COUNT = 8 };

// The session flags as the game holds them when asked (booleans 0 or -1).
struct SESSION_FACTS {
    int mode;
    int networked;
    int is_host;
    int join_done;
    int game_started;
    int session_closed;
    int random_seed;
    int player_count;    // seats taken; a joined client's own seat is one less
    int current_player;  // the seat to move
};

struct GAME_LINK {
    const char *version;  // every peer of a session runs the same
    void (*execute_command)(const char *command);
    SESSION_FACTS (*session_facts)();
    int (*seat_present)(int seat);
    int (*seat_active)(int seat);
    const char *(*seat_name)(int seat);
    // The host welcomed a client (+1) or lost one (-1).
    void (*count_player)(int change);
    // Seats and flags of a new session in the given mode.
    void (*init_session_state)(int mode);
    // The game's network settings, which the options dialog edits in place.
    char *server_address;
    char *nickname;
    int *net_driver_type;
};

void set_game_link(const GAME_LINK &link);
const GAME_LINK &game_link();
