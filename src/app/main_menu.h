// The main menu: the menu background with the version line, the menu music,
// and four buttons: New Game (asks for the kind of session), Highscore,
// Options and Quit.
#ifndef APP_MAIN_MENU_H
#define APP_MAIN_MENU_H

extern const char version_line[];

// -1 when a session is to start (session_mode 1, 2 or 3), 0 when the
// program is to end (Quit, Escape or the window's close button).
int main_menu();

// The program's life after start-up: the main menu, then a session in which
// the lobby and the game take turns until the lobby is left, then the main
// menu again. Returns when the player quits from the main menu or the
// window's close button was pressed.
void menu_loop();

#endif
