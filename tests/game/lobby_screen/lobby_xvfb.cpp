// The look of a host's lobby with its chat box on a real window, and the
// local lobby driven by keys.
#include <allegro.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "base/settings.h"
#include "display/colours.h"
#include "display/screen.h"
#include "game/game_view.h"
#include "game/lobby.h"
#include "game/lobby_chat.h"
#include "game/session.h"
#include "game/screen/game_window.h"
#include "rules/tileset.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/popup.h"
#include "ui/watchdog.h"

#include <cstring>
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
    std::vector<int> keys;   // scancode in the high byte, as readkey gives
    int result;
    int game_started;
};

// The keys are typed before the lobby opens, as a quick player does while
// the screen comes up, and the name rows wait for their redraw, as they do
// every 0.8 s; each key must still be taken for what it is.
TEST_F(LobbyScreen, KeysTypedBeforeTheLobbyOpensAreTaken)
{
    const LOBBY_KEYS cases[] = {
        {"c cancels", true, {KEY_C << 8 | 'c'}, 0, 0},
        {"ESC leaves", true, {KEY_ESC << 8 | 27}, 0, 0},
        {"o starts", true, {KEY_O << 8 | 'o'}, 1, -1},
        {"o does nothing without a tile set", false,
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
        for (int k : c.keys)
            simulate_keypress(k);
        WATCHDOG watchdog;
        EXPECT_EQ(game_setup_screen(), c.result);
        EXPECT_EQ(game_started, c.game_started);
        EXPECT_FALSE(keypressed());
        free_tile_lines();
    }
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
    for (int k : {KEY_C << 8 | 'c', KEY_O << 8 | 'o', KEY_H << 8 | 'h', KEY_ENTER << 8 | 13,
                  KEY_ESC << 8 | 27})
        simulate_keypress(k);
    WATCHDOG watchdog;
    EXPECT_EQ(game_setup_screen(), 0);
    EXPECT_EQ(game_started, 0);
    EXPECT_FALSE(keypressed());
    bool sent = false;
    for (const CHAT_LINE &line : chat_lines)
        sent = sent || std::strstr(line.text, "coh");
    EXPECT_TRUE(sent);
    EXPECT_EQ(chat_input[0], 0);
    free_tile_lines();
}

} // namespace
