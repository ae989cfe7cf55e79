#include "net/session/distribution.h"

#include "game/commands.h"
#include "game/session.h"

char command_buffer[COMMAND_BUFFER_SIZE];
char receive_buffer[COMMAND_BUFFER_SIZE];

void send_command(const char *command)
{
    if (!networked)
        execute_command(command);
}
