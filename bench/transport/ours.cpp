// Our reliable connection over the UDP driver, with its default settings.
#include <string>
#include <vector>

#include "net/transport/netlib.h"
#include "net/transport/sockets.h"
#include "transport.h"

namespace {

// Bound to the server port; conn_accept on it yields the server's end.
CONNECTION* listener;
CONNECTION* ends[2];   // the server's accepted connection, the client's
// One receive buffer for both ends; the largest benchmark message, 16380 bytes, fits.
std::vector<char> buffer(16384);

bool ours_open(int server_port, int connect_port)
{
    // Names resolve only to loopback until ours_close removes the hook.
    sockets::set_resolver_hook(sockets::resolve_loopback_only);
    // Exactly one driver must come up, the internet one.
    if (netlib_init() != 0 || driver_init_one(NETLIB_INET_ID) != 1)
        return false;
    std::string local = "127.0.0.1:" + std::to_string(server_port);
    std::string target = "127.0.0.1:" + std::to_string(connect_port);
    listener = conn_open(NETLIB_INET_ID, local.c_str());
    ends[SERVER_END] = nullptr;
    ends[CLIENT_END] = conn_open(NETLIB_INET_ID, nullptr);
    return listener && conn_listen(listener) == 0 && ends[CLIENT_END] &&
           conn_connect(ends[CLIENT_END], target.c_str()) == 0;
}

bool ours_connected()
{
    // Accept is retried on every call until it yields a connection; both that and a client
    // progress of 1 are needed.
    if (!ends[SERVER_END])
        ends[SERVER_END] = conn_accept(listener);
    return ends[SERVER_END] && conn_connect_progress(ends[CLIENT_END]) == 1;
}

bool ours_send(int end, const std::string& message)
{
    return conn_send(ends[end], message.data(), static_cast<int>(message.size())) == 0;
}

bool ours_receive(int end, std::string* message)
{
    int length = conn_receive(ends[end], buffer.data(), static_cast<int>(buffer.size()));
    // Zero or a negative length both count as nothing waiting.
    if (length <= 0)
        return false;
    message->assign(buffer.data(), static_cast<size_t>(length));
    return true;
}

void ours_poll()
{
    // conn_counts with null outputs is the call each open end gets once per poll turn.
    for (CONNECTION* end : ends)
        if (end)
            conn_counts(end, nullptr, nullptr);
}

void ours_close()
{
    // Only the library is shut down; ours_open reassigns every pointer before the next phase uses
    // it.
    netlib_shutdown();
    sockets::set_resolver_hook(nullptr);
}

}  // namespace

const TRANSPORT ours_transport = {
    "ours", ours_open, ours_connected, ours_send, ours_receive, ours_poll, ours_close,
};
