// A networked session without a window: the host or one client, run through
// the game's own session start, lobby steps, start sequence and game tick,
// with a bot on the local seat and scripted ways of leaving, so that whole
// sessions can be played between processes and their games compared.
#pragma once

#include <string>
#include <vector>

// Ways of leaving, each at a turn T of the peer's last game, or of the game
// `event_game` names (-1: never): at the first tick at which T tiles have
// been laid in that game and the local seat is to move with its tile drawn
// (with any_turn: whoever is to move), or at the game's end if it comes
// first.
enum {
    EVENT_LEAVE,  // ESC, then the session is left from the lobby
    EVENT_QUIT,   // as the window's close button
    EVENT_DIE,    // SIGKILL: no goodbye
    EVENT_ESC,    // ESC only: back to the lobby, the session goes on
    EVENT_FREEZE, // SIGSTOP: on until somebody sends SIGCONT
    EVENT_KINDS
};

struct HEADLESS_PEER {
    int mode = 0;              // SESSION_HOST or SESSION_JOIN
    std::string address;       // host: where it listens; client: the host
    std::vector<int> clients;  // host: clients wanted before game k (the last repeats)
    std::string driver = "udp";
    int games = 1;
    bool seed_given = false;
    unsigned seed = 0;         // game k plays seed + k - 1
    int event_turn[EVENT_KINDS] = {-1, -1, -1, -1, -1};
    int event_game = 0;        // the game of the ways of leaving; 0: the last
    bool any_turn = false;
    bool keep_seats = false;   // host: never gives a client up, as if it knew no bound
    bool start_early = false;  // host: starts and ends without waiting for the clients
    bool count_welcomed = false;  // host: a client counts once welcomed, before it names its seat
    bool stay_on_scores = false;  // client: on the final scores until the host moves on
    // client: on the final scores of the game of the ways of leaving until the
    // host's next start comes, and ESC as it does
    bool esc_on_start = false;
    bool no_back = false;         // client: no "/BACK" at its game's end, as an older peer
    int stay_after_goodbye = 0;   // client: staying, also this many seconds past the host's goodbye
    int stayers = 0;              // host: clients of a game that ended and stay on its scores
    // client: on the final scores of its first game until somebody new joins
    bool stay_for_newcomer = false;
    std::string tileset;       // the file of the one catalogue set to play; all when empty
};

// Plays the session in the current directory (its tile sets, "netlib.cfg"
// and "tessera.ini"). Prints, per game it plays to the end, the deck, the
// regions, the seats' scores, the digest and "game K over"; per game left
// early or let pass "left game K: WHY"; "seatless in game K" when it plays
// on in a game without its seat; "clock MS EVENT" with the wall clock in
// milliseconds as it dies or freezes, sees a seat go ("seat N gone") or
// loses its host ("host lost"); last its processor time. 0 when every game
// it meant to play ended that way, else 1; -1 when the session did not
// start.
// Each chat line, as it comes, is printed as "chat: TEXT".
int run_headless_session(const HEADLESS_PEER &peer);
