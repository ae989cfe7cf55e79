// Datagram channels: one local endpoint of a driver with one current target.
// Unreliable and unordered; each operation forwards to the driver's slots.
#pragma once
#include "net/transport/driver.h"

enum { NETLIB_TEXT_SIZE = 128 };   // address texts: at most 127 characters

struct DATAGRAM_CHANNEL {
    int driver_id;
    TRANSPORT_DRIVER* driver;
    char target[NETLIB_TEXT_SIZE];  // where sends go; empty when opened
    char local[NETLIB_TEXT_SIZE];   // own address, written by the driver
    void* state;                    // the driver's
};

// Local text is driver-specific; none asks for any free endpoint.
DATAGRAM_CHANNEL* channel_open(int driver_id, const char* local);
int channel_close(DATAGRAM_CHANNEL* channel);   // 0, or 1 when not open
// 0 when the driver takes the address; nonzero when it does not parse or is
// longer than 127 characters (then the old target stays).
int channel_set_target(DATAGRAM_CHANNEL* channel, const char* address);
// As channel_set_target; from then on the channel takes datagrams from that
// address alone, where its driver can keep the others out.
int channel_set_peer(DATAGRAM_CHANNEL* channel, const char* address);
int channel_send(DATAGRAM_CHANNEL* channel, const void* data, int length);
// Length taken, 0 or -1 when none; sender (128 bytes) gets the sender's text.
int channel_receive(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender);
int channel_query(DATAGRAM_CHANNEL* channel);    // nonzero when one waits

enum { CHANNEL_NOTHING = -1, CHANNEL_LOST = -2 };
// For a receive step: the next datagram's length (0 for an empty one),
// CHANNEL_LOST for one taken that could not be handed over (too long for the
// buffer), or CHANNEL_NOTHING when none waits.
int channel_take(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender);
const char* channel_local_address(const DATAGRAM_CHANNEL* channel);
int channel_driver_id(const DATAGRAM_CHANNEL* channel);

// Library start-up and shutdown: the list of open channels and its mutex.
int chanlist_create();
void chanlist_destroy();   // closes every channel still open
