// "Local Host": datagrams between channels of one process through in-memory
// mailboxes, one per port number. Address texts are decimal port numbers.
#pragma once
#include <array>
#include <cstdio>
#include "net/transport/driver.h"

enum {
    LOCAL_DATAGRAM_MAX = 512,
    LOCAL_RING_SIZE = 17       // holds 16 datagrams: one slot stays free
};

struct LOCAL_SLOT {
    int from;      // sender's port
    int length;
    unsigned char data[LOCAL_DATAGRAM_MAX];
};

struct LOCAL_MAILBOX {
    int port;
    int refs;      // channels bound to the port
    std::array<LOCAL_SLOT, LOCAL_RING_SIZE> ring;
    int write_index;
    int read_index;
};

extern TRANSPORT_DRIVER local_driver;

// None → the next free port (the search only moves forward); "" → 0; an
// optional ':' then decimal digits up to the first non-digit; else -1.
int local_parse_port(const char* text);
void local_read_config(TRANSPORT_DRIVER* driver, std::FILE* file);
