#include "net/session/session_ui.h"

#include <allegro.h>

#include <cstdio>

#include "net/session/netlayer.h"

namespace {

void print_message(const char *text)
{
    std::fprintf(stderr, "%s", text);
}

void keep_options(char *, char *, int *)
{
}

// The press that ends a wait is taken from the key buffer, or the menu the
// wait returns to would read it as its own ESC and quit.
int escape_key()
{
    if (!key[KEY_ESC])
        return 0;
    clear_keybuf();
    return 1;
}

const SESSION_UI defaults = {print_message, keep_options, escape_key, poll_pause, 0, nullptr};
SESSION_UI current = defaults;

template <typename F>
F chosen(F wanted, F fallback)
{
    return wanted ? wanted : fallback;
}

}  // namespace

void set_session_ui(const SESSION_UI &ui)
{
    current.show_message = chosen(ui.show_message, defaults.show_message);
    current.network_options = chosen(ui.network_options, defaults.network_options);
    current.escape_held = chosen(ui.escape_held, defaults.escape_held);
    current.wait_step = chosen(ui.wait_step, defaults.wait_step);
    current.join_waits_for_escape = ui.join_waits_for_escape;
    current.closing_step = ui.closing_step;
}

const SESSION_UI &session_ui()
{
    return current;
}
