#include "net/session/netlayer.h"
#include "net/transport/conn_settings.h"
#include "net/transport/wconn.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

enum { POLL_MS = 10, DEFAULT_PATIENCE_MS = 10000, SHIPPED_RESEND_MS = 500 };

// A command no peer acts on: sent after a pause so that the other end, which
// acknowledges everything, always shows whether it is still there.
const char keepalive[] = "/ALIVE";

// What a connection has shown of its peer: messages queued in all, how many
// of them the peer has acknowledged, when it last did (or owed nothing),
// when this end last sent, and when it last looked.
struct LINK {
    int sent, acked, heard_at, sent_at, looked_at;
};

// How a link stands: its peer answers, or counts as gone because it owed
// an acknowledgement for the dead-peer bound, or because this end took no
// part that long (the peer will have let it go).
enum { PEER_ANSWERS = 0, PEER_SILENT = HOST_SILENT, SELF_AWAY = CLIENT_AWAY };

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
int connect_started;
int host_was_lost;
int host_said_goodbye;
int lost_slots[CLIENT_SLOTS];
int send_patience_ms = DEFAULT_PATIENCE_MS;
int dead_peer_ms = DEAD_PEER_MS;
std::string listen_address = "acae";
std::string put_back;  // a message the client took and handed back

// Newcomers accepted while a send waited, for server_accept.
std::vector<CONNECTION *> parked;

// A connection let go: it closes once its peer has said goodbye, or has
// acknowledged what it was sent `stay` ago (its own last words are answered
// meanwhile); at the latest `wait` after it was let go.
struct LETTING_GO {
    CONNECTION *conn;
    int since, owed_at, stay, wait;
    bool goodbye_heard;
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

// The limits hold for the shipped resend interval; a longer one stretches
// them, so that a slow peer gets as many resends before it counts as gone.
int stretched(const CONNECTION *conn, int ms)
{
    long long resend = wconn_settings_of(conn->driver)->resend;
    if (resend <= SHIPPED_RESEND_MS)
        return ms;
    return static_cast<int>(std::min<long long>(INT_MAX, ms * resend / SHIPPED_RESEND_MS));
}

int dead_bound(const CONNECTION *conn)
{
    return stretched(conn, dead_peer_ms);
}

LINK fresh_link()
{
    int now = netlib_clock();
    return {0, 0, now, now, now};
}

int link_state(CONNECTION *conn, LINK &link)
{
    bool away = elapsed_since(link.looked_at) >= dead_bound(conn);
    link.looked_at = netlib_clock();
    int outgoing = 0;
    conn_counts(conn, nullptr, &outgoing);
    if (outgoing == 0 || link.sent - outgoing != link.acked) {
        link.acked = link.sent - outgoing;
        link.heard_at = netlib_clock();
    }
    if (away)
        return SELF_AWAY;
    return elapsed_since(link.heard_at) < dead_bound(conn) ? PEER_ANSWERS : PEER_SILENT;
}

void note_sent(LINK &link)
{
    link.sent++;
    link.sent_at = netlib_clock();
}

void keep_going(CONNECTION *conn, LINK &link, const CONNECTION *waiting)
{
    if (!conn || conn == waiting)
        return;
    conn_counts(conn, nullptr, nullptr);
    link.looked_at = netlib_clock();
}

// Acknowledges and resends on every other connection while one send waits,
// and answers connect requests: a newcomer whose reply was lost asks again,
// and may be the very peer the send waits for.
void keep_others_going(const CONNECTION *waiting)
{
    for (int slot = 0; slot < CLIENT_SLOTS; slot++)
        keep_going(client_slots[slot], slot_links[slot], waiting);
    keep_going(server_conn, host_link, waiting);
    if (CONNECTION *conn = listen_conn ? conn_accept(listen_conn) : nullptr)
        parked.push_back(conn);
}

bool is_goodbye(const void *message, int length)
{
    return length == sizeof "/bye" && (std::memcmp(message, "/bye", sizeof "/bye") == 0 ||
                                       std::memcmp(message, "/BYE", sizeof "/BYE") == 0);
}

// One try; 0 queued. A goodbye is the last message and does not wait for a
// full window: it takes the place the window keeps free.
int send_once(CONNECTION *conn, const void *msg, int len)
{
    return is_goodbye(msg, len) ? conn_send_last(conn, msg, len) : conn_send(conn, msg, len);
}

// Repeats a send while the window is full; PEER_ANSWERS once queued, else
// why the peer counts as gone (out of patience: silent).
int send_patiently(CONNECTION *conn, LINK &link, const void *msg, int len)
{
    int start = netlib_clock();
    while (send_once(conn, msg, len) != 0) {
        int state = link_state(conn, link);
        if (state != PEER_ANSWERS)
            return state;
        if (elapsed_since(start) >= stretched(conn, send_patience_ms))
            return PEER_SILENT;
        keep_others_going(conn);
        poll_pause();
    }
    note_sent(link);
    return PEER_ANSWERS;
}

// Sends the keep-alive after a pause; the link's state.
int watch_link(CONNECTION *conn, LINK &link)
{
    // Two seconds with the default bound.
    if (elapsed_since(link.sent_at) >= dead_bound(conn) / 6 &&
        conn_send(conn, keepalive, sizeof keepalive) == 0)
        note_sent(link);
    return link_state(conn, link);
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

void let_go(CONNECTION *conn, int stay_ms, int wait_ms)
{
    int now = netlib_clock();
    if (conn)
        letting_go.push_back({conn, now, now, stretched(conn, stay_ms), stretched(conn, wait_ms), false});
}

// Takes what the peer still sends, which nobody reads any more; true when
// that was its goodbye.
bool goodbye_among_rest(CONNECTION *conn)
{
    char buffer[MESSAGE_LIMIT + 1];
    bool goodbye = false;
    for (int length; (length = receive_from(conn, buffer)) != 0;)
        goodbye = goodbye || is_goodbye(buffer, length);
    return goodbye;
}

bool parted(LETTING_GO &gone)
{
    gone.goodbye_heard = goodbye_among_rest(gone.conn) || gone.goodbye_heard;
    int outgoing = 0;
    conn_counts(gone.conn, nullptr, &outgoing);
    if (outgoing > 0)
        gone.owed_at = netlib_clock();
    return gone.goodbye_heard || elapsed_since(gone.since) >= gone.wait ||
           (outgoing == 0 && elapsed_since(gone.owed_at) >= gone.stay);
}

// Closes the connections let go that are done; true while others remain.
bool close_parted()
{
    for (size_t i = 0; i < letting_go.size();) {
        if (!parted(letting_go[i])) {
            i++;
            continue;
        }
        conn_close(letting_go[i].conn);
        letting_go.erase(letting_go.begin() + static_cast<long>(i));
    }
    return !letting_go.empty();
}

// Until every connection let go is done, or `step` ends the wait.
void wait_for_partings(CLOSING_STEP step)
{
    for (int first = 1; close_parted(); first = 0) {
        if (step && step(first)) {
            for (LETTING_GO &gone : letting_go)
                conn_close(gone.conn);
            letting_go.clear();
            return;
        }
        poll_pause();
    }
}

// A peer given up on is told goodbye, in case it is only slow, and given
// the parting time to take it. It is given up on for a window that stayed
// full, so the goodbye goes past the window.
void part_with_goodbye(CONNECTION *conn, const char *goodbye)
{
    send_once(conn, goodbye, static_cast<int>(std::strlen(goodbye)) + 1);
    let_go(conn, 0, PARTING_MS);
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

// A lost client: let go at once, and noted for the relay.
void drop_lost_slot(int slot)
{
    part_with_goodbye(client_slots[slot], "/BYE");
    client_slots[slot] = nullptr;
    lost_slots[slot] = 1;
}

void give_up_on_host(int why)
{
    part_with_goodbye(server_conn, "/bye");
    server_conn = nullptr;
    host_was_lost = why;
}

bool valid_slot(int slot)
{
    return slot >= 0 && slot < CLIENT_SLOTS;
}

}  // namespace

void poll_pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
}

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

void server_close(CLOSING_STEP step)
{
    // The goodbye must reach every client that is still there, and the
    // client's answer be heard.
    for (int slot = 0; slot < CLIENT_SLOTS; slot++) {
        let_go(client_slots[slot], PARTING_MS, dead_peer_ms);
        client_slots[slot] = nullptr;
        lost_slots[slot] = 0;
    }
    // Newcomers never welcomed were sent nothing to wait for.
    for (CONNECTION *conn : parked)
        let_go(conn, 0, dead_peer_ms);
    parked.clear();
    wait_for_partings(step);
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
    if (send_patiently(client_slots[slot], slot_links[slot], msg, len) == PEER_ANSWERS)
        return 0;
    drop_lost_slot(slot);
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
    let_go(client_slots[slot], PARTING_MS, dead_peer_ms);
    client_slots[slot] = nullptr;
}

void watch_clients()
{
    close_parted();
    for (int slot = 0; slot < CLIENT_SLOTS; slot++)
        if (client_slots[slot] && watch_link(client_slots[slot], slot_links[slot]) != PEER_ANSWERS)
            drop_lost_slot(slot);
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
    host_connected = host_was_lost = host_said_goodbye = 0;
    connect_started = netlib_clock();
    if (conn_connect(server_conn, address) == 0)
        return 1;
    conn_close(server_conn);
    server_conn = nullptr;
    return 0;
}

int client_close(CLOSING_STEP step)
{
    put_back.clear();
    // Nobody waits on the answer to a host's goodbye.
    let_go(server_conn, 0, host_said_goodbye ? PARTING_MS : dead_peer_ms);
    server_conn = nullptr;
    wait_for_partings(step);
    return 0;
}

int client_connect_progress()
{
    if (!server_conn)
        return -1;
    int progress = conn_connect_progress(server_conn);
    if (progress < 0) {
        conn_close(server_conn);
        server_conn = nullptr;
    }
    // A host that said goodbye is no longer watched: the session is over.
    if (progress <= 0 || host_said_goodbye)
        return progress;
    if (!host_connected) {
        host_connected = 1;
        host_link = fresh_link();
    }
    int state = watch_link(server_conn, host_link);
    if (state == PEER_ANSWERS)
        return 1;
    give_up_on_host(state);
    return -1;
}

int client_unanswered()
{
    return server_conn && !host_connected && elapsed_since(connect_started) >= dead_bound(server_conn);
}

int client_host_lost()
{
    return host_was_lost;
}

int client_host_said_goodbye()
{
    return host_said_goodbye;
}

int client_receive(void *buf)
{
    if (put_back.empty()) {
        int length = server_conn ? receive_from(server_conn, buf) : 0;
        host_said_goodbye = host_said_goodbye || is_goodbye(buf, length);
        return length;
    }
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
    // A host that said goodbye is on its way out: a send is tried once, and
    // its acknowledgements are neither awaited nor missed.
    if (host_said_goodbye) {
        send_once(server_conn, msg, len);
        return 0;
    }
    int state = send_patiently(server_conn, host_link, msg, len);
    if (state == PEER_ANSWERS)
        return 0;
    give_up_on_host(state);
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
