#include "net/transport/handshake.h"
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include "net/transport/receive_step.h"

namespace {

const unsigned char connect_text[8] = "connect";   // with its zero byte
const unsigned char accept_reply[WCONN_ACCEPT_SIZE] = {};

bool is_request(const unsigned char* data, int length)
{
    return length == WCONN_REQUEST_SIZE && std::memcmp(data, connect_text, sizeof connect_text) == 0;
}

// Room for one more entry: false when every entry is a live connection.
bool make_room(std::list<PENDING_CONNECT>& pending)
{
    if (pending.size() < WCONN_PENDING_MAX)
        return true;
    for (auto it = pending.begin(); it != pending.end(); ++it)
        if (!it->channel) {
            pending.erase(it);
            return true;
        }
    return false;
}

// The entry of a (key, sender) pair: 1 known (a tombstone has no channel);
// -1 new, appended with a channel of its own on any free endpoint; 0 failed.
int pending_find_or_add(WCONN_STATE* listener, const char* sender, const unsigned char* key,
                        int driver_id, const char* local, PENDING_CONNECT** found)
{
    for (PENDING_CONNECT& entry : listener->pending) {
        if (std::memcmp(entry.request_key, key, 4) == 0 && std::strcmp(entry.sender, sender) == 0) {
            *found = &entry;
            return 1;
        }
    }
    if (!make_room(listener->pending))
        return 0;
    DATAGRAM_CHANNEL* channel = channel_open(driver_id, local);
    if (!channel)
        return 0;
    try {
        listener->pending.push_back(PENDING_CONNECT{channel, {}, {}, nullptr});
    } catch (const std::bad_alloc&) {
        channel_close(channel);
        return 0;
    }
    PENDING_CONNECT& entry = listener->pending.back();
    std::snprintf(entry.sender, sizeof entry.sender, "%s", sender);
    std::memcpy(entry.request_key, key, 4);
    *found = &entry;
    return -1;
}

void erase_entry(std::list<PENDING_CONNECT>& pending, const PENDING_CONNECT* entry)
{
    pending.remove_if([entry](const PENDING_CONNECT& e) { return &e == entry; });
}

// Undoes a new entry whose connection could not be made.
void pending_drop(WCONN_STATE* listener, PENDING_CONNECT* entry)
{
    channel_close(entry->channel);
    erase_entry(listener->pending, entry);
}

// The endpoint serves that client alone from its reply on.
void send_accept(DATAGRAM_CHANNEL* channel, const char* sender)
{
    if (channel_set_peer(channel, sender) == 0)
        channel_send(channel, accept_reply, WCONN_ACCEPT_SIZE);
}

int accept_new(CONNECTION* listener, CONNECTION* fresh, PENDING_CONNECT* entry)
{
    WCONN_STATE* s;
    if (wconn_state_create(listener->driver, &s) != 0) {
        pending_drop(wconn_state(listener), entry);
        return 0;
    }
    send_accept(entry->channel, entry->sender);
    s->channel = entry->channel;
    s->origin = entry;
    s->origin_list = &wconn_state(listener)->pending;
    entry->accepted = s;
    fresh->state = s;
    std::snprintf(fresh->peer_address, sizeof fresh->peer_address, "%s", entry->sender);
    return 1;
}

}  // namespace

// Every state has its (empty) list of known requests from the start.
int wconn_listen(CONNECTION*)
{
    return 0;
}

// Repeats of known requests (the reply was lost) and anything else are
// passed over within one call, so neither a burst of them nor a stranger's
// flood can hold back a new client.
int wconn_accept_poll(CONNECTION* listener, CONNECTION* fresh)
{
    WCONN_STATE* l = wconn_state(listener);
    unsigned char data[WCONN_REQUEST_SIZE];
    char sender[NETLIB_TEXT_SIZE];
    RECEIVE_STEP step = step_begin();
    while (int length = step_receive(l->channel, &step, data, sizeof data, sender)) {
        if (!is_request(data, length))
            continue;
        PENDING_CONNECT* entry;
        int found = pending_find_or_add(l, sender, data + sizeof connect_text, listener->driver_id,
                                        nullptr, &entry);
        if (found == 1) {
            if (entry->channel)   // a tombstone gets no reply
                send_accept(entry->channel, sender);
            continue;
        }
        return found == -1 ? accept_new(listener, fresh, entry) : 0;
    }
    return 0;
}

int wconn_connect(CONNECTION* conn, const char* address)
{
    WCONN_STATE* s = wconn_state(conn);
    const std::uint32_t key = static_cast<std::uint32_t>(std::time(nullptr));
    std::memcpy(s->request, connect_text, sizeof connect_text);
    for (int i = 0; i < 4; i++)
        s->request[8 + i] = static_cast<unsigned char>(key >> (24 - 8 * i));
    if (channel_set_target(s->channel, address) != 0)
        return 1;
    return channel_send(s->channel, s->request, WCONN_REQUEST_SIZE) != 0 ? 2 : 0;
}

// The reply may come from any sender: it names the listener's endpoint for
// this client, which becomes the peer, the one sender heard from then on.
// Whatever else waits is passed over in the same call.
int wconn_connect_poll(CONNECTION* conn)
{
    WCONN_STATE* s = wconn_state(conn);
    unsigned char data[WCONN_ACCEPT_SIZE];
    char sender[NETLIB_TEXT_SIZE];
    RECEIVE_STEP step = step_begin();
    while (int length = step_receive(s->channel, &step, data, sizeof data, sender)) {
        if (length == WCONN_ACCEPT_SIZE && std::memcmp(data, accept_reply, WCONN_ACCEPT_SIZE) == 0 &&
            channel_set_peer(s->channel, sender) == 0) {
            std::snprintf(conn->peer_address, sizeof conn->peer_address, "%s", sender);
            return 1;
        }
    }
    channel_send(s->channel, s->request, WCONN_REQUEST_SIZE);
    return 0;
}

void pending_forget(WCONN_STATE* accepted)
{
    PENDING_CONNECT* entry = accepted->origin;
    if (!entry)
        return;
    accepted->origin = nullptr;
    if (!accepted->heard) {
        erase_entry(*accepted->origin_list, entry);
        return;
    }
    entry->channel = nullptr;
    entry->accepted = nullptr;
}

void pending_list_free(WCONN_STATE* listener)
{
    for (PENDING_CONNECT& entry : listener->pending)
        if (entry.accepted)
            entry.accepted->origin = nullptr;
    listener->pending.clear();
}
