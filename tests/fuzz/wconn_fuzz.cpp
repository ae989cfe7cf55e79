// The reliable protocol's datagram handling, on "Local Host" with a fake
// clock: a listener on port 5000 with one accepted connection, and a client
// connected to a raw endpoint. The input is a list of steps, each an
// operation byte (and for datagrams a length byte and the bytes):
//   0 a datagram to the listener from one of four raw senders
//   1 a datagram to the client from its raw peer
//   2 a datagram to the accepted connection from its raw peer
//   3 an accept poll; 4 a send and 5 a receive on the client or the accepted
//   connection; 6 the clock moves on; 7 an accepted connection is closed.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/transport/local.h"
#include "net/transport/netlib.h"
#include "net/transport/wconn.h"

namespace {

int fake_now;
int fake_clock() { return fake_now; }

struct READER {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
};

struct WORLD {
    CONNECTION *listener = nullptr;
    CONNECTION *client = nullptr;
    DATAGRAM_CHANNEL *client_peer = nullptr;   // the listener side the client talks to
    DATAGRAM_CHANNEL *senders[4] = {};
    std::vector<CONNECTION *> accepted;
};

DATAGRAM_CHANNEL *raw_to(const char *target)
{
    DATAGRAM_CHANNEL *channel = channel_open(NETLIB_LOCAL_ID, nullptr);
    if (!channel || channel_set_target(channel, target) != 0)
        std::abort();
    return channel;
}

// Drains a raw channel, as a peer that takes whatever comes.
void drain(DATAGRAM_CHANNEL *channel)
{
    unsigned char buffer[LOCAL_DATAGRAM_MAX];
    while (channel_receive(channel, buffer, sizeof buffer, nullptr) > 0) {
    }
}

bool build(WORLD &w)
{
    w.listener = conn_open(NETLIB_LOCAL_ID, ":5000");
    DATAGRAM_CHANNEL *front = channel_open(NETLIB_LOCAL_ID, ":4000");
    w.client = conn_open(NETLIB_LOCAL_ID, nullptr);
    if (!w.listener || !front || !w.client || conn_listen(w.listener) != 0 ||
        conn_connect(w.client, "4000") != 0)
        return false;
    unsigned char request[LOCAL_DATAGRAM_MAX];
    char sender[NETLIB_TEXT_SIZE];
    if (channel_receive(front, request, sizeof request, sender) != WCONN_REQUEST_SIZE)
        return false;
    w.client_peer = raw_to(sender);
    const unsigned char reply[WCONN_ACCEPT_SIZE] = {};
    channel_send(w.client_peer, reply, sizeof reply);
    channel_close(front);
    if (conn_connect_progress(w.client) != 1)
        return false;
    for (DATAGRAM_CHANNEL *&s : w.senders)
        s = raw_to("5000");
    return true;
}

void datagram(READER &in, DATAGRAM_CHANNEL *channel)
{
    unsigned char bytes[256];
    int length = in.byte();
    for (int i = 0; i < length; i++)
        bytes[i] = in.byte();
    channel_send(channel, bytes, length);
}

// From the raw sender an accepted connection was made for, to that
// connection's own endpoint.
void to_accepted(WORLD &w, READER &in)
{
    if (w.accepted.empty())
        return;
    DATAGRAM_CHANNEL *own = wconn_state(w.accepted[in.byte() % w.accepted.size()])->channel;
    for (DATAGRAM_CHANNEL *s : w.senders)
        if (std::strcmp(own->target, s->local) == 0 && channel_set_target(s, own->local) == 0) {
            datagram(in, s);
            channel_set_target(s, "5000");
            return;
        }
}

CONNECTION *pick(WORLD &w, READER &in)
{
    uint8_t which = in.byte();
    if (which % 2 == 0 || w.accepted.empty())
        return w.client;
    return w.accepted[which / 2 % w.accepted.size()];
}

void step(WORLD &w, READER &in)
{
    char buffer[LOCAL_DATAGRAM_MAX];
    switch (in.byte() % 8) {
    case 0:
        datagram(in, w.senders[in.byte() % 4]);
        break;
    case 1:
        datagram(in, w.client_peer);
        break;
    case 2:
        to_accepted(w, in);
        break;
    case 3:
        if (CONNECTION *c = conn_accept(w.listener))
            w.accepted.push_back(c);
        break;
    case 4:
        conn_send(pick(w, in), "message", 1 + in.byte() % 7);
        break;
    case 5:
        conn_receive(pick(w, in), buffer, in.byte() % sizeof buffer);
        break;
    case 6:
        fake_now += in.byte() * 10;
        break;
    default:
        if (!w.accepted.empty()) {
            conn_close(w.accepted.back());
            w.accepted.pop_back();
        }
    }
    for (DATAGRAM_CHANNEL *s : w.senders)
        drain(s);
    drain(w.client_peer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fake_now = 0;
    netlib_set_clock_hook(fake_clock);
    if (netlib_init() != 0 || driver_init_one(NETLIB_LOCAL_ID) != 1)
        std::abort();
    WORLD w;
    if (!build(w))
        std::abort();
    READER in{data, size};
    while (in.more())
        step(w, in);
    if (wconn_state(w.listener)->pending.size() > WCONN_PENDING_MAX)
        std::abort();
    netlib_shutdown();
    return 0;
}
