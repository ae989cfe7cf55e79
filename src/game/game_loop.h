// One game from set-up to clean-up: a fixed-step loop of 25 ms logic ticks
// with a frame drawn whenever something asked for it and one input step per
// frame, until something ends the loop.
#pragma once

// Plays one game; the menu loop calls it once per game.
void run_game();

// Frees everything the game acquired and leaves a blank screen.
void cleanup_game();

// One frame of the loop: draw when asked, rest, catch up on the due ticks,
// read input. Returns 0 once the loop has ended.
int run_game_frame();

// Called at the start of every frame and in every frame that draws nothing.
void game_frame_hook();
void game_idle_hook();
