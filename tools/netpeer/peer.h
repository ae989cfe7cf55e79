// One connection of netpeer: what it still has to send, in order, and what
// it has received. A peer either echoes what it receives or checks it
// against the messages it expects.
#pragma once
#include <deque>
#include <string>
#include "messages.h"
#include "net/transport/connection.h"

// What a checking peer must receive: first the other side's own numbered
// messages, then everything it sent itself, echoed.
struct EXPECTATION {
    int peer_numbered;    // the other side's "m" messages
    int own_numbered;     // our "m" messages, echoed
    int planned;          // our planned messages, echoed
    MESSAGE_PLAN plan;
};

struct PEER {
    CONNECTION* conn;
    int number;                          // in the order the connections were made
    std::deque<std::string> outgoing;    // queued behind a full send window
    int sent;
    int received;
    const EXPECTATION* expect;           // none: echo every message
};

// Queues the numbered and the planned messages of a new connection.
void peer_start(PEER& peer, int numbered, int planned, const MESSAGE_PLAN& plan);
// Sends what the window takes and takes what arrived: 1 when something
// moved, 0 when nothing did, -1 when a message was not the one expected.
int peer_service(PEER& peer);
int peer_expected_total(const EXPECTATION& expect);
