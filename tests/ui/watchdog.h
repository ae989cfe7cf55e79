// Ends the process when a modal dialog or screen loop does not return
// within HANG_SECONDS (or the seconds given, for a loop that itself waits
// for several pictures), so that a lost key fails the test instead of
// hanging it.
#ifndef TESTS_UI_WATCHDOG_H
#define TESTS_UI_WATCHDOG_H

#include <csignal>
#include <unistd.h>

#include "hang_limit.h"

class WATCHDOG {
public:
    explicit WATCHDOG(unsigned seconds = HANG_SECONDS)
    {
        std::signal(SIGALRM, [](int) {
            static const char text[] = "a modal dialog did not return\n";
            (void)!write(2, text, sizeof text - 1);
            _exit(3);
        });
        alarm(seconds);
    }
    ~WATCHDOG() { alarm(0); }
    WATCHDOG(const WATCHDOG &) = delete;
    WATCHDOG &operator=(const WATCHDOG &) = delete;
};

#endif
