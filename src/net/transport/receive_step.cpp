#include "net/transport/receive_step.h"
#include <chrono>
#include "net/transport/sockets.h"

// The kernel books twice the buffer a socket asks for, and every datagram at
// no less than its bookkeeping of some 576 bytes: a step that does not stop
// short of its floor takes all that a full buffer holds.
static_assert(RECEIVE_STEP_FLOOR * 512 >= 2 * sockets::RECEIVE_BUFFER, "the floor is too low");

namespace {

long long monotonic_microseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

STEP_CLOCK step_clock = monotonic_microseconds;
long long datagrams_taken;   // by every step so far

}  // namespace

void set_step_clock(STEP_CLOCK clock)
{
    step_clock = clock ? clock : monotonic_microseconds;
}

RECEIVE_STEP step_begin()
{
    return RECEIVE_STEP{datagrams_taken, false, 0};
}

// The clock is read only once the floor is reached.
bool step_goes_on(const RECEIVE_STEP* step)
{
    return datagrams_taken - step->begun < RECEIVE_STEP_FLOOR || step_clock() < step->deadline;
}

void step_count(RECEIVE_STEP* step)
{
    datagrams_taken++;
    if (!step->any) {
        step->any = true;
        step->deadline = step_clock() + RECEIVE_STEP_MICROSECONDS;
    }
}

int step_receive(DATAGRAM_CHANNEL* channel, RECEIVE_STEP* step, void* buffer, int capacity,
                 char* sender)
{
    while (step_goes_on(step)) {
        if (sender)
            sender[0] = '\0';
        int length = channel_take(channel, buffer, capacity, sender);
        if (length == CHANNEL_NOTHING)
            return 0;
        if (sender)
            sender[NETLIB_TEXT_SIZE - 1] = '\0';
        step_count(step);
        if (length > 0)
            return length;
    }
    return 0;
}
