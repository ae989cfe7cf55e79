// A session: what lies between the main menu's choice of game type and the
// return to it. Start sets the seats up and, over the network, opens the
// host or joins one through the join handshake; end takes it down.
#pragma once

#include <string>

// By session_mode: local, host or join. -1 to go on to the lobby, 0 back to
// the main menu (after a message where something failed). A failed start
// leaves no connection open.
int start_session();
void end_session();

// "Nobody answers at <address>.": a join the host never answered.
std::string nobody_answers_text();
