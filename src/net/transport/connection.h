// Connections: reliable, ordered, message-preserving links. The front checks
// and moves the status and forwards to the driver's connection slots.
#pragma once
#include "net/transport/channel.h"

enum { CONN_IDLE = 1, CONN_LISTENING = 2, CONN_CONNECTING = 3, CONN_CONNECTED = 4 };

struct CONNECTION {
    int driver_id;
    TRANSPORT_DRIVER* driver;
    int status;
    char peer_address[NETLIB_TEXT_SIZE];  // empty until connected
    void* state;                          // the driver's (WCONN_STATE for the generic layer)
};

CONNECTION* conn_open(int driver_id, const char* local);  // CONN_IDLE, or none
int conn_close(CONNECTION* conn);                 // 0; -1 when not open
int conn_listen(CONNECTION* conn);                // 0; -1 not idle or refused
CONNECTION* conn_accept(CONNECTION* listener);    // new CONN_CONNECTED, or none
int conn_connect(CONNECTION* conn, const char* address);  // 0; -1 not idle or failed
int conn_connect_progress(CONNECTION* conn);      // 1 connected, 0 connecting, -1 failed
int conn_send(CONNECTION* conn, const void* data, int length);  // 0 queued
// Length of the next message, taken; 0 none; -1 longer than capacity (its
// first capacity bytes are copied and it stays first).
int conn_receive(CONNECTION* conn, void* buffer, int capacity);
int conn_query(CONNECTION* conn);                 // length of the next message
int conn_skip(CONNECTION* conn);                  // 1 dropped, 0 none
int conn_counts(CONNECTION* conn, int* incoming, int* outgoing);  // 0
const char* conn_peer_address(const CONNECTION* conn);  // none unless connected
int conn_driver_id(const CONNECTION* conn);

// Waiting helpers: 0 connected, 1 still pending when given up, -1 failed.
typedef int (*CONN_WAIT_FN)();
void netlib_wait(int seconds);   // busy-waits on the clock hook
int conn_connect_wait(CONNECTION* conn, const char* address, int tries);
int conn_connect_wait_cb(CONNECTION* conn, const char* address, CONN_WAIT_FN callback);
int conn_connect_wait_cb_tries(CONNECTION* conn, const char* address, CONN_WAIT_FN callback,
                               int tries);

// Library start-up and shutdown: the list of open connections and its mutex.
int connlist_create();
void connlist_destroy();   // closes every connection still open
