#include "ui/input_latch.h"

#include <allegro.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const int MOUSE_BUTTONS = 3;
const long long MIN_PRESS_MS = 50;
const int mouse_downs[MOUSE_BUTTONS] = {MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_RIGHT_DOWN,
                                        MOUSE_FLAG_MIDDLE_DOWN};

// Steady-clock milliseconds of the last press: the mouse buttons, then
// every scancode. Written on Allegro's input thread.
std::atomic<long long> last_press[MOUSE_BUTTONS + 128];
// When the program's loop first read that press: a loop that stalled past
// the press's hold (a loaded machine) still sees it for a whole hold.
std::atomic<long long> first_read[MOUSE_BUTTONS + 128];
// The loops' thread, whose reads alone start a hold: the dialog manager
// also reads the buttons from its double-click timer.
std::thread::id loop_thread;

long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool pressed_lately(int slot)
{
    long long t = last_press[slot].load();
    if (t == 0)
        return false;
    long long now = now_ms();
    if (first_read[slot].load() < t) {
        if (std::this_thread::get_id() != loop_thread)
            return true;
        first_read[slot] = now;
    }
    return now - first_read[slot].load() < MIN_PRESS_MS;
}

void note_mouse(int flags)
{
    for (int i = 0; i < MOUSE_BUTTONS; i++)
        if (flags & mouse_downs[i])
            last_press[i] = now_ms();
}

void note_key(int scancode)
{
    if (!(scancode & 0x80))
        last_press[MOUSE_BUTTONS + (scancode & 0x7f)] = now_ms();
}

} // namespace

int install_game_input()
{
    install_timer();
    install_keyboard();
    if (install_mouse() < 0)
        return 0;
    install_input_latch();
    enable_hardware_cursor();
    return 1;
}

void install_input_latch()
{
    loop_thread = std::this_thread::get_id();
    mouse_callback = note_mouse;
    keyboard_lowlevel_callback = note_key;
    gui_mouse_b = latched_mouse_b;
}

int latched_mouse_b()
{
    int b = mouse_b;
    for (int i = 0; i < MOUSE_BUTTONS; i++)
        if (pressed_lately(i))
            b |= 1 << i;
    return b;
}

int latched_key(int scancode)
{
    return key[scancode] || pressed_lately(MOUSE_BUTTONS + scancode) ? 1 : 0;
}
