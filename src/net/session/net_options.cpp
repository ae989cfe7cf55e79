#include "net/session/net_options.h"

#include "base/geometry.h"
#include "base/settings.h"
#include "display/colours.h"
#include "display/screen.h"
#include "net/session/netlayer.h"
#include "net/session/session_start.h"
#include "ui/dialogs.h"
#include "ui/gui_data.h"

#include <allegro.h>

#include <algorithm>
#include <cstring>
#include <string>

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
    int r = popup_dialog(dlg_network, -1);
    *type = r == ROW_OK ? dlg_network[ROW_TYPES].d1 : -1;
    font = saved;
    write_network_settings(server, nickname, *type);
}

namespace {

// A line of the wait, centred across the screen.
void wait_line(BITMAP *page, FONT *f, const char *text, int y)
{
    textout_ex(page, f, text, (SCREEN_W - text_length(f, text)) / 2, y, col_yellow, -1);
}

} // namespace

// Drawn on the shown page as a dialog draws, so each step costs only the
// lines' own pixels. A connect nobody answers says so and waits on for ESC.
void join_wait_step()
{
    static const char text[] = "Connecting... (ESC cancels)";
    std::string nobody;
    if (client_unanswered())
        nobody = nobody_answers_text();
    BITMAP *page = get_active_page();
    FONT *f = get_dialog_font();
    int w = std::max(text_length(f, text), text_length(f, nobody.c_str()));
    int h = text_height(f) * (nobody.empty() ? 1 : 2);
    int x = (SCREEN_W - w) / 2, y = (SCREEN_H - h) / 2;
    rectfill(page, x - 8, y - 4, x + w + 7, y + h + 3, col_dark_grey);
    rect(page, x - 8, y - 4, x + w + 7, y + h + 3, col_light_grey);
    wait_line(page, f, text, y);
    if (!nobody.empty())
        wait_line(page, f, nobody.c_str(), y + text_height(f));
    rest(10);
}
