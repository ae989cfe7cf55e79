#include "net/session/session_start.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "net/session/distribution.h"
#include "net/session/game_link.h"
#include "net/session/netlayer.h"
#include "net/session/relay.h"
#include "net/session/session_ui.h"

namespace {

const char *const late_text = "Unable to join.\nThe game has already started.";
const char *const version_text = "Unable to join.\nThe host runs another version.";
const char *const silent_host_text = "The host is not answering.\nThe session has ended.";
const char *const away_text = "The connection to the host was lost.\nThe session has ended.";
const char *const closed_text = "The host has closed the session.";

// A session the host ended, by its goodbye or by falling silent; one the
// player left needs no word. A goodbye that came is what happened.
void tell_why_session_ended()
{
    if (client_host_said_goodbye())
        session_ui().show_message(closed_text);
    else if (int why = client_host_lost())
        session_ui().show_message(why == CLIENT_AWAY ? away_text : silent_host_text);
    else if (game_link().session_facts().session_closed)
        session_ui().show_message(closed_text);
}

void tell_nobody_answers()
{
    session_ui().show_message(nobody_answers_text().c_str());
}

// The options dialog; false when it was cancelled, which starts nothing.
bool ask_network_options()
{
    const GAME_LINK &game = game_link();
    session_ui().network_options(game.server_address, game.nickname, game.net_driver_type);
    return *game.net_driver_type >= 0;
}

void send_own_name()
{
    const GAME_LINK &game = game_link();
    std::snprintf(command_buffer, sizeof command_buffer, "%s%d,%s", "/pnm",
                  game.session_facts().player_count - 1, game.nickname);
    send_command(command_buffer);
}

int start_host()
{
    network_open(nullptr);
    reset_relay();
    if (!ask_network_options())
        return 0;
    if (!server_open(*game_link().net_driver_type)) {
        server_close();
        session_ui().show_message("Error - cannot start server!\n");
        return 0;
    }
    send_own_name();
    return -1;
}

// 1 connected; 0 failed or given up with ESC (the connection closed).
int wait_for_connection()
{
    for (;;) {
        int progress = client_connect_progress();
        if (progress != 0)
            return progress > 0;
        bool give_up = client_unanswered() && !session_ui().join_waits_for_escape;
        if (give_up || session_ui().escape_held()) {
            client_close();
            if (give_up)
                tell_nobody_answers();
            return 0;
        }
        session_ui().wait_step();
    }
}

bool other_version(const char *message)
{
    return std::strncmp(message, "/VER", 4) == 0 && std::strcmp(message + 4, game_link().version) != 0;
}

// Executes the host's welcome as it arrives; 0 after another version. What
// follows "/IDONE" belongs to the lobby and waits for it.
int take_welcome()
{
    while (!game_link().session_facts().join_done && client_receive(receive_buffer) > 0) {
        std::fflush(stdout);
        if (other_version(receive_buffer))
            return 0;
        game_link().execute_command(receive_buffer);
    }
    return 1;
}

// Until "/IDONE": -1 joined, 0 refused or given up (the connection closed).
int wait_for_welcome()
{
    while (!game_link().session_facts().join_done) {
        check_host();
        const char *refusal = nullptr;
        bool same_version = take_welcome();
        SESSION_FACTS session = game_link().session_facts();
        if (!same_version)
            refusal = version_text;
        // A shutdown also marks a game as started: it is no refusal.
        else if (!session.join_done && session.game_started && !session.session_closed)
            refusal = late_text;
        if (refusal) {
            client_close();
            session_ui().show_message(refusal);
            return 0;
        }
        if (session.join_done)
            break;
        if (session_ui().escape_held() || session.session_closed) {
            client_close();
            tell_why_session_ended();
            return 0;
        }
        session_ui().wait_step();
    }
    return -1;
}

int start_join()
{
    network_open(nullptr);
    if (!ask_network_options())
        return 0;
    const GAME_LINK &game = game_link();
    if (!client_open(game.server_address, *game.net_driver_type)) {
        session_ui().show_message("Error - cannot start client!\n");
        return 0;
    }
    if (!wait_for_connection() || !wait_for_welcome())
        return 0;
    send_own_name();
    std::snprintf(command_buffer, sizeof command_buffer, "%s", "/join");
    send_command(command_buffer);
    return -1;
}

}  // namespace

int start_session()
{
    const GAME_LINK &game = game_link();
    int mode = game.session_facts().mode;
    game.init_session_state(mode);
    switch (mode) {
    case SESSION_HOST:
        return start_host();
    case SESSION_JOIN:
        return start_join();
    default:
        return -1;
    }
}

void end_session()
{
    switch (game_link().session_facts().mode) {
    case SESSION_HOST:
        std::snprintf(command_buffer, sizeof command_buffer, "%sServer is shutting down!", "/MSG");
        send_command(command_buffer);
        std::snprintf(command_buffer, sizeof command_buffer, "%s", "/BYE");
        send_command(command_buffer);
        server_close(session_ui().closing_step);
        reset_relay();
        break;
    case SESSION_JOIN:
        std::snprintf(command_buffer, sizeof command_buffer, "%s", "/bye");
        send_command(command_buffer);
        // The player did not leave a session the host ended: no word of
        // leaving comes before the message that says why it ended.
        client_close(game_link().session_facts().session_closed ? nullptr
                                                                : session_ui().closing_step);
        tell_why_session_ended();
        break;
    default:
        break;
    }
}

std::string nobody_answers_text()
{
    return std::string("Nobody answers at ") + game_link().server_address + ".";
}
