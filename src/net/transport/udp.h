// "TCP/IP (Winsock)": datagram channels over UDP on IPv4, one non-blocking
// socket per channel. Its connections come from the generic reliable layer.
//
// Address texts: "%d.%d.%d.%d:%d", or ":%d" alone for the any-address. A
// host is a dotted quad, "*" (broadcast), empty (any) or a name, which is
// looked up through the sockets layer's resolver.
#pragma once
#include <cstdio>
#include "net/transport/channel.h"
#include "net/transport/sockets.h"

enum {
    INET_DEFAULT_PORT = 24785,
    INET_DATAGRAM_MAX = 16384   // the reliable layer's receive buffer
};

extern TRANSPORT_DRIVER inet_driver;   // id 4

// Settings from "netlib.cfg".
extern int inet_port;        // default port
extern int inet_forceport;   // bind with address reuse allowed
extern int inet_disabled;

// Channels: one socket each. Creation answers 0; 1 no memory; 2 no socket;
// 3 cannot make it non-blocking; 4 cannot bind; 5 the driver is not started.
struct INET_CHANNEL {
    sockets::SOCKET udp_socket;
    sockets::SOCKADDR_IN target_addr;
    int target_len;          // 16 once a target is set, 0 before
    int restricted;          // connected to its target: the kernel drops the rest
};

// The asynchronous name lookup offered through the driver's resolve slots.
struct RESOLVE_STATUS;
struct RESOLVE_REQUEST {
    char address[NETLIB_TEXT_SIZE];   // text to resolve
    char result[NETLIB_TEXT_SIZE];    // the text with the name replaced
    RESOLVE_STATUS* status;           // made by resolve_begin, freed by the final poll
};

// 0, or -1 when the text does not parse; host bytes read before a failure
// stay written, and port is 0 when the text names none.
int inet_parse_address(const char* text, unsigned char host[4], int* port);
int inet_parse_host(const char* text, unsigned char host[4]);
void inet_format_address(char* text, const sockets::SOCKADDR_IN& address);

void inet_read_config(TRANSPORT_DRIVER* driver, std::FILE* file);
