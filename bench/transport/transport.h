// What the benchmark drives: one reliable connection between a server end
// and a client end in this process, over UDP on loopback. Each library under
// test fills one of these; the schedule and the polling loop are the same.
#pragma once
#include <string>

enum { SERVER_END, CLIENT_END };

struct TRANSPORT {
    const char* name;
    // The server listens on server_port; the client connects to connect_port
    // (the server's, or a relay's in front of it).
    bool (*open)(int server_port, int connect_port);
    bool (*connected)();
    bool (*send)(int end, const std::string& message);   // false: not taken now
    bool (*receive)(int end, std::string* message);      // false: none waiting
    void (*poll)();                                      // one turn for both ends
    void (*close)();
};

extern const TRANSPORT ours_transport;
extern const TRANSPORT enet_transport;
