#include "net/session/net_options.h"

#include "base/geometry.h"
#include "base/settings.h"
#include "base/settings_file.h"
#include "display/colours.h"
#include "display/screen.h"
#include "net/session/netlayer.h"
#include "net/session/session_start.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"
#include "ui/popup.h"

#include <allegro.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/game_timer.h"

namespace {

enum { ROW_OK = 1, ROW_TYPES = 5, ROW_SERVER = 6, ROW_NICKNAME = 7 };

void edit_row(DIALOG &d, char *buffer, int limit)
{
    d.dp = buffer;
    d.d1 = limit;
    d.d2 = static_cast<int>(std::strlen(buffer));
}

// A stored type outside the list (-1 after a Cancel) selects the nearest row.
int list_selection(int type)
{
    int count = network_driver_count();
    return count > 0 ? clamp(type, 0, count - 1) : 0;
}

} // namespace

char *network_driver_list_getter(int index, int *size)
{
    if (index < 0) {
        *size = network_driver_count();
        return nullptr;
    }
    return const_cast<char *>(network_driver_name(index));
}

void network_options_dialog(char *server, char *nickname, int *type)
{
    FONT *saved = font;
    font = get_dialog_font();
    read_network_server(server, SERVER_BUFFER_SIZE);
    read_network_nickname(nickname, NICKNAME_BUFFER_SIZE);
    dlg_network[ROW_TYPES].dp = reinterpret_cast<void *>(network_driver_list_getter);
    dlg_network[ROW_TYPES].d1 = list_selection(settings_network_type());
    edit_row(dlg_network[ROW_SERVER], server, SERVER_BUFFER_SIZE - 1);
    edit_row(dlg_network[ROW_NICKNAME], nickname, NICKNAME_BUFFER_SIZE - 1);
    int r = popup_screen_dialog(dlg_network, -1);
    *type = r == ROW_OK ? dlg_network[ROW_TYPES].d1 : -1;
    font = saved;
    write_network_settings(server, nickname, *type);
    save_settings_file();
}

namespace {

// The lines of a wait, each centred, in a box in the middle of the screen.
// Drawn on the shown page as a dialog draws, so each step costs only the
// lines' own pixels.
void wait_box(const std::vector<std::string> &lines)
{
    BITMAP *page = get_active_page();
    FONT *f = get_dialog_font();
    int w = 0, h = text_height(f) * static_cast<int>(lines.size());
    for (const std::string &line : lines)
        w = std::max(w, text_length(f, line.c_str()));
    int x = (SCREEN_W - w) / 2, y = (SCREEN_H - h) / 2;
    rectfill(page, x - 8, y - 4, x + w + 7, y + h + 3, col_dark_grey);
    rect(page, x - 8, y - 4, x + w + 7, y + h + 3, col_light_grey);
    for (const std::string &line : lines) {
        textout_ex(page, f, line.c_str(), (SCREEN_W - text_length(f, line.c_str())) / 2, y,
                   col_yellow, -1);
        y += text_height(f);
    }
}

} // namespace

// A connect nobody answers says so and waits on for ESC.
void join_wait_step()
{
    std::vector<std::string> lines = {"Connecting... (ESC cancels)"};
    if (client_unanswered())
        lines.push_back(nobody_answers_text());
    wait_box(lines);
    rest(10);
}

// Only a press made during the wait ends it: the ESC that left the lobby,
// or the close button that ended the game, began it.
int closing_wait_step(int first)
{
    static int presses;
    if (first) {
        clear_keybuf();
        presses = close_presses.load();
    }
    wait_box({"Leaving the session... (ESC leaves at once)"});
    bool escape = false;
    while (keypressed())
        escape = (readkey() >> 8) == KEY_ESC || escape;
    return escape || close_presses.load() != presses;
}
