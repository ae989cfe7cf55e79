/*
 * Holds the network lobby's chat. Keys set aside while the pointer is over the chat lines are
 * collected by lobby_chat_input and handed to lobby_chat_key, which edits chat_input or sends it
 * on Enter. Every edit sets chat_dirty to -1. lobby_chat_step repaints the box only while
 * chat_dirty is nonzero, then clears it. The box shows CHAT_LINE_COUNT lines from the ring
 * chat_lines, with the typed line below them.
 */
#include "game/lobby_chat.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>

#include "display/colours.h"
#include "game/game_view.h"
#include "game/session.h"
#include "net/session/distribution.h"
#include "ui/input_latch.h"

namespace {

void send_chat_line()
{
    if (!chat_input[0])
        return;
    // The host's line carries "#-1: " ahead of the text; a client's line goes out bare after the
    // keyword.
    if (is_host)
        std::snprintf(command_buffer, sizeof command_buffer, "%s#%d: %s", "/msg", -1, chat_input);
    else
        std::snprintf(command_buffer, sizeof command_buffer, "%s%s", "/msg", chat_input);
    send_command(command_buffer);
    chat_input[0] = 0;
    chat_dirty = -1;
}

void append_character(int c)
{
    size_t n = std::strlen(chat_input);
    // This keeps room for the terminating zero. A full buffer drops the character but still marks
    // the box for redrawing.
    if (n + 1 < sizeof chat_input) {
        chat_input[n] = (char)c;
        chat_input[n + 1] = 0;
    }
    chat_dirty = -1;
}

// The box starts at its first line, not at a fixed height: on a taller
// screen the lobby's centred panel reaches lower and stays clear of it.
void draw_chat_box()
{
    int th = text_height(font);
    rectfill(screen, 0, view_h, chat_area_w, SCREEN_H - th - 4, col_dark_grey);
    rect(screen, 0, view_h, chat_area_w - 1, SCREEN_H - 1, col_light_grey);
    for (int k = 0; k < CHAT_LINE_COUNT; k++) {
        // Starting at chat_next and wrapping, k walks the ring once, and each slot is drawn at row
        // k.
        const CHAT_LINE &line = chat_lines[(chat_next + k) % CHAT_LINE_COUNT];
        int y = view_h + k * text_height(chat_font);
        textprintf_ex(screen, chat_font, 3, y + 1, col_black, -1, "%s", line.text);
        textprintf_ex(screen, chat_font, 2, y, line.colour, -1, "%s", line.text);
    }
    rectfill(screen, 0, SCREEN_H - th - 4, SCREEN_W - 1, SCREEN_H - 1, col_blue);
    textprintf_ex(screen, font, 2, SCREEN_H - th - 2, col_yellow, -1, "Msg:%s_", chat_input);
    rect(screen, 0, SCREEN_H - th - 4, SCREEN_W - 1, SCREEN_H - 1, col_light_grey);
}

// ESC still goes to the dialog, which leaves the lobby.
bool typed_over_chat(int key)
{
    return networked && mouse_y > view_h && key >> 8 != KEY_ESC;
}

} // namespace

void lobby_chat_key(int key)
{
    int scancode = key >> 8, c = key & 0xff;
    if (scancode == KEY_BACKSPACE) {
        size_t n = std::strlen(chat_input);
        if (n)
            chat_input[n - 1] = 0;
        chat_dirty = -1;
    } else if (scancode == KEY_ENTER) {
        send_chat_line();
    } else if (c >= 32 && c <= 127) {
        append_character(c);
    }
}

void lobby_chat_takes_keys(bool takes)
{
    set_keys_aside(takes ? typed_over_chat : nullptr);
}

void lobby_chat_input()
{
    for (int key; (key = take_key_set_aside()) != 0;)
        lobby_chat_key(key);
}

void lobby_chat_step()
{
    if (!chat_dirty)
        return;
    draw_chat_box();
    chat_dirty = 0;
}
