// "No network": always present; channels discard and receive nothing, and
// connections never listen, connect, send or receive.
#pragma once
#include "net/transport/driver.h"

extern TRANSPORT_DRIVER nonet_driver;
