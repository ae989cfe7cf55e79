// The generic reliable protocol over datagram channels: numbered data
// packets, acknowledgements, a send window with timed resending and an
// in-order receive window. Every driver without connection operations of its
// own gets these through the template record "Wrapper driver".
//
// Wire (integers unsigned 32-bit):
//   connect request  "connect" NUL, key (calendar seconds, most significant first)  12 bytes
//   accept reply     8 zero bytes, from the listener's new endpoint for that client
//   data packet      sequence number (least significant first, from 1), message >= 1 byte
//   acknowledgement  4 zero bytes, then the first 4 bytes of the packet acknowledged
#pragma once
#include <cstdint>
#include <list>
#include <vector>
#include "net/transport/connection.h"
#include "net/transport/conn_settings.h"

enum {
    WCONN_REQUEST_SIZE = 12,
    WCONN_ACCEPT_SIZE = 8,
    WCONN_HEADER_SIZE = 4,
    WCONN_ACK_SIZE = 8,
    WCONN_RECV_CAPACITY = 16384,   // one receive of the processing step
    WCONN_WINDOW_MAX = 1 << 20,    // larger windows fail to open (code 2)
    WCONN_PENDING_MAX = 64         // connect requests a listener remembers
};

struct WCONN_STATE;

// One distinct connect request a listener has answered. A closed accepted
// connection whose client was heard on it leaves its entry as a tombstone
// (no channel): repeats of that request are stray copies, dropped without
// reply. One whose client was never heard leaves none, for that client may
// still wait for the reply: its next request is answered as a new one. A
// full list forgets its oldest tombstone, so forged requests cannot make it
// grow; with no tombstone to forget a new request is refused.
struct PENDING_CONNECT {
    DATAGRAM_CHANNEL* channel;             // owned by the accepted connection
    char sender[NETLIB_TEXT_SIZE];
    unsigned char request_key[4];
    WCONN_STATE* accepted;                 // that connection's state, none once closed
};

struct OUT_SLOT {
    std::uint32_t seq;
    int acked;
    int sent;                              // gone out at least once
    int last_sent;                         // clock time of the last send
    std::vector<unsigned char> packet;     // header and message; empty when free
};

struct IN_SLOT {
    std::vector<unsigned char> payload;    // empty when free
};

struct WCONN_STATE {
    DATAGRAM_CHANNEL* channel;
    unsigned char request[WCONN_REQUEST_SIZE];
    std::list<PENDING_CONNECT> pending;    // listeners only
    PENDING_CONNECT* origin;               // the listener's entry this was accepted from
    std::list<PENDING_CONNECT>* origin_list;  // the list that entry is in
    int heard;                             // a datagram of the peer came: it had the reply
    int resend;                            // copied from the settings when made
    std::vector<OUT_SLOT> out_slots;       // seq s lives in slot s mod size
    std::uint32_t out_base;                // lowest not acknowledged in order
    std::uint32_t out_next;                // number of the next message
    std::vector<IN_SLOT> in_slots;
    std::uint32_t in_next;                 // number of the next message to deliver
};

inline WCONN_STATE* wconn_state(CONNECTION* conn) { return static_cast<WCONN_STATE*>(conn->state); }

// The template whose connection slots registration copies into drivers.
extern TRANSPORT_DRIVER wrapper_driver;

// 0; 1 no memory for the state; 2 no memory for the queues (or a window size
// out of range); 3 the channel cannot be opened.
int wconn_create(CONNECTION* conn, const char* local);
int wconn_destroy(CONNECTION* conn);
int wconn_send(CONNECTION* conn, const void* data, int length);  // 0 queued, -1 refused
// As conn_send, for a connection's last message (a goodbye): it may take the
// one place the window keeps free, so that it goes out while the window is
// full. Drivers with connections of their own send it as any other.
int conn_send_last(CONNECTION* conn, const void* data, int length);
int wconn_receive(CONNECTION* conn, void* buffer, int capacity); // length, 0, -1 too long
int wconn_peek(CONNECTION* conn);
int wconn_skip(CONNECTION* conn);
int wconn_counts(CONNECTION* conn, int* incoming, int* outgoing);
// Resend what is due, then handle the datagrams that arrived, until none
// is left or the step is over (receive_step.h).
void wconn_process(CONNECTION* conn);

// For the handshake: a state with empty queues sized by the driver's settings
// (codes as wconn_create), and its release.
int wconn_state_create(const TRANSPORT_DRIVER* driver, WCONN_STATE** state);
void wconn_state_free(WCONN_STATE* state);
