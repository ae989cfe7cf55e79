/*
 * Tests the game timer's counters and the game loop's flags. Each game_timer_tick adds one to both
 * pending_ticks and total_ticks. clear_pending_ticks zeroes only the pending count, and
 * reset_game_ticks starts both counters from zero. The counters are atomics, read with load and
 * decremented with fetch_sub by the consuming thread.
 */
#include "base/game_timer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(GameTimer, TicksCountOnBothCountersUntilReset)
{
    reset_game_ticks();
    for (int i = 0; i < 5; i++)
        game_timer_tick();
    EXPECT_EQ(pending_ticks.load(), 5);
    EXPECT_EQ(total_ticks.load(), 5);
    clear_pending_ticks();
    EXPECT_EQ(pending_ticks.load(), 0);
    EXPECT_EQ(total_ticks.load(), 5);
    reset_game_ticks();
    EXPECT_EQ(total_ticks.load(), 0);
}

TEST(GameTimer, NoTickIsLostBetweenThreads)
{
    reset_game_ticks();
    std::thread timer([] {
        for (int i = 0; i < 100000; i++)
            game_timer_tick();
    });
    int consumed = 0;
    // The main thread takes ticks one at a time while the other thread adds them, so equal counts
    // at the end show that no increment was lost.
    while (consumed < 100000) {
        if (pending_ticks.load() > 0) {
            pending_ticks.fetch_sub(1);
            consumed++;
        }
    }
    timer.join();
    EXPECT_EQ(pending_ticks.load(), 0);
    EXPECT_EQ(total_ticks.load(), 100000);
}

TEST(LoopFlags, RepeatedRequestsActOnce)
{
    cancel_redraw();
    game_loop_ended = 0;
    end_game_loop();
    end_game_loop();
    request_redraw();
    request_redraw();
    // Both flags read -1 once set, and asking twice gives the same value.
    EXPECT_EQ(game_loop_ended, -1);
    EXPECT_EQ(redraw_requested, -1);
    cancel_redraw();
    EXPECT_EQ(redraw_requested, 0);
}

}  // namespace
