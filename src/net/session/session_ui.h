// What session start and end need from the interface: the message box, the
// network options dialog, the ESC key, a pause between the polls of the join
// and a step of the closing's wait. The defaults print on the error stream,
// keep the network settings as they are, read Allegro's key array, sleep
// 10 ms and wait without a word, so sessions start and end headless.
#pragma once

#include "net/session/netlayer.h"

struct SESSION_UI {
    void (*show_message)(const char *text);
    void (*network_options)(char *server, char *nickname, int *type);
    int (*escape_held)();   // nonzero while ESC is down
    void (*wait_step)();    // between two polls of the connect and join waits
    // Nonzero: a join that nobody answers waits on until ESC, a player being
    // there to press it; 0: it gives up after the dead-peer bound, saying so.
    int join_waits_for_escape;
    // Between two polls of the closing's wait for the peers' last
    // acknowledgements: shows that the game is leaving; nonzero ends it.
    CLOSING_STEP closing_step;
};

// Empty members take the defaults.
void set_session_ui(const SESSION_UI &ui);
const SESSION_UI &session_ui();
