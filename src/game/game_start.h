// The part of a new game's set-up that every peer must do alike, and that
// needs no screen: seed, theme, deck, start tile, players, the seats bound
// to their colours, and the first turn with seat 0 to move.
#pragma once

void start_new_game(const char *theme_file);
