// The connect handshake of the generic reliable layer: the client repeats
// its request on every poll until the accept reply comes; the listener
// answers each new (key, sender) pair from a new channel of its own and makes
// a connection for it, and answers repeats from that same channel. From the
// reply on, each end's channel takes datagrams from the other end alone
// where its driver can (channel_set_peer).
#pragma once
#include "net/transport/wconn.h"

int wconn_listen(CONNECTION* conn);                          // 0
int wconn_accept_poll(CONNECTION* listener, CONNECTION* fresh); // 1 made, 0 not
int wconn_connect(CONNECTION* conn, const char* address);    // 0; 1 bad address; 2 not sent
int wconn_connect_poll(CONNECTION* conn);                    // 1 connected, 0 not yet

// For wconn_destroy: tombstone (or, its client never heard, drop) the entry
// of an accepted connection, and release a listener's list.
void pending_forget(WCONN_STATE* accepted);
void pending_list_free(WCONN_STATE* listener);
