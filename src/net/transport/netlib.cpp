/*
 * Brings the network library up and down as a whole. netlib_init installs the default hooks, reads
 * the clock, opens the driver registry, registers each built-in driver up to the entry with a null
 * driver, creates the channel and connection lists, and registers an exit handler once per
 * process. netlib_shutdown undoes this in reverse order.
 */
#include "net/transport/netlib.h"
#include <cstdlib>
#include "net/transport/builtin.h"

namespace {

int netlib_initialised = 0;
int netlib_exit_registered = 0;

void shutdown_at_exit() { netlib_shutdown(); }

}  // namespace

int netlib_init()
{
    if (netlib_initialised)
        return 0;
    // Set before the steps below, so the netlib_shutdown call made when atexit fails finds the
    // library initialised and tears it down.
    netlib_initialised = 1;
    netlib_install_default_hooks();
    netlib_clock();
    driver_registry_open();
    for (const BUILTIN_DRIVER* b = builtin_drivers; b->driver; b++)
        driver_register(b->id, b->driver);
    chanlist_create();
    connlist_create();
    if (!netlib_exit_registered) {
        if (std::atexit(shutdown_at_exit) != 0) {
            netlib_shutdown();
            return 1;
        }
        netlib_exit_registered = 1;
    }
    return 0;
}

int netlib_shutdown()
{
    if (!netlib_initialised)
        return 1;
    connlist_destroy();
    chanlist_destroy();
    driver_registry_close();
    netlib_clear_hooks();
    netlib_initialised = 0;
    return 0;
}
