/*
 * Runs the reliable protocol for one connection over a datagram channel. Messages are numbered
 * into a ring of send slots and resent until acknowledged, and packets that arrive are
 * acknowledged and held in a ring of receive slots until they can be delivered in order. Every
 * public call first runs wconn_process, so packets are resent and taken in only while the caller
 * keeps calling. Each ring places number n in slot n modulo its size. A state gets its queues
 * first and its channel afterwards, and destroy releases both.
 */
#include "net/transport/wconn.h"
#include <cstring>
#include <memory>
#include <new>
#include "net/transport/handshake.h"
#include "net/transport/hooks.h"
#include "net/transport/receive_step.h"

TRANSPORT_DRIVER wrapper_driver = {
    "Wrapper driver", nullptr, DRIVER_CLASS_NONE,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    wconn_create, wconn_destroy, wconn_listen, wconn_accept_poll, wconn_connect,
    wconn_connect_poll, wconn_send, wconn_receive, wconn_peek, wconn_skip, wconn_counts,
    nullptr, wconn_read_config, nullptr, 0, nullptr, nullptr,
};

namespace {

std::uint32_t get_u32_le(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void put_u32_le(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Milliseconds from `then` to `now`, right across the wrap of the clock.
int elapsed(int now, int then) { return static_cast<int>(unsigned(now) - unsigned(then)); }

bool window_ok(int size) { return size >= 1 && size <= WCONN_WINDOW_MAX; }

// Longest message the driver's channels, and the receiving step, can carry.
int message_limit(const TRANSPORT_DRIVER* driver)
{
    // With the UDP driver's 16384 the limit is 16384 - 4 = 16380. A driver reporting 0 is held to
    // the receive capacity, which gives the same limit.
    int datagram = WCONN_RECV_CAPACITY;
    if (driver->max_datagram > 0 && driver->max_datagram < datagram)
        datagram = driver->max_datagram;
    return datagram - WCONN_HEADER_SIZE;
}

// Oldest first: a burst bigger than the peer's buffer must not lose the one
// packet the peer's window waits for, pass after pass.
void resend_due(WCONN_STATE* s, int now)
{
    for (std::uint32_t seq = s->out_base; seq != s->out_next; seq++) {
        OUT_SLOT& slot = s->out_slots[seq % s->out_slots.size()];
        // Acked slots are skipped but kept until every earlier one is acked. An unsent slot goes
        // out at once, and a sent one only after resend milliseconds. The send's answer is not
        // looked at: the slot still counts as sent and waits its interval.
        if (slot.acked || (slot.sent && elapsed(now, slot.last_sent) <= s->resend))
            continue;
        channel_send(s->channel, slot.packet.data(), static_cast<int>(slot.packet.size()));
        slot.sent = 1;
        slot.last_sent = now;
    }
}

// Only an ack for a number in flight whose slot holds that number counts:
// a stray one must not free another message's packet unsent.
void handle_ack(WCONN_STATE* s, std::uint32_t seq)
{
    const std::size_t size = s->out_slots.size();
    // Unsigned differences keep this range test right across the wrap. With out_base 5 and
    // out_next 8, seq 7 gives 2 < 3 and counts, while seq 4 gives 0xFFFFFFFF and is dropped.
    if (seq - s->out_base >= s->out_next - s->out_base)
        return;
    OUT_SLOT& slot = s->out_slots[seq % size];
    if (slot.packet.empty() || slot.seq != seq)
        return;
    slot.acked = 1;
    // An ack out of order only marks its slot. The base slides over the run of acked slots at its
    // front and clears each one, since an empty packet marks a slot free for queue_message.
    while (s->out_base != s->out_next) {
        OUT_SLOT& first = s->out_slots[s->out_base % size];
        if (!first.acked)
            break;
        first = OUT_SLOT{};
        s->out_base++;
    }
}

void handle_data(WCONN_STATE* s, const unsigned char* packet, int length)
{
    // A packet carrying no message is dropped without an acknowledgement.
    if (length == WCONN_HEADER_SIZE)
        return;
    const std::uint32_t seq = get_u32_le(packet);
    const std::uint32_t ahead = seq - s->in_next;
    // Example with in_next 10 and eight slots: seq 17 (ahead 7) is stored, and seq 18 (ahead 8) is
    // dropped unacknowledged. Seq 9 (ahead -1 as signed) was already delivered, so it is only
    // acknowledged again, in case its first ack was lost.
    const bool delivered = static_cast<std::int32_t>(ahead) < 0;
    if (!delivered) {
        if (ahead >= s->in_slots.size())
            return;   // beyond the window: it comes again
        IN_SLOT& slot = s->in_slots[seq % s->in_slots.size()];
        try {
            // A duplicate inside the window keeps the copy already held, but it is still
            // acknowledged.
            if (slot.payload.empty())
                slot.payload.assign(packet + WCONN_HEADER_SIZE, packet + length);
        } catch (const std::bad_alloc&) {
            // No acknowledgement is sent when the packet could not be stored, so the sender
            // resends it.
            return;
        }
    }
    unsigned char ack[WCONN_ACK_SIZE] = {};
    std::memcpy(ack + 4, packet, 4);
    channel_send(s->channel, ack, WCONN_ACK_SIZE);
}

// Datagrams from anyone but the peer are not the connection's.
void receive_pass(WCONN_STATE* s)
{
    unsigned char buffer[WCONN_RECV_CAPACITY];
    char sender[NETLIB_TEXT_SIZE];
    RECEIVE_STEP step = step_begin();
    while (int length = step_receive(s->channel, &step, buffer, sizeof buffer, sender)) {
        if (length < WCONN_HEADER_SIZE || std::strcmp(sender, s->channel->target) != 0)
            continue;
        s->heard = 1;
        // Any first word other than zero is data. A zero first word is an ack only at exactly 8
        // bytes; other lengths are dropped.
        if (get_u32_le(buffer) != 0)
            handle_data(s, buffer, length);
        else if (length == WCONN_ACK_SIZE)
            handle_ack(s, get_u32_le(buffer + 4));
    }
}

// Empty queues of the sizes in force now, kept for the connection's life.
int wconn_queues_create(WCONN_STATE* s, const CONN_SETTINGS* settings)
{
    if (!window_ok(settings->outqueue) || !window_ok(settings->inqueue))
        return 2;
    try {
        s->out_slots.resize(static_cast<std::size_t>(settings->outqueue));
        s->in_slots.resize(static_cast<std::size_t>(settings->inqueue));
    } catch (const std::bad_alloc&) {
        return 2;
    }
    // The resend interval is fixed here, so later changes to the settings do not reach this
    // connection.
    s->resend = resend_rate_value(settings->resend);
    // Numbering starts at 1 because a zero first word marks an acknowledgement.
    s->out_base = s->out_next = s->in_next = 1;
    return 0;
}

IN_SLOT& next_in_slot(WCONN_STATE* s) { return s->in_slots[s->in_next % s->in_slots.size()]; }

}  // namespace

int wconn_state_create(const TRANSPORT_DRIVER* driver, WCONN_STATE** state)
{
    std::unique_ptr<WCONN_STATE> s(new (std::nothrow) WCONN_STATE{});
    if (!s)
        return 1;
    if (wconn_queues_create(s.get(), wconn_settings_of(driver)) != 0)
        return 2;
    *state = s.release();
    return 0;
}

void wconn_state_free(WCONN_STATE* state) { delete state; }

int wconn_create(CONNECTION* conn, const char* local)
{
    conn->peer_address[0] = '\0';
    WCONN_STATE* s;
    if (int error = wconn_state_create(conn->driver, &s))
        return error;
    s->channel = channel_open(conn->driver_id, local);
    if (!s->channel) {
        wconn_state_free(s);
        return 3;
    }
    conn->state = s;
    return 0;
}

int wconn_destroy(CONNECTION* conn)
{
    WCONN_STATE* s = wconn_state(conn);
    if (!s)
        return 0;
    channel_close(s->channel);
    pending_forget(s);
    pending_list_free(s);
    wconn_state_free(s);
    conn->state = nullptr;
    return 0;
}

void wconn_process(CONNECTION* conn)
{
    WCONN_STATE* s = wconn_state(conn);
    resend_due(s, netlib_clock());
    receive_pass(s);
}

namespace {

// At most size - 1 messages are unacknowledged at a time; the last one of
// a connection may take the place kept free.
int queue_message(CONNECTION* conn, const void* data, int length, bool last)
{
    WCONN_STATE* s = wconn_state(conn);
    const std::uint32_t size = static_cast<std::uint32_t>(s->out_slots.size());
    // Example with four slots: ordinary sends are refused once three messages are unacknowledged,
    // and the last message may be the fourth. A refusal still runs wconn_process, so acks that
    // arrive can make room for the next try.
    const std::uint32_t room = last ? size : size - 1;
    if (length <= 0 || length > message_limit(conn->driver) || s->out_next - s->out_base >= room) {
        wconn_process(conn);
        return -1;
    }
    OUT_SLOT& slot = s->out_slots[s->out_next % size];
    try {
        slot.packet.resize(WCONN_HEADER_SIZE + static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    slot.seq = s->out_next++;
    slot.acked = 0;
    slot.sent = 0;
    put_u32_le(slot.packet.data(), slot.seq);
    std::memcpy(slot.packet.data() + WCONN_HEADER_SIZE, data, static_cast<std::size_t>(length));
    wconn_process(conn);
    return 0;
}

}  // namespace

int wconn_send(CONNECTION* conn, const void* data, int length)
{
    return queue_message(conn, data, length, false);
}

int conn_send_last(CONNECTION* conn, const void* data, int length)
{
    if (conn->driver->conn_send != wconn_send)
        return conn_send(conn, data, length);
    return queue_message(conn, data, length, true);
}

int wconn_receive(CONNECTION* conn, void* buffer, int capacity)
{
    wconn_process(conn);
    WCONN_STATE* s = wconn_state(conn);
    IN_SLOT& slot = next_in_slot(s);
    if (slot.payload.empty())
        return 0;
    const int length = static_cast<int>(slot.payload.size());
    // A message too long for the buffer is not consumed. Its first capacity bytes are copied and
    // -1 is answered, so wconn_peek's length can size a second call.
    if (length > capacity) {
        if (capacity > 0)
            std::memcpy(buffer, slot.payload.data(), static_cast<std::size_t>(capacity));
        return -1;
    }
    std::memcpy(buffer, slot.payload.data(), static_cast<std::size_t>(length));
    slot = IN_SLOT{};
    s->in_next++;
    return length;
}

int wconn_peek(CONNECTION* conn)
{
    wconn_process(conn);
    // Answers 0 when the next message in order has not arrived; a held message is never empty.
    return static_cast<int>(next_in_slot(wconn_state(conn)).payload.size());
}

int wconn_skip(CONNECTION* conn)
{
    wconn_process(conn);
    WCONN_STATE* s = wconn_state(conn);
    IN_SLOT& slot = next_in_slot(s);
    if (slot.payload.empty())
        return 0;
    slot = IN_SLOT{};
    s->in_next++;
    return 1;
}

int wconn_counts(CONNECTION* conn, int* incoming, int* outgoing)
{
    wconn_process(conn);
    WCONN_STATE* s = wconn_state(conn);
    if (incoming) {
        *incoming = 0;
        for (const IN_SLOT& slot : s->in_slots)
            *incoming += !slot.payload.empty();
    }
    if (outgoing)
        *outgoing = static_cast<int>(s->out_next - s->out_base);
    return 0;
}
