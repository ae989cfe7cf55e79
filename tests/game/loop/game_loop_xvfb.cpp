// Runs under a private Xvfb server: the game loop with the real window,
// interface data and timer. GameLoopPlayed is driven from outside with real
// mouse clicks and keys (game_loop_play.sh) and runs only from there: it is
// disabled here and left out of the discovered tests.
#include "base/highscore.h"
#include "base/int_list.h"
#include "base/settings.h"
#include "display/board_view.h"
#include "game/game_input.h"
#include "game/game_loop.h"
#include "game/game_setup.h"
#include "game/game_tick.h"
#include "base/game_timer.h"
#include "game/game_view.h"
#include "game/session.h"
#include "net/session/game_link.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/placement.h"
#include "rules/tileset.h"
#include "display/theme.h"
#include "ui/dialog_procs.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"

#include "game/screen/game_window.h"
#include "ui/temp_dir.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char TITLE[] = "Tesseravale game loop test";

// Start-up's part, once per process: window, interface data, layout, timer.
void start_program()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    ASSERT_EQ(chdir(TESSERA_GAME_DIR), 0);
    ASSERT_TRUE(open_game_window(TITLE, TESSERA_GAME_DIR));
    load_gui_data();
    use_update_method(UPDATE_DOUBLE_BUFFER);
    chat_font = get_dialog_font();
    set_view_layout(SCREEN_W, SCREEN_H, text_height(font), text_height(chat_font));
    highscore_load(10);
    install_game_timer(25);
}

// The lobby's part of a local game of two seats on the standard set.
void prepare_local_game()
{
    init_session_state(SESSION_LOCAL);
    seats[1].active = -1;
    player_count = 2;
    free_tile_lines();
    scan_tilesets();
    for (int i = 0; i < get_tileset_count(); i++)
        if (get_tileset(i)->file == "standard.tts") {
            add_tileset_tiles(get_tileset(i)->name.c_str());
            add_tileset_start(get_tileset(i)->name.c_str());
        }
    clear_tileset_list();
    random_seed = 12345;
    game_started = -1;
}

class GameLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_program();
        prepare_local_game();
        game_loop_ended = 0;
        redraw_requested = -1;
        begin_game();
        reset_game_ticks();
    }
    void TearDown() override { cleanup_game(); }

    // However slow the machine, the timer has counted at least n ticks.
    static void wait_for_pending_ticks(int n)
    {
        while (pending_ticks.load() < n)
            rest(1);
    }
    static void click_at(int x, int y)
    {
        mouse_x = x;
        mouse_y = y;
        mouse_b = MOUSE_LEFT;
        game_input();
        mouse_b = 0;
        game_input();
    }
    // The mover's tile down on the first open position where it fits.
    static void put_tile_down()
    {
        game_tick();
        for (int i = 0; i < open_count && !tile_placed; i++) {
            POSITION p = open_positions[i];
            if (!can_place_tile(hand[current_player], p.x, p.y))
                continue;
            view_scroll_x = 48 * p.x - 300;
            view_scroll_y = 48 * p.y - 200;
            click_at(324, 224);
            game_tick();
        }
        ASSERT_TRUE(tile_placed);
    }
};

// The timer is held, so the ticks due are the ones the test sets.
TEST_F(GameLoop, FirstFrameDrawsThenTicksCatchUp)
{
    remove_int(game_timer_tick);
    reset_game_ticks();
    ASSERT_EQ(redraw_requested, -1);
    ASSERT_EQ(board_dirty, -1);
    mouse_x = view_w + 50;  // off the board: the mouse asks for nothing
    mouse_y = 200;
    ASSERT_NE(run_game_frame(), 0);
    EXPECT_EQ(board_dirty, 0) << "the first frame rendered the board view";
    EXPECT_EQ(hand[0], -1) << "no tick was due";
    pending_ticks = 40;  // the main thread was held up for a second
    ASSERT_NE(run_game_frame(), 0);
    EXPECT_NE(hand[0], -1) << "the due ticks drew the first tile";
    EXPECT_EQ(pending_ticks.load(), 0);
    install_game_timer(25);
}

TEST_F(GameLoop, QuitEndsTheLoopAtTheFirstTickOfTheBatch)
{
    wait_for_pending_ticks(3);
    quit_requested = 1;
    EXPECT_EQ(run_game_frame(), 0);
    EXPECT_GT(pending_ticks.load(), 1) << "the rest of the batch is not run";
    quit_requested = 0;
}

TEST_F(GameLoop, EndTurnButtonActsOnceTheMoversTileIsDown)
{
    int x = end_turn_button.x + 3, y = end_turn_button.y + 3;
    game_tick();
    click_at(x, y);
    EXPECT_EQ(current_player, 0) << "the tile is still in hand";
    put_tile_down();
    local_player = 1;
    click_at(x, y);
    EXPECT_EQ(current_player, 0) << "another seat moves";
    local_player = 0;
    click_at(x, y);
    EXPECT_EQ(current_player, 1);
}

TEST_F(GameLoop, PawnSelectorTakesPressAndReleaseInOneSlot)
{
    int x = pawn_selector.x, y = pawn_selector.y + 5;
    mouse_x = x + 24 + 5;
    mouse_y = y;
    mouse_b = MOUSE_LEFT;
    game_input();
    mouse_x = x + 48 + 5;
    mouse_b = 0;
    game_input();
    EXPECT_EQ(selected_pawn_kind, 0) << "pressed on slot 1, released on slot 2";
    click_at(x + 72 + 5, y);
    EXPECT_EQ(selected_pawn_kind, 3) << "the pig";
}

TEST_F(GameLoop, CleanUpFreesTheGameAndEmptiesTheKeyBuffer)
{
    simulate_keypress(KEY_A << 8 | 'a');
    cleanup_game();
    EXPECT_EQ(board_view_bitmap, nullptr);
    EXPECT_EQ(board_dirty, 0);
    EXPECT_TRUE(tile_lines.empty());
    EXPECT_EQ(tile_count, 0);
    EXPECT_FALSE(keypressed());
    prepare_local_game();
    begin_game();  // for TearDown's clean-up
}

std::string shown;   // the first line of each message box, one per line

// Stands in for the message box's yield row: notes the line, closes the box.
int note_message(int msg, DIALOG *, int)
{
    if (msg != MSG_IDLE)
        return D_O_K;
    shown += static_cast<const char *>(dlg_message[1].dp) + std::string("\n");
    return D_CLOSE;
}

// In a network game every peer starts the game in step, after the lobby's
// start, and nobody polls the network meanwhile: the start shows nothing
// that waits for the player, even when the stored theme does not load.
TEST(GameStart, WaitsOnNoDialogWhenTheStoredThemeDoesNotLoad)
{
    start_program();
    std::string dir = temp_dir::make("game_start");
    open_settings_file(dir.c_str());
    write_theme("fonts.dat");
    dlg_message[7].proc = note_message;
    prepare_local_game();
    begin_game();
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(is_theme_loaded());
    cleanup_game();
    dlg_message[7].proc = d_tick_yield_proc;
    temp_dir::remove("game_start", dir);
}

// The script that plays waits for these lines: "laid" for every tile that
// went down, with the window points of the open positions it leaves, nearest
// to the start tile first, and "ended" for every turn passed on.
void (*execute_in_game)(const char *command);

void report_open_positions()
{
    std::vector<POSITION> open(open_positions.begin(), open_positions.begin() + open_count);
    POSITION start{deck[placed_list[0]].x, deck[placed_list[0]].y};
    auto distance = [&](POSITION p) { return std::abs(p.x - start.x) + std::abs(p.y - start.y); };
    std::stable_sort(open.begin(), open.end(),
                     [&](POSITION a, POSITION b) { return distance(a) < distance(b); });
    std::printf("laid");
    for (POSITION p : open) {
        int x = BOARD_SQUARE * p.x - view_scroll_x + BOARD_SQUARE / 2;
        int y = BOARD_SQUARE * p.y - view_scroll_y + BOARD_SQUARE / 2;
        if (x >= 0 && x < view_w && y >= 0 && y < view_h)
            std::printf(" %d,%d", x, y);
    }
    std::printf("\n");
}

void execute_and_report(const char *command)
{
    int placed = placed_count;
    execute_in_game(command);
    if (placed_count > placed)
        report_open_positions();
    if (std::strcmp(command, "/eturn") == 0)
        std::printf("ended\n");
    std::fflush(stdout);
}

// Driven from outside: the player clicks, presses Enter and leaves with ESC.
TEST(GameLoopPlayed, DISABLED_UntilEscape)
{
    start_program();
    prepare_local_game();
    GAME_LINK link = game_link();
    execute_in_game = link.execute_command;
    link.execute_command = execute_and_report;
    set_game_link(link);
    std::printf("game window ready\n");
    std::fflush(stdout);
    run_game();
    EXPECT_EQ(game_loop_ended, -1);
    EXPECT_EQ(game_started, 0) << "left with ESC";
    // The seat that left is out; a local game's keyboard moved on to the next.
    EXPECT_NE(seats[0].active != 0, seats[1].active != 0);
    EXPECT_EQ(board_view_bitmap, nullptr);
    std::printf("left the game, seat %d to move\n", current_player);
}

}  // namespace
