/*
 * Keeps the open datagram channels in a mutex-guarded list that owns them, and forwards each
 * channel operation to the slots of the driver the channel was opened with. channel_open stores a
 * list node before the driver creates the endpoint, so once the driver succeeds nothing else can
 * fail. channel_close unlinks the channel under the lock and then lets the driver release its
 * state. chanlist_create sets up the list and its mutex; chanlist_destroy closes whatever is still
 * open before dropping the mutex.
 */
#include "net/transport/channel.h"
#include <cstring>
#include <forward_list>
#include <memory>
#include <new>
#include "net/transport/hooks.h"

namespace {

std::forward_list<std::unique_ptr<DATAGRAM_CHANNEL>> channel_list;   // newest first
NETLIB_MUTEX channel_list_mutex = nullptr;

// Takes the channel out of the list; none when it is not there.
std::unique_ptr<DATAGRAM_CHANNEL> chanlist_unlink(DATAGRAM_CHANNEL* channel)
{
    MUTEX_GUARD lock(channel_list_mutex);
    auto before = channel_list.before_begin();
    for (auto it = channel_list.begin(); it != channel_list.end(); before = it++) {
        if (it->get() == channel) {
            std::unique_ptr<DATAGRAM_CHANNEL> owned = std::move(*it);
            channel_list.erase_after(before);
            return owned;
        }
    }
    return nullptr;
}

}  // namespace

DATAGRAM_CHANNEL* channel_open(int driver_id, const char* local)
{
    // The lock covers the lookup, the driver's create and the list change together, so another
    // thread's close sees either no entry or a complete one.
    MUTEX_GUARD lock(channel_list_mutex);
    TRANSPORT_DRIVER* driver = driver_find(driver_id);
    if (!driver)
        return nullptr;
    std::unique_ptr<DATAGRAM_CHANNEL> channel(new (std::nothrow) DATAGRAM_CHANNEL{});
    if (!channel)
        return nullptr;
    channel->driver_id = driver_id;
    channel->driver = driver;
    try {
        // A null placeholder is pushed first so that the only allocation that can fail happens
        // before the driver has made anything to release.
        channel_list.push_front(nullptr);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (driver->channel_create(channel.get(), local) != 0) {
        // Dropping the placeholder leaves the record owned by the local pointer, which frees it on
        // return.
        channel_list.pop_front();
        return nullptr;
    }
    // Ownership moves into the placeholder; the pointer handed out stays valid until
    // channel_close.
    channel_list.front() = std::move(channel);
    return channel_list.front().get();
}

int channel_close(DATAGRAM_CHANNEL* channel)
{
    // Unlinking comes before the driver's destroy, so a second close of the same pointer finds
    // nothing and answers 1.
    std::unique_ptr<DATAGRAM_CHANNEL> owned = chanlist_unlink(channel);
    if (!owned)
        return 1;
    owned->driver->channel_destroy(owned.get());
    return 0;
}

int channel_set_target(DATAGRAM_CHANNEL* channel, const char* address)
{
    // Example: a 128-character address has strlen 128, which is not below sizeof target (128), so
    // it is refused and the old target stays; 127 characters fit with the terminator.
    if (std::strlen(address) >= sizeof channel->target)
        return 1;
    std::strcpy(channel->target, address);
    return channel->driver->channel_retarget(channel);
}

int channel_set_peer(DATAGRAM_CHANNEL* channel, const char* address)
{
    if (int refused = channel_set_target(channel, address))
        return refused;
    // Without a restrict slot the target is still set and 0 is answered; only the filtering is
    // skipped.
    if (channel->driver->channel_restrict)
        channel->driver->channel_restrict(channel);
    return 0;
}

int channel_send(DATAGRAM_CHANNEL* channel, const void* data, int length)
{
    return channel->driver->channel_send(channel, data, length);
}

int channel_receive(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender)
{
    return channel->driver->channel_recv(channel, buffer, capacity, sender);
}

int channel_query(DATAGRAM_CHANNEL* channel) { return channel->driver->channel_pending(channel); }

// A driver without the slot answers 0 or -1 both for nothing and for what it
// could not hand over, so it is asked which it was.
int channel_take(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender)
{
    if (channel->driver->channel_take)
        return channel->driver->channel_take(channel, buffer, capacity, sender);
    int length = channel_receive(channel, buffer, capacity, sender);
    if (length > 0)
        return length;
    // A nonpositive length with a datagram still queued counts as lost; with the queue empty it
    // was nothing.
    return channel_query(channel) ? CHANNEL_LOST : CHANNEL_NOTHING;
}

const char* channel_local_address(const DATAGRAM_CHANNEL* channel)
{
    return channel ? channel->local : nullptr;
}

int channel_driver_id(const DATAGRAM_CHANNEL* channel)
{
    // The id comes from the registry's record for the channel's driver, so it is -1 when no record
    // holds that driver.
    return channel ? driver_id_of(channel->driver) : -1;
}

int chanlist_create()
{
    channel_list.clear();
    netlib_mutex_create(&channel_list_mutex);
    return 0;
}

void chanlist_destroy()
{
    // channel_close removes the front each time, so the loop ends once every channel has been
    // destroyed by its driver.
    while (!channel_list.empty())
        channel_close(channel_list.front().get());
    netlib_mutex_destroy(channel_list_mutex);
    channel_list_mutex = nullptr;
}
