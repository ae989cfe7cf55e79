#include "app/startup.h"

#include "base/geometry.h"
#include "base/highscore.h"
#include "base/paths.h"
#include "base/settings.h"
#include "base/settings_file.h"
#include "audio/sound.h"
#include "audio/sound_lists.h"
#include "display/frame_rate.h"
#include "display/screen.h"
#include "display/video_mode.h"
#include "base/game_timer.h"
#include "app/main_menu.h"
#include "game/session_link.h"
#include "net/session/session_ui.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/input_latch.h"
#include "ui/message_box.h"
#include "ui/option_dialogs.h"
#include "net/session/net_options.h"

#include <allegro.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

const char help_text[] =
    "Valid command-line options are:\n"
    " -xbpp     \t\t where x=15,16,24 or 32. selects the desired colourdepth.\n"
    " -dblbuffer\t\t Selects doublebuffering for screen updates (default)\n"
    " -tribuffer\t\t Selects triple buffering for screen updates\n"
    " -pageflip \t\t Selects pageflipping for screen updates\n"
    " -immediate\t Select immediate screen updates\n"
    " -drect    \t\t Select dirty-rectangle screen updates\n"
    " -hires    \t\t Select high resolution (800x600, default)\n"
    " -ultrares \t\t Select very high resolution (1024x768)\n"
    " -window \t\t Run in windowed mode (default)\n"
    " -fullscrn \t\t Run in full-screen mode\n"
    " -w width \t\t Set width of window\n"
    " -h height \t\t Set height of window\n"
    " -midi     \t\t Select MIDI music (default)\n"
    " -cd       \t\t Select CD music\n"
    " -nomusic\t\t Disables music\n"
    " -nosound\t\t Disables all sound effects and music\n";

namespace {

struct OPTION {
    const char *word;
    void (*apply)();
};

const OPTION options[] = {
    {"-15bpp", [] { set_video_depth(15); }},
    {"-16bpp", [] { set_video_depth(16); }},
    {"-24bpp", [] { set_video_depth(24); }},
    {"-32bpp", [] { set_video_depth(32); }},
    {"-dblbuffer", [] { set_update_method(UPDATE_DOUBLE_BUFFER); }},
    {"-tribuffer", [] { set_update_method(UPDATE_TRIPLE_BUFFER); }},
    {"-pageflip", [] { set_update_method(UPDATE_PAGE_FLIP); }},
    {"-immediate", [] { set_update_method(UPDATE_IMMEDIATE); }},
    {"-drect", [] { set_update_method(UPDATE_DIRTY_RECTANGLES); }},
    {"-hires", [] { set_video_size(800, 600); }},
    {"-ultrares", [] { set_video_size(1024, 768); }},
    {"-midi", [] { set_music_choice(MUSIC_MIDI); }},
    {"-cd", [] { set_music_choice(MUSIC_CD); }},
    {"-nomusic", [] { set_music_choice(0); }},
    {"-nosound", [] { set_music_choice(0); set_config_bits(SOUND_ON, 0); }},
    {"-window", [] { set_config_bits(WINDOWED, 1); }},
    {"-fullscrn", [] { set_config_bits(WINDOWED, 0); }},
};

const OPTION *find_option(const char *word)
{
    for (const OPTION &o : options)
        if (std::strcmp(o.word, word) == 0)
            return &o;
    return nullptr;
}

// "%d" into value; a word that is no number leaves it. Then the bounds.
int read_size(const char *word, int value, int min, int max)
{
    std::sscanf(word, "%d", &value);
    return clamp(value, min, max);
}

// With apply false the words are only checked.
int walk_command_line(int argc, char **argv, bool apply)
{
    for (int i = 1; i < argc; i++) {
        const char *word = argv[i];
        bool width = std::strcmp(word, "-w") == 0, height = std::strcmp(word, "-h") == 0;
        const OPTION *o = find_option(word);
        if (width || height) {
            if (++i >= argc)
                return -1;
        } else if (!o) {
            return -1;
        }
        if (!apply)
            continue;
        if (o)
            o->apply();
        else if (width)
            set_video_size(read_size(argv[i], video_width, MIN_VIDEO_WIDTH, MAX_VIDEO_WIDTH),
                           video_height);
        else
            set_video_size(video_width,
                           read_size(argv[i], video_height, MIN_VIDEO_HEIGHT, MAX_VIDEO_HEIGHT));
    }
    return 0;
}

char start_dir[START_DIR_SIZE];

// The signals that end a run as a Quit does: Ctrl-C, the terminal closing,
// kill. Allegro's own handler of SIGINT, SIGTERM and SIGQUIT shuts Allegro
// down and then ends the program, or, where the signal was ignored before,
// returns into it to crash. Crash signals stay Allegro's, which restores the
// text mode. A signal ignored when the game started (a script's background
// job, nohup) stays ignored.
struct QUIT_SIGNAL {
    int number;
    bool ignored;
};
QUIT_SIGNAL quit_signals[] = {{SIGHUP, false}, {SIGINT, false}, {SIGQUIT, false}, {SIGTERM, false}};

void note_ignored_signals()
{
    for (QUIT_SIGNAL &s : quit_signals) {
        struct sigaction old;
        s.ignored = sigaction(s.number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
    }
}

void quit_signal(int)
{
    close_button_callback();
}

// After allegro_init, which installs its own.
void take_quit_signals()
{
    for (const QUIT_SIGNAL &s : quit_signals) {
        struct sigaction action {};
        action.sa_handler = s.ignored ? SIG_IGN : quit_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(s.number, &action, nullptr);
    }
}

[[noreturn]] void fail(const char *text)
{
    allegro_message("%s", text);
    std::exit(1);
}

int start_allegro()
{
    set_uformat(U_ASCII);
    return allegro_init();
}

// The list goes to standard output at once, then to a pop-up when Allegro
// starts on a display. Allegro copies a message to standard output only
// when its pop-up is not closed with OK, and then only at exit: that copy
// is dropped.
[[noreturn]] void show_help()
{
    std::fputs(help_text, stdout);
    std::fflush(stdout);
    if (start_allegro() == 0 && std::freopen("/dev/null", "w", stdout))
        allegro_message("%s", help_text);
    std::exit(0);
}

void show_session_message(const char *text)
{
    message_box("%s", text);
}

void read_settings()
{
    open_settings_file(start_dir);
    read_video_settings();
    set_digi_volume(settings_digi_volume(get_digi_volume()));
    set_midi_volume(settings_midi_volume(get_midi_volume()));
    std::string dir = settings_game_dir(make_game_path(""));
    set_game_dir(dir.c_str());
    if (chdir(make_game_path("")) != 0) {
        std::perror(make_game_path(""));
        return;
    }
    // Data file names are made from here on: a relative game directory must
    // not be put in front of them a second time.
    char here[GAME_PATH_SIZE];
    get_current_dir(here, GAME_PATH_SIZE);
    set_game_dir(here);
}

void desktop_fit()
{
    int w, h;
    if (get_desktop_resolution(&w, &h) == 0)
        fit_to_desktop(w, h);
}

void open_graphics_mode()
{
    int requested_w = video_width, requested_h = video_height;
    desktop_fit();
    init_sound();
    if (set_video_mode() == 0)
        return;
    set_video_size(requested_w, requested_h);
    set_config_bits(WINDOWED, 0);
    if (set_video_mode() != 0)
        fail("Cannot set graphics mode!\n");
}

// 0 when there is no mouse.
int install_input()
{
    if (!install_game_input())
        return 0;
    if (set_display_switch_mode(SWITCH_BACKGROUND) != 0)
        set_display_switch_mode(SWITCH_BACKAMNESIA);
    return 1;
}

void load_data()
{
    std::string gme = make_game_path("tessera.gme");
    load_music_list(gme.c_str());
    load_sample_list(gme.c_str());
    highscore_load(10);
    load_gui_data();
    init_dialogs();
    init_screen_update();
    install_game_link();
    set_session_ui(
        SESSION_UI{show_session_message, network_options_dialog, nullptr, join_wait_step, 1,
                   closing_wait_step});
}

void shut_down()
{
    shutdown_sound();
    remove_sound();
    shutdown_screen_update();
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    save_settings_file();
    allegro_exit();
    if (chdir(start_dir) != 0)
        std::perror(start_dir);
}

} // namespace

void close_button_callback()
{
    quit_requested = 1;
    close_presses.fetch_add(1);
}

int print_message(const char *text)
{
    std::printf("%s", text);
    std::fflush(stdout);
    return -1;
}

int check_command_line(int argc, char **argv)
{
    return walk_command_line(argc, argv, false);
}

int apply_command_line(int argc, char **argv)
{
    return walk_command_line(argc, argv, true);
}

void fit_to_desktop(int desktop_w, int desktop_h)
{
    int w = video_width, h = video_height;
    if (desktop_h <= h)
        h = desktop_h - 96;
    if (desktop_w <= w)
        w = desktop_w - 96;
    set_video_size(w, h);
}

int run_program(int argc, char **argv)
{
    // Checked before Allegro starts, so that the list also reaches a
    // terminal without a display.
    if (check_command_line(argc, argv) != 0)
        show_help();
    note_ignored_signals();
    if (start_allegro() != 0) {
        allegro_message("Unable to open a display!\nThe game needs an X display: DISPLAY must "
                        "name a running X server.\n");
        return 1;
    }
    set_close_button_callback(close_button_callback);
    take_quit_signals();
    get_current_dir(start_dir, START_DIR_SIZE);
    set_game_dir(start_dir);
    read_settings();
    save_settings_at_exit();
    apply_command_line(argc, argv);
    open_graphics_mode();
    if (system_driver && system_driver->set_window_title)
        set_window_title("Tesseravale");
    if (!install_input()) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("This game requires a mouse, but I couldn't find one.\n"
                        "Perhaps you should query your cat?\n");
        return 0;
    }
    load_data();
    install_game_timer(25);
    start_fps_counter();
    check_stored_theme();
    menu_loop();
    shut_down();
    return 0;
}
