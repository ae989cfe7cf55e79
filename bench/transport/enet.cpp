// ENet's reliable packets on one channel, with its default settings.
#include <enet/enet.h>

#include <deque>
#include <string>

#include "transport.h"

namespace {

ENetHost* hosts[2];
ENetPeer* peers[2];                      // each end's peer, the other end
// Set only when the client host sees its connect event; the server side counts once
// peers[SERVER_END] is filled.
bool client_connected;
// One queue per end, filled by service and emptied by enet_receive in arrival order.
std::deque<std::string> inboxes[2];

ENetAddress loopback(int port)
{
    ENetAddress a;
    a.host = ENET_HOST_TO_NET_32(0x7f000001);
    a.port = static_cast<enet_uint16>(port);
    return a;
}

bool enet_open(int server_port, int connect_port)
{
    if (enet_initialize() != 0)
        return false;
    ENetAddress server = loopback(server_port), target = loopback(connect_port);
    // One peer and one channel per host; zero bandwidth means no limit in ENet. The client host
    // has no bound address.
    hosts[SERVER_END] = enet_host_create(&server, 1, 1, 0, 0);
    hosts[CLIENT_END] = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!hosts[SERVER_END] || !hosts[CLIENT_END])
        return false;
    peers[SERVER_END] = nullptr;
    // The connection only completes later, when service sees the connect event on each host.
    peers[CLIENT_END] = enet_host_connect(hosts[CLIENT_END], &target, 1, 0);
    client_connected = false;
    return peers[CLIENT_END] != nullptr;
}

// ENet gives up on a peer that stays silent too long; ours never does. So
// that both keep trying under heavy loss, its time-out is the phase limit.
void keep_trying(ENetPeer* peer)
{
    enet_peer_timeout(peer, 1u << 30, 120000, 120000);
}

void service(int end)
{
    ENetEvent event;
    // A zero timeout never blocks: the loop drains every pending event and returns once none is
    // left.
    while (enet_host_service(hosts[end], &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            if (end == SERVER_END)
                peers[SERVER_END] = event.peer;
            else
                client_connected = true;
            keep_trying(event.peer);
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            const char* data = reinterpret_cast<const char*>(event.packet->data);
            inboxes[end].emplace_back(data, event.packet->dataLength);
            // The payload is copied into the string before the packet is freed.
            enet_packet_destroy(event.packet);
        }
    }
}

bool enet_connected()
{
    return peers[SERVER_END] && client_connected;
}

bool enet_send(int end, const std::string& message)
{
    ENetPacket* packet = enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet)
        return false;
    // On success ENet owns the packet; on failure it is still ours, hence the destroy below.
    if (enet_peer_send(peers[end], 0, packet) == 0)
        return true;
    enet_packet_destroy(packet);
    return false;
}

bool enet_receive(int end, std::string* message)
{
    if (inboxes[end].empty())
        return false;
    *message = std::move(inboxes[end].front());
    inboxes[end].pop_front();
    return true;
}

void enet_poll()
{
    service(SERVER_END);
    service(CLIENT_END);
}

void enet_close()
{
    for (ENetHost*& host : hosts) {
        enet_host_destroy(host);
        // Reset to null so that a later enet_open starts from empty hosts.
        host = nullptr;
    }
    for (auto& inbox : inboxes)
        inbox.clear();
    enet_deinitialize();
}

}  // namespace

const TRANSPORT enet_transport = {
    "enet", enet_open, enet_connected, enet_send, enet_receive, enet_poll, enet_close,
};
