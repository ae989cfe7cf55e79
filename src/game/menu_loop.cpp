/*
 * Runs one session as a loop of the caller's lobby and game screens, and sets up the
 * display-dependent game data once per run. Game options are loaded before the first lobby and
 * again after each lobby that returns nonzero.
 */
#include "game/menu_loop.h"

#include "game/game_options.h"
#include "game/game_view.h"
#include "game/session.h"
#include "net/session/session_start.h"
#include "display/colours.h"
#include "rules/tileset.h"
#include "ui/dialog_procs.h"
#include "ui/gui_data.h"

#include <allegro.h>

namespace {

void tell_in_chat(const char *line)
{
    add_chat_line(line, col_yellow);
}

// A network lobby shows the chat box, which tells where a screenshot went.
int run_lobby(const SESSION_SCREENS &screens)
{
    // The notice is reset after the lobby, so the chat hook never outlives the lobby screen.
    set_screenshot_notice(networked ? tell_in_chat : nullptr);
    int stay = screens.lobby();
    set_screenshot_notice(nullptr);
    return stay;
}

}  // namespace

void run_session(const SESSION_SCREENS &screens)
{
    load_game_options(0);
    session_closed = 0;
    for (;;) {
        if (run_lobby(screens) == 0) {
            end_session();
            return;
        }
        load_game_options(1);
        // A closed session skips the game but still goes back to the lobby; only the lobby's 0
        // ends the loop.
        if (!session_closed)
            screens.game();
    }
}

void init_game_data()
{
    chat_font = get_dialog_font();
    set_view_layout(SCREEN_W, SCREEN_H, text_height(font), text_height(chat_font));
    nickname[0] = '\0';
    scan_tilesets();
}
