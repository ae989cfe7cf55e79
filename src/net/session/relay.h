// The host's network step: admits newcomers with the welcome sequence and
// relays what clients send, in the order taken, to every peer. A client's
// message is acted on only for that client's own seat.
#pragma once

// The client slot of the message the host took last.
extern int sender_slot;

// Admits at most one newcomer, notes clients lost on a send, then relays
// every waiting message. A game passes the step that a tick would run
// between two commands; it runs before each command taken for a client.
void serve_clients(void (*before_command)() = nullptr);

// The host left a game with ESC: its clients play on, their moves relayed
// and newcomers turned away, until each of their seats has left it too
// ("/LEAV", or "/BACK" from a client whose game ended or that a start took
// out of it). A game that was over (`game_over` nonzero) is only shown:
// nothing of it is relayed, and newcomers come in.
void host_left_game(int game_over);

// A seat still playing the game the host left while it ran: the host's next
// game waits for its "/LEAV" or "/BACK", or for its quit. One that only
// shows the final scores holds nothing up (its client said "/BACK" at the
// game's end): the start commands bring it into the next game. Nor does
// any once that game has gone quiet, no move relayed for the quiet bound,
// as a client that never says "/BACK" may show its final scores for ever:
// the start then brings it in as it does one on its final scores. A move
// holds the start again.
int seat_in_last_game(int seat);

// Longer than a player thinks over a turn of a game that still runs.
enum { LEFT_GAME_QUIET_MS = 30000 };
// The quiet bound in milliseconds (0: LEFT_GAME_QUIET_MS); tests shorten it.
void set_left_game_quiet_bound(int ms);

// A newcomer has been welcomed and has not yet sent "/join": the next game
// waits for it (or its going), so that every peer starts it with the same
// seats.
int newcomer_joining();

// Ends the relay's memory of the clients (session start and end).
void reset_relay();
