// The lobby's last step when a game starts: the seats of a local game, the
// start sequence of commands that sets up the same game on every peer, and
// the lobby's choices written to the settings file.
#pragma once

void start_game_from_lobby();
// Tiles the chosen sets would give the game: the start set's (at least the
// one built-in start tile) and every checked set's.
long chosen_deck_size();
