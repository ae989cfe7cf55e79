// One logic step of the turn controller, run 40 times a second on every
// peer: the local player's pending click becomes a move, the mover draws its
// tile, the deck's end scores the game, score changes sound, the turn ends by
// itself when nothing is left to do, and the network is polled.
#pragma once

// Effects of the [sample] list the tick plays.
enum {
    SOUND_NOTHING = 0,
    SOUND_TILE_SENT = 1,
    SOUND_PAWN_SENT = 2,
    SOUND_PAWN_REFUSED = 3,
    SOUND_SCORE = 4
};

void game_tick();

// Draws the mover's tile when one is due, dropping tiles that fit nowhere;
// an empty deck ends the game once. It also runs before every command a
// client receives and the host takes from a client, so a turn change and
// the next mover's commands in one network step still draw in the command
// stream's order.
void draw_next_tile();
// The draw itself: counts the dropped tiles into `dropped` (may be null) and
// answers -1 when the deck ran out before the game was over, else 0.
int take_mover_tile(int *dropped);

// Sends "/eturn" unless this peer's last one awaits its echo from the host:
// one end per turn, whichever way it was asked for.
void send_end_turn();
// True while a client's "/eturn" has not come back.
int end_turn_awaited();

// Forgets a sent "/eturn"; each game starts without one.
void reset_game_tick();

// Called once when the deck runs out, with the final scores in place and
// before any later command (a headless peer prints the game then).
void set_game_over_hook(void (*hook)());

// Whether a client tells its host "/BACK" when its game ends (1, as it
// starts); a headless peer plays an older one, which does not.
void set_back_at_game_end(int tell);

// Called when a client still in a game meets the host's next start, before
// it leaves that game for it; a hook that leaves the game itself (a headless
// peer's ESC at that moment) sends no "/BACK".
void set_start_met_hook(void (*hook)());
