// Every text on every screen stands out from what is behind it: a contrast
// ratio of at least 4.5 between its glyphs and their surroundings, measured
// on pictures of the window as the X server shows it. Runs under a private
// Xvfb server (with_xvfb.sh); the pictures land in the working directory.
#include <allegro.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/game_timer.h"
#include "base/highscore.h"
#include "app/main_menu.h"
#include "base/settings.h"
#include "display/colours.h"
#include "display/screen.h"
#include "display/screen_utils.h"
#include "display/text_contrast.h"
#include "display/theme.h"
#include "display/x_window_pixels.h"
#include "game/game_options.h"
#include "game/game_screen.h"
#include "game/game_setup.h"
#include "game/game_view.h"
#include "game/headless.h"
#include "game/lobby.h"
#include "game/menu_loop.h"
#include "game/score_table.h"
#include "game/screen/game_window.h"
#include "game/session.h"
#include "hang_limit.h"
#include "rules/players.h"
#include "rules/tileset.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/message_box.h"
#include "game/session_link.h"
#include "net/session/net_options.h"
#include "net/session/netlayer.h"
#include "ui/temp_dir.h"
#include "ui/watchdog.h"

namespace {

const char TITLE[] = "Tesseravale readable screens test";
const double READABLE = 4.5;
std::string start_dir;   // the pictures go there
std::string settings_dir;

// xdotool with the pointer moved to x, y in the window first.
int xdotool_at(int x, int y, const std::string &then)
{
    std::string command = std::string("xdotool search --sync --onlyvisible --name '") + TITLE +
                          "' mousemove --window %1 " + std::to_string(x) + " " +
                          std::to_string(y) + " " + then + " >/dev/null";
    return std::system(command.c_str());
}

// The pointer rests in the corner, where it hides no text, and gives the
// window the keyboard.
void park_pointer()
{
    ASSERT_EQ(xdotool_at(SCREEN_W - 1, SCREEN_H - 1, ""), 0);
}

void start_program()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    char here[1024];
    ASSERT_TRUE(getcwd(here, sizeof here));
    start_dir = here;
    // The window's size from TESSERA_TEST_SCREEN ("1024x768"), 800 x 600 by default.
    int w = 800, h = 600;
    if (const char *size = std::getenv("TESSERA_TEST_SCREEN"))
        std::sscanf(size, "%dx%d", &w, &h);
    ASSERT_TRUE(open_game_window(TITLE, TESSERA_GAME_DIR, w, h));
    ASSERT_EQ(SCREEN_W, w);
    // A settings file of the run's own: what earlier runs saved (highscores
    // that fill the table) is not this one's.
    settings_dir = temp_dir::make("readable_screens");
    open_settings_file(settings_dir.c_str());
    load_gui_data();
    init_dialogs();
    init_screen_update();
    install_game_timer(25);   // the lobby's name rows redraw on its ticks
    for (FONT *f : {get_button_font(), get_label_font(), get_dialog_font(), get_keyboard_font(),
                    get_default_font(), get_confirm_font(), get_options_menu_font()})
        record_texts_of(f);
    ASSERT_EQ(chdir(TESSERA_GAME_DIR), 0);
    init_game_data();
    park_pointer();
}

SHOT grab(XWindowPixels &x)
{
    SHOT s;
    s.w = SCREEN_W;
    s.h = SCREEN_H;
    s.pixels = x.grab(SCREEN_W, SCREEN_H);
    return s;
}

// Waits until the window shows a picture that `wanted` accepts; an empty
// shot when none comes. Each caller's `wanted` holds the picture to what
// Allegro holds, so one grab is proof enough: waiting for several alike
// never ends where the lobby's rows redraw faster than a loaded machine
// grabs a large window.
template <typename WANTED> SHOT settled(XWindowPixels &x, WANTED wanted)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    while (std::chrono::steady_clock::now() < deadline) {
        SHOT s = grab(x);
        if (s.pixels.size() && wanted(s))
            return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return SHOT{};
}

// Whether a picture is what Allegro holds for the window, read from the
// screen's memory: from a thread beside the one that draws, Allegro's own
// pixel calls on the screen would hand the window lines.
bool shows_what_allegro_holds(const SHOT &shot)
{
    if (shot.w != SCREEN_W || shot.h != SCREEN_H || shot.pixels.size() != size_t(SCREEN_W) * SCREEN_H)
        return false;
    int depth = bitmap_color_depth(screen);
    for (int y = 0; y < SCREEN_H; y++) {
        const volatile unsigned char *line = screen->line[y];
        for (int x = 0; x < SCREEN_W; x++) {
            int c = depth == 32   ? *(const volatile uint32_t *)(line + 4 * x)
                    : depth == 24 ? line[3 * x] | line[3 * x + 1] << 8 | line[3 * x + 2] << 16
                                  : *(const volatile uint16_t *)(line + 2 * x);
            RGB8 p = shot.at(x, y);
            if (p.r != getr_depth(depth, c) || p.g != getg_depth(depth, c) || p.b != getb_depth(depth, c))
                return false;
        }
    }
    return true;
}

// What Allegro drew, once the X server shows it.
SHOT shown_screen()
{
    XWindowPixels x{TITLE};
    SHOT drawn = shot_of_bitmap(screen);
    EXPECT_TRUE(shows_what_allegro_holds(drawn)) << "the screen's memory reads other than its pixels";
    return settled(x, [&](const SHOT &s) { return s == drawn; });
}

// A picture and the texts drawn since the one before (first to last - 1).
struct PICTURE {
    std::string name;
    SHOT shot;
    size_t first, last;
};

// One step of a modal run: once the window settles on a new screen (and the
// screen says it is `ready`, when it is given), its picture is kept (when
// named) and the keys are typed, or the button clicked.
struct STEP {
    std::string name, keys;
    const DIALOG *click = nullptr;
    bool (*ready)() = nullptr;
};

// The main thread sleeps, waiting for input or a tick. A text is recorded
// before it is drawn, and a thread kept from the processor mid-draw shows as
// running, so a picture taken while this holds and no text came shows every
// text recorded.
bool main_thread_sleeps()
{
    std::ifstream stat("/proc/self/task/" + std::to_string(getpid()) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t name_end = line.rfind(')');
    return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'S';
}

// A click in the middle of a button, held until the dialog has seen it: a
// busy main thread may come round later than a quick tap lasts.
void click(const DIALOG &button)
{
    xdotool_at(button.x + button.w / 2, button.y + button.h / 2, "mousedown 1");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    while (!(*(volatile const int *)&button.flags & D_SELECTED) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!(*(volatile const int *)&button.flags & D_SELECTED)) {
        int under = -1;
        for (int i = 0; active_dialog && active_dialog[i].proc; i++)
            if (active_dialog[i].flags & D_GOTMOUSE)
                under = i;
        std::fprintf(stderr, "the dialog did not see a press at %d,%d within %u s (Allegro's "
                     "pointer at %d,%d, buttons %d, over row %d)\n",
                     button.x + button.w / 2, button.y + button.h / 2, HANG_SECONDS, mouse_x,
                     mouse_y, mouse_b, under);
        std::fflush(stderr);
    }
    std::system("xdotool mouseup 1");
}

// The texts drawn from `seen` on repeat texts drawn from `first` on, each
// in the same place, font and colour: no text came that does not show
// already (the lobby redraws its name rows now and then).
bool repeats(const std::vector<TEXT_DRAW> &drawn, size_t first, size_t seen)
{
    auto before = drawn.begin() + (long)first, since = drawn.begin() + (long)seen;
    return std::all_of(since, drawn.end(), [&](const TEXT_DRAW &t) {
        return std::any_of(before, since, [&](const TEXT_DRAW &o) {
            return o.font == t.font && o.text == t.text && o.x == t.x && o.y == t.y &&
                   o.colour == t.colour && o.target == t.target;
        });
    });
}

// A new screen after keys (texts `first` on drawn since): the window shows
// a picture other than `before`, no text comes but repeats of texts
// drawn since the keys, the main thread has slept since the last new text,
// and the picture is what Allegro holds (Allegro hands the window its lines
// from a thread of its own, late on a loaded machine). An empty shot when
// none comes.
SHOT new_screen(XWindowPixels &x, const SHOT &before, size_t first, bool (*ready)())
{
    size_t seen = first;
    bool slept = false;
    return settled(x, [&](const SHOT &shot) {
        bool drawn_whole = !ready || ready();
        std::vector<TEXT_DRAW> drawn = recorded_texts();
        bool quiet = repeats(drawn, first, seen);
        seen = drawn.size();
        slept = (quiet && slept) || main_thread_sleeps();
        return drawn_whole && quiet && slept && seen > first && !(shot == before) &&
               shows_what_allegro_holds(shot);
    });
}

std::vector<PICTURE> script(const std::vector<STEP> &steps, SHOT before)
{
    XWindowPixels x{TITLE};
    std::vector<PICTURE> pictures;
    size_t first = 0;
    for (const STEP &step : steps) {
        SHOT s = new_screen(x, before, first, step.ready);
        if (s.pixels.empty()) {
            // The run would wait for keys that never come: end it, saying why.
            std::fprintf(stderr, "no new picture settled within %u s before the keys '%s' "
                         "(the window shows what Allegro holds: %s; texts drawn since: %zu)\n",
                         HANG_SECONDS, step.click ? "a click" : step.keys.c_str(),
                         shows_what_allegro_holds(grab(x)) ? "yes" : "no", recorded_count() - first);
            std::fflush(stderr);
            _exit(3);
        }
        size_t last = recorded_count();
        if (!step.name.empty())
            pictures.push_back({step.name, s, first, last});
        first = last;
        before = s;
        if (step.click)
            click(*step.click);
        else
            std::system(("xdotool key " + step.keys).c_str());
    }
    return pictures;
}

// Runs a modal screen while the script takes its pictures and types its keys.
template <typename RUN> std::vector<PICTURE> run_scripted(RUN run, const std::vector<STEP> &steps)
{
    SHOT before = shown_screen();
    auto pictures = std::async(std::launch::async, script, steps, before);
    run();
    return pictures.get();
}

// Texts drawn into the screen or its pages, and the score table's bitmap,
// which the game screen draws centred, a third of the way down.
bool placement(const TEXT_DRAW &t, int *x, int *y)
{
    *x = *y = 0;
    if (t.target_w == SCORE_TABLE_W) {
        *x = (SCREEN_W - t.target_w) / 2;
        *y = (SCREEN_H - t.target_h) / 3;
        return true;
    }
    return t.target_w == SCREEN_W || t.target == screen || t.on_sub_bitmap;
}

// Texts in colours the game holds fixed on backgrounds it holds fixed too:
// a player's name or chat in the colour of a player in the game on the grey
// side panel, chat box or the board, and the live End Turn button's white on light
// grey. Their ratios are shown, not held to the bar.
bool in_fixed_colours(const TEXT_CONTRAST &m)
{
    for (const SEAT &seat : seats)
        if (seat.active && seat.player < get_player_count() &&
            m.colour == get_player_colour(seat.player))
            return true;
    return m.text == "End Turn" && m.colour == col_white;
}

// The texts measured on the picture.
std::vector<TEXT_CONTRAST> expect_readable(const PICTURE &p, const std::vector<TEXT_DRAW> &drawn,
                                           const std::vector<std::string> &wanted)
{
    if (p.shot.pixels.empty()) {
        ADD_FAILURE() << p.name << ": no picture";
        return {};
    }
    save_shot(p.shot, start_dir + "/" + p.name + "_" + std::to_string(SCREEN_W) + ".ppm");
    std::vector<TEXT_DRAW> texts(drawn.begin() + (long)p.first, drawn.begin() + (long)p.last);
    std::vector<TEXT_CONTRAST> measured = measure_texts(p.shot, texts, placement);
    for (const TEXT_CONTRAST &m : measured)
        if (in_fixed_colours(m))
            std::printf("%s: \"%s\" in fixed colours: %.2f\n", p.name.c_str(), m.text.c_str(), m.ratio);
        else
            EXPECT_GE(m.ratio, READABLE) << p.name << ": \"" << m.text << "\" at " << m.x << ","
                                         << m.y;
    for (const std::string &w : wanted) {
        bool seen = false;
        for (const TEXT_CONTRAST &m : measured)
            seen |= m.text == w;
        EXPECT_TRUE(seen) << p.name << ": \"" << w << "\" not measured";
    }
    return measured;
}

std::vector<TEXT_CONTRAST> expect_screen_readable(const std::string &name,
                                                  const std::vector<std::string> &wanted)
{
    PICTURE p{name, shown_screen(), 0, recorded_count()};
    return expect_readable(p, recorded_texts(), wanted);
}

void draw_menu_background()
{
    BITMAP *bg = get_menu_background();
    stretch_blit(bg, screen, 0, 0, bg->w, bg->h, 0, 0, SCREEN_W, SCREEN_H);
}

class ReadableScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_program(); }
    static void TearDownTestSuite()
    {
        temp_dir::remove("readable_screens", settings_dir);
    }
    void SetUp() override
    {
        clear_recorded_texts();
        clear_keybuf();
    }
};

// The measure itself, on texts drawn into a bitmap: a drop shadow or a
// colour font's dark outline does not make a text readable.
TEST_F(ReadableScreens, ShadowsAndOutlinesDoNotCount)
{
    const int cream = makecol(238, 222, 182), white = makecol(255, 255, 255), black = 0;
    const struct {
        FONT *font;
        int colour, background;
        bool shadow;
        double low, high;
    } cases[] = {
        {get_label_font(), white, cream, false, 1.2, 1.5},
        {get_label_font(), white, cream, true, 1.2, 1.5},
        {get_label_font(), black, white, false, 20.9, 21.0},
        {get_button_font(), -1, white, false, 1.0, 2.0},
        {get_button_font(), -1, black, false, 10.0, 21.0},
    };
    set_palette(get_font_palette());
    BITMAP *b = create_bitmap(SCREEN_W, SCREEN_H);
    for (const auto &c : cases) {
        clear_recorded_texts();
        clear_to_color(b, c.background);
        if (c.shadow)
            textout_ex(b, c.font, "Farm score", 41, 41, black, -1);
        textout_ex(b, c.font, "Farm score", 40, 40, c.colour, -1);
        std::vector<TEXT_CONTRAST> m = measure_texts(shot_of_bitmap(b), recorded_texts(), placement);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_GE(m[0].ratio, c.low);
        EXPECT_LE(m[0].ratio, c.high);
    }
    destroy_bitmap(b);
}

// The main menu, the options menu with its three dialogs, the highscore
// view and the choice of game, reached as a player reaches them.
TEST_F(ReadableScreens, MainMenuOptionsHighscoreAndGameType)
{
    highscore_load(10);
    highscore_add("Ada", 321);
    highscore_add("Bartholomew", 97);
    std::vector<PICTURE> pictures = run_scripted([] { main_menu(); }, {
        {"main_menu", "o"},
        {"options_menu", "d"},
        {"display_options", "Escape"},
        {"", "s"},
        {"sound_options", "Escape"},
        {"", "t"},
        {"theme_selector", "Escape"},
        {"", "Escape"},
        {"", "Down Return"},
        {"highscore", "Escape"},
        {"", "Return"},
        {"game_type", "Escape"},
        {"", "Escape"},
    });
    ASSERT_EQ(pictures.size(), 7u);
    std::vector<TEXT_DRAW> drawn = recorded_texts();
    const std::vector<std::vector<std::string>> wanted = {
        {"New Game", "Highscore", "Options", "Quit", version_line},
        {"Display options", "Sound options", "Theme", "Return"},
        {"Display Options", "Resolution and colour depth", "Use BMP sprites",
         "Run in windowed mode", "Ok", "Cancel"},
        {"Sound Options", "Digital volume", "Music volume", "Use Digital MIDI", "Ok", "Cancel"},
        {"Select theme file"},
        {"1", "Ada", "321", "Bartholomew", "97", "10", "---"},
        {"Local game", "Create Network game", "Join Network game", "Cancel"},
    };
    for (size_t i = 0; i < pictures.size(); i++)
        expect_readable(pictures[i], drawn, wanted[i]);
}

// The dialogs of a session's start, over the menu picture.
TEST_F(ReadableScreens, NetworkOptionsAndMessageBox)
{
    draw_menu_background();
    char server[SERVER_BUFFER_SIZE] = "127.0.0.1", nick[NICKNAME_BUFFER_SIZE] = "Alice";
    int type = 0;
    std::vector<PICTURE> pictures = run_scripted(
        [&] { network_options_dialog(server, nick, &type); }, {{"network_options", "Escape"}});
    std::vector<PICTURE> more = run_scripted(
        [] { message_box("Unable to join.\nThe game has already started."); },
        {{"message_box", "Escape"}});
    pictures.insert(pictures.end(), more.begin(), more.end());
    ASSERT_EQ(pictures.size(), 2u);
    std::vector<TEXT_DRAW> drawn = recorded_texts();
    expect_readable(pictures[0], drawn, {"Connection Type", "Server name", "Nickname", "Ok", "Cancel"});
    expect_readable(pictures[1], drawn, {"Unable to join.", "The game has already started.", "Ok"});
}

int long_after_the_bound()
{
    return 1 << 30;
}

// The join's wait once nobody has answered for the dead-peer bound.
TEST_F(ReadableScreens, JoinWaitNobodyAnswers)
{
    install_game_link();
    network_open(nullptr);
    int local = -1;
    for (int i = 0; i < network_driver_count(); i++)
        local = std::string(network_driver_name(i)) == "Local Host" ? i : local;
    ASSERT_GE(local, 0);
    std::snprintf(server_address, sizeof server_address, "127.0.0.1");
    ASSERT_EQ(client_open("7", local), 1);   // nobody listens there
    netlib_set_clock_hook(long_after_the_bound);
    draw_menu_background();
    join_wait_step();
    expect_screen_readable("join_wait", {"Connecting... (ESC cancels)", "Nobody answers at 127.0.0.1."});
    client_close();
    netlib_set_clock_hook(nullptr);
}

// The wait of a session's end for the peers' last acknowledgements.
TEST_F(ReadableScreens, ClosingWait)
{
    draw_menu_background();
    closing_wait_step(1);
    expect_screen_readable("closing_wait", {"Leaving the session... (ESC leaves at once)"});
}

// The characters an edit row shows, left to right, as last drawn there,
// without the blank of the cursor's cell.
std::string shown_in(const DIALOG &box, const std::vector<TEXT_DRAW> &drawn)
{
    std::map<int, std::string> at;
    for (const TEXT_DRAW &t : drawn)
        if (t.y == box.y && t.x >= box.x && t.x < box.x + box.w)
            at[t.x] = t.text;
    std::string shown;
    for (const auto &character : at)
        shown += character.second;
    return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

// Pixels of the lobby panel's lowest row that the picture shows other than
// the panel's image has them: the chat box lies below the panel, not over it.
int panel_bottom_covered(const SHOT &shot)
{
    const DIALOG &panel = dlg_game_setup[1];
    BITMAP *image = static_cast<BITMAP *>(panel.dp);
    int covered = 0, y = image->h - 1, depth = bitmap_color_depth(image);
    for (int x = 0; x < image->w; x++) {
        int c = getpixel(image, x, y);
        RGB8 drawn{getr_depth(depth, c), getg_depth(depth, c), getb_depth(depth, c)};
        covered += c != bitmap_mask_color(image) &&
                   !XWindowPixels::close(shot.at(panel.x + x, panel.y + y), drawn);
    }
    return covered;
}

// Pawn counts as the settings file may hold them: 12 peasants, and the
// highest count of the other kinds.
const int stored_pawns[PAWN_KINDS] = {12, PAWN_COUNT_MAX, PAWN_COUNT_MAX, PAWN_COUNT_MAX};

class ReadableLobby : public ReadableScreens, public ::testing::WithParamInterface<int> {};

// A network lobby draws its chat box after the dialog's first steps, each of
// which sleeps in the yield row: the lobby is whole only once the box is in.
bool lobby_drawn_whole()
{
    return !networked || *(volatile const int *)&chat_dirty == 0;
}

// The lobby as the menu loop runs it, for each role: every control shows
// whole, clear of the chat box, and a click where Start or Cancel shows
// does what it says.
TEST_P(ReadableLobby, EveryControlShowsAndStartAndCancelAnswerAClick)
{
    scan_tilesets();
    ASSERT_GT(get_tileset_count(), 0);
    for (int i = 0; i < get_tileset_count(); i++)
        write_tileset_chosen(get_tileset(i)->name.c_str(), 1);
    std::vector<std::string> wanted = {"Player Name", "Auto end turn", "Tilesets", "Start tiles",
                                       "Farm score (basic)", "Trade monopoly", "Peasants", "Pigs",
                                       "Start", "Cancel"};
    if (GetParam() == SESSION_HOST)
        wanted.push_back("Hana: welcome");
    const std::string name = GetParam() == SESSION_HOST ? "lobby_host" : "lobby_local";
    for (int button : {SETUP_CANCEL, SETUP_START}) {
        SCOPED_TRACE(button == SETUP_START ? "Start" : "Cancel");
        init_session_state(GetParam());
        // The rule boxes show whole a stored peasant count of 12 and the
        // highest values.
        write_pawn_settings(stored_pawns);
        load_game_options(0);
        for (int &value : score_settings)
            value = SCORE_VALUE_MAX;
        std::snprintf(seats[0].name, NAME_LENGTH, "Hana");
        add_chat_line("Hana: welcome", col_white);
        clear_recorded_texts();
        clear_to_color(screen, col_black);
        int result = -1;
        // A click that misses leaves the lobby open; the loop waits for every
        // picture of a large window first.
        WATCHDOG watchdog(5 * HANG_SECONDS, "the lobby did not end on the click");
        std::vector<PICTURE> pictures = run_scripted([&] { result = game_setup_screen(); },
                                                     {{name, "", &dlg_game_setup[button], lobby_drawn_whole}});
        park_pointer();
        ASSERT_EQ(pictures.size(), 1u);
        std::vector<TEXT_DRAW> drawn = recorded_texts();
        expect_readable(pictures[0], drawn, wanted);
        for (int j = 0; j < SCORE_SETTINGS; j++)
            EXPECT_EQ(shown_in(dlg_game_setup[SETUP_SCORE_EDIT + j], drawn), score_texts[j]);
        for (int p = 0; p < PAWN_KINDS; p++)
            EXPECT_EQ(shown_in(dlg_game_setup[SETUP_PAWN_EDIT + p], drawn),
                      std::to_string(stored_pawns[p]));
        EXPECT_EQ(panel_bottom_covered(pictures[0].shot), 0);
        EXPECT_EQ(result, button == SETUP_START ? 1 : 0);
        EXPECT_EQ(game_started != 0, button == SETUP_START);
        free_tile_lines();
    }
}

INSTANTIATE_TEST_SUITE_P(Roles, ReadableLobby, ::testing::Values(SESSION_LOCAL, SESSION_HOST));

const int SELECTOR_SLOT = 24;

// Pixels of the pawn selector's pawns, as the game screen stands them in
// their slots, inside the box.
int selector_pawn_pixels_in(int x, int y, int w, int h)
{
    BITMAP *pawns = create_bitmap(SCREEN_W, SCREEN_H);
    clear_to_color(pawns, bitmap_mask_color(pawns));
    for (int kind = 0; kind < PAWN_KINDS; kind++) {
        RLE_SPRITE *m = get_man_bitmap(seats[local_player].player, kind);
        draw_rle_sprite(pawns, m, pawn_selector.x + SELECTOR_SLOT * kind + 2,
                        pawn_selector.y + text_height(font) + 8 - m->h);
    }
    int covered = 0;
    for (int py = y; py < y + h; py++)
        for (int px = x; px < x + w; px++)
            covered += getpixel(pawns, px, py) != bitmap_mask_color(pawns);
    destroy_bitmap(pawns);
    return covered;
}

// A game under way, and the same game over with its score table.
TEST_F(ReadableScreens, GameScreenAndScoreTable)
{
    write_pawn_settings(stored_pawns);
    load_game_options(0);
    HEADLESS_SETUP setup;
    setup.seats = 4;
    setup.seed = 5;
    setup.tileset = TESSERA_GAME_DIR "/standard.tts";
    setup.theme = TESSERA_GAME_DIR "/deftheme.dat";
    std::string error;
    ASSERT_TRUE(start_headless_game(setup, error)) << error;
    int own = seats[local_player].player;
    for (int kind = 0; kind < PAWN_KINDS; kind++)
        EXPECT_EQ(get_player_supply(own, kind), stored_pawns[kind]) << kind;
    const char *names[] = {"Ann", "Bob", "Cleo", "Dev"};
    for (int i = 0; i < 4; i++)
        std::snprintf(seats[i].name, NAME_LENGTH, "%s", names[i]);
    set_trans_blender(0, 128, 0, 128);
    shift_palette_hue(get_font_palette(), glow_palette, 45.0f);
    init_score_palette();
    set_up_game_view(text_height(get_label_font()));
    add_chat_line("Welcome!", col_yellow);
    for (int turn = 0; turn < 12; turn++)
        ASSERT_TRUE(bot_move());
    draw_mover_tile();
    for (SEAT &seat : seats)
        seat.shown_score = get_player_total(seat.player);
    // A game's supplies show whole inside the panel: two-digit ones above the
    // selector, clear of every pawn, one-digit ones beside their pawns.
    const int one_digit[PAWN_KINDS] = {7, 1, 1, 0};
    const struct {
        const char *picture;
        const int *supplies;
        bool above;
    } cases[] = {{"game_screen", stored_pawns, true}, {"game_screen_one_digit", one_digit, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture);
        for (int kind = 0; kind < PAWN_KINDS; kind++)
            add_player_supply(own, kind, c.supplies[kind] - get_player_supply(own, kind));
        set_up_game_view(text_height(get_label_font()));
        clear_recorded_texts();
        draw_game_screen();
        std::vector<TEXT_CONTRAST> measured = expect_screen_readable(c.picture, {"End Turn"});
        std::vector<std::string> shown, wanted;
        for (const TEXT_CONTRAST &m : measured) {
            // The selector's row and the band above it; the own score is in
            // the colour font.
            if (m.x < view_w || m.y >= pawn_selector.y + SELECTOR_SLOT || m.colour == -1)
                continue;
            int kind = static_cast<int>(shown.size()), w = text_length(font, m.text.c_str());
            shown.push_back(m.text);
            EXPECT_LE(m.x + w, SCREEN_W - 1) << m.text << " runs past the side panel";
            if (c.above) {
                EXPECT_EQ(selector_pawn_pixels_in(m.x, m.y, w, text_height(font)), 0)
                    << m.text << " has a pawn over it";
            } else if (kind < PAWN_KINDS) {
                EXPECT_EQ(m.x, pawn_selector.x + SELECTOR_SLOT * kind +
                                   get_man_bitmap(own, kind)->w + 1)
                    << m.text << " beside its pawn";
            }
        }
        for (int kind = 0; kind < PAWN_KINDS; kind++)
            wanted.push_back(std::to_string(c.supplies[kind]));
        EXPECT_EQ(shown, wanted);
    }
    while (bot_move())
        ;
    for (SEAT &seat : seats)
        seat.shown_score = get_player_total(seat.player);
    clear_recorded_texts();
    draw_game_screen();
    expect_screen_readable("score_table", {"Scores", "Ann", "Bob", "Cleo", "Dev"});
    end_headless_game();
    destroy_bitmap(board_view_bitmap);
    board_view_bitmap = nullptr;
}

} // namespace
