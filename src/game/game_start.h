// The part of a new game's set-up that every peer must do alike, and that
// needs no screen: seed, theme, deck, start tile, players, the seats bound
// to their colours, and the first turn with seat 0 to move.
#pragma once

// With an empty theme file name the game has no cell graphics and a colour
// for each of the eight seats (games without a screen).
void start_new_game(const char *theme_file);
