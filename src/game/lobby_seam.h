// Stand-in for the lobby until it is built; the menu loop calls it by this
// name.
#pragma once

// 1 when a game is to start, 0 when the session is to end.
int game_setup_screen();
