// Sockets: the small Winsock-shaped datagram layer the UDP and IPX drivers
// are written against, over POSIX sockets.
//
// IPX has no kernel support here, so IPX sockets are a stand-in: each IPX
// datagram travels byte for byte in one UDP datagram on loopback. The 6-byte
// node holds an IPv4 loopback address (bytes 0-3) and a UDP port (bytes 4-5,
// most significant first); port 0 means the socket number read as on the
// wire. Setting TESSERA_IPX=off makes IPX sockets unavailable.
//
// Two hooks are inert until switched on: the resolver (tests answer names
// without asking DNS) and the impairment of sends (loss, duplication,
// reordering and delay, also set by TESSERA_NET_IMPAIR, e.g.
// "seed=7,loss=20,dup=10,reorder=20,delay=5"; numbers are percent and ms).
#pragma once

namespace sockets {

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

constexpr int WS_AF_INET = 2;
constexpr int WS_AF_IPX = 6;
constexpr int WS_SOCK_DGRAM = 2;
constexpr int WS_IPPROTO_UDP = 17;
constexpr int WS_NSPROTO_IPX = 1000;

constexpr int WS_SOL_SOCKET = 0xffff;
constexpr int WS_SO_REUSEADDR = 0x0004;
constexpr int WS_SO_BROADCAST = 0x0020;
constexpr long WS_FIONBIO = 0x8004667eL;

// Error codes, as WSAGetLastError answers them.
constexpr int WSAEINTR = 10004;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;

// The receive buffer every socket asks for.
constexpr int RECEIVE_BUFFER = 1 << 20;

// Largest IPX payload a socket carries (576 less the 30-byte IPX header).
constexpr int IPX_MAX_DATAGRAM = 546;

constexpr unsigned short MAKEWORD(unsigned low, unsigned high)
{
    return static_cast<unsigned short>((low & 0xff) | (high & 0xff) << 8);
}

struct SOCKADDR {
    unsigned short sa_family;
    unsigned char sa_data[14];
};

// Port and address in network order: sin_addr holds the four address bytes
// in the order they are written.
struct SOCKADDR_IN {
    unsigned short sin_family;
    unsigned char sin_port[2];
    unsigned char sin_addr[4];
    unsigned char sin_zero[8];
};

struct SOCKADDR_IPX {
    unsigned short sa_family;
    unsigned char sa_netnum[4];
    unsigned char sa_nodenum[6];
    unsigned char sa_socket[2];
};

struct HOSTENT {
    const char* h_name;
    short h_addrtype;
    short h_length;
    char **h_addr_list;
};

// Start and clean up are counted; every socket call needs a start first.
// The first start applies TESSERA_NET_IMPAIR when it is set and well formed.
int WSAStartup(unsigned short version);
int WSACleanup();
int WSAGetLastError();

SOCKET socket(int family, int type, int protocol);
int ioctlsocket(SOCKET s, long command, unsigned long* argument);
int setsockopt(SOCKET s, int level, int name, const void* value, int length);
int bind(SOCKET s, const SOCKADDR* address, int length);
int getsockname(SOCKET s, SOCKADDR* address, int* length);
// A datagram socket connected to an address takes datagrams from it alone;
// sends may still name it. A closed port of that address is reported once,
// by the next call, as WSAECONNRESET.
int connect(SOCKET s, const SOCKADDR* to, int to_length);
int sendto(SOCKET s, const void* bytes, int length, const SOCKADDR* to, int to_length);
// A datagram longer than capacity is consumed and answers WSAEMSGSIZE.
int recvfrom(SOCKET s, void* buffer, int capacity, SOCKADDR* from, int* from_length);
// Zero-timeout readiness test: 1 a datagram waits, 0 none, SOCKET_ERROR.
int readable(SOCKET s);
int closesocket(SOCKET s);

// Blocking name query; the answer lives until the thread's next query.
const HOSTENT* gethostbyname(const char* name);

// Resolver hook: 0 with the four address bytes written, nonzero for no answer.
using RESOLVER = int (*)(const char* name, unsigned char address[4]);
void set_resolver_hook(RESOLVER resolver);  // none: the system's resolver
// A resolver for tests: dotted quads and "localhost" only, never DNS.
int resolve_loopback_only(const char* name, unsigned char address[4]);

struct IMPAIRMENT {
    unsigned seed;
    int loss;       // percent of sends dropped
    int duplicate;  // percent sent twice
    int reorder;    // percent held back so that later sends overtake them
    int delay;      // milliseconds every datagram is held
};
void set_impairment(const IMPAIRMENT* impairment);  // none: sends go straight out
// Reads the TESSERA_NET_IMPAIR form; 0, or -1 for a malformed text.
int parse_impairment(const char* text, IMPAIRMENT* out);

// Thread start for the asynchronous name resolver.
struct THREAD;
THREAD* begin_thread(void (*function)(void*), void* argument);  // none on failure
void join_thread(THREAD* thread);  // waits for it and frees the handle

}  // namespace sockets
