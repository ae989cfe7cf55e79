/*
 * Holds the reliable layer's window sizes and resend interval for each driver and reads them from
 * a configuration section. A driver's first read gives it a private copy of the defaults, stored
 * for the program's life, which later keys change in place. A driver that was never read gets the
 * shared defaults through wconn_settings_of.
 */
#include "net/transport/conn_settings.h"
#include <cstring>
#include <forward_list>
#include <new>
#include "net/transport/config.h"

const CONN_SETTINGS wconn_default_settings = {16, 16, 500};

namespace {

// The copies handed to drivers; they live as long as the program.
std::forward_list<CONN_SETTINGS> settings_store;

// This is the largest power of two an int holds; doubling past it would overflow, so larger values
// fall back to the default.
enum { LARGEST_INT_POWER = 1 << 30 };

}  // namespace

const CONN_SETTINGS* wconn_settings_of(const TRANSPORT_DRIVER* driver)
{
    return driver && driver->settings ? driver->settings : &wconn_default_settings;
}

int window_size_value(int v)
{
    if (v < 0 || v > LARGEST_INT_POWER)
        return wconn_default_settings.outqueue;
    int size = 1;
    // Example: 20 doubles 1, 2, 4, 8, 16, 32 and gives 32; 0 and 1 leave the loop at once and give
    // 1.
    while (size < v)
        size <<= 1;
    return size;
}

int resend_rate_value(int v)
{
    if (v == 0)
        return wconn_default_settings.resend;
    return v < 1 ? 1 : v;   // a negative interval would resend on every step
}

void wconn_read_config(TRANSPORT_DRIVER* driver, std::FILE* file, const char* section)
{
    // A failed allocation leaves the driver without settings, so it keeps the shared defaults and
    // the section is not read.
    if (!driver->settings) {
        try {
            settings_store.push_front(wconn_default_settings);
        } catch (const std::bad_alloc&) {
            return;
        }
        // The copy is made even when the section is absent, and it then reports the defaults as
        // the driver's own.
        driver->settings = &settings_store.front();
    }
    // Keys are applied in file order, so a repeated key leaves its last value; unknown keys are
    // ignored.
    if (config_find_section(file, section) != 0)
        return;
    CONN_SETTINGS* s = driver->settings;
    const char* key;
    const char* value;
    while (config_next_pair(file, &key, &value) == 0) {
        if (std::strcmp(key, "conn_outqueue_size") == 0)
            s->outqueue = window_size_value(config_number(value));
        else if (std::strcmp(key, "conn_inqueue_size") == 0)
            s->inqueue = window_size_value(config_number(value));
        else if (std::strcmp(key, "conn_resend_rate") == 0)
            s->resend = resend_rate_value(config_number(value));
    }
}
