// Window sizes and resend interval of the generic reliable layer, per driver,
// and their keys in "netlib.cfg".
#pragma once
#include <cstdio>
#include "net/transport/driver.h"

struct CONN_SETTINGS {
    int outqueue;   // send window, a power of two
    int inqueue;    // receive window, a power of two
    int resend;     // resend interval in clock milliseconds, at least 1
};

extern const CONN_SETTINGS wconn_default_settings;   // {16, 16, 500}

// The driver's settings, or the defaults when it has none.
const CONN_SETTINGS* wconn_settings_of(const TRANSPORT_DRIVER* driver);
// "conn_outqueue_size", "conn_inqueue_size", "conn_resend_rate" of a section.
void wconn_read_config(TRANSPORT_DRIVER* driver, std::FILE* file, const char* section);

// Value rules: smallest power of two not below v (0 and 1 give 1; negative
// or beyond the largest int power of two gives 16); 0 gives 500, below 1 gives 1.
int window_size_value(int v);
int resend_rate_value(int v);
