// The 25 ms game timer with its two tick counters, and the flags through
// which the rest of the program ends the game loop, asks for a redraw or
// reports the window's close button.
#pragma once

#include <atomic>

// Written by Allegro's timer thread and the main thread.
extern std::atomic<int> pending_ticks;
extern std::atomic<int> total_ticks;
// Set to 1 by the close-button callback on Allegro's window thread, which
// also counts its presses: a wait can tell one made while it ran.
extern std::atomic<int> quit_requested;
extern std::atomic<int> close_presses;

// Main thread only (0 or -1).
extern int game_loop_ended;
extern int redraw_requested;

void install_game_timer(int ms);
void game_timer_tick();
// Gives the processor away until the timer's next tick; without a timer for
// one tick's time at most.
void wait_for_tick();
void end_game_loop();
void request_redraw();
void cancel_redraw();
void clear_pending_ticks();
void reset_game_ticks();
