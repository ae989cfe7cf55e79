// The look of a host's lobby with its chat box on a real window, and the
// local lobby driven by keys.
#include <allegro.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include "base/game_timer.h"
#include "base/settings.h"
#include "display/colours.h"
#include "display/screen.h"
#include "game/game_view.h"
#include "game/lobby.h"
#include "game/lobby_chat.h"
#include "game/session.h"
#include "game/screen/game_window.h"
#include "rules/tileset.h"
#include "ui/dialog_procs.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/popup.h"
#include "ui/typed_once_shown.h"
#include "ui/watchdog.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

class LobbyScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(open_game_window("lobby", TESSERA_GAME_DIR));
        load_gui_data();
        init_dialogs();
        use_update_method(UPDATE_DOUBLE_BUFFER);
        set_view_layout(SCREEN_W, SCREEN_H, text_height(font), text_height(font));
        chat_font = font;
        ASSERT_EQ(chdir(TESSERA_GAME_DIR), 0);
        scan_tilesets();
        ASSERT_GT(get_tileset_count(), 0);
    }
    void SetUp() override
    {
        for (int i = 0; i < get_tileset_count(); i++)
            write_tileset_chosen(get_tileset(i)->name.c_str(), 1);
    }
};

TEST_F(LobbyScreen, HostLobbyShowsTheChatBox)
{
    init_session_state(SESSION_HOST);
    clear_chat_texts();
    std::snprintf(seats[0].name, NAME_LENGTH, "Hana");
    add_chat_line("Hana: welcome", col_white);
    prepare_lobby();
    open_popup_dialog(dlg_game_setup, -1, 0);
    update_popup_dialog();
    lobby_chat_step();
    EXPECT_EQ(chat_dirty, 0);
    EXPECT_EQ(getpixel(screen, 1, SCREEN_H - 2), col_blue);
    BITMAP *copy = create_bitmap(SCREEN_W, SCREEN_H);
    blit(screen, copy, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    PALETTE pal;
    get_palette(pal);
    EXPECT_EQ(save_bitmap("lobby_host.pcx", copy, pal), 0);
    destroy_bitmap(copy);
    close_popup_dialog();
}

struct LOBBY_KEYS {
    const char *what;
    bool tilesets_chosen;
    int typed_before;        // scancode in the high byte, as readkey gives
    std::vector<int> keys;
    int result;
    int game_started;
};

// The keys are typed as soon as the lobby runs, and the name rows wait for
// their redraw, as they do every 0.8 s; each key must still be taken for
// what it is. A key typed before the lobby opened belongs to the screen
// before: the lobby does not take it.
TEST_F(LobbyScreen, KeysTypedOnceTheLobbyRunsAreTakenAndNoneBefore)
{
    const LOBBY_KEYS cases[] = {
        {"c cancels", true, KEY_O << 8 | 'o', {KEY_C << 8 | 'c'}, 0, 0},
        {"ESC leaves", true, KEY_O << 8 | 'o', {KEY_ESC << 8 | 27}, 0, 0},
        {"o starts", true, KEY_ESC << 8 | 27, {KEY_O << 8 | 'o'}, 1, -1},
        {"o does nothing without a tile set", false, KEY_ESC << 8 | 27,
         {KEY_O << 8 | 'o', KEY_C << 8 | 'c'}, 0, 0},
    };
    for (const LOBBY_KEYS &c : cases) {
        SCOPED_TRACE(c.what);
        init_session_state(SESSION_LOCAL);
        for (int i = 0; i < get_tileset_count(); i++)
            write_tileset_chosen(get_tileset(i)->name.c_str(), c.tilesets_chosen);
        for (int i = 0; i < SEAT_COUNT; i++)
            dlg_game_setup[SETUP_SEAT_NAME + i].flags |= D_DIRTY;
        clear_keybuf();
        simulate_keypress(c.typed_before);
        TYPED_ONCE_SHOWN typed(dlg_game_setup, c.keys);
        WATCHDOG watchdog;
        EXPECT_EQ(game_setup_screen(), c.result);
        EXPECT_EQ(game_started, c.game_started);
        EXPECT_FALSE(keypressed());
        free_tile_lines();
    }
}

// The keys over the chat, typed by the lobby's yield row once the first
// pass has drawn the chat box: they come at the end of a dialog step, so
// the chat takes them before the next step.
std::vector<int> chat_keys;

int type_chat_keys(int msg, DIALOG *d, int c)
{
    if (msg == MSG_IDLE && chat_dirty == 0) {
        for (int k : chat_keys)
            simulate_keypress(k);
        chat_keys.clear();
    }
    return d_tick_yield_proc(msg, d, c);
}

// With the pointer over the chat lines every key typed is text, even one
// the dialog would take for Cancel or Start; ESC still leaves the lobby.
TEST_F(LobbyScreen, KeysTypedOverTheChatAreText)
{
    init_session_state(SESSION_HOST);
    clear_chat_texts();
    std::snprintf(seats[0].name, NAME_LENGTH, "Hana");
    position_mouse(10, SCREEN_H - 4);
    clear_keybuf();
    chat_keys = {KEY_C << 8 | 'c', KEY_O << 8 | 'o', KEY_H << 8 | 'h', KEY_ENTER << 8 | 13,
                 KEY_ESC << 8 | 27};
    DIALOG &yield = dlg_game_setup[GAME_SETUP_ROWS - 1];
    yield.proc = type_chat_keys;
    WATCHDOG watchdog;
    EXPECT_EQ(game_setup_screen(), 0);
    yield.proc = d_tick_yield_proc;
    EXPECT_EQ(game_started, 0);
    EXPECT_FALSE(keypressed());
    bool sent = false;
    for (const CHAT_LINE &line : chat_lines)
        sent = sent || std::strstr(line.text, "coh");
    EXPECT_TRUE(sent);
    EXPECT_EQ(chat_input[0], 0);
    free_tile_lines();
}

// A 'c' typed over the chat as a dialog step begins, after the chat has
// taken the keys waiting: the dialog's own read would come next and take it
// for Cancel. Once the chat line shows it, ESC ends the lobby.
bool c_due;
int race_stage;

int mouse_y_typing_c()
{
    if (c_due) {
        c_due = false;
        simulate_keypress(KEY_C << 8 | 'c');
    }
    return mouse_y;
}

int race_c_into_a_step(int msg, DIALOG *d, int c)
{
    if (msg == MSG_IDLE && chat_dirty == 0) {
        if (race_stage == 0) {
            race_stage = 1;
            c_due = true;
        } else if (race_stage == 1 && !c_due && chat_input[0]) {
            race_stage = 2;
            simulate_keypress(KEY_ESC << 8 | 27);
        }
    }
    return d_tick_yield_proc(msg, d, c);
}

TEST_F(LobbyScreen, AKeyTypedOverTheChatReachesOnlyTheChatWhenEverItComes)
{
    init_session_state(SESSION_HOST);
    position_mouse(10, SCREEN_H - 4);
    clear_keybuf();
    race_stage = 0;
    DIALOG &yield = dlg_game_setup[GAME_SETUP_ROWS - 1];
    yield.proc = race_c_into_a_step;
    int (*saved_y)() = gui_mouse_y;
    gui_mouse_y = mouse_y_typing_c;
    WATCHDOG watchdog;
    EXPECT_EQ(game_setup_screen(), 0);
    gui_mouse_y = saved_y;
    yield.proc = d_tick_yield_proc;
    EXPECT_STREQ(chat_input, "c") << "the lobby ended on the 'c'";
    EXPECT_EQ(race_stage, 2);
    EXPECT_FALSE(keypressed());
    free_tile_lines();
}

// Waits for the state the main thread's dialog is to reach: false when it
// has not come within the hang limit.
template <typename STATE> bool comes(STATE state)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    while (!state()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int xdotool(const std::string &args)
{
    return std::system(("xdotool " + args + " >/dev/null").c_str());
}

// The X server repeats a key held past its delay: a typist kept from the
// processor between a press and its release would type the key twice.
bool no_key_repeat()
{
    Display *x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    XAutoRepeatOff(x);
    XCloseDisplay(x);
    return true;
}

// The keys, as xdotool names them, that type the letters and blanks.
void add_keys(std::vector<std::string> &keys, const char *text)
{
    for (const char *c = text; *c; c++)
        keys.push_back(*c == ' ' ? "space" : std::string(1, *c));
}

// A click where the pointer stands, held until the dialog has given the row
// the focus.
bool focus_by_click(const DIALOG &d)
{
    const volatile int &flags = d.flags;
    if (xdotool("mousedown 1") != 0)
        return false;
    bool focused = comes([&] { return (flags & D_GOTFOCUS) != 0; });
    xdotool("mouseup 1");
    return focused;
}

// One click on the tile-set list's current row, held as a player holds it,
// ticks it; ESC ends the lobby once the tick shows.
TEST_F(LobbyScreen, OneClickOnTheCurrentTileSetTicksIt)
{
    for (int i = 0; i < get_tileset_count(); i++)
        write_tileset_chosen(get_tileset(i)->name.c_str(), 0);
    init_session_state(SESSION_LOCAL);
    DIALOG &list = dlg_game_setup[SETUP_TILESETS];
    list.d1 = list.d2 = 0;
    position_mouse(list.x + list.w / 2, list.y + 2 + text_height(font) / 2);
    clear_keybuf();
    auto player = std::async(std::launch::async, [&] {
        std::string failed;
        if (!comes([] { return popup_dialog_active() != 0; }))
            failed = "the lobby did not open";
        else if (xdotool("mousedown 1 sleep 0.2 mouseup 1") != 0)
            failed = "xdotool failed";
        else if (!comes([] { return *(volatile char *)&tileset_selected[0] != 0; }))
            failed = "no tick";
        xdotool("key Escape");
        return failed;
    });
    // The player gives up first, and ends the lobby to say why.
    WATCHDOG watchdog(2 * HANG_SECONDS);
    EXPECT_EQ(game_setup_screen(), 0);
    EXPECT_EQ(player.get(), "");
    EXPECT_EQ(list.d1, 0);
    EXPECT_EQ(tileset_selected[0], 1);
    free_tile_lines();
}

// A name for every seat, each typed into its field with Tab moving on to the
// next and a typo mended with BackSpace in the first. With the game's timer
// running the name rows wait for their redraw for one 25 ms tick every
// 0.8 s; the keys come every 20 ms for more than 0.8 s, so some come then.
// ESC ends the lobby once every key before it has been taken. The names
// hold 'o' and 'c', which a key that missed its field would take for Start
// or Cancel.
TEST_F(LobbyScreen, EveryKeyTypedIntoTheNameFieldsArrives)
{
    const char *names[SEAT_COUNT] = {"quentin rosa", "cornelia", "ottokar", "ines",
                                     "carl",         "lola",     "nico",    "oscar"};
    std::vector<std::string> keys;
    add_keys(keys, "quentin rosas");
    keys.push_back("BackSpace");
    for (int i = 1; i < SEAT_COUNT; i++) {
        keys.push_back("Tab");
        add_keys(keys, names[i]);
    }
    keys.push_back("Escape");
    // All of them may wait for a main thread kept from the processor.
    ASSERT_LE(keys.size(), 64u) << "more keys than Allegro's key buffer holds";
    std::string typed = "key --delay 20";
    for (const std::string &k : keys)
        typed += " " + k;
    ASSERT_TRUE(no_key_repeat());
    install_game_timer(25);
    init_session_state(SESSION_LOCAL);
    for (SEAT &seat : seats)
        seat.name[0] = 0;
    // Allegro follows the pointer from where it believes it to be, which the
    // X server need not share at first: the test puts it on the first field.
    const DIALOG &first = dlg_game_setup[SETUP_SEAT_NAME];
    position_mouse(first.x + first.w / 2, first.y + first.h / 2);
    clear_keybuf();
    auto typist = std::async(std::launch::async, [&] {
        std::string failed;
        if (!comes([] { return popup_dialog_active() != 0; }))
            failed = "the lobby did not open";
        else if (!focus_by_click(first))
            failed = "the first name field took no focus";
        else if (xdotool(typed) != 0)
            failed = "xdotool " + typed + " failed";
        if (!failed.empty())
            xdotool("key Escape");
        return failed;
    });
    // The typist gives up first, and ends the lobby to say why.
    WATCHDOG watchdog(2 * HANG_SECONDS);
    EXPECT_EQ(game_setup_screen(), 0);
    EXPECT_EQ(typist.get(), "");
    for (int i = 0; i < SEAT_COUNT; i++)
        EXPECT_STREQ(seats[i].name, names[i]) << "seat " << i;
    EXPECT_FALSE(keypressed());
    free_tile_lines();
}

} // namespace
