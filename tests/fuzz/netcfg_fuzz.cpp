// "netlib.cfg" as the network start reads it, then a connection of
// "Local Host" made and used with the settings it gave.
#include "fuzz_files.h"
#include "net/transport/netlib.h"
#include "net/transport/sockets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool hooked = [] {
        sockets::set_resolver_hook(sockets::resolve_loopback_only);
        return true;
    }();
    (void)hooked;
    write_fuzz_file("netlib.cfg", data, size);
    netlib_init();
    netlib_load_config(nullptr);
    if (driver_init_one(NETLIB_LOCAL_ID) == 1) {
        CONNECTION *listener = conn_open(NETLIB_LOCAL_ID, ":9");
        CONNECTION *client = conn_open(NETLIB_LOCAL_ID, nullptr);
        if (listener && client && conn_listen(listener) == 0 && conn_connect(client, "9") == 0) {
            CONNECTION *accepted = conn_accept(listener);
            conn_connect_progress(client);
            conn_send(client, "hello", 6);
            if (accepted) {
                char buffer[16];
                conn_receive(accepted, buffer, sizeof buffer);
            }
        }
    }
    netlib_shutdown();
    return 0;
}
