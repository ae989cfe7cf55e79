/*
 * Counts timer ticks into atomics from the timer callback, and holds the flags that end the game
 * loop and ask for a redraw.
 */
#include "game/game_timer.h"

#include <allegro.h>

std::atomic<int> pending_ticks{0};
std::atomic<int> total_ticks{0};
std::atomic<int> quit_requested{0};

int game_loop_ended;
int redraw_requested = -1;

void game_timer_tick()
{
    total_ticks.fetch_add(1);
    pending_ticks.fetch_add(1);
}
END_OF_FUNCTION(game_timer_tick)

void install_game_timer(int ms)
{
    // Allegro needs a timer callback's code locked in memory, from the function to its
    // END_OF_FUNCTION mark.
    LOCK_FUNCTION(game_timer_tick);
    install_int(game_timer_tick, ms);
}

void end_game_loop()
{
    game_loop_ended = -1;
}

void request_redraw()
{
    redraw_requested = -1;
}

void cancel_redraw()
{
    redraw_requested = 0;
}

void clear_pending_ticks()
{
    pending_ticks.store(0);
}

void reset_game_ticks()
{
    pending_ticks.store(0);
    total_ticks.store(0);
}
