// Stand-ins for the UDP and IPX driver records until those drivers land:
// they never detect, so they are registered but never offered or started.
#include "net/transport/builtin.h"

namespace {

// With detection at 0, none of the other entries below is reached through detection.
int never_detect() { return 0; }
// A start attempt fails with 1, while stop succeeds with 0.
int refuse_start() { return 1; }
int stop_nothing() { return 0; }
// Channel calls fail with 1, except that destroy succeeds and pending reports nothing waiting.
int refuse_channel(DATAGRAM_CHANNEL*, const char*) { return 1; }
int destroy_nothing(DATAGRAM_CHANNEL*) { return 0; }
int refuse_target(DATAGRAM_CHANNEL*) { return 1; }
int refuse_send(DATAGRAM_CHANNEL*, const void*, int) { return 1; }
// Returns -1, the same value local_channel_recv gives for an empty mailbox.
int receive_nothing(DATAGRAM_CHANNEL*, void*, int, char*) { return -1; }
int nothing_pending(DATAGRAM_CHANNEL*) { return 0; }
void read_nothing(TRANSPORT_DRIVER*, std::FILE*) {}

}  // namespace

// The last value takes the place of LOCAL_DATAGRAM_MAX in local_driver, the driver's largest
// datagram. The fields after it are value-initialised to zero or null.
TRANSPORT_DRIVER inet_driver = {
    "TCP/IP (Winsock)", "Internet driver", DRIVER_CLASS_INTERNET,
    never_detect, refuse_start, stop_nothing, nullptr, nullptr,
    refuse_channel, destroy_nothing, refuse_target, refuse_send, receive_nothing, nothing_pending,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    read_nothing, nullptr, nullptr, 16384,
};

// Same record as inet_driver apart from the names, the class and a largest datagram of 512.
TRANSPORT_DRIVER ipx_driver = {
    "IPX in Windows", "IPX driver", DRIVER_CLASS_IPX,
    never_detect, refuse_start, stop_nothing, nullptr, nullptr,
    refuse_channel, destroy_nothing, refuse_target, refuse_send, receive_nothing, nothing_pending,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    read_nothing, nullptr, nullptr, 512,
};
