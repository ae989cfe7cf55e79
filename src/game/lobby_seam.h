// Stand-ins for the lobby and the game loop until they are built; the menu
// loop calls them by these names.
#pragma once

// 1 when a game is to start, 0 when the session is to end.
int game_setup_screen();
void run_game();
