/*
 * Checks that send_command in a local session runs a command at once: a seed command sets
 * random_seed, and a name command renames and activates seat 4.
 */
#include "net/session/distribution.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/session.h"

namespace {

TEST(SendCommand, LocalGameExecutesAtOnce)
{
    init_session_state(SESSION_LOCAL);
    random_seed = 0;
    send_command("/sran1234");
    EXPECT_EQ(random_seed, 1234);
    std::snprintf(command_buffer, sizeof command_buffer, "%s%d,%s", "/pnm", 4, "Dee");
    send_command(command_buffer);
    EXPECT_STREQ(seats[4].name, "Dee");
    EXPECT_EQ(seats[4].active, -1);
}

}  // namespace
