#include "net/transport/receive_step.h"

STEP_DEADLINE step_deadline()
{
    return std::chrono::steady_clock::now() + std::chrono::microseconds(RECEIVE_STEP_MICROSECONDS);
}

bool step_deadline_passed(STEP_DEADLINE deadline)
{
    return std::chrono::steady_clock::now() >= deadline;
}

// Drivers answer 0 or -1 for nothing waiting, and the same for what they
// could not deliver, so the channel is asked which it was.
int step_receive(DATAGRAM_CHANNEL* channel, STEP_DEADLINE deadline, void* buffer, int capacity,
                 char* sender)
{
    while (!step_deadline_passed(deadline)) {
        if (sender)
            sender[0] = '\0';
        int length = channel_receive(channel, buffer, capacity, sender);
        if (sender)
            sender[NETLIB_TEXT_SIZE - 1] = '\0';
        if (length > 0)
            return length;
        if (!channel_query(channel))
            return 0;
    }
    return 0;
}
