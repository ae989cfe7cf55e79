// Ends the process when a modal dialog, screen loop or wait does not return
// within HANG_SECONDS (or the seconds given, for a loop that itself waits
// for several pictures), saying what hung, so that a lost key or a wait
// that never ends fails the test instead of hanging it.
#ifndef TESTS_UI_WATCHDOG_H
#define TESTS_UI_WATCHDOG_H

#include <csignal>
#include <cstring>
#include <unistd.h>

#include "hang_limit.h"

class WATCHDOG {
public:
    explicit WATCHDOG(unsigned seconds = HANG_SECONDS,
                      const char *what = "a modal dialog did not return")
    {
        hung = what;
        std::signal(SIGALRM, [](int) {
            (void)!write(2, hung, std::strlen(hung));
            (void)!write(2, "\n", 1);
            _exit(3);
        });
        alarm(seconds);
    }
    ~WATCHDOG() { alarm(0); }
    WATCHDOG(const WATCHDOG &) = delete;
    WATCHDOG &operator=(const WATCHDOG &) = delete;

private:
    static inline const char *hung;
};

#endif
