// The network library: start-up, shutdown, and everything a user calls.
#pragma once
#include "net/transport/config.h"
#include "net/transport/connection.h"
#include "net/transport/driver.h"
#include "net/transport/hooks.h"

// 0, or 1 when the exit handler cannot be registered. A second call while
// initialised does nothing.
int netlib_init();
// 1 when not initialised; else closes everything, forgets every driver and
// clears the create and clock hooks; 0.
int netlib_shutdown();
