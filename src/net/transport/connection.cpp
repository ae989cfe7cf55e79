/*
 * Keeps the open connections in a mutex-guarded list that owns them, and moves each connection
 * through idle, listening, connecting and connected while forwarding data operations to the
 * driver's connection slots. A connection is opened idle. It then either listens, so that
 * conn_accept can hand out new connected records, or connects, after which conn_connect_progress
 * or the wait helpers poll the driver until it reports success or failure. The driver fills an
 * accepted connection in a scratch record, which is then copied into the list. connlist_create
 * sets up the list and its mutex; connlist_destroy closes every remaining connection.
 */
#include "net/transport/connection.h"
#include <forward_list>
#include <memory>
#include <new>
#include "net/transport/hooks.h"

namespace {

std::forward_list<std::unique_ptr<CONNECTION>> connection_list;   // newest first
NETLIB_MUTEX connection_list_mutex = nullptr;
// Reset before each accept, so the driver starts from an empty record with only the driver fields
// set.
CONNECTION accept_scratch;   // what the driver fills during an accept

// Puts a record at the head of the list; none when memory is short.
CONNECTION* connlist_insert(const CONNECTION& record)
{
    std::unique_ptr<CONNECTION> conn(new (std::nothrow) CONNECTION(record));
    if (!conn)
        return nullptr;
    try {
        connection_list.push_front(std::move(conn));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return connection_list.front().get();
}

// Polls connect progress up to tries times (forever when tries < 0), asking
// the callback first when there is one.
int connect_wait(CONNECTION* conn, const char* address, CONN_WAIT_FN callback, int tries)
{
    // A refused start answers -1 at once, before the callback is ever asked.
    if (conn_connect(conn, address) != 0)
        return -1;
    // With a negative tries only the callback or the driver's verdict ends the loop.
    for (int i = 0; tries < 0 || i < tries; i++) {
        if (callback && callback())
            return 1;
        int progress = conn_connect_progress(conn);
        // Connected gives 0 and failed gives -1; while the connect is pending, the loop waits one
        // second between polls.
        if (progress != 0)
            return progress > 0 ? 0 : -1;
        netlib_wait(1);
    }
    return 1;
}

}  // namespace

CONNECTION* conn_open(int driver_id, const char* local)
{
    MUTEX_GUARD lock(connection_list_mutex);
    TRANSPORT_DRIVER* driver = driver_find(driver_id);
    if (!driver)
        return nullptr;
    CONNECTION record{};
    record.driver_id = driver_id;
    record.driver = driver;
    record.status = CONN_IDLE;
    CONNECTION* conn = connlist_insert(record);
    if (!conn)
        return nullptr;
    if (driver->conn_create(conn, local) != 0) {
        // The record was just pushed to the front under the same lock, so popping the front
        // removes it and frees it.
        connection_list.pop_front();
        return nullptr;
    }
    return conn;
}

int conn_close(CONNECTION* conn)
{
    MUTEX_GUARD lock(connection_list_mutex);
    auto before = connection_list.before_begin();
    for (auto it = connection_list.begin(); it != connection_list.end(); before = it++) {
        if (it->get() == conn) {
            // The driver releases its state before erase_after frees the record.
            conn->driver->conn_destroy(conn);
            connection_list.erase_after(before);
            return 0;
        }
    }
    return -1;
}

int conn_listen(CONNECTION* conn)
{
    // The status is checked first, so a connection that is not idle never reaches the driver.
    if (conn->status != CONN_IDLE || conn->driver->conn_listen(conn) != 0)
        return -1;
    conn->status = CONN_LISTENING;
    return 0;
}

CONNECTION* conn_accept(CONNECTION* listener)
{
    if (listener->status != CONN_LISTENING)
        return nullptr;
    accept_scratch = CONNECTION{};
    accept_scratch.driver_id = listener->driver_id;
    accept_scratch.driver = listener->driver;
    // Zero means no peer was taken, and the scratch record is simply left as it is.
    if (!listener->driver->conn_accept_poll(listener, &accept_scratch))
        return nullptr;
    accept_scratch.status = CONN_CONNECTED;
    MUTEX_GUARD lock(connection_list_mutex);
    CONNECTION* conn = connlist_insert(accept_scratch);
    // When the list cannot take the copy, the driver's state in the scratch record is released and
    // none is answered.
    if (!conn)
        accept_scratch.driver->conn_destroy(&accept_scratch);
    return conn;
}

int conn_connect(CONNECTION* conn, const char* address)
{
    if (conn->status != CONN_IDLE || conn->driver->conn_connect(conn, address) != 0)
        return -1;
    conn->status = CONN_CONNECTING;
    return 0;
}

int conn_connect_progress(CONNECTION* conn)
{
    if (conn->status != CONN_CONNECTING)
        return conn->status == CONN_CONNECTED ? 1 : -1;
    int progress = conn->driver->conn_connect_poll(conn);
    if (progress == 0)
        return 0;
    // A failed connect returns the connection to idle, so conn_connect may be called on it again.
    conn->status = progress > 0 ? CONN_CONNECTED : CONN_IDLE;
    return progress > 0 ? 1 : -1;
}

int conn_send(CONNECTION* conn, const void* data, int length)
{
    return conn->driver->conn_send(conn, data, length);
}

int conn_receive(CONNECTION* conn, void* buffer, int capacity)
{
    return conn->driver->conn_recv(conn, buffer, capacity);
}

int conn_query(CONNECTION* conn) { return conn->driver->conn_peek(conn); }

int conn_skip(CONNECTION* conn) { return conn->driver->conn_skip(conn); }

int conn_counts(CONNECTION* conn, int* incoming, int* outgoing)
{
    return conn->driver->conn_counts(conn, incoming, outgoing);
}

const char* conn_peer_address(const CONNECTION* conn)
{
    return conn && conn->status == CONN_CONNECTED ? conn->peer_address : nullptr;
}

int conn_driver_id(const CONNECTION* conn) { return conn ? driver_id_of(conn->driver) : -1; }

void netlib_wait(int seconds)
{
    // Widened to long long so the milliseconds cannot overflow; zero or negative seconds return at
    // once.
    long long span = static_cast<long long>(seconds) * 1000;
    if (span <= 0)
        return;
    unsigned start = static_cast<unsigned>(netlib_clock());
    // Unsigned subtraction keeps the elapsed time right across a clock wraparound: a start of
    // 0xFFFFFF00 and a clock of 0x100 give 512.
    while (static_cast<unsigned>(netlib_clock()) - start < span) {
    }
}

int conn_connect_wait(CONNECTION* conn, const char* address, int tries)
{
    // Example: tries 3 allows 4 polls, each followed by a one-second wait; a negative count polls
    // once.
    return connect_wait(conn, address, nullptr, tries < 0 ? 1 : tries + 1);
}

int conn_connect_wait_cb(CONNECTION* conn, const char* address, CONN_WAIT_FN callback)
{
    // There is no poll limit, so only a nonzero answer from the callback (which answers 1) or the
    // driver's verdict ends the wait.
    return connect_wait(conn, address, callback, -1);
}

int conn_connect_wait_cb_tries(CONNECTION* conn, const char* address, CONN_WAIT_FN callback,
                               int tries)
{
    // Counts below 1 are raised to 1, so the connect is polled at least once.
    return connect_wait(conn, address, callback, tries < 1 ? 1 : tries);
}

int connlist_create()
{
    // Clearing drops any records still listed without calling their drivers.
    connection_list.clear();
    netlib_mutex_create(&connection_list_mutex);
    return 0;
}

void connlist_destroy()
{
    // conn_close removes the front each time, so the loop ends when every connection is gone.
    while (!connection_list.empty())
        conn_close(connection_list.front().get());
    netlib_mutex_destroy(connection_list_mutex);
    connection_list_mutex = nullptr;
}
