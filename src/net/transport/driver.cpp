/*
 * Keeps the driver registry, a newest-first list of id and driver records, together with the
 * library's driver sets: registered, detected, last detected, started and one per named class.
 * Registration fills missing connection slots from wrapper_driver and adds the id to the
 * registered set and to its class's set; lookups by id reach the newest record. driver_init
 * detects only ids never detected before, then starts each wanted id that has been detected and is
 * not yet started. driver_stop_all stops the records flagged as started. driver_registry_open
 * creates the sets, and driver_registry_close stops the drivers before forgetting them.
 */
#include "net/transport/driver.h"
#include <forward_list>
#include <new>
#include "net/transport/wconn.h"

DRIVER_SET* netlib_detected = nullptr;
DRIVER_SET* netlib_started = nullptr;
DRIVER_SET* netlib_last_detected = nullptr;
DRIVER_SET* registered_drivers = nullptr;
// Only the first five entries are named and get a set from driver_registry_open; the others stay
// zero.
DRIVER_CLASS driver_classes[DRIVER_CLASS_TABLE] = {
    {"None", nullptr}, {"Internet", nullptr}, {"IPX", nullptr}, {"Serial", nullptr}, {"Local", nullptr},
};

namespace {

struct REGISTRY_ENTRY {
    int id;
    TRANSPORT_DRIVER* driver;
    bool started;   // this record, not a newer one of its id, is the one running
};

std::forward_list<REGISTRY_ENTRY> driver_registry;   // newest first

enum { FREE_ID_FIRST = 8, FREE_ID_LAST = 15 };

// The four sets created and destroyed together with the registry; the class sets are handled
// separately.
DRIVER_SET** const library_sets[] = {&netlib_detected, &netlib_started, &netlib_last_detected,
                                     &registered_drivers};

void copy_connection_slots(TRANSPORT_DRIVER* driver)
{
    // Eleven connection slots and the connection configuration reader come from wrapper_driver, so
    // a driver that supplies only channel slots still serves connections through it.
    const TRANSPORT_DRIVER& t = wrapper_driver;
    driver->conn_create = t.conn_create;
    driver->conn_destroy = t.conn_destroy;
    driver->conn_listen = t.conn_listen;
    driver->conn_accept_poll = t.conn_accept_poll;
    driver->conn_connect = t.conn_connect;
    driver->conn_connect_poll = t.conn_connect_poll;
    driver->conn_send = t.conn_send;
    driver->conn_recv = t.conn_recv;
    driver->conn_peek = t.conn_peek;
    driver->conn_skip = t.conn_skip;
    driver->conn_counts = t.conn_counts;
    driver->read_conn_config = t.read_conn_config;
}

int free_id()
{
    // Example: with 8 and 9 registered the answer is 10; with all of 8 to 15 taken it is 0, and
    // the registration fails.
    for (int id = FREE_ID_FIRST; id <= FREE_ID_LAST; id++)
        if (!driver_set_contains(registered_drivers, id))
            return id;
    return 0;
}

int detect_cb(int id, void*)
{
    TRANSPORT_DRIVER* driver = driver_find(id);
    // A detected id joins both the cumulative set and the latest one.
    if (driver && driver->detect()) {
        driver_set_add(netlib_detected, id);
        driver_set_add(netlib_last_detected, id);
    }
    return 0;
}

REGISTRY_ENTRY* entry_of(int id)
{
    for (REGISTRY_ENTRY& e : driver_registry)
        if (e.id == id)
            return &e;
    return nullptr;
}

int start_cb(int id, void*)
{
    REGISTRY_ENTRY* entry = entry_of(id);
    // An id already started is skipped, and a failed start leaves it out of the started set, so a
    // later driver_init tries it again.
    if (entry && !driver_set_contains(netlib_started, id) && entry->driver->start() == 0) {
        entry->started = true;
        driver_set_add(netlib_started, id);
    }
    return 0;
}

// The record that was started: a registration of its id since then hides it
// from lookups, but it still holds what its start took.
int stop_cb(int id, void*)
{
    // The loop checks every record of the id; clearing the flag keeps a later driver_stop_all from
    // stopping the same record twice.
    for (REGISTRY_ENTRY& e : driver_registry)
        if (e.id == id && e.started) {
            e.started = false;
            e.driver->stop();
        }
    return 0;
}

}  // namespace

int driver_register(int id, TRANSPORT_DRIVER* driver)
{
    // Only the named classes have a set to join.
    if (!driver || driver->class_id < 0 || driver->class_id >= DRIVER_CLASS_NAMED)
        return 0;
    // A driver with its own conn_create keeps all its connection slots; otherwise all twelve of
    // the copied slots are overwritten.
    if (!driver->conn_create)
        copy_connection_slots(driver);
    // A nonzero id is taken as given, even one already registered, whose older record the new one
    // then hides.
    if (id == 0 && (id = free_id()) == 0)
        return 0;
    DRIVER_SET* class_set = driver_classes[driver->class_id].drivers;
    try {
        // Pushed at the front, so entry_of and driver_find reach the newest registration of an id
        // first.
        driver_registry.push_front({id, driver, false});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The sets change only after the record is stored, so a failed push leaves them as they were.
    driver_set_add(registered_drivers, id);
    driver_set_add(class_set, id);
    return id;
}

TRANSPORT_DRIVER* driver_find(int id)
{
    REGISTRY_ENTRY* entry = entry_of(id);
    return entry ? entry->driver : nullptr;
}

int driver_id_of(const TRANSPORT_DRIVER* driver)
{
    for (const REGISTRY_ENTRY& e : driver_registry)
        if (e.driver == driver)
            return e.id;
    return -1;
}

int driver_class(int id)
{
    const TRANSPORT_DRIVER* driver = driver_find(id);
    return driver ? driver->class_id : -1;
}

DRIVER_SET* driver_detect(const DRIVER_SET* set)
{
    driver_set_clear(netlib_last_detected);
    driver_set_foreach(set, detect_cb, nullptr);
    return netlib_last_detected;
}

DRIVER_SET* driver_init(const DRIVER_SET* set)
{
    // A null set means no drivers: nothing is detected or started, and the started set is
    // answered.
    DRIVER_SET wanted = set ? *set : DRIVER_SET{0};
    DRIVER_SET fresh = wanted;
    // Ids already in the cumulative detected set are not detected again: with {2, 4} wanted and
    // {2} detected, only 4 is detected.
    driver_set_subtract(&fresh, netlib_detected);
    driver_detect(&fresh);
    // Only ids that have ever answered detect are started, whether this call or an earlier one
    // found them.
    wanted.mask &= netlib_detected ? netlib_detected->mask : 0;
    driver_set_foreach(&wanted, start_cb, nullptr);
    return netlib_started;
}

int driver_detect_one(int id)
{
    DRIVER_SET one{0};
    driver_set_add(&one, id);
    // The answer comes from the last-detected set, which this call has just rebuilt from this one
    // id.
    return driver_set_contains(driver_detect(&one), id);
}

int driver_init_one(int id)
{
    DRIVER_SET one{0};
    driver_set_add(&one, id);
    // The answer is 1 also when an earlier call started the id, since the started set is asked
    // afterwards.
    return driver_set_contains(driver_init(&one), id);
}

void driver_stop_all()
{
    driver_set_foreach(netlib_started, stop_cb, nullptr);
    driver_set_clear(netlib_started);
}

std::vector<DRIVER_NAME_ENTRY> driver_name_array(const DRIVER_SET* set)
{
    std::vector<DRIVER_NAME_ENTRY> names;
    // Ids 0 to 31 are scanned in ascending order; members without a registered driver are skipped.
    for (int id = 0; id < 32; id++)
        if (driver_set_contains(set, id))
            if (const TRANSPORT_DRIVER* driver = driver_find(id))
                names.push_back({id, driver->name});
    names.push_back({-1, nullptr});
    return names;
}

void driver_registry_open()
{
    driver_registry.clear();
    for (DRIVER_SET** set : library_sets)
        *set = driver_set_create();
    // Only the named classes get a set; class entries from 5 on keep none.
    for (int c = 0; c < DRIVER_CLASS_NAMED; c++)
        driver_classes[c].drivers = driver_set_create();
}

void driver_registry_close()
{
    // Drivers are stopped first, while the registry still holds the started records that stop_cb
    // looks for.
    driver_stop_all();
    driver_registry.clear();
    for (int c = 0; c < DRIVER_CLASS_NAMED; c++) {
        driver_set_destroy(driver_classes[c].drivers);
        driver_classes[c].drivers = nullptr;
    }
    for (DRIVER_SET** set : library_sets) {
        driver_set_destroy(*set);
        *set = nullptr;
    }
}
