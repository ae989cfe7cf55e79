// A receive step (a connection's pass, the handshake's polls, the IPX pump)
// takes the datagrams waiting on a channel until none is left or its
// deadline has passed, rather than a count of them: a stranger's flood costs
// it time, never the turn of the peer's datagrams. Monotonic time, not the
// clock hook, which tests may hold still.
#pragma once
#include <chrono>
#include "net/transport/channel.h"

enum { RECEIVE_STEP_MICROSECONDS = 5000 };   // far more than the game's traffic needs

using STEP_DEADLINE = std::chrono::steady_clock::time_point;

STEP_DEADLINE step_deadline();   // for a step that starts now
bool step_deadline_passed(STEP_DEADLINE deadline);

// The step's next datagram, with its sender when a buffer (128 bytes) is
// given: its length, or 0 once nothing waits or the deadline has passed.
// What the channel cannot hand over (an empty datagram, or one too long for
// the buffer) is passed over while more wait.
int step_receive(DATAGRAM_CHANNEL* channel, STEP_DEADLINE deadline, void* buffer, int capacity,
                 char* sender);
