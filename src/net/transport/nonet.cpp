/*
 * Provides the "No network" driver record, whose operations either succeed without doing anything
 * or refuse. A channel reports "(n/a)" as its local address, swallows every send while reporting
 * 0, and receives 0 bytes. Creating, closing and polling a connection for accepts all succeed.
 * Connecting, sending and receiving fail with -1, as does each slot filled with nonet_conn_refuse.
 * Detection returns the same 2 as an enabled local driver, so this driver is always detected.
 */
#include "net/transport/nonet.h"
#include <cstdio>
#include "net/transport/channel.h"

namespace {

int nonet_detect() { return 2; }
int nonet_nothing() { return 0; }
int nonet_channel_create(DATAGRAM_CHANNEL* channel, const char*)
{
    std::snprintf(channel->local, sizeof channel->local, "(n/a)");
    return 0;
}
int nonet_channel_nothing(DATAGRAM_CHANNEL*) { return 0; }
int nonet_channel_send(DATAGRAM_CHANNEL*, const void*, int) { return 0; }
// Returns 0 and never -1, so a caller sees an empty datagram each time instead of an empty
// channel.
int nonet_channel_recv(DATAGRAM_CHANNEL*, void*, int, char*) { return 0; }
int nonet_conn_create(CONNECTION*, const char*) { return 0; }
int nonet_conn_nothing(CONNECTION*) { return 0; }
int nonet_conn_refuse(CONNECTION*) { return -1; }
// Reports no new connection and leaves the second record untouched.
int nonet_accept_poll(CONNECTION*, CONNECTION*) { return 0; }
int nonet_connect(CONNECTION*, const char*) { return -1; }
int nonet_send(CONNECTION*, const void*, int) { return -1; }
int nonet_recv(CONNECTION*, void*, int) { return -1; }
// Either pointer may be null; only the counts asked for are zeroed.
int nonet_counts(CONNECTION*, int* incoming, int* outgoing)
{
    if (incoming)
        *incoming = 0;
    if (outgoing)
        *outgoing = 0;
    return 0;
}
void nonet_read_config(TRANSPORT_DRIVER*, std::FILE*) {}
void nonet_read_conn_config(TRANSPORT_DRIVER*, std::FILE*, const char*) {}

}  // namespace

// Unlike local_driver, this record fills every connection slot, so no connection call finds a null
// entry.
TRANSPORT_DRIVER nonet_driver = {
    "No network", "No networking", DRIVER_CLASS_NONE,
    nonet_detect, nonet_nothing, nonet_nothing, nullptr, nullptr,
    nonet_channel_create, nonet_channel_nothing, nonet_channel_nothing, nonet_channel_send,
    nonet_channel_recv, nonet_channel_nothing,
    nonet_conn_create, nonet_conn_nothing, nonet_conn_refuse, nonet_accept_poll, nonet_connect,
    nonet_conn_refuse, nonet_send, nonet_recv, nonet_conn_nothing, nonet_conn_nothing, nonet_counts,
    nonet_read_config, nonet_read_conn_config, nullptr, 0, nullptr, nullptr,
};
