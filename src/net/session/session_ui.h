// What session start needs from the interface: the message box, the network
// options dialog, the ESC key and a pause between the polls of the join. The
// defaults print on the error stream, keep the network settings as they
// are, read Allegro's key array and sleep 10 ms, so sessions start headless.
#pragma once

struct SESSION_UI {
    void (*show_message)(const char *text);
    void (*network_options)(char *server, char *nickname, int *type);
    int (*escape_held)();   // nonzero while ESC is down
    void (*wait_step)();    // between two polls of the connect and join waits
    // Nonzero: a join that nobody answers waits on until ESC, a player being
    // there to press it; 0: it gives up after the dead-peer bound, saying so.
    int join_waits_for_escape;
};

// Empty members take the defaults.
void set_session_ui(const SESSION_UI &ui);
const SESSION_UI &session_ui();
