// How a peer issues game commands. A local game executes them at once; the
// host's and a client's ways come with network play.
#pragma once

enum { COMMAND_BUFFER_SIZE = 2048 };

// Outgoing commands are formatted here; incoming messages land in the other.
extern char command_buffer[COMMAND_BUFFER_SIZE];
extern char receive_buffer[COMMAND_BUFFER_SIZE];

void send_command(const char *command);
