// Address texts as a player types them or a peer's datagram names them: the
// UDP, IPX and Local Host parsers. Names resolve to loopback only, so the
// fuzzer never asks a name server.
#include <cstring>
#include <string>

#include "net/transport/ipx.h"
#include "net/transport/local.h"
#include "net/transport/sockets.h"
#include "net/transport/udp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool hooked = [] {
        sockets::set_resolver_hook(sockets::resolve_loopback_only);
        return true;
    }();
    (void)hooked;
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.substr(0, text.find('\0'));
    unsigned char host[4];
    int port;
    inet_parse_address(text.c_str(), host, &port);
    inet_parse_host(text.c_str(), host);
    IPX_ADDRESS ipx;
    ipx_parse_address(text.c_str(), &ipx, &port);
    ipx_parse_address(text.c_str(), &ipx, nullptr);
    if (text.size() >= 2)
        hex_byte_parse(text.c_str());
    local_parse_port(text.c_str());
    return 0;
}
