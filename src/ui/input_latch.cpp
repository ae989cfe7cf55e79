#include "ui/input_latch.h"

#include <allegro.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace {

const int MOUSE_BUTTONS = 3;
const int SLOTS = MOUSE_BUTTONS + 128;
const long long MIN_PRESS_US = 50000;
const long long MAX_PRESS_AGE_US = 300000;
const int mouse_downs[MOUSE_BUTTONS] = {MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_RIGHT_DOWN,
                                        MOUSE_FLAG_MIDDLE_DOWN};
const int mouse_ups[MOUSE_BUTTONS] = {MOUSE_FLAG_LEFT_UP, MOUSE_FLAG_RIGHT_UP,
                                      MOUSE_FLAG_MIDDLE_UP};

// Steady-clock microseconds of the last press: the mouse buttons, then
// every scancode. Written on Allegro's input thread.
std::atomic<long long> last_press[SLOTS];
// When the program's loop first read that press: a loop that stalled past
// the press's hold (a loaded machine) still sees it for a whole hold.
std::atomic<long long> first_read[SLOTS];
// When the screen shown now opened: presses before it are not its own.
std::atomic<long long> screen_opened{0};
// Down when the screen opened, and not pressed again since.
std::atomic<bool> held_at_open[SLOTS];
// A key pressed whose character has not reached the buffer yet.
std::atomic<bool> key_on_its_way[SLOTS];
// Keys typed while the screen wanted them aside (readkey's form), and
// Allegro's own buffer size: beyond it a key is lost there too.
std::atomic<bool (*)(int)> set_aside_wanted{nullptr};
std::mutex set_aside_lock;
std::deque<int> set_aside;
const size_t SET_ASIDE_MAX = 64;
// The loops' thread, whose reads alone start a hold: the dialog manager
// also reads the buttons from its double-click timer.
std::thread::id loop_thread;

long long now_us()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int key_slot(int scancode)
{
    return MOUSE_BUTTONS + (scancode & 0x7f);
}

bool pressed_lately(int slot)
{
    long long t = last_press[slot].load();
    if (t == 0 || t <= screen_opened.load())
        return false;
    long long now = now_us();
    bool loop = std::this_thread::get_id() == loop_thread;
    if (first_read[slot].load() < t) {
        // Seen this late, the press belongs to a screen gone by.
        if (now - t > MAX_PRESS_AGE_US) {
            if (loop)
                first_read[slot] = t;
            return false;
        }
        if (!loop)
            return true;
        first_read[slot] = now;
    }
    return now - first_read[slot].load() < MIN_PRESS_US;
}

void note_press(int slot)
{
    last_press[slot] = now_us();
    held_at_open[slot] = false;
}

void note_mouse(int flags)
{
    for (int i = 0; i < MOUSE_BUTTONS; i++) {
        if (flags & mouse_downs[i])
            note_press(i);
        if (flags & mouse_ups[i])
            held_at_open[i] = false;
    }
}

void note_key(int scancode)
{
    int slot = key_slot(scancode);
    if (scancode & 0x80) {
        held_at_open[slot] = false;
    } else {
        note_press(slot);
        key_on_its_way[slot] = true;
    }
}

// Whether a typed key goes aside rather than into Allegro's buffer: decided
// as it comes, so that no reader of the buffer can take it first.
bool put_aside(int key, int scancode)
{
    bool (*wanted)(int) = set_aside_wanted.load();
    int typed = scancode << 8 | (key > 255 ? '^' : key);
    if (!wanted || !wanted(typed))
        return false;
    std::lock_guard<std::mutex> hold(set_aside_lock);
    if (set_aside.size() < SET_ASIDE_MAX)
        set_aside.push_back(typed);
    return true;
}

// A key reaches the buffer just after its press is noted: when a screen
// opened in between, it is the last screen's.
int keep_typed_key(int key, int *scancode)
{
    int slot = key_slot(*scancode);
    bool stale = key_on_its_way[slot].exchange(false) &&
                 last_press[slot].load() <= screen_opened.load();
    if (stale || put_aside(key, *scancode)) {
        *scancode = 0;
        return 0;
    }
    return key;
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
    keyboard_ucallback = keep_typed_key;
    gui_mouse_b = latched_mouse_b;
}

void begin_screen_input()
{
    screen_opened = now_us();
    for (int i = 0; i < MOUSE_BUTTONS; i++)
        held_at_open[i] = (mouse_b & (1 << i)) != 0;
    for (int scancode = 0; scancode < 128; scancode++)
        held_at_open[key_slot(scancode)] = key[scancode] != 0;
    clear_keybuf();
    std::lock_guard<std::mutex> hold(set_aside_lock);
    set_aside.clear();
}

void set_keys_aside(bool (*wanted)(int key))
{
    set_aside_wanted = wanted;
}

int take_key_set_aside()
{
    std::lock_guard<std::mutex> hold(set_aside_lock);
    if (set_aside.empty())
        return 0;
    int key = set_aside.front();
    set_aside.pop_front();
    return key;
}

int latched_mouse_b()
{
    int b = 0;
    for (int i = 0; i < MOUSE_BUTTONS; i++)
        if (((mouse_b & (1 << i)) && !held_at_open[i]) || pressed_lately(i))
            b |= 1 << i;
    return b;
}

int latched_key(int scancode)
{
    int slot = key_slot(scancode);
    return (key[scancode] && !held_at_open[slot]) || pressed_lately(slot) ? 1 : 0;
}
