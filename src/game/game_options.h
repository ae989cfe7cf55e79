// The rule values a game is played under: pawn supplies, the automatic end
// of turn, and (in the rules) the seven scoring weights, kept in the
// settings file between runs.
#pragma once

#include "rules/players.h"

// Pawns each player gets when a game starts: peasants, bigmen, builders, pigs.
extern int pawn_counts[PAWN_KINDS];
// This peer's own choice; never sent to other peers.
extern int autoendturn;

// Rule values from peers and files, held alike on every peer to what the
// game can compute with: scoring weights 0 to SCORE_VALUE_MAX, pawn counts
// 0 to PAWN_COUNT_MAX.
int score_value_in_range(int value);
int pawn_count_in_range(int count);

// Empties the chat texts and reads the values from the settings file, a
// missing key keeping the current value. `game_starting` is non-zero when a
// lobby has just started a game: a client then keeps the pawn counts and
// scoring weights its host sent.
void load_game_options(int game_starting);
