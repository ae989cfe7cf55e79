// The drivers registered by netlib_init, in table order.
#pragma once
#include "net/transport/driver.h"

struct BUILTIN_DRIVER {
    int id;
    TRANSPORT_DRIVER* driver;   // none ends the table
};

extern const BUILTIN_DRIVER builtin_drivers[];

// Defined by the UDP and IPX drivers.
extern TRANSPORT_DRIVER inet_driver;   // "TCP/IP (Winsock)", id 4
extern TRANSPORT_DRIVER ipx_driver;    // "IPX in Windows", id 7
