// Address texts as a player types them or a peer's datagram names them: the
// UDP, IPX and Local Host parsers. Names resolve to loopback only, so the
// fuzzer never asks a name server. A text that parses must name the same
// place once written back in the driver's own form, since a connection
// answers its peer at the text the peer's datagrams came from.
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/transport/ipx.h"
#include "net/transport/local.h"
#include "net/transport/sockets.h"
#include "net/transport/udp.h"

namespace {

void udp_round_trip(const char *text)
{
    unsigned char host[4], again[4];
    int port, port_again;
    if (inet_parse_address(text, host, &port) != 0)
        return;
    sockets::SOCKADDR_IN address{};
    std::memcpy(address.sin_addr, host, 4);
    address.sin_port[0] = static_cast<unsigned char>(port >> 8);
    address.sin_port[1] = static_cast<unsigned char>(port);
    char written[NETLIB_TEXT_SIZE];
    inet_format_address(written, address);
    if (inet_parse_address(written, again, &port_again) != 0 || std::memcmp(host, again, 4) != 0 ||
        port_again != port)
        std::abort();
}

void ipx_round_trip(const char *text)
{
    IPX_ADDRESS address, again;
    int port = 0, port_again = -1;
    if (ipx_parse_address(text, &address, &port) != 0)
        return;
    char written[NETLIB_TEXT_SIZE];
    ipx_format_address(written, address.network, address.node, port);
    if (ipx_parse_address(written, &again, &port_again) != 0 ||
        std::memcmp(&address, &again, sizeof address) != 0 || port_again != port)
        std::abort();
}

void local_round_trip(const char *text)
{
    int port = local_parse_port(text);
    if (port >= 0 && local_parse_port(std::to_string(port).c_str()) != port)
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
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.substr(0, text.find('\0'));
    unsigned char host[4];
    inet_parse_host(text.c_str(), host);
    udp_round_trip(text.c_str());
    IPX_ADDRESS ipx;
    ipx_parse_address(text.c_str(), &ipx, nullptr);
    ipx_round_trip(text.c_str());
    if (text.size() >= 2)
        hex_byte_parse(text.c_str());
    local_round_trip(text.c_str());
    return 0;
}
