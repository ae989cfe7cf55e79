// How much the game costs while it only waits for the player: wake-ups a
// second of its main thread and the CPU of the whole process, in the main
// menu, the lobby of a local game and a game waiting for a move. The
// baseline is a minimal Allegro program (window, timer, keyboard, mouse)
// whose main thread only rests; it runs as a child process at the same time,
// so that both are measured under the same load of the machine.
//
// The game runs as it starts for a player, on the main thread; a second
// thread steers it with xdotool, watches its state and measures.
#include "app/startup.h"
#include "base/game_timer.h"
#include "game/game_view.h"
#include "game/session.h"
#include "ui/popup.h"

#include <allegro.h>

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

extern char **environ;

namespace {

const int SETTLE_MS = 1500, MEASURE_MS = 6000;

struct SAMPLE {
    double cpu_s;       // every thread of the process
    double main_cpu_s;  // its main thread
    long wakeups;       // context switches of its main thread
};

struct COST {
    double wakeups_per_s, cpu_percent, main_cpu_percent;
};

std::string task_dir(pid_t pid, long tid)
{
    return "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid);
}

// The first field of schedstat: nanoseconds on a processor.
double thread_cpu_s(const std::string &task)
{
    std::ifstream in(task + "/schedstat");
    double ns = 0;
    in >> ns;
    return ns / 1e9;
}

long context_switches(const std::string &task)
{
    std::ifstream in(task + "/status");
    std::string key;
    long value = 0, sum = 0;
    while (in >> key)
        if ((key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") &&
            in >> value)
            sum += value;
    return sum;
}

SAMPLE sample(pid_t pid)
{
    SAMPLE s{0, thread_cpu_s(task_dir(pid, pid)), context_switches(task_dir(pid, pid))};
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *dir = opendir(tasks.c_str())) {
        while (dirent *e = readdir(dir))
            if (e->d_name[0] != '.')
                s.cpu_s += thread_cpu_s(tasks + "/" + e->d_name);
        closedir(dir);
    }
    return s;
}

COST cost(SAMPLE a, SAMPLE b, double wall_s)
{
    return COST{(b.wakeups - a.wakeups) / wall_s, 100.0 * (b.cpu_s - a.cpu_s) / wall_s,
                100.0 * (b.main_cpu_s - a.main_cpu_s) / wall_s};
}

void print_cost(const char *what, COST c)
{
    std::printf("  %-8s %7.1f wake-ups/s %6.2f %% CPU (main thread %5.2f %%)\n", what,
                c.wakeups_per_s, c.cpu_percent, c.main_cpu_percent);
}

// The game and the minimal program over the same stretch of time.
void measure(const char *state, pid_t minimal)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    SAMPLE game_a = sample(getpid()), base_a = sample(minimal);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(MEASURE_MS));
    SAMPLE game_b = sample(getpid()), base_b = sample(minimal);
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    COST game = cost(game_a, game_b, wall.count()), base = cost(base_a, base_b, wall.count());
    std::printf("%s: %.2f x the minimal program's CPU\n", state,
                base.cpu_percent > 0 ? game.cpu_percent / base.cpu_percent : 0.0);
    print_cost("game", game);
    print_cost("minimal", base);
    std::fflush(stdout);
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

void move_mouse(int x, int y, const char *then = "")
{
    xdotool("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " " + then);
}

// Clicks until the state is reached, since a first click can come before
// the screen takes input.
bool click_until(int x, int y, const std::function<bool()> &reached)
{
    for (int tries = 0; tries < 10; tries++) {
        move_mouse(x, y, "click 1");
        for (int i = 0; i < 100; i++) {
            if (reached())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return false;
}

// Menu, lobby and game in turn; then the close button's request ends it all.
void steer_game(pid_t minimal, bool *ok)
{
    auto in_menu = [] { return popup_dialog_active() != 0 && session_mode == 0; };
    auto in_lobby = [] { return popup_dialog_active() != 0 && session_mode == SESSION_LOCAL; };
    auto in_game = [] { return board_view_bitmap != nullptr; };
    *ok = wait_for(in_menu);
    if (*ok) {
        move_mouse(700, 100);
        measure("main menu", minimal);
        *ok = click_until(400, 273, [] { return session_mode != 0; }) &&  // New Game
              click_until(400, 273, in_lobby);                             // Local game
    }
    if (*ok) {
        move_mouse(700, 560);
        measure("lobby", minimal);
        *ok = click_until(700, 422, in_game);  // Start
    }
    if (*ok) {
        move_mouse(300, 300);
        measure("game waiting for a move", minimal);
    }
    quit_requested = 1;
}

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
    set_window_title("bench minimal");
    show_mouse(screen);
    for (;;)
        rest(25);
}

pid_t start_minimal(const char *self)
{
    char word[] = "minimal";
    char *args[] = {const_cast<char *>(self), word, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, args, environ) != 0)
        return 0;
    return pid;
}

// A start directory of its own: settings that point at the generated game
// data and have the standard tile set chosen, so that the lobby can start.
std::string make_start_dir()
{
    std::string dir = (std::filesystem::temp_directory_path() / "bench_idle_XXXXXX").string();
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0)
        return "";
    std::ofstream ini("tessera.ini");
    ini << "[game]\ngame_dir = " << TESSERA_GAME_DIR << "\n[tileset]\nStandard = 1\n";
    return dir;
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
    // Its window opens first, so that the game's lies above it for the clicks.
    pid_t minimal = start_minimal("/proc/self/exe");
    if (minimal == 0 ||
        std::system("timeout 20 xdotool search --sync --onlyvisible --name '^bench minimal$' "
                    ">/dev/null") != 0)
        return 1;
    std::string dir = make_start_dir();
    if (dir.empty())
        return 1;
    std::printf("%d ms measured in each state after %d ms\n", MEASURE_MS, SETTLE_MS);
    bool ok = false;
    std::thread steer(steer_game, minimal, &ok);
    char name[] = "bench_idle", nosound[] = "-nosound";
    char *args[] = {name, nosound, nullptr};
    run_program(2, args);
    steer.join();
    kill(minimal, SIGKILL);
    waitpid(minimal, nullptr, 0);
    std::filesystem::remove_all(dir);
    if (!ok)
        std::fprintf(stderr, "the game did not reach every state\n");
    return ok ? 0 : 1;
}
