/*
 * Tests the session's global state and the chat ring; every test first sets the globals it reads,
 * since these functions work on state shared between tests. Flags use -1 for set and 0 for clear.
 */
#include "game/session.h"
#include "game/chat_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/game_timer.h"

namespace {

TEST(SessionState, SessionStartNamesAndClearsEverySeat)
{
    // Seat 5 is marked first, so the test shows that a host start clears every seat but seat 0.
    seats[5].active = seats[5].present = -1;
    init_session_state(SESSION_HOST);
    for (int i = 0; i < SEAT_COUNT; i++) {
        EXPECT_EQ(std::string(seats[i].name), "Player " + std::to_string(i + 1));
        EXPECT_EQ(seat_name_ptrs[i], seats[i].name);
        EXPECT_EQ(seat_enabled[i], i == 0 ? 1 : 0);
        EXPECT_EQ(seats[i].present, 0);
        EXPECT_EQ(seats[i].active, i == 0 ? -1 : 0);
    }
    EXPECT_EQ(networked, -1);
    EXPECT_EQ(is_host, -1);
    EXPECT_EQ(player_count, 1);
    EXPECT_EQ(local_player, 0);
}

TEST(SessionState, JoinLeavesEverySeatInactive)
{
    join_done = -1;
    init_session_state(SESSION_JOIN);
    EXPECT_EQ(seats[0].active, 0);
    EXPECT_EQ(networked, -1);
    EXPECT_EQ(is_host, 0);
    EXPECT_EQ(join_done, 0);
    // A local start after the join clears networked and makes seat 0 active again.
    init_session_state(SESSION_LOCAL);
    EXPECT_EQ(networked, 0);
    EXPECT_EQ(seats[0].active, -1);
}

TEST(SessionState, GameStartResetsTheTurn)
{
    init_session_state(SESSION_LOCAL);
    hand[3] = 17;
    current_player = local_player = 2;
    // Every turn field is dirtied first, so each reset is observed.
    tile_placed = builder_bonus = game_over = show_final_scores = -1;
    extra_turns = 1;
    reset_turn_state();
    for (int tile : hand)
        EXPECT_EQ(tile, -1);
    EXPECT_EQ(current_player, 0);
    EXPECT_EQ(local_player, 0);
    EXPECT_EQ(tile_placed | builder_bonus | extra_turns | game_over | show_final_scores, 0);
}

TEST(SessionState, NextActiveSeatWrapsAndFallsBackToItself)
{
    init_session_state(SESSION_LOCAL);
    seats[2].active = -1;
    // From seat 0 the search skips inactive seats to reach 2; from 2 it wraps back to 0.
    EXPECT_EQ(next_active_seat(0), 2);
    EXPECT_EQ(next_active_seat(2), 0);
    seats[2].active = 0;
    EXPECT_EQ(next_active_seat(0), 0);
}

TEST(ChatRing, NinthLineOverwritesTheOldestAndWraps)
{
    chat_next = 0;
    for (int i = 0; i < 9; i++)
        add_chat_line(("line " + std::to_string(i)).c_str(), i);
    EXPECT_EQ(chat_next, 1);
    EXPECT_STREQ(chat_lines[0].text, "line 8");
    EXPECT_STREQ(chat_lines[1].text, "line 1");
    EXPECT_EQ(chat_dirty, -1);
    EXPECT_EQ(redraw_requested, -1);
}

TEST(ChatRing, LinesAreCutTo127Characters)
{
    std::string longer(300, 'x');
    add_chat_line(longer.c_str(), 0);
    // A 300-character line keeps its first 127.
    EXPECT_EQ(std::strlen(last_chat_line().text), 127u);
}

TEST(ChatRing, ClearingKeepsColoursAndPosition)
{
    chat_next = 3;
    add_chat_line("hi", 42);
    clear_chat_texts();
    // Clearing empties only the texts: chat_next stays one past slot 3, and the colour stays.
    EXPECT_EQ(chat_next, 4);
    EXPECT_EQ(chat_lines[3].text[0], '\0');
    EXPECT_EQ(chat_lines[3].colour, 42);
}

}  // namespace
