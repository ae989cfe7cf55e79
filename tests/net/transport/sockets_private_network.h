// Puts the test process into a network namespace of its own with only
// loopback up, so tests may bind the fixed ports and no datagram can leave
// the machine. Needs root (as in CI); tests that need it skip without it.
#pragma once

#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

inline bool bring_loopback_up()
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

inline bool enter_private_network()
{
    static const bool entered = unshare(CLONE_NEWNET) == 0 && bring_loopback_up();
    return entered;
}

#define REQUIRE_PRIVATE_NETWORK()                                            \
    do {                                                                     \
        if (!enter_private_network())                                        \
            GTEST_SKIP() << "needs a network namespace of its own (root)"; \
    } while (0)
