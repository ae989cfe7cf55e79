#include "net/session/netlayer.h"

#include <allegro.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

enum { POLL_MS = 10, LINGER_MS = 1000, DEFAULT_PATIENCE_MS = 10000 };

// A command no peer acts on: sent after a pause so that the other end, which
// acknowledges everything, always shows whether it is still there.
const char keepalive[] = "/ALIVE";

// What a connection has shown of its peer: messages queued in all, how many
// of them the peer has acknowledged, when it last did (or owed nothing), and
// when this end last sent.
struct LINK {
    int sent, acked, heard_at, sent_at;
};

int network_started;
DRIVER_SET detected_drivers;
std::vector<DRIVER_NAME_ENTRY> net_driver_names;
int net_driver_count;

CONNECTION *client_slots[CLIENT_SLOTS];
CONNECTION *listen_conn;
CONNECTION *server_conn;
LINK slot_links[CLIENT_SLOTS];
LINK host_link;
int host_connected;
int host_was_lost;
int lost_slots[CLIENT_SLOTS];
int send_patience_ms = DEFAULT_PATIENCE_MS;
int dead_peer_ms = DEAD_PEER_MS;
std::string listen_address = "acae";
std::string put_back;  // a message the client took and handed back

// Newcomers accepted while a send waited, for server_accept.
std::vector<CONNECTION *> parked;

// Clients let go, until they have acknowledged what they were sent.
struct LETTING_GO {
    CONNECTION *conn;
    int since;
};
std::vector<LETTING_GO> letting_go;

// Starts the driver of list entry `index`; its id, or -1.
int start_driver(int index)
{
    if (index < 0 || index >= net_driver_count)
        return -1;
    int id = net_driver_names[index].id;
    DRIVER_SET *set = driver_set_create();
    if (!set)
        return -1;
    driver_set_clear(set);
    driver_set_add(set, id);
    DRIVER_SET *started = driver_init(set);
    driver_set_destroy(set);
    return started ? id : -1;
}

int elapsed_since(int start)
{
    return static_cast<int>(unsigned(netlib_clock()) - unsigned(start));
}

// Peers take nothing longer, so nothing longer is ever sent.
bool fits(int len)
{
    return len > 0 && len <= MESSAGE_LIMIT;
}

LINK fresh_link()
{
    int now = netlib_clock();
    return {0, 0, now, now};
}

// False once the peer has owed an acknowledgement for the dead-peer bound.
bool link_alive(CONNECTION *conn, LINK &link)
{
    int outgoing = 0;
    conn_counts(conn, nullptr, &outgoing);
    if (outgoing == 0 || link.sent - outgoing != link.acked) {
        link.acked = link.sent - outgoing;
        link.heard_at = netlib_clock();
    }
    return elapsed_since(link.heard_at) < dead_peer_ms;
}

void note_sent(LINK &link)
{
    link.sent++;
    link.sent_at = netlib_clock();
}

// Acknowledges and resends on every other connection while one send waits,
// and answers connect requests: a newcomer whose reply was lost asks again,
// and may be the very peer the send waits for.
void keep_others_going(const CONNECTION *waiting)
{
    for (CONNECTION *conn : client_slots)
        if (conn && conn != waiting)
            conn_counts(conn, nullptr, nullptr);
    if (server_conn && server_conn != waiting)
        conn_counts(server_conn, nullptr, nullptr);
    if (CONNECTION *conn = listen_conn ? conn_accept(listen_conn) : nullptr)
        parked.push_back(conn);
}

// Repeats a send while the window is full; 0 queued, -1 out of patience or
// the peer dead (by the transport's clock: `rest` may return at once
// without a timer).
int send_patiently(CONNECTION *conn, LINK &link, const void *msg, int len)
{
    int start = netlib_clock();
    while (conn_send(conn, msg, len) != 0) {
        if (elapsed_since(start) >= send_patience_ms || !link_alive(conn, link))
            return -1;
        keep_others_going(conn);
        rest(POLL_MS);
    }
    note_sent(link);
    return 0;
}

// Sends the keep-alive after a pause; false once the peer counts as dead.
bool watch_link(CONNECTION *conn, LINK &link)
{
    // Two seconds with the default bound.
    if (elapsed_since(link.sent_at) >= dead_peer_ms / 6 &&
        conn_send(conn, keepalive, sizeof keepalive) == 0)
        note_sent(link);
    return link_alive(conn, link);
}

// Gives the peers at most `ms` to acknowledge what is queued to them, all
// at once, then closes the connections.
void linger_and_close(CONNECTION *const *conns, int count, int ms)
{
    int start = netlib_clock();
    for (bool owed = true; owed && elapsed_since(start) < ms; rest(POLL_MS)) {
        owed = false;
        for (int i = 0; i < count; i++) {
            int outgoing = 0;
            if (conns[i])
                conn_counts(conns[i], nullptr, &outgoing);
            owed = owed || outgoing > 0;
        }
    }
    for (int i = 0; i < count; i++)
        if (conns[i])
            conn_close(conns[i]);
}

// The oldest newcomer a waiting send accepted, else a new one, or none.
CONNECTION *take_newcomer()
{
    if (parked.empty())
        return conn_accept(listen_conn);
    CONNECTION *conn = parked.front();
    parked.erase(parked.begin());
    return conn;
}

// A lost client: closed at once, and noted for the relay.
void close_lost_slot(int slot)
{
    conn_close(client_slots[slot]);
    client_slots[slot] = nullptr;
    lost_slots[slot] = 1;
}

// The waiting message, or -1 after dropping one over the limit.
int receive_from(CONNECTION *conn, void *buf)
{
    int length = conn_receive(conn, buf, MESSAGE_LIMIT);
    if (length < 0)
        conn_skip(conn);
    if (length > 0)
        static_cast<char *>(buf)[length] = '\0';
    return length;
}

bool valid_slot(int slot)
{
    return slot >= 0 && slot < CLIENT_SLOTS;
}

}  // namespace

int network_open(const char *dir)
{
    if (network_started)
        return 1;
    netlib_init();
    netlib_load_config(dir);
    if (DRIVER_SET *found = driver_detect(registered_drivers))
        detected_drivers = *found;
    net_driver_names = driver_name_array(&detected_drivers);
    net_driver_count = driver_set_count(&detected_drivers);
    network_started = 1;
    return 1;
}

int network_driver_count()
{
    return net_driver_count;
}

const char *network_driver_name(int i)
{
    return i >= 0 && i < net_driver_count ? net_driver_names[i].name : nullptr;
}

int server_open(int driver_index)
{
    return server_open_at(driver_index, listen_address.c_str());
}

void set_listen_address(const char *local)
{
    listen_address = local;
}

int server_open_at(int driver_index, const char *local)
{
    for (int slot = 0; slot < CLIENT_SLOTS; slot++)
        server_drop_client(slot);
    int id = start_driver(driver_index);
    if (id < 0 || listen_conn)
        return 0;
    listen_conn = conn_open(id, local);
    if (!listen_conn)
        return 0;
    if (conn_listen(listen_conn) == 0)
        return 1;
    conn_close(listen_conn);
    listen_conn = nullptr;
    return 0;
}

void server_close()
{
    // The goodbye must reach every client that is still there.
    std::vector<CONNECTION *> conns(client_slots, client_slots + CLIENT_SLOTS);
    for (const LETTING_GO &gone : letting_go)
        conns.push_back(gone.conn);
    letting_go.clear();
    conns.insert(conns.end(), parked.begin(), parked.end());
    parked.clear();
    linger_and_close(conns.data(), static_cast<int>(conns.size()), dead_peer_ms);
    for (int slot = 0; slot < CLIENT_SLOTS; slot++) {
        client_slots[slot] = nullptr;
        lost_slots[slot] = 0;
    }
    if (listen_conn)
        conn_close(listen_conn);
    listen_conn = nullptr;
}

int server_accept()
{
    if (!listen_conn)
        return 0;
    CONNECTION *conn = take_newcomer();
    if (!conn)
        return 0;
    for (int slot = 0; slot < SEATED_SLOTS; slot++) {
        if (!client_slots[slot]) {
            client_slots[slot] = conn;
            slot_links[slot] = fresh_link();
            lost_slots[slot] = 0;
            return slot + 1;
        }
    }
    conn_close(conn);
    return 0;
}

int server_receive(void *buf, int *slot)
{
    for (int s = 0; s < CLIENT_SLOTS; s++) {
        int length = client_slots[s] ? receive_from(client_slots[s], buf) : 0;
        if (length <= 0)
            continue;
        if (slot)
            *slot = s;
        return length;
    }
    return 0;
}

int server_send_to(const void *msg, int len, int slot)
{
    if (!valid_slot(slot) || !client_slots[slot])
        return 0;
    if (!fits(len))
        return -1;
    if (send_patiently(client_slots[slot], slot_links[slot], msg, len) == 0)
        return 0;
    close_lost_slot(slot);   // it acknowledges nothing: no lingering
    return -1;
}

int server_send_all(const void *msg, int len)
{
    int result = 0;
    for (int slot = 0; slot < CLIENT_SLOTS; slot++)
        if (client_slots[slot] && server_send_to(msg, len, slot) != 0)
            result = -1;
    return result;
}

void server_drop_client(int slot)
{
    if (!valid_slot(slot) || !client_slots[slot])
        return;
    letting_go.push_back({client_slots[slot], netlib_clock()});
    client_slots[slot] = nullptr;
}

void watch_clients()
{
    for (size_t i = 0; i < letting_go.size();) {
        int outgoing = 0;
        conn_counts(letting_go[i].conn, nullptr, &outgoing);
        if (outgoing > 0 && elapsed_since(letting_go[i].since) < dead_peer_ms) {
            i++;
            continue;
        }
        conn_close(letting_go[i].conn);
        letting_go.erase(letting_go.begin() + static_cast<long>(i));
    }
    for (int slot = 0; slot < CLIENT_SLOTS; slot++)
        if (client_slots[slot] && !watch_link(client_slots[slot], slot_links[slot]))
            close_lost_slot(slot);
}

int server_slot_occupied(int slot)
{
    return valid_slot(slot) && client_slots[slot] ? 1 : 0;
}

int server_take_lost_client()
{
    for (int slot = 0; slot < CLIENT_SLOTS; slot++) {
        if (lost_slots[slot]) {
            lost_slots[slot] = 0;
            return slot;
        }
    }
    return -1;
}

int client_open(const char *address, int driver_index)
{
    int id = start_driver(driver_index);
    if (id < 0 || server_conn)
        return 0;
    server_conn = conn_open(id, nullptr);
    if (!server_conn)
        return 0;
    host_connected = host_was_lost = 0;
    if (conn_connect(server_conn, address) == 0)
        return 1;
    conn_close(server_conn);
    server_conn = nullptr;
    return 0;
}

int client_close()
{
    put_back.clear();
    linger_and_close(&server_conn, 1, LINGER_MS);
    server_conn = nullptr;
    return 0;
}

int client_connect_progress()
{
    if (!server_conn)
        return -1;
    int progress = conn_connect_progress(server_conn);
    if (progress > 0 && !host_connected) {
        host_connected = 1;
        host_link = fresh_link();
    }
    if (progress > 0 && !watch_link(server_conn, host_link))
        host_was_lost = progress = -1;
    if (progress < 0) {
        conn_close(server_conn);
        server_conn = nullptr;
    }
    return progress;
}

int client_host_lost()
{
    return host_was_lost ? 1 : 0;
}

int client_receive(void *buf)
{
    if (put_back.empty())
        return server_conn ? receive_from(server_conn, buf) : 0;
    int length = static_cast<int>(put_back.size());
    std::memcpy(buf, put_back.c_str(), put_back.size() + 1);
    put_back.clear();
    return length;
}

void client_put_back(const void *msg, int len)
{
    put_back.assign(static_cast<const char *>(msg), static_cast<size_t>(len));
}

int client_send(const void *msg, int len)
{
    if (!server_conn || !fits(len))
        return -1;
    if (send_patiently(server_conn, host_link, msg, len) == 0)
        return 0;
    conn_close(server_conn);
    server_conn = nullptr;
    host_was_lost = -1;
    return -1;
}

void set_send_patience(int ms)
{
    send_patience_ms = ms > 0 ? ms : DEFAULT_PATIENCE_MS;
}

void set_dead_peer_bound(int ms)
{
    dead_peer_ms = ms > 0 ? ms : DEAD_PEER_MS;
}
