// A game without a window, driven only by commands: the set-up every peer
// runs at game start (minus the screen), the tile draw of the game tick, a
// bot with a fixed policy, and a digest of the shared state, so that two
// peers (or two runs) can show they hold the same game.
#pragma once

#include <string>
#include <vector>

struct HEADLESS_SETUP {
    unsigned seed = 1;
    int seats = 2;         // seats 0 to seats - 1 play
    std::string tileset;   // a tile-set file, or the built-in set when empty
    std::string theme;     // a theme datafile, or no cell graphics when empty
};

// Every command run so far, in order.
extern std::vector<std::string> executed_commands;
// Tiles drawn that fitted nowhere.
extern int dropped_tiles;

// Frees any earlier game, then seeds, builds the deck and lays the start tile.
bool start_headless_game(const HEADLESS_SETUP &setup, std::string &error);
void end_headless_game();
// Forgets the commands and dropped tiles so far and lists the deck as built:
// for a game that has just been set up.
void note_game_start();

// Draws the mover's tile as the game tick does, setting aside tiles that fit
// nowhere; an exhausted deck runs the final scoring once.
void draw_mover_tile();

// Draws for the mover if due, then executes and records the command.
void run_headless_command(const std::string &command);

// Plays the mover's turn: the drawn tile on the first open position where it
// fits, a peasant on the first cell that takes one, then the end of turn,
// each command given to `issue` (a client sends it to its host). False once
// the game is over or nobody is left to move.
bool bot_move(void (*issue)(const std::string &command) = run_headless_command);
// The bot's two choices, also for a networked peer's bot: false when the
// tile fits nowhere, or no cell of the tile laid last takes a peasant of
// `player` (or none is left).
bool first_tile_spot(int tile, int &x, int &y);
bool first_peasant_cell(int player, int &column, int &row);

// The deck as built: "T n.w.e.s ..." with each tile's edge-cell patterns.
std::string deck_listing();
// "seat I ROADS FARMS CLOISTERS CITIES GOODS TOTAL" for every active seat.
std::string score_listing();
// A hash of everything all peers must share, as 16 hex digits.
std::string state_digest();
