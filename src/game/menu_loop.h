// The program's life after start-up: the main menu, then a session (local,
// host or join) in which the lobby and the game take turns until the lobby
// is left, then the main menu again, until the player quits.
#pragma once

// Returns when the player quits from the main menu or the window's close
// button was pressed.
void menu_loop();
// Once per run: the game screen's layout, an empty nickname and the
// tile-set catalogue of the current directory.
void init_game_data();

// The lobby and the games of one started session, until the lobby is left
// (it returns 0; 1 starts a game); then the session ends. A host's shutdown
// (session_closed) holds for the whole session, also when it comes during a
// game.
struct SESSION_SCREENS {
    int (*lobby)();
    void (*game)();
};
void run_session(const SESSION_SCREENS &screens);
