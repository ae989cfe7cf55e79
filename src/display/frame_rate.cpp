/*
 * Counts presented frames with an atomic counter that count_frame increments and a one-second
 * Allegro timer swaps back to zero, keeping the total it took as the frames-per-second figure.
 */
#include "display/frame_rate.h"

#include <allegro.h>
#include <atomic>

static std::atomic<int> frame_counter{0};
static std::atomic<int> frames_per_second{0};

void fps_timer_tick()
{
    frames_per_second = frame_counter.exchange(0);
}

void start_fps_counter()
{
    install_int(fps_timer_tick, 1000);
}

void stop_fps_counter()
{
    remove_int(fps_timer_tick);
}

void count_frame()
{
    frame_counter++;
}

int get_fps()
{
    return frames_per_second;
}

int get_frame_count()
{
    return frame_counter;
}
