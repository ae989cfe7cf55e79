// The reliable protocol on "Local Host" with a fake clock: a client and the
// connection a listener on port 5000 accepted for it, every datagram between
// them caught on the way so that the input decides when it arrives, whether
// twice, and whether at all; beside them four raw senders send what they like
// to the listener, to the pair and to the connections the listener accepts
// for them. The input is a list of steps, each an operation byte and its
// arguments:
//   0 a raw sender's datagram (a length byte and the bytes) to one of those
//   1 a caught datagram delivered, 2 delivered and kept, 3 dropped
//   4 a send and 5 a receive on either end of the pair
//   6 the clock moves on; 7 an accept poll; 8 an accepted connection closed
// Each end must get exactly the messages the other end's sends took, in
// order, each once, and after the input a wire that loses nothing must bring
// every one of them across.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/transport/local.h"
#include "net/transport/netlib.h"
#include "net/transport/wconn.h"

namespace {

const int MESSAGE_MAX = LOCAL_DATAGRAM_MAX - WCONN_HEADER_SIZE;

int fake_now;
int fake_clock() { return fake_now; }

struct READER {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
};

// One end of the pair with the datagrams it sent, caught on their way.
struct END {
    CONNECTION *conn = nullptr;
    DATAGRAM_CHANNEL *tap = nullptr;           // the peer as the end sees it
    std::deque<std::vector<unsigned char>> caught;
    std::vector<std::string> sent;             // messages its sends took
    size_t received = 0;                       // of the other end's
};

struct WORLD {
    CONNECTION *listener = nullptr;
    END ends[2];                               // the client, the connection accepted for it
    DATAGRAM_CHANNEL *senders[4] = {};
    std::vector<CONNECTION *> accepted;        // for raw senders
};

DATAGRAM_CHANNEL *channel_of(CONNECTION *conn) { return wconn_state(conn)->channel; }

DATAGRAM_CHANNEL *raw_to(const char *target)
{
    DATAGRAM_CHANNEL *channel = channel_open(NETLIB_LOCAL_ID, nullptr);
    if (!channel || channel_set_target(channel, target) != 0)
        std::abort();
    return channel;
}

// The end talks to its tap from now on: what it sends is caught there, and
// what the other end sent reaches it from there.
void put_tap(END &end)
{
    DATAGRAM_CHANNEL *own = channel_of(end.conn);
    end.tap = raw_to(own->local);
    if (channel_set_target(own, end.tap->local) != 0)
        std::abort();
}

void build(WORLD &w)
{
    w.listener = conn_open(NETLIB_LOCAL_ID, ":5000");
    CONNECTION *client = conn_open(NETLIB_LOCAL_ID, nullptr);
    if (!w.listener || !client || conn_listen(w.listener) != 0 || conn_connect(client, "5000") != 0)
        std::abort();
    CONNECTION *accepted = conn_accept(w.listener);
    if (!accepted || conn_connect_progress(client) != 1)
        std::abort();
    w.ends[0].conn = client;
    w.ends[1].conn = accepted;
    for (END &end : w.ends)
        put_tap(end);
    for (DATAGRAM_CHANNEL *&s : w.senders)
        s = raw_to("5000");
}

// Drains a raw channel, as a peer that takes whatever comes.
void drain(DATAGRAM_CHANNEL *channel)
{
    unsigned char buffer[LOCAL_DATAGRAM_MAX];
    while (channel_receive(channel, buffer, sizeof buffer, nullptr) > 0) {
    }
}

void catch_datagrams(END &end)
{
    unsigned char buffer[LOCAL_DATAGRAM_MAX];
    for (int length; (length = channel_receive(end.tap, buffer, sizeof buffer, nullptr)) > 0;)
        end.caught.emplace_back(buffer, buffer + length);
}

void raw_datagram(WORLD &w, READER &in)
{
    DATAGRAM_CHANNEL *sender = w.senders[in.byte() % 4];
    size_t to = in.byte() % (3 + w.accepted.size());
    const char *target = to == 0   ? "5000"
                         : to <= 2 ? channel_of(w.ends[to - 1].conn)->local
                                   : channel_of(w.accepted[to - 3])->local;
    unsigned char bytes[256];
    int length = in.byte();
    for (int i = 0; i < length; i++)
        bytes[i] = in.byte();
    if (channel_set_target(sender, target) != 0)
        std::abort();
    channel_send(sender, bytes, length);
    channel_set_target(sender, "5000");
}

// A datagram end `from` sent reaches the other end from that end's tap.
void pass_on(WORLD &w, int from, size_t index, bool keep)
{
    std::deque<std::vector<unsigned char>> &caught = w.ends[from].caught;
    channel_send(w.ends[1 - from].tap, caught[index].data(), static_cast<int>(caught[index].size()));
    if (!keep)
        caught.erase(caught.begin() + static_cast<long>(index));
}

void wire(WORLD &w, READER &in, int operation)
{
    int from = in.byte() % 2;
    std::deque<std::vector<unsigned char>> &caught = w.ends[from].caught;
    size_t index = in.byte();
    if (caught.empty())
        return;
    index %= caught.size();
    if (operation == 3)
        caught.erase(caught.begin() + static_cast<long>(index));
    else
        pass_on(w, from, index, operation == 2);
}

// Bytes that differ from those of the neighbouring messages at every place.
std::string message(size_t number, int length)
{
    std::string text(static_cast<size_t>(length), '\0');
    for (int i = 0; i < length; i++)
        text[static_cast<size_t>(i)] = static_cast<char>(number * 31 + static_cast<size_t>(i) * 7);
    return text;
}

void send(END &end, int length)
{
    std::string text = message(end.sent.size(), length);
    int result = conn_send(end.conn, text.data(), length);
    if (length > MESSAGE_MAX && result != -1)
        std::abort();
    if (result == 0)
        end.sent.push_back(text);
}

// What the end takes must be the next message the other end sent. True
// when it took one.
bool receive(END &end, const END &other, int capacity)
{
    const std::string *next = end.received < other.sent.size() ? &other.sent[end.received] : nullptr;
    int waiting = conn_query(end.conn);
    if (waiting != 0 && (!next || waiting != static_cast<int>(next->size())))
        std::abort();
    char buffer[LOCAL_DATAGRAM_MAX];
    int length = conn_receive(end.conn, buffer, capacity);
    if (length == 0)
        return false;
    if (!next || (length == -1 && static_cast<int>(next->size()) <= capacity) ||
        (length > 0 && std::string(buffer, static_cast<size_t>(length)) != *next))
        std::abort();
    if (length > 0)
        end.received++;
    return length > 0;
}

void step(WORLD &w, READER &in)
{
    int operation = in.byte() % 9;
    switch (operation) {
    case 0:
        raw_datagram(w, in);
        break;
    case 1:
    case 2:
    case 3:
        wire(w, in, operation);
        break;
    case 4: {
        int which = in.byte() % 2;
        send(w.ends[which], 1 + in.byte() * 2);
        break;
    }
    case 5: {
        int which = in.byte() % 2;
        receive(w.ends[which], w.ends[1 - which], in.byte() * 2);
        break;
    }
    case 6:
        fake_now += in.byte() * 10;
        break;
    case 7:
        if (CONNECTION *c = conn_accept(w.listener))
            w.accepted.push_back(c);
        break;
    default:
        if (!w.accepted.empty()) {
            conn_close(w.accepted.back());
            w.accepted.pop_back();
        }
    }
    for (END &end : w.ends)
        catch_datagrams(end);
    for (DATAGRAM_CHANNEL *s : w.senders)
        drain(s);
}

bool all_across(WORLD &w)
{
    for (int i = 0; i < 2; i++) {
        int outgoing;
        conn_counts(w.ends[i].conn, nullptr, &outgoing);
        if (outgoing != 0 || w.ends[1 - i].received != w.ends[i].sent.size())
            return false;
    }
    return true;
}

// Passes on everything caught, in order; false when nothing was.
bool pass_all(WORLD &w)
{
    bool any = false;
    for (int from = 0; from < 2; from++) {
        catch_datagrams(w.ends[from]);
        for (; !w.ends[from].caught.empty(); any = true)
            pass_on(w, from, 0, false);
    }
    return any;
}

// From here on the wire passes everything on at once, in order, while the
// clock runs through resend after resend.
void settle(WORLD &w)
{
    for (int round = 0; round < 100 && !all_across(w); round++) {
        fake_now += wconn_state(w.ends[0].conn)->resend + 1;
        do {
            for (int i = 0; i < 2; i++)
                while (receive(w.ends[i], w.ends[1 - i], MESSAGE_MAX)) {
                }
        } while (pass_all(w));
    }
    if (!all_across(w))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fake_now = 0;
    netlib_set_clock_hook(fake_clock);
    if (netlib_init() != 0 || driver_init_one(NETLIB_LOCAL_ID) != 1)
        std::abort();
    WORLD w;
    build(w);
    READER in{data, size};
    while (in.more())
        step(w, in);
    settle(w);
    if (wconn_state(w.listener)->pending.size() > WCONN_PENDING_MAX)
        std::abort();
    netlib_shutdown();
    return 0;
}
