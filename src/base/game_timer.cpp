/*
 * Counts timer ticks from Allegro's timer thread into two atomic counters and wakes a waiting main
 * thread through a condition variable. The main thread consumes and clears pending_ticks, while
 * total_ticks only grows until reset_game_ticks. The int flags hold 0 or -1.
 */
#include "base/game_timer.h"

#include <allegro.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

std::atomic<int> pending_ticks{0};
std::atomic<int> total_ticks{0};
std::atomic<int> quit_requested{0};
std::atomic<int> close_presses{0};

int game_loop_ended;
int redraw_requested = -1;

namespace {

std::mutex tick_mutex;
std::condition_variable tick_signal;
// The wait's bound when no timer runs.
std::atomic<int> tick_ms{25};

} // namespace

void game_timer_tick()
{
    total_ticks.fetch_add(1);
    pending_ticks.fetch_add(1);
    // Taken once, so that a waiter between its test and its wait is not missed.
    { std::lock_guard<std::mutex> hold(tick_mutex); }
    tick_signal.notify_all();
}
END_OF_FUNCTION(game_timer_tick)

void install_game_timer(int ms)
{
    // Stored before the timer starts, so wait_for_tick's bound matches the real period.
    tick_ms = ms;
    // LOCK_FUNCTION with END_OF_FUNCTION locks the handler's code in memory, as Allegro requires
    // of timer callbacks.
    LOCK_FUNCTION(game_timer_tick);
    install_int(game_timer_tick, ms);
}

void wait_for_tick()
{
    // The count is read before the lock; the predicate compares against it, so a tick landing
    // before the wait ends it at once and a spurious wakeup goes back to waiting.
    int seen = total_ticks.load();
    std::unique_lock<std::mutex> hold(tick_mutex);
    tick_signal.wait_for(hold, std::chrono::milliseconds(tick_ms.load()),
                         [seen] { return total_ticks.load() != seen; });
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
