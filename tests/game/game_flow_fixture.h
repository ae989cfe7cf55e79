// A local game of the generated theme and the standard tile set, set up as
// every peer sets it up, with the player's mouse and keys simulated through
// Allegro's input state.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include "base/highscore.h"
#include "base/int_list.h"
#include "display/colours.h"
#include "game/game_input.h"
#include "game/game_start.h"
#include "game/game_setup.h"
#include "game/game_tick.h"
#include "base/game_timer.h"
#include "game/game_view.h"
#include "game/session.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/pawns.h"
#include "rules/placement.h"
#include "rules/tileset.h"
#include "fresh_settings.h"

namespace game_flow {

inline std::deque<int> typed_keys;
inline int key_waiting() { return !typed_keys.empty(); }
inline int next_key()
{
    int k = typed_keys.front();
    typed_keys.pop_front();
    return k;
}

// Scancode in the high byte, character in the low one, as readkey gives.
inline void type_key(int scancode, int character = 0)
{
    typed_keys.push_back(scancode << 8 | character);
}

class GameFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        ASSERT_EQ(chdir(TESSERA_GAME_DIR), 0);
        install_keyboard_hooks(key_waiting, next_key);
        typed_keys.clear();
        set_color_depth(32);
        std::string scores = std::string(here) + "/game_flow_scores.ini";
        use_fresh_settings(scores);
        highscore_load(10);
        set_view_layout(800, 600, 8, 12);
        mouse_x = mouse_y = mouse_b = 0;
    }
    void TearDown() override
    {
        free_board();
        free_tile_lines();
        if (board_view_bitmap)
            destroy_bitmap(board_view_bitmap);
        board_view_bitmap = nullptr;
        list_pool_free();
        ASSERT_EQ(chdir(here), 0);
    }

    // The lobby's part: seats, tile lines and seed; then the set-up.
    void start_local_game(std::vector<int> playing, int seed = 7)
    {
        init_session_state(SESSION_LOCAL);
        for (int i : playing) {
            seats[i].active = -1;
            std::snprintf(seats[i].name, NAME_LENGTH, "Seat%d", i);
        }
        free_tile_lines();
        scan_tilesets();
        const TILESET *standard = nullptr;
        for (int i = 0; i < get_tileset_count(); i++)
            if (get_tileset(i)->file == "standard.tts")
                standard = get_tileset(i);
        ASSERT_NE(standard, nullptr);
        add_tileset_tiles(standard->name.c_str());
        add_tileset_start(standard->name.c_str());
        random_seed = seed;
        chat_input[0] = '\0';
        game_started = -1;
        game_loop_ended = 0;  // as the game loop starts every game
        list_pool_init();
        start_new_game("deftheme.dat");
        set_up_game_view(12);
    }

    // The mouse over the centre of sub-cell (sx, sy), the view scrolled so
    // that it shows.
    static void point_at_sub_cell(int sx, int sy)
    {
        view_scroll_x = 16 * sx - 320;
        view_scroll_y = 16 * sy - 240;
        mouse_x = 16 * sx - view_scroll_x + 8;
        mouse_y = 16 * sy - view_scroll_y + 8;
        mouse_b = 0;
        game_input();
    }
    static void click()
    {
        mouse_b = MOUSE_LEFT;
        game_input();
        mouse_b = 0;
        game_input();
    }
    static void click_cell(int x, int y)
    {
        point_at_sub_cell(3 * x + 1, 3 * y + 1);
        click();
    }
    // Press and release over a side-panel point.
    static void click_at(int x, int y)
    {
        mouse_x = x;
        mouse_y = y;
        click();
    }
    static void press_key(int scancode, int character = 0)
    {
        type_key(scancode, character);
        game_input();
    }

    // An open position where the held tile fits as it lies.
    static bool fitting_spot(POSITION &spot)
    {
        for (int i = 0; i < open_count; i++)
            if (can_place_tile(hand[current_player], open_positions[i].x, open_positions[i].y)) {
                spot = open_positions[i];
                return true;
            }
        return false;
    }

    char here[4096];
};

}  // namespace game_flow
