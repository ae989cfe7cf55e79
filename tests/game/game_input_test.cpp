// The player's mouse and keys, simulated through Allegro's input state.
#include "game_flow_fixture.h"

#include "ui/input_latch.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace game_flow {
namespace {

class GameInput : public GameFlow {
protected:
    void SetUp() override
    {
        GameFlow::SetUp();
        start_local_game({0, 1});
        game_tick();
        tile = hand[0];
        ASSERT_NE(tile, -1);
        ASSERT_TRUE(fitting_spot(spot));
    }
    void put_tile_down()
    {
        click_cell(spot.x, spot.y);
        game_tick();
        ASSERT_TRUE(tile_placed);
    }
    // The turn state of tile t: its north edge cell's pattern.
    uint32_t north_edge() const { return deck[tile].cells[0][1].pattern; }

    int tile = -1;
    POSITION spot{};
};

TEST_F(GameInput, SubCellUnderTheMouse)
{
    struct {
        int scroll, mouse, sub;
    } cases[] = {{8, 40, 2}, {16, 40, 3}, {0, 0, 0}, {5808, 336, 384}};
    for (auto c : cases) {
        view_scroll_x = c.scroll;
        mouse_x = c.mouse;
        mouse_y = 10;
        game_input();
        EXPECT_EQ(mouse_sub_x, c.sub) << "scroll " << c.scroll << ", mouse " << c.mouse;
        EXPECT_EQ(cursor_x, c.sub / 3);
    }
}

TEST_F(GameInput, AClickIsAReleaseOnTheSubCellLastSeenDown)
{
    point_at_sub_cell(3 * spot.x, 3 * spot.y);
    mouse_b = MOUSE_LEFT;
    game_input();
    mouse_x += 16;  // held while moving to the neighbour
    game_input();
    mouse_b = 0;
    game_input();
    EXPECT_EQ(click_pending, -1);
    // Pressed over the board, released over the side panel's empty area.
    click_pending = 0;
    mouse_b = MOUSE_LEFT;
    game_input();
    mouse_x = view_w + 50;
    mouse_y = 200;
    mouse_b = 0;
    game_input();
    EXPECT_EQ(click_pending, 0);
    EXPECT_EQ(board_pressed, 0);
}

TEST_F(GameInput, RotationSendsOnlyForAHeldTile)
{
    uint32_t edge = north_edge();
    struct {
        const char *what;
        void (*act)();
    } ways[] = {
        {"right-button release", [] { mouse_b = MOUSE_RIGHT; game_input(); mouse_b = 0; game_input(); }},
        {"Page Down", [] { type_key(KEY_PGDN); game_input(); }},
        {"Page Up", [] { type_key(KEY_PGUP); game_input(); }},
        {"rotate-right button", [] { click_at(rotate_right_button.x + 5, rotate_right_button.y + 5); }},
        {"rotate-left button", [] { click_at(rotate_left_button.x + 5, rotate_left_button.y + 5); }},
    };
    for (auto way : ways) {
        mouse_x = mouse_y = 10;
        game_input();
        for (int turns = 0; turns < 4; turns++)
            way.act();
        EXPECT_EQ(north_edge(), edge) << way.what << ": four quarter turns";
        way.act();
        EXPECT_TRUE(north_edge() != edge || deck[tile].cells[1][2].pattern == edge) << way.what;
        for (int turns = 0; turns < 3; turns++)
            way.act();
    }
    put_tile_down();
    uint32_t laid = north_edge();
    for (auto way : ways)
        way.act();
    EXPECT_EQ(north_edge(), laid) << "nothing to turn once the tile is down";
}

TEST_F(GameInput, EnterPlacesTheTileAtTheCursorThenEndsTheTurn)
{
    point_at_sub_cell(3 * spot.x + 1, 3 * spot.y + 1);
    press_key(KEY_ENTER, '\r');
    EXPECT_EQ(click_pending, -1);
    game_tick();
    EXPECT_TRUE(tile_placed);
    press_key(KEY_ENTER, '\r');
    EXPECT_EQ(current_player, 1);
}

TEST_F(GameInput, ChatLineTakesPrintableKeysUpTo127)
{
    press_key(KEY_A, 'a');
    press_key(KEY_B, 'b');
    press_key(KEY_BACKSPACE, 8);
    EXPECT_STREQ(chat_input, "a");
    press_key(KEY_5_PAD, '5');
    EXPECT_STREQ(chat_input, "a5");
    press_key(KEY_F1, 0);
    EXPECT_STREQ(chat_input, "a5");
    for (int i = 0; i < 130; i++)
        press_key(KEY_X, 'x');
    EXPECT_EQ(std::strlen(chat_input), 127u);
    std::snprintf(seats[0].name, NAME_LENGTH, "Ann");
    std::snprintf(chat_input, sizeof chat_input, "hi");
    press_key(KEY_ENTER, '\r');
    EXPECT_STREQ(chat_input, "");
    EXPECT_STREQ(chat_lines[(chat_next + 7) % 8].text, "Ann: hi");
    EXPECT_FALSE(tile_placed) << "Enter with a chat line sends only the line";
    EXPECT_EQ(click_pending, 0);
}

TEST_F(GameInput, ViewKeysMoveCursorAndScroll)
{
    struct {
        int scancode;
        int *value;
        int change;
    } keys[] = {
        {KEY_2_PAD, &cursor_y, 1},      {KEY_4_PAD, &cursor_x, -1},
        {KEY_6_PAD, &cursor_x, 1},      {KEY_8_PAD, &cursor_y, -1},
        {KEY_LEFT, &view_scroll_x, -8}, {KEY_RIGHT, &view_scroll_x, 8},
        {KEY_UP, &view_scroll_y, -8},   {KEY_DOWN, &view_scroll_y, 8},
    };
    mouse_x = view_w + 50;  // off the board: the cursor stays where the keys put it
    mouse_y = 200;
    for (auto k : keys) {
        int before = *k.value;
        board_dirty = 0;
        press_key(k.scancode);
        EXPECT_EQ(*k.value, before + k.change) << "scancode " << k.scancode;
        EXPECT_EQ(board_dirty, -1);
    }
    press_key(KEY_HOME);
    EXPECT_EQ(view_scroll_x, START_SCROLL_X);
    EXPECT_EQ(view_scroll_y, START_SCROLL_Y);
    press_key(KEY_TAB);
    EXPECT_EQ(cursor_follows_mouse, 0);
    press_key(KEY_TAB);
    EXPECT_EQ(cursor_follows_mouse, 1);
}

TEST_F(GameInput, OneKeyPerFrame)
{
    type_key(KEY_A, 'a');
    type_key(KEY_B, 'b');
    game_input();
    EXPECT_STREQ(chat_input, "a");
    game_input();
    EXPECT_STREQ(chat_input, "ab");
}

// ESC is seen held, or only in the key buffer when the tap fell between
// two frames, or both; either way the seat leaves once.
TEST_F(GameInput, EscapeLeavesAndPassesTheTurn)
{
    struct {
        int local;
        bool held, buffered;
        int mover_after;
    } cases[] = {{0, true, false, 1}, {1, true, false, 0}, {0, false, true, 1},
                 {1, false, true, 0},  {0, true, true, 1}};
    for (auto c : cases) {
        seats[0].active = seats[1].active = -1;
        current_player = 0;
        local_player = c.local;
        game_loop_ended = 0;
        game_started = -1;
        key[KEY_ESC] = c.held;
        if (c.buffered)
            type_key(KEY_ESC, 27);
        game_input();
        key[KEY_ESC] = 0;
        EXPECT_EQ(game_loop_ended, -1);
        EXPECT_EQ(game_started, 0);
        EXPECT_EQ(seats[c.local].active, 0);
        EXPECT_EQ(current_player, c.mover_after)
            << "local seat " << c.local << ", held " << c.held << ", buffered " << c.buffered;
    }
    game_loop_ended = 0;
}

// Taps that came and went between two frames, reported as Allegro's input
// thread reports them; mouse_b and key[] never show them. A frame may come
// long after the tap on a loaded machine, and after another thread read the
// input (the dialog manager's double-click timer): the tap is still seen.
TEST_F(GameInput, TapsBetweenFramesAreSeen)
{
    install_input_latch();
    auto wait_until_released = [] {
        while (latched_mouse_b() || latched_key(KEY_ESC))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    auto read_elsewhere = [] {
        std::thread([] {
            latched_mouse_b();
            latched_key(KEY_ESC);
        }).join();
    };
    for (int stall_ms : {0, 200}) {
        SCOPED_TRACE(stall_ms);
        point_at_sub_cell(3 * spot.x, 3 * spot.y);
        mouse_callback(MOUSE_FLAG_LEFT_DOWN);
        mouse_callback(MOUSE_FLAG_LEFT_UP);
        read_elsewhere();
        std::this_thread::sleep_for(std::chrono::milliseconds(stall_ms));
        game_input();
        EXPECT_EQ(board_pressed, -1);
        wait_until_released();
        game_input();
        EXPECT_EQ(click_pending, -1) << "the tap is a click";
        click_pending = 0;
        game_loop_ended = 0;
        keyboard_lowlevel_callback(KEY_ESC);
        keyboard_lowlevel_callback(KEY_ESC | 0x80);
        read_elsewhere();
        std::this_thread::sleep_for(std::chrono::milliseconds(stall_ms));
        game_input();
        EXPECT_EQ(game_loop_ended, -1) << "the tap of ESC leaves";
        game_loop_ended = 0;
        wait_until_released();
    }
}

// A tap seen only after a stall longer than a press may wait is a press of
// a screen gone by (a click made while the game loaded its theme, F12 in
// the main menu): the game does not take it.
TEST_F(GameInput, APressTooOldAtItsFirstReadIsNotSeen)
{
    install_input_latch();
    point_at_sub_cell(3 * spot.x, 3 * spot.y);
    auto pressed = std::chrono::steady_clock::now();
    mouse_callback(MOUSE_FLAG_LEFT_DOWN);
    mouse_callback(MOUSE_FLAG_LEFT_UP);
    keyboard_lowlevel_callback(KEY_ESC);
    keyboard_lowlevel_callback(KEY_ESC | 0x80);
    while (std::chrono::steady_clock::now() - pressed < std::chrono::milliseconds(350))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    game_input();
    EXPECT_EQ(board_pressed, 0) << "the old click";
    EXPECT_EQ(game_loop_ended, 0) << "the old ESC";
    game_loop_ended = 0;
}

// The ESC that left one game, whether the key is still held, its tap still
// latched, its character on its way to the buffer or another key typed
// after it, and a button held down since the screen before: the next game,
// which opens as a screen of its own, takes none of them.
TEST_F(GameInput, APressOneScreenTookIsNotSeenByTheNext)
{
    install_input_latch();
    struct {
        const char *what;
        void (*press)();
        void (*after)();   // once the next screen has opened
    } cases[] = {
        {"ESC held", [] { keyboard_lowlevel_callback(KEY_ESC); key[KEY_ESC] = 1; },
         [] {}},
        {"ESC tapped", [] { keyboard_lowlevel_callback(KEY_ESC); keyboard_lowlevel_callback(KEY_ESC | 0x80); },
         [] {}},
        {"ESC's character late", [] { keyboard_lowlevel_callback(KEY_ESC); },
         [] {
             int scancode = KEY_ESC;
             EXPECT_EQ(keyboard_ucallback(27, &scancode), 0) << "the character is dropped";
             keyboard_lowlevel_callback(KEY_ESC | 0x80);
         }},
        {"a key typed after ESC", [] { type_key(KEY_ESC, 27); type_key(KEY_A, 'a'); }, [] {}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        game_loop_ended = 0;
        chat_input[0] = '\0';
        c.press();
        game_input();
        ASSERT_EQ(game_loop_ended, -1) << "the first game leaves";
        game_loop_ended = 0;
        begin_screen_input();
        c.after();
        game_input();
        EXPECT_EQ(game_loop_ended, 0) << "the next game stays";
        EXPECT_STREQ(chat_input, "");
        key[KEY_ESC] = 0;
        keyboard_lowlevel_callback(KEY_ESC | 0x80);
    }
    point_at_sub_cell(3 * spot.x, 3 * spot.y);
    mouse_callback(MOUSE_FLAG_LEFT_DOWN);
    mouse_b = MOUSE_LEFT;
    begin_screen_input();
    game_input();
    EXPECT_EQ(board_pressed, 0) << "a button held since the screen before";
    mouse_b = 0;
    mouse_callback(MOUSE_FLAG_LEFT_UP);
    game_input();
    EXPECT_EQ(click_pending, 0) << "its release is no click";
    game_loop_ended = 0;
}

}  // namespace
}  // namespace game_flow
