#include "net/session/distribution.h"

#include <cstdio>
#include <cstring>

#include "net/session/game_link.h"
#include "net/session/netlayer.h"

char command_buffer[COMMAND_BUFFER_SIZE];
char receive_buffer[COMMAND_BUFFER_SIZE];

namespace {

// The wire form, NUL included, in command_buffer; 0 when it would not fit
// into one message, so that no peer is ever sent what it cannot take.
int stage(const char *command)
{
    int length = static_cast<int>(std::strlen(command)) + 1;
    if (length > MESSAGE_LIMIT) {
        std::fprintf(stderr, "Command too long to send (%d bytes)\n", length);
        return 0;
    }
    if (command != command_buffer)
        std::memcpy(command_buffer, command, static_cast<size_t>(length));
    return length;
}

}  // namespace

void send_command(const char *command)
{
    const GAME_LINK &game = game_link();
    SESSION_FACTS session = game.session_facts();
    if (!session.networked) {
        game.execute_command(command);
        return;
    }
    if (session.is_host) {
        int length = stage(command);
        if (length == 0)
            return;
        game.execute_command(command_buffer);
        server_send_all(command_buffer, length);
        return;
    }
    int length = stage(command);
    // A host that takes nothing any more ends the session here as its
    // shutdown notice would.
    if (length > 0 && client_send(command_buffer, length) != 0 && client_connect_progress() < 0)
        game.execute_command("/BYE");
}

void check_host()
{
    if (client_connect_progress() > 0)
        return;
    std::printf("Server is not responding!");
    if (client_host_lost() && !game_link().session_facts().session_closed)
        game_link().execute_command("/BYE");
}
