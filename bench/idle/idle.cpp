// How much the game costs while it only waits for the player: wake-ups a
// second of its main thread and the CPU of the whole process, in the main
// menu, the lobby of a local game and a game waiting for a move. The
// baseline is a minimal Allegro program (window, timer, keyboard, mouse)
// whose main thread only rests, run as a child process of this one.
//
// The game runs as it starts for a player, on the main thread; a second
// thread steers it with xdotool, watches its state and measures.
#include "app/startup.h"
#include "game/game_timer.h"
#include "game/game_view.h"
#include "game/session.h"
#include "ui/popup.h"

#include <allegro.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

const int SETTLE_MS = 1500, MEASURE_MS = 6000;

struct SAMPLE {
    double cpu_s;      // the whole process, user and system
    long wakeups;      // context switches of the main thread
    double wall_s;
};

struct COST {
    double wakeups_per_s, cpu_percent;
};

long status_field(const std::string &path, const char *name)
{
    std::ifstream in(path);
    std::string key;
    long value = 0, sum = 0;
    while (in >> key)
        if (key.rfind(name, 0) == 0 && in >> value)
            sum += value;
    return sum;
}

SAMPLE sample()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    double cpu = u.ru_utime.tv_sec + u.ru_stime.tv_sec +
                 (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    std::string status = "/proc/self/task/" + std::to_string(getpid()) + "/status";
    // voluntary_ctxt_switches and nonvoluntary_ctxt_switches
    long switches = status_field(status, "voluntary_ctxt_switches:") +
                    status_field(status, "nonvoluntary_ctxt_switches:");
    std::chrono::duration<double> wall = std::chrono::steady_clock::now().time_since_epoch();
    return SAMPLE{cpu, switches, wall.count()};
}

COST measure()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    SAMPLE a = sample();
    std::this_thread::sleep_for(std::chrono::milliseconds(MEASURE_MS));
    SAMPLE b = sample();
    double wall = b.wall_s - a.wall_s;
    return COST{(b.wakeups - a.wakeups) / wall, 100.0 * (b.cpu_s - a.cpu_s) / wall};
}

// Polls until the state is reached; false after 30 s.
bool wait_for(const std::function<bool()> &reached)
{
    for (int i = 0; i < 3000; i++) {
        if (reached())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void xdotool(const std::string &args)
{
    std::string command = "xdotool search --sync --onlyvisible --name '^Tesseravale$' " + args +
                          " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "xdotool %s failed\n", args.c_str());
}

// A press held long enough for the dialog manager to see it, then the
// release, which is what the buttons act on; repeated until the state is
// reached, since a first click can come before the screen takes input.
bool click_until(int x, int y, const std::function<bool()> &reached)
{
    for (int tries = 0; tries < 10; tries++) {
        xdotool("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) +
                " mousedown 1 sleep 0.1 mouseup 1");
        for (int i = 0; i < 100; i++) {
            if (reached())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return false;
}

void park_mouse(int x, int y)
{
    xdotool("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y));
}

void report(const char *state, COST c, COST base)
{
    std::printf("%-22s %8.1f wake-ups/s %7.2f %% CPU", state, c.wakeups_per_s, c.cpu_percent);
    if (base.cpu_percent > 0)
        std::printf("  %5.2f x minimal", c.cpu_percent / base.cpu_percent);
    std::printf("\n");
    std::fflush(stdout);
}

std::atomic<bool> stop_minimal{false};

int minimal_program()
{
    if (allegro_init() != 0)
        return 1;
    install_timer();
    install_keyboard();
    install_mouse();
    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) != 0)
        return 1;
    show_mouse(screen);
    std::thread meter([] {
        COST c = measure();
        std::printf("%f %f\n", c.wakeups_per_s, c.cpu_percent);
        std::fflush(stdout);
        stop_minimal = true;
    });
    while (!stop_minimal)
        rest(25);
    meter.join();
    return 0;
}

COST run_minimal(const char *self)
{
    COST c{0, 0};
    std::string command = std::string(self) + " minimal";
    FILE *child = popen(command.c_str(), "r");
    if (!child || std::fscanf(child, "%lf %lf", &c.wakeups_per_s, &c.cpu_percent) != 2)
        std::fprintf(stderr, "the minimal program gave no numbers\n");
    if (child)
        pclose(child);
    return c;
}

// Menu, lobby and game in turn; then the close button's request ends it all.
void steer_game(COST base, bool *ok)
{
    auto in_menu = [] { return popup_dialog_active() != 0 && session_mode == 0; };
    auto in_lobby = [] { return popup_dialog_active() != 0 && session_mode == SESSION_LOCAL; };
    auto in_game = [] { return board_view_bitmap != nullptr; };
    *ok = wait_for(in_menu);
    if (*ok) {
        park_mouse(700, 100);
        report("main menu", measure(), base);
        *ok = click_until(400, 273, [] { return session_mode != 0; }) &&  // New Game
              click_until(400, 273, in_lobby);                             // Local game
    }
    if (*ok) {
        park_mouse(700, 560);
        report("lobby", measure(), base);
        *ok = click_until(700, 422, in_game);  // Start
    }
    if (*ok) {
        park_mouse(300, 300);
        report("game, waiting for a move", measure(), base);
    }
    quit_requested = 1;
}

// A start directory of its own: settings that point at the generated game
// data and have the standard tile set chosen, so that the lobby can start.
bool make_start_dir()
{
    char dir[] = "/tmp/bench_idle_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0)
        return false;
    std::ofstream ini("tessera.ini");
    ini << "[game]\ngame_dir = " << TESSERA_GAME_DIR << "\n[tileset]\nStandard = 1\n";
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "minimal") == 0)
        return minimal_program();
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_idle needs an X display (run it under Xvfb)\n");
        return 1;
    }
    COST base = run_minimal(argv[0]);
    std::printf("%d ms measured in each state after %d ms\n", MEASURE_MS, SETTLE_MS);
    report("minimal Allegro idle", base, COST{0, 0});
    if (!make_start_dir())
        return 1;
    bool ok = false;
    std::thread steer(steer_game, base, &ok);
    char name[] = "bench_idle", nosound[] = "-nosound";
    char *args[] = {name, nosound, nullptr};
    run_program(2, args);
    steer.join();
    if (!ok)
        std::fprintf(stderr, "the game did not reach every state\n");
    return ok ? 0 : 1;
}
