// The session part of the menu loop with lobby and game steps of the test.
#include "game/menu_loop.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/commands.h"
#include "game/session.h"

namespace {

std::vector<int> closed_at_lobby;  // session_closed as each lobby found it

// As the lobby: a closed session ends it, else a game starts; the third
// lobby ends it anyway, so the test stops.
int lobby()
{
    closed_at_lobby.push_back(session_closed);
    return session_closed || closed_at_lobby.size() == 3 ? 0 : 1;
}

// The host shuts the session down while this client plays.
void game_with_shutdown()
{
    execute_command("/BYE");
}

TEST(MenuLoop, AHostShutdownDuringAGameEndsTheSession)
{
    init_session_state(SESSION_LOCAL);
    game_over = 0;
    session_closed = -1;  // left by an earlier session
    closed_at_lobby.clear();
    run_session({lobby, game_with_shutdown});
    EXPECT_EQ(closed_at_lobby, (std::vector<int>{0, -1}));
    session_closed = game_started = 0;
}

}  // namespace
