// "IPX in Windows": one IPX datagram socket for the whole driver; channels
// are virtual ports multiplexed over it by an 8-byte header (destination
// port, then source port, each most significant byte first), and a pump
// sorts arriving datagrams into one mailbox per virtual port.
//
// Address texts: "%02X%02X%02X%02X/%02X%02X%02X%02X%02X%02X:%d", network,
// node and virtual port; network and port are optional, "*" is broadcast.
#pragma once
#include <cstdio>
#include "net/transport/channel.h"
#include "net/transport/sockets.h"

enum {
    IPX_DEFAULT_PORT = 1,
    IPX_DEFAULT_SOCKET = 24785,
    IPX_HEADER_SIZE = 8,
    IPX_DATA_MAX = 512,
    IPX_BUFFER_SIZE = IPX_HEADER_SIZE + IPX_DATA_MAX,
    IPX_MAILBOX_SLOTS = 16
};

struct IPX_ADDRESS {
    unsigned char node[6];
    unsigned char network[4];
};

extern TRANSPORT_DRIVER ipx_driver;   // id 7

// Settings from "netlib.cfg".
extern int ipx_port;                    // default virtual port
extern int ipx_socket;                  // IPX socket number, low 16 bits used
extern int ipx_forceport;               // channels may share a virtual port
extern int ipx_disabled;
extern IPX_ADDRESS ipx_local_address;   // the bound address once started

struct IPX_PACKET {
    int length;
    unsigned char node[6];      // the sender's
    unsigned char network[4];
    int source_port;
    unsigned char data[IPX_DATA_MAX];
};

struct IPX_CHANNEL;

struct IPX_MAILBOX {
    int port;
    int refs;
    IPX_PACKET slots[IPX_MAILBOX_SLOTS];
    int first;    // slot of the oldest packet
    int count;
    // A channel restricted to its target: the port stores that target's
    // datagrams alone, so that nobody else's can fill it.
    const IPX_CHANNEL* keeper;
};

// Channels: a virtual port each. Creation answers 0; 1 no memory; 2 the
// port is taken; 3 the driver is not started.
struct IPX_CHANNEL {
    int port;
    unsigned char header[IPX_HEADER_SIZE];   // destination port, own port
    sockets::SOCKADDR_IPX dest;
    int dest_len;
};

// 0, or -1 when the text does not parse (then nothing is written). port may
// be none when the caller wants no port.
int ipx_parse_address(const char* text, IPX_ADDRESS* address, int* port);
void ipx_format_address(char* text, const unsigned char network[4], const unsigned char node[6],
                        int port);
int hex_byte_parse(const char* two_digits);   // 0 to 255, or -1

// Mailboxes of the virtual ports in use.
IPX_MAILBOX* ipx_find_port(int port);
int ipx_next_free_port();
int ipx_port_acquire(int port, int sharing);   // 0; 1 no memory; 2 taken
void ipx_port_release(int port);
// Sorts what arrived into the mailboxes until nothing is left or the step
// is over (receive_step.h).
void ipx_pump();

void ipx_read_config(TRANSPORT_DRIVER* driver, std::FILE* file);
