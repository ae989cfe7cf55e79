// The player's mouse and keyboard, read once per frame after the logic
// ticks: cursor and scroll, clicks on the board (taken up by the next tick),
// the side-panel buttons, rotation, End Turn, screenshots, ESC to leave, and
// one key from the keyboard buffer for the view keys and the chat line.
#pragma once

// Mouse button bits of Allegro's mouse_b.
enum { MOUSE_LEFT = 1, MOUSE_RIGHT = 2 };

void game_input();

// ESC: the local seat leaves the game (ending its turn when it is to move)
// and the game loop ends.
void leave_game();
