// Keys typed at a dialog once it runs and waits for input, as a player
// types at what the screen shows: a dialog takes no key typed before it
// opened. The keys come together while the main thread rests in the
// dialog's yield row (asleep for a while, not just for a call to the X
// server), so that its next pass finds them all.
#ifndef TESTS_UI_TYPED_ONCE_SHOWN_H
#define TESTS_UI_TYPED_ONCE_SHOWN_H

#include <allegro.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hang_limit.h"

class TYPED_ONCE_SHOWN {
public:
    // Each key with its scancode in the high byte, as readkey gives it.
    TYPED_ONCE_SHOWN(const DIALOG *dlg, std::vector<int> keys)
        : typist([dlg, keys] {
              using clock = std::chrono::steady_clock;
              auto deadline = clock::now() + std::chrono::seconds(HANG_SECONDS);
              auto awake = clock::now();
              while (clock::now() - awake < std::chrono::milliseconds(3) && clock::now() < deadline) {
                  if (*(DIALOG *volatile *)&active_dialog != dlg || !main_thread_sleeps())
                      awake = clock::now();
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
              for (int k : keys)
                  simulate_keypress(k);
          })
    {
    }
    ~TYPED_ONCE_SHOWN() { typist.join(); }
    TYPED_ONCE_SHOWN(const TYPED_ONCE_SHOWN &) = delete;
    TYPED_ONCE_SHOWN &operator=(const TYPED_ONCE_SHOWN &) = delete;

private:
    static bool main_thread_sleeps()
    {
        std::ifstream stat("/proc/self/task/" + std::to_string(getpid()) + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t name_end = line.rfind(')');
        return name_end != std::string::npos && name_end + 2 < line.size() &&
               line[name_end + 2] == 'S';
    }
    std::thread typist;
};

#endif
