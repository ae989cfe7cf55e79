/*
 * Implements the "Local Host" driver. Each port number owns one mailbox, a ring of datagram slots
 * kept in a process-wide list, and every channel bound to that port shares it by reference count.
 * Creating a channel parses or allocates its port and acquires the mailbox, retarget records the
 * destination port, send copies into the target's ring and receive drains the channel's own ring.
 * One mutex, created by local_start and dropped by local_stop, guards the list and every ring.
 */
#include "net/transport/local.h"
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <forward_list>
#include <new>
#include "net/transport/channel.h"
#include "net/transport/config.h"
#include "net/transport/hooks.h"

namespace {

struct LOCAL_CHANNEL {
    LOCAL_MAILBOX* mailbox;   // of the channel's own port
    // No mailbox ever has port -1, because create rejects negative ports, so a send before any
    // retarget finds nothing and is dropped.
    int target_port;          // -1 while no target is set
};

// forward_list nodes never move, so the mailbox pointer each channel keeps stays valid until its
// node is removed.
std::forward_list<LOCAL_MAILBOX> local_mailboxes;   // newest first
NETLIB_MUTEX local_mailbox_mutex = nullptr;
int local_next_port = 1;
int local_disabled = 0;

LOCAL_CHANNEL* state_of(DATAGRAM_CHANNEL* channel) { return static_cast<LOCAL_CHANNEL*>(channel->state); }

// Wraps at the end of the ring: with LOCAL_RING_SIZE 17, index 16 goes to 0.
int ring_next(int index) { return (index + 1) % LOCAL_RING_SIZE; }

LOCAL_MAILBOX* local_find_port(int port)
{
    for (LOCAL_MAILBOX& mailbox : local_mailboxes)
        if (mailbox.port == port)
            return &mailbox;
    return nullptr;
}

// Does not advance past the port it returns, so two calls in a row give the same port until one is
// acquired. Create holds the mutex from the parse through the acquire, so the port is bound before
// another caller can look.
int local_next_free_port()
{
    while (local_find_port(local_next_port))
        local_next_port++;
    return local_next_port;
}

// A port that already has a mailbox is shared and only counted. A new one is value-initialised by
// emplace_front, so its read and write indices both start at 0 and the ring starts empty. Returns
// null only when allocation fails.
LOCAL_MAILBOX* local_port_acquire(int port)
{
    if (LOCAL_MAILBOX* mailbox = local_find_port(port)) {
        mailbox->refs++;
        return mailbox;
    }
    try {
        local_mailboxes.emplace_front();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    LOCAL_MAILBOX& mailbox = local_mailboxes.front();
    mailbox.port = port;
    mailbox.refs = 1;
    return &mailbox;
}

void local_port_release(LOCAL_MAILBOX* mailbox)
{
    // The last release removes the node by address, which frees the ring; the pointer is dead
    // afterwards.
    if (--mailbox->refs == 0)
        local_mailboxes.remove_if([mailbox](const LOCAL_MAILBOX& m) { return &m == mailbox; });
}

// Reads the flag that local_read_config sets from the "disable" key.
int local_detect() { return local_disabled ? 0 : 2; }

// The mailbox list is empty already (program start or stop); clearing it
// here would pull it from under channels opened before the start.
int local_start()
{
    netlib_mutex_create(&local_mailbox_mutex);
    return 0;
}

int local_stop()
{
    {
        MUTEX_GUARD lock(local_mailbox_mutex);
        local_mailboxes.clear();
    }
    netlib_mutex_destroy(local_mailbox_mutex);
    local_mailbox_mutex = nullptr;
    return 0;
}

int local_channel_create(DATAGRAM_CHANNEL* channel, const char* local)
{
    MUTEX_GUARD lock(local_mailbox_mutex);
    int port = local_parse_port(local);
    if (port < 0)
        return -1;
    LOCAL_MAILBOX* mailbox = local_port_acquire(port);
    if (!mailbox)
        return -1;
    // The channel starts with no target, so sends are dropped until retarget succeeds.
    channel->state = new (std::nothrow) LOCAL_CHANNEL{mailbox, -1};
    if (!channel->state) {
        // Gives back the reference taken just above, so a failed create leaves the port's count as
        // it was.
        local_port_release(mailbox);
        return -1;
    }
    // For example, a null local text while port 3 is the next free one gives "3".
    std::snprintf(channel->local, sizeof channel->local, "%d", port);
    return 0;
}

int local_channel_destroy(DATAGRAM_CHANNEL* channel)
{
    MUTEX_GUARD lock(local_mailbox_mutex);
    // Must come before the delete, because the mailbox pointer lives in the state being freed.
    local_port_release(state_of(channel)->mailbox);
    delete state_of(channel);
    channel->state = nullptr;
    return 0;
}

int local_channel_retarget(DATAGRAM_CHANNEL* channel)
{
    MUTEX_GUARD lock(local_mailbox_mutex);
    int port = local_parse_port(channel->target);
    if (port < 0)
        return -1;
    state_of(channel)->target_port = port;
    return 0;
}

// A missing or full mailbox drops the datagram, as a network would.
int local_channel_send(DATAGRAM_CHANNEL* channel, const void* data, int length)
{
    // Checked before taking the lock, so an oversize send costs no locking. A zero length is
    // accepted and queues an empty datagram.
    if (length < 0 || length > LOCAL_DATAGRAM_MAX)
        return -1;
    MUTEX_GUARD lock(local_mailbox_mutex);
    LOCAL_CHANNEL* s = state_of(channel);
    LOCAL_MAILBOX* mailbox = local_find_port(s->target_port);
    // The ring is full when advancing the write index would meet the read index, so one slot
    // always stays unused. The drop still returns 0, so the sender cannot tell it from a delivery.
    if (!mailbox || ring_next(mailbox->write_index) == mailbox->read_index)
        return 0;
    // The write index points at the last slot written, so it is advanced before the slot is
    // filled.
    mailbox->write_index = ring_next(mailbox->write_index);
    LOCAL_SLOT& slot = mailbox->ring[mailbox->write_index];
    slot.from = s->mailbox->port;
    slot.length = length;
    if (length > 0)
        std::memcpy(slot.data, data, static_cast<std::size_t>(length));
    return 0;
}

// The rest of a datagram longer than the buffer is lost.
int local_channel_recv(DATAGRAM_CHANNEL* channel, void* buffer, int capacity, char* sender)
{
    MUTEX_GUARD lock(local_mailbox_mutex);
    LOCAL_MAILBOX* mailbox = state_of(channel)->mailbox;
    if (mailbox->read_index == mailbox->write_index)
        return -1;
    mailbox->read_index = ring_next(mailbox->read_index);
    const LOCAL_SLOT& slot = mailbox->ring[mailbox->read_index];
    // Clamped to the range 0..capacity. For example, a 300-byte datagram read into 128 bytes
    // returns 128, and the slot is consumed anyway. A negative capacity copies nothing.
    const int taken = std::max(0, std::min(slot.length, capacity));
    if (taken > 0)
        std::memcpy(buffer, slot.data, static_cast<std::size_t>(taken));
    if (sender)
        std::snprintf(sender, NETLIB_TEXT_SIZE, "%d", slot.from);
    return taken;
}

int local_channel_pending(DATAGRAM_CHANNEL* channel)
{
    MUTEX_GUARD lock(local_mailbox_mutex);
    const LOCAL_MAILBOX* mailbox = state_of(channel)->mailbox;
    // Reports only whether something waits, 1 or 0, and never a count.
    return mailbox->write_index != mailbox->read_index ? 1 : 0;
}

}  // namespace

// The positional layout follows TRANSPORT_DRIVER. The eleven nulls after the channel calls take
// the places where nonet_driver puts its connection calls, so this driver offers channels only.
TRANSPORT_DRIVER local_driver = {
    "Local Host", "Local Host driver", DRIVER_CLASS_LOCAL,
    local_detect, local_start, local_stop, nullptr, nullptr,
    local_channel_create, local_channel_destroy, local_channel_retarget, local_channel_send,
    local_channel_recv, local_channel_pending,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    local_read_config, nullptr, nullptr, LOCAL_DATAGRAM_MAX, nullptr,
    local_channel_recv,   // -1 alone for an empty mailbox
};

int local_parse_port(const char* text)
{
    if (!text)
        return local_next_free_port();
    // The empty text binds port 0, which every channel created this way shares.
    if (*text == '\0')
        return 0;
    if (*text == ':')
        text++;
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return -1;
    long long port = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); text++) {
        port = port * 10 + (*text - '0');
        // Checked after every digit, so the long long cannot overflow: "2147483648" returns -1 on
        // its last digit. Text after the digits is ignored, so "12ab" gives 12.
        if (port > INT_MAX)
            return -1;
    }
    return static_cast<int>(port);
}

void local_read_config(TRANSPORT_DRIVER* driver, std::FILE* file)
{
    // Without a "localhost" section the disable flag keeps its current value.
    if (config_find_section(file, "localhost") != 0)
        return;
    const char* key;
    const char* value;
    while (config_next_pair(file, &key, &value) == 0)
        if (std::strcmp(key, "disable") == 0)
            local_disabled = config_disable_value(value);
    // The record's connection-config reader, when it has one, gets the same file and section name.
    if (driver->read_conn_config)
        driver->read_conn_config(driver, file, "localhost");
}
