// The network options dialog: the connection type (one of the network
// layer's drivers), the server name and the nickname, filled from and
// written back to [network] of the settings file.
#pragma once

// Sizes of the caller's buffers, the session's network settings.
enum { SERVER_BUFFER_SIZE = 256, NICKNAME_BUFFER_SIZE = 128 };

// Afterwards *type holds the chosen row on Ok, -1 otherwise; the buffers
// keep what the edit rows left in them, also after Cancel. The settings are
// written every time.
void network_options_dialog(char *server, char *nickname, int *type);
char *network_driver_list_getter(int index, int *size);

// One step of the join's wait for the host: "Connecting... (ESC cancels)"
// in the middle of the screen, then a short rest.
void join_wait_step();
// One step of a session's closing wait for the peers: "Leaving the
// session... (ESC leaves at once)" in the middle of the screen; 1 once ESC
// or the window's close button has been pressed since the wait began.
int closing_wait_step(int first);

