// "netlib.cfg" as the network start reads it, then a connection of
// "Local Host" made and used with the settings it gave. Whatever the file
// says, the settings keep to their rules (windows a power of two, a resend
// interval of at least 1), and a message the connection takes arrives.
#include <cstdlib>
#include <cstring>

#include "fuzz_files.h"
#include "net/transport/conn_settings.h"
#include "net/transport/netlib.h"
#include "net/transport/sockets.h"

namespace {

bool window_ok(int size)
{
    return size >= 1 && (size & (size - 1)) == 0;
}

void check_settings()
{
    const CONN_SETTINGS *s = wconn_settings_of(driver_find(NETLIB_LOCAL_ID));
    if (!window_ok(s->outqueue) || !window_ok(s->inqueue) || s->resend < 1)
        std::abort();
}

void send_hello()
{
    CONNECTION *listener = conn_open(NETLIB_LOCAL_ID, ":9");
    CONNECTION *client = conn_open(NETLIB_LOCAL_ID, nullptr);
    if (!listener || !client || conn_listen(listener) != 0 || conn_connect(client, "9") != 0)
        return;
    CONNECTION *accepted = conn_accept(listener);
    if (!accepted || conn_connect_progress(client) != 1 || conn_send(client, "hello", 6) != 0)
        return;
    char buffer[16];
    if (conn_receive(accepted, buffer, sizeof buffer) != 6 || std::strcmp(buffer, "hello") != 0)
        std::abort();
}

}  // namespace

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
        check_settings();
        send_hello();
    }
    netlib_shutdown();
    return 0;
}
