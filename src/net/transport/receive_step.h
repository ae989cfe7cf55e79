// A receive step (a connection's pass, the handshake's polls, the IPX pump)
// takes the datagrams waiting on a channel until none is left, rather than a
// count of them: a stranger's flood costs it time, never the turn of the
// peer's datagrams. Against a flood that never lets the channel empty it
// stops once 5 ms have passed since its first datagram, but never before
// more than a full socket buffer holds was taken while it ran: a step that
// starts late, or is held up midway, still takes all that waited when it
// began. What a step inside it took counts too (the IPX pump, which every
// receive on that driver runs), so that steps inside steps cannot multiply
// the time a flood costs. An empty channel costs the step its one receive
// and no look at the clock.
#pragma once
#include "net/transport/channel.h"

enum {
    RECEIVE_STEP_MICROSECONDS = 5000,   // far more than the game's traffic needs
    RECEIVE_STEP_FLOOR = 4096           // more than a full socket buffer holds
};

struct RECEIVE_STEP {
    long long begun;      // datagrams every step had taken when this one began
    bool any;             // it has taken one
    long long deadline;   // step clock, set by its first datagram
};

// Monotonic microseconds, not the clock hook, which tests may hold still.
// Tests may put a clock of their own in its place (none: the monotonic one).
using STEP_CLOCK = long long (*)();
void set_step_clock(STEP_CLOCK clock);

RECEIVE_STEP step_begin();
// Whether the step may take another datagram.
bool step_goes_on(const RECEIVE_STEP* step);
void step_count(RECEIVE_STEP* step);   // one more taken

// The step's next datagram, with its sender when a buffer (128 bytes) is
// given: its length, or 0 once nothing waits or the step is over. What the
// channel cannot hand over (an empty datagram, or one too long for the
// buffer) is passed over while more wait.
int step_receive(DATAGRAM_CHANNEL* channel, RECEIVE_STEP* step, void* buffer, int capacity,
                 char* sender);
