/*
 * Forwards UDP datagrams between a front socket that the client sends to and a back socket that
 * talks to the server, dropping a seeded share on the way. relay_open binds both sockets, records
 * the server port and seeds the generator. relay_pump must then be called over and over; each call
 * moves whatever is waiting in both directions without blocking. The client's address is learned
 * from its datagrams, so server replies that arrive before the client has spoken are dropped.
 * relay_close closes both sockets.
 */
#include "relay.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int open_socket(int port)
{
    // Non-blocking, so recvfrom fails once the socket is empty, which ends the loop in forward.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(port);
    // Port 0 lets the system pick any free port, as the back socket needs.
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool dropped(RELAY* relay)
{
    // random() % 100 falls in 0 to 99, so a loss of 10 drops the values 0 to 9, about one datagram
    // in ten; 0 drops none.
    return static_cast<int>(relay->random() % 100) < relay->loss;
}

// Moves every waiting datagram from one socket out of the other.
void forward(RELAY* relay, int from_fd, int to_fd, bool from_client)
{
    unsigned char buffer[65536];
    for (;;) {
        sockaddr_in from{};
        socklen_t size = sizeof from;
        ssize_t got = recvfrom(from_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (got < 0)
            return;
        // The addresses are updated before the drop check, so even a dropped datagram tells the
        // relay where replies go.
        if (from_client) {
            relay->client = from;
            relay->client_known = true;
        } else {
            relay->server = from;
        }
        if (dropped(relay) || (!from_client && !relay->client_known))
            continue;
        const sockaddr_in& to = from_client ? relay->server : relay->client;
        sendto(to_fd, buffer, static_cast<size_t>(got), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
}

}  // namespace

bool relay_open(RELAY* relay, int front_port, int server_port, int loss, unsigned seed)
{
    relay->front = open_socket(front_port);
    relay->back = open_socket(0);
    relay->client_known = false;
    relay->server = loopback(server_port);
    relay->loss = loss;
    relay->random.seed(seed);
    return relay->front >= 0 && relay->back >= 0;
}

void relay_pump(RELAY* relay)
{
    forward(relay, relay->front, relay->back, true);
    // Client to server first, then whatever the server has sent back.
    forward(relay, relay->back, relay->front, false);
}

void relay_close(RELAY* relay)
{
    close(relay->front);
    close(relay->back);
}
