// What the program's menu loop runs: the game data set up once, then for
// each started session (local, host or join) the lobby and the game taking
// turns until the lobby is left.
#pragma once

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
