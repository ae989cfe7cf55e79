/*
 * Builds the game's table for network play from the session globals: small readers of seat fields,
 * a snapshot of the flags and a player-count change. These are installed together with the command
 * executor and the network setting buffers.
 */
#include "game/session_link.h"

#include "game/commands.h"
#include "game/session.h"
#include "net/session/game_link.h"

namespace {

SESSION_FACTS session_facts()
{
    return SESSION_FACTS{session_mode, networked,   is_host,      join_done,     game_started,
                         session_closed, random_seed, player_count, current_player};
}

int seat_present(int seat)
{
    return seats[seat].present;
}

int seat_active(int seat)
{
    return seats[seat].active;
}

const char *seat_name(int seat)
{
    return seats[seat].name;
}

void count_player(int change)
{
    player_count += change;
}

}  // namespace

void install_game_link()
{
    set_game_link(GAME_LINK{game_version, execute_command, session_facts, seat_present,
                            seat_active, seat_name, count_player, init_session_state,
                            server_address, nickname, &net_driver_type});
}
