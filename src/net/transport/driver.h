// Drivers: the table of operations every kind of network fills, the registry
// of drivers by id, driver classes, detection and start.
#pragma once
#include <cstdio>
#include <vector>
#include "net/transport/driver_set.h"

struct DATAGRAM_CHANNEL;
struct CONNECTION;
struct CONN_SETTINGS;
struct RESOLVE_REQUEST;  // the UDP driver's name lookup, defined with that driver

// Ids of the built-in drivers.
enum {
    NETLIB_NONET_ID = 1,  // "No network"
    NETLIB_LOCAL_ID = 2,  // "Local Host"
    NETLIB_INET_ID = 4,   // "TCP/IP (Winsock)"
    NETLIB_IPX_ID = 7     // "IPX in Windows"
};

// Indices into the class table; entries 5 to 15 are unnamed and hold no set.
enum {
    DRIVER_CLASS_NONE,
    DRIVER_CLASS_INTERNET,
    DRIVER_CLASS_IPX,
    DRIVER_CLASS_SERIAL,
    DRIVER_CLASS_LOCAL,
    DRIVER_CLASS_NAMED,        // number of named classes
    DRIVER_CLASS_TABLE = 16    // size of the class table
};

// A static record; registration writes the connection slots (from the
// "Wrapper driver" template) and the configuration reader writes `settings`.
// Slots 7-8 may be empty; slots 15-25 and 27 are filled by registration when
// `conn_create` is empty. Answers are as the slot comments say.
struct TRANSPORT_DRIVER {
    const char* name;
    const char* desc;
    int class_id;                                   // index into the class table
    int (*detect)();                                // 0 not available, else nonzero
    int (*start)();                                 // 0 started
    int (*stop)();                                  // 0
    int (*resolve_begin)(RESOLVE_REQUEST* request); // 0 started, -1 failed
    int (*resolve_poll)(RESOLVE_REQUEST* request);  // 0 pending, 1 done, -1 failed
    // Fills the channel's `local` text and `state`; 0 ok.
    int (*channel_create)(DATAGRAM_CHANNEL* channel, const char* local);
    int (*channel_destroy)(DATAGRAM_CHANNEL* channel);  // releases `state`
    int (*channel_retarget)(DATAGRAM_CHANNEL* channel); // parses `target`; 0 ok
    int (*channel_send)(DATAGRAM_CHANNEL* channel, const void* data, int length);
    // Length taken, 0 or -1 when none; writes the sender text (128 bytes) when
    // a buffer is given.
    int (*channel_recv)(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender);
    int (*channel_pending)(DATAGRAM_CHANNEL* channel);  // nonzero when one waits
    int (*conn_create)(CONNECTION* conn, const char* local);
    int (*conn_destroy)(CONNECTION* conn);
    int (*conn_listen)(CONNECTION* conn);
    int (*conn_accept_poll)(CONNECTION* listener, CONNECTION* fresh); // nonzero: made
    int (*conn_connect)(CONNECTION* conn, const char* address);
    int (*conn_connect_poll)(CONNECTION* conn);         // >0 connected, 0 pending, <0 failed
    int (*conn_send)(CONNECTION* conn, const void* data, int length);
    int (*conn_recv)(CONNECTION* conn, void* buffer, int capacity);
    int (*conn_peek)(CONNECTION* conn);
    int (*conn_skip)(CONNECTION* conn);
    int (*conn_counts)(CONNECTION* conn, int* incoming, int* outgoing);
    void (*read_config)(TRANSPORT_DRIVER* driver, std::FILE* file);
    void (*read_conn_config)(TRANSPORT_DRIVER* driver, std::FILE* file, const char* section);
    CONN_SETTINGS* settings;   // none: the library defaults
    // Largest datagram a channel of this driver carries (0: no limit); the
    // reliable layer refuses messages that could never go out.
    int max_datagram;
    // From now on the channel takes datagrams from its target alone, and
    // from each later target instead; may be empty, where the reliable
    // layer's sender check alone keeps strangers out.
    void (*channel_restrict)(DATAGRAM_CHANNEL* channel);
    // As channel_recv, but answering CHANNEL_NOTHING (-1) alone for nothing
    // waiting and CHANNEL_LOST (-2) for a datagram it took and could not
    // hand over (channel.h), so that the receive itself tells a step the
    // channel is empty; may be empty, where channel_query is asked.
    int (*channel_take)(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender);
};

struct DRIVER_NAME_ENTRY {
    int id;             // -1 ends an array
    const char* name;   // the driver's `name`; none at the end
};

struct DRIVER_CLASS {
    const char* name;   // "None", "Internet", "IPX", "Serial", "Local"; none after
    DRIVER_SET* drivers;
};

// Library-owned sets, made by netlib_init and destroyed by netlib_shutdown.
extern DRIVER_SET* netlib_detected;       // every driver that ever answered detect
extern DRIVER_SET* netlib_started;        // started and not stopped
extern DRIVER_SET* netlib_last_detected;  // found by the latest detection
extern DRIVER_SET* registered_drivers;    // every registered id
extern DRIVER_CLASS driver_classes[DRIVER_CLASS_TABLE];

// Registry. An id of 0 asks for the lowest free id from 8 to 15; answers the
// id used, or 0 on failure. A newer registration of an id hides older ones.
int driver_register(int id, TRANSPORT_DRIVER* driver);
TRANSPORT_DRIVER* driver_find(int id);
int driver_id_of(const TRANSPORT_DRIVER* driver);   // -1 when not registered
int driver_class(int id);                           // -1 when not registered

// Detection and start.
DRIVER_SET* driver_detect(const DRIVER_SET* set);   // netlib_last_detected
DRIVER_SET* driver_init(const DRIVER_SET* set);     // netlib_started
int driver_detect_one(int id);                      // 1 answered, else 0
int driver_init_one(int id);                        // 1 started afterwards
void driver_stop_all();
// One entry per registered member, ascending id, then {-1, none}.
std::vector<DRIVER_NAME_ENTRY> driver_name_array(const DRIVER_SET* set);

// Library start-up and shutdown.
void driver_registry_open();
void driver_registry_close();  // stops every driver, forgets every registration
