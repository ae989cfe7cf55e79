// How a peer issues game commands: a local game executes them at once, the
// host executes them and sends them to every client, and a client sends them
// to the host and executes them when the host's copy comes back.
#pragma once

enum { COMMAND_BUFFER_SIZE = 2048 };

// Outgoing commands are formatted here; incoming messages land in the other.
extern char command_buffer[COMMAND_BUFFER_SIZE];
extern char receive_buffer[COMMAND_BUFFER_SIZE];

// A networked command longer than one message is refused with a line on the
// error stream; the host then does not execute it either.
void send_command(const char *command);

// A client's look at its host in every network step: "Server is not
// responding!" on standard output while no connection is up, and once the
// host is lost the session ends here as the host's "/BYE" would end it.
void check_host();
