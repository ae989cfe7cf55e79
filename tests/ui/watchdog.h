// Ends the process when a modal dialog or screen loop does not return
// within HANG_SECONDS, so that a lost key fails the test instead of hanging
// it.
#ifndef TESTS_UI_WATCHDOG_H
#define TESTS_UI_WATCHDOG_H

#include <csignal>
#include <unistd.h>

#include "hang_limit.h"

class WATCHDOG {
public:
    WATCHDOG()
    {
        std::signal(SIGALRM, [](int) {
            static const char text[] = "a modal dialog did not return\n";
            (void)!write(2, text, sizeof text - 1);
            _exit(3);
        });
        alarm(HANG_SECONDS);
    }
    ~WATCHDOG() { alarm(0); }
    WATCHDOG(const WATCHDOG &) = delete;
    WATCHDOG &operator=(const WATCHDOG &) = delete;
};

#endif
