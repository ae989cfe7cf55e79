/*
 * Runs one peer's side of a connection. peer_start queues its messages; peer_service sends, reads
 * every waiting message, and sends again. A peer without an EXPECTATION echoes each message, while
 * a checking peer compares each one, in order, with what expected_message rebuilds for its count.
 */
#include "peer.h"

#include <cstdio>
#include <vector>

namespace {

enum { RECEIVE_CAPACITY = 16384 };

void log_message(const char* event, const PEER& peer, int index, const std::string& message)
{
    std::printf("%s %d %d %zu %016llx\n", event, peer.number, index, message.size(),
                static_cast<unsigned long long>(message_hash(message)));
}

std::string expected_message(const EXPECTATION& e, int index)
{
    if (index < e.peer_numbered)
        return numbered_message(index);
    // With peer_numbered 3 and own_numbered 2, index 4 becomes 1 here and gives "m1", while index
    // 5 becomes 2 and gives planned message 0.
    index -= e.peer_numbered;
    if (index < e.own_numbered)
        return numbered_message(index);
    return planned_message(e.plan, index - e.own_numbered);
}

// A refused send stays first in the queue, so the order holds.
bool flush(PEER& peer)
{
    bool moved = false;
    while (!peer.outgoing.empty()) {
        const std::string& next = peer.outgoing.front();
        if (conn_send(peer.conn, next.data(), static_cast<int>(next.size())) != 0)
            break;
        log_message("sent", peer, peer.sent++, next);
        peer.outgoing.pop_front();
        moved = true;
    }
    return moved;
}

int take(PEER& peer, const std::string& message)
{
    log_message("recv", peer, peer.received, message);
    if (!peer.expect) {
        // Sent back on the next flush, behind anything already waiting.
        peer.outgoing.push_back(message);
        peer.received++;
        return 1;
    }
    // Anything past the three counts of the expectation is an error.
    if (peer.received >= peer_expected_total(*peer.expect)) {
        std::printf("error %d message %d is one too many\n", peer.number, peer.received);
        return -1;
    }
    if (message != expected_message(*peer.expect, peer.received)) {
        std::printf("error %d message %d is not the one sent\n", peer.number, peer.received);
        return -1;
    }
    peer.received++;
    return 1;
}

}  // namespace

int peer_expected_total(const EXPECTATION& expect)
{
    return expect.peer_numbered + expect.own_numbered + expect.planned;
}

void peer_start(PEER& peer, int numbered, int planned, const MESSAGE_PLAN& plan)
{
    for (int i = 0; i < numbered; i++)
        peer.outgoing.push_back(numbered_message(i));
    for (int i = 0; i < planned; i++)
        peer.outgoing.push_back(planned_message(plan, i));
}

int peer_service(PEER& peer)
{
    bool moved = flush(peer);
    // One buffer serves every peer; a negative length is reported as a message over this capacity.
    static std::vector<char> buffer(RECEIVE_CAPACITY);
    for (;;) {
        int length = conn_receive(peer.conn, buffer.data(), RECEIVE_CAPACITY);
        if (length == 0)
            break;
        if (length < 0) {
            std::printf("error %d message longer than %d bytes\n", peer.number, RECEIVE_CAPACITY);
            return -1;
        }
        if (take(peer, std::string(buffer.data(), static_cast<size_t>(length))) < 0)
            return -1;
        moved = true;
    }
    // Flush comes first so it always runs, sending echoes queued while receiving.
    return flush(peer) || moved ? 1 : 0;
}
