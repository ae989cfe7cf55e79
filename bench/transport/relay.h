// A UDP relay between a client and a server on loopback that drops a seeded
// share of the datagrams in both directions: loss at the same point for
// every library. It forwards the client's datagrams to the server port that
// last spoke (a server may answer from a new port), and the server's to the
// client.
#pragma once
#include <netinet/in.h>
#include <random>

struct RELAY {
    int front;                // the client's side, at the relay's port
    int back;                 // the server's side, any free port
    sockaddr_in client;
    bool client_known;
    sockaddr_in server;
    int loss;                 // percent
    std::mt19937 random;
};

bool relay_open(RELAY* relay, int front_port, int server_port, int loss, unsigned seed);
void relay_pump(RELAY* relay);
void relay_close(RELAY* relay);
