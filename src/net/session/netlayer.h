// The game's layer over the network transport: the driver list, the host
// with its listening connection and client slots, and the client with its
// one connection to the host. Messages are at most MESSAGE_LIMIT bytes.
#pragma once

#include "net/transport/netlib.h"

enum {
    MESSAGE_LIMIT = 1024,
    // A peer that acknowledges nothing this long is gone. Like every limit
    // here it holds for the shipped resend interval (500 ms) and stretches
    // with a longer one: 36 s at 1.5 s.
    DEAD_PEER_MS = 12000,
    // How long a connection let go keeps answering, at least (a peer's last
    // resends) or at most (a peer given up on, or one whose goodbye it
    // answers).
    PARTING_MS = 2000,
    CLIENT_SLOTS = 8,   // slot s plays seat s + 1, so only 0 to 6 are given out
    SEATED_SLOTS = 7
};

// Starts the transport and lists its drivers, once per run; 1.
int network_open(const char *dir);
int network_driver_count();
// Name of driver index i, or none when i is not below the count.
const char *network_driver_name(int i);

// Host. 1 started, 0 failed. The listening connection takes the local
// address text "acae"; the second form names another (tests on "Local Host").
int server_open(int driver_index);
int server_open_at(int driver_index, const char *local);
// What server_open listens on from now on (a headless host names it).
void set_listen_address(const char *local);
// What a closing runs between two polls of its wait for the peers (`first`
// nonzero the first time): it may show the wait, and ends it at once by
// answering nonzero, which closes what is still open.
typedef int (*CLOSING_STEP)(int first);

// Closes every client's connection once it has said goodbye ("/bye"), or
// acknowledged what it was sent and had the parting time since to say it;
// at most the dead-peer bound for all together. Then the listener.
void server_close(CLOSING_STEP step = nullptr);
// Slot + 1 of a newly accepted client, or 0.
int server_accept();
// Length of the lowest slot's waiting message, or 0; the slot goes through
// `slot`. `buf` holds MESSAGE_LIMIT + 1 bytes: a NUL follows the message.
// A message over the limit is dropped, so it never blocks its client.
int server_receive(void *buf, int *slot);
// Sends wait for the connection's window, except a goodbye ("/BYE",
// "/bye"), which goes past a full one. A client that takes nothing for the
// send patience is dropped as by watch_clients. 0 sent or slot free; -1
// refused (too long) or the client lost.
int server_send_to(const void *msg, int len, int slot);
int server_send_all(const void *msg, int len);
// Frees the slot at once; its connection closes once the client has
// acknowledged what it was sent (a turned-away newcomer must see why) and
// the parting time has passed (a quitting client's resent goodbye is still
// answered), or after the dead-peer bound, as watch_clients or
// server_close find it.
void server_drop_client(int slot);
// Once per network step: closes what was let go once it is done, and sends
// a command no peer acts on ("/ALIVE") to a client sent nothing for a
// sixth of the dead-peer bound (two seconds), so that every live client
// shows itself by its acknowledgements. One that owed them for the bound,
// and every one when the host itself took no part that long, is dropped
// with a goodbye ("/BYE", in case it is only slow) and reported as lost.
void watch_clients();
int server_slot_occupied(int slot);
// The slot of a client dropped for not taking its messages, or -1; each
// such slot is reported once.
int server_take_lost_client();

// Client. 1 connecting, 0 failed.
int client_open(const char *address, int driver_index);
// Lets the last messages reach the host, then closes; 0. A client that
// quits waits up to the dead-peer bound, as the host's closing does; one
// that answers its host's goodbye ("/BYE") at most the parting time.
int client_close(CLOSING_STEP step = nullptr);
// 1 connected, 0 still connecting, -1 failed or no connection. Once
// connected it watches the host as watch_clients does the clients, until
// the host says goodbye; a host given up on is told goodbye ("/bye") and
// let go for the parting time.
int client_connect_progress();
// 1 while a connect has had no answer for the dead-peer bound.
int client_unanswered();
// Why the connection to the host ended, if it did so by itself: 0 it did
// not; HOST_SILENT the host owed acknowledgements for the dead-peer bound;
// CLIENT_AWAY this end took no part for that long (frozen, suspended), so
// the host has let it go.
enum { HOST_SILENT = 1, CLIENT_AWAY = 2 };
int client_host_lost();
// 1 once the host's goodbye ("/BYE") has come: the session is closed, and
// the host neither watched nor waited for any more.
int client_host_said_goodbye();
// Length, 0 when nothing waits, -1 when the waiting message was over the
// limit (it is dropped). `buf` as for server_receive.
int client_receive(void *buf);
// Hands the message last taken back: the next client_receive returns it
// first. A step that meets what a later step must run leaves it so.
void client_put_back(const void *msg, int len);
// 0 sent; -1 when refused (too long, no connection) or the host took
// nothing for the send patience, which gives it up. After the host's
// goodbye a send is tried once, and waits for nothing.
int client_send(const void *msg, int len);

// The pause between two polls of a wait, 10 ms: a real sleep, which
// Allegro's rest() is not where no timer runs (the headless runner).
void poll_pause();

// How long a send waits for a full window, in milliseconds (default 10 s).
void set_send_patience(int ms);
// The dead-peer bound in milliseconds (0: DEAD_PEER_MS). Closing a session
// also waits at most this long for the peers' acknowledgements.
void set_dead_peer_bound(int ms);
