// The lobby before every game of a session: seats, rule values, tile sets
// and, over the network, the chat. The host turns its edits into commands
// and serves clients; a client mirrors the host's values and runs its
// commands; a local game counts its seats.
#pragma once

#include <vector>

#include "game/game_options.h"
#include "rules/scoring.h"

enum { RULE_TEXT_SIZE = 6, RULE_TEXT_CHARS = 4 };

// The edit texts of the score and pawn boxes.
extern char score_texts[SCORE_SETTINGS][RULE_TEXT_SIZE];
extern char pawn_texts[PAWN_KINDS][RULE_TEXT_SIZE];
// One check flag per row of the "Tilesets" list, 1 = checked.
extern std::vector<char> tileset_selected;

// 1 when a game is to start (the start step has run), 0 to end the session.
int game_setup_screen();

// The steps of the lobby that need no screen, in the order it runs them.
void prepare_lobby();
void sync_lobby_seats();
void sync_lobby_rules();
void sync_lobby_start_button();
// The three above, in that order.
void sync_lobby();
void lobby_role_step();
// The host's starts that a client's lobby let pass, each of a game its seat
// is out of on every peer (its "/LEAV" crossed that start); it plays from
// the next one.
int sat_out_starts();

// The number a rule box stands for: the one it holds, held to its range, or
// `fallback` when it holds none.
int rule_box_number(const char *text, int fallback, int (*in_range)(int));
