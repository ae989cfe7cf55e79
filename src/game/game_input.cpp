/*
 * Turns each frame's mouse and keyboard into commands for the session, plus purely local changes
 * to the cursor, scroll, chosen pawn kind and chat line. game_input takes one mouse snapshot and
 * sends it to the board handler or the panel handler by the view rectangle. It then handles
 * screenshots, a held ESC and one buffered key. File-scope latches carry press and release edges
 * from frame to frame, so releases are seen only if game_input runs every frame.
 */
#include "game/game_input.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>

#include "base/geometry.h"
#include "audio/sound.h"
#include "display/colours.h"
#include "display/screen_utils.h"
#include "game/game_setup.h"
#include "game/game_tick.h"
#include "base/game_timer.h"
#include "game/game_view.h"
#include "game/session.h"
#include "net/session/distribution.h"
#include "net/session/relay.h"
#include "ui/gui_data.h"
#include "ui/input_latch.h"

namespace {

// Buttons as seen in the previous frame; right_button compares against them to act on a release.
int prev_mouse_b;
// Sub-cell where the left button was last seen down on the board; a release must land on the same
// one to count as a click.
int board_press_sub_x, board_press_sub_y;
// Shared by all panel buttons: set while the left button is held over any of them, and cleared on
// release or when the mouse is over none.
int button_pressed;
// Mouse x of the last panel press; select_pawn_kind compares its slot with the release's.
int button_press_x;
// Lets a held F12 or Print Screen save one shot per press, not one per frame.
int screenshot_key_held;

enum { NO_BUTTON = -1, ROTATE_LEFT, ROTATE_RIGHT, END_TURN, PAWN_SELECTOR };
// Side in pixels of a rotate button and of each of the four pawn selector slots.
constexpr int SLOT = 24;

bool local_is_mover()
{
    return current_player == local_player;
}

int local_tile()
{
    return hand[local_player];
}

void send_with_number(const char *keyword, int number)
{
    char command[32];
    std::snprintf(command, sizeof command, "%s%d", keyword, number);
    send_command(command);
}

void rotate_held_tile(const char *keyword)
{
    // With no tile in the local hand nothing is sent; on execution the rotate command also rejects
    // any tile that is not the mover's unplaced one.
    if (local_tile() != -1)
        send_with_number(keyword, local_tile());
}

void play_click()
{
    // Centre pan, normal pitch, no loop; with no sample loaded nothing plays.
    if (SAMPLE *click = get_click_sample())
        play_sample(click, get_sound_volume(), 127, 1000, 0);
}

// End Turn needs the mover's tile down and the local seat to move.
bool may_end_turn()
{
    return hand[current_player] == -1 && local_is_mover();
}

void right_button(int b)
{
    // Acts on the frame the right button goes up, wherever the mouse is, so holding it turns the
    // tile only once.
    if ((prev_mouse_b & MOUSE_RIGHT) && !(b & MOUSE_RIGHT))
        rotate_held_tile("/rotr");
    prev_mouse_b = b;
}

// A click is a release on the sub-cell where the button was last seen down.
void board_mouse(int mx, int my, int b)
{
    // Sub-cells are 16 pixels, three to a board square, so dividing by 3 gives the square the
    // cursor takes.
    int sub_x = (mx + view_scroll_x - view_scroll_x % 16) / 16;
    int sub_y = (my + view_scroll_y - view_scroll_y % 16) / 16;
    if (cursor_follows_mouse) {
        cursor_x = sub_x / 3;
        cursor_y = sub_y / 3;
    }
    // A redraw is asked for only when the mouse reaches another sub-cell, where the pawn preview
    // may change.
    if (sub_x != mouse_sub_x || sub_y != mouse_sub_y)
        request_redraw();
    mouse_sub_x = sub_x;
    mouse_sub_y = sub_y;
    if (b & MOUSE_LEFT) {
        board_pressed = -1;
        board_press_sub_x = sub_x;
        board_press_sub_y = sub_y;
    } else if (board_pressed) {
        // Only the local mover's click is kept, and it is left in click_pending for the next tick
        // to act on.
        if (sub_x == board_press_sub_x && sub_y == board_press_sub_y && local_is_mover())
            click_pending = -1;
        board_pressed = 0;
    }
}

int button_under(int mx, int my)
{
    // The rectangles are tested in this order, and the first that holds the point wins.
    if (point_in_rect(mx, my, rotate_left_button.x, rotate_left_button.y, SLOT, SLOT))
        return ROTATE_LEFT;
    if (point_in_rect(mx, my, rotate_right_button.x, rotate_right_button.y, SLOT, SLOT))
        return ROTATE_RIGHT;
    if (point_in_rect(mx, my, end_turn_button.x, end_turn_button.y, end_turn_button.w,
                      end_turn_button.h))
        return END_TURN;
    if (point_in_rect(mx, my, pawn_selector.x, pawn_selector.y, 4 * SLOT, SLOT))
        return PAWN_SELECTOR;
    return NO_BUTTON;
}

void select_pawn_kind(int mx)
{
    // Example: with the selector at x 600, a press at 650 and a release at 660 both fall in slot 2
    // (50 / 24 and 60 / 24), so kind 2 is chosen. A release in another slot chooses nothing.
    int slot = (mx - pawn_selector.x) / SLOT;
    if (slot != (button_press_x - pawn_selector.x) / SLOT)
        return;
    play_click();
    selected_pawn_kind = slot;
    request_redraw();
}

void press_button(int button, int mx)
{
    switch (button) {
    case ROTATE_LEFT:
        rotate_held_tile("/rotl");
        break;
    case ROTATE_RIGHT:
        rotate_held_tile("/rotr");
        break;
    case END_TURN:
        // The release is taken by the button even when End Turn is not allowed; nothing is sent
        // then.
        if (may_end_turn()) {
            play_click();
            send_end_turn();
        }
        break;
    case PAWN_SELECTOR:
        select_pawn_kind(mx);
        break;
    }
}

// The press latch is shared: a press on one button and a release on another
// makes the second act.
void panel_mouse(int mx, int my, int b)
{
    int button = button_under(mx, my);
    // Over no button, both the board and panel latches are dropped, so a press carried onto empty
    // panel space acts nowhere.
    if (button == NO_BUTTON) {
        board_pressed = 0;
        button_pressed = 0;
    } else if (b & MOUSE_LEFT) {
        button_pressed = -1;
        button_press_x = mx;
    } else if (button_pressed) {
        button_pressed = 0;
        press_button(button, mx);
    }
}

void screenshot_keys()
{
    // Either key counts; the text that save_screenshot returns goes to the chat in yellow.
    int held = latched_key(KEY_F12) || latched_key(KEY_PRTSCR);
    if (held && !screenshot_key_held)
        add_chat_line(save_screenshot().c_str(), col_yellow);
    screenshot_key_held = held;
}

void send_chat_line()
{
    char command[COMMAND_BUFFER_SIZE];
    // A host or local game sends the full form the chat command parses: '#', sender number -1,
    // which the executor maps to seat 0, then ': ' and the text. A client sends only the text
    // after the keyword.
    if (!networked || is_host)
        std::snprintf(command, sizeof command, "%s#%d: %s", "/msg", -1, chat_input);
    else
        std::snprintf(command, sizeof command, "%s%s", "/msg", chat_input);
    send_command(command);
    chat_input[0] = '\0';
    request_redraw();
}

void enter_key()
{
    // A typed line takes Enter first; otherwise, with the mover's tile still in hand, it raises
    // the same click_pending a board click does, and only with the tile down does it end the turn.
    if (chat_input[0])
        send_chat_line();
    else if (local_is_mover() && hand[current_player] != -1)
        click_pending = -1;
    else if (may_end_turn())
        send_end_turn();
}

// Cursor, scroll, Home and Tab change the view: true when the key was one.
bool view_key(int scancode)
{
    switch (scancode) {
    case KEY_2_PAD: cursor_y++; break;
    case KEY_4_PAD: cursor_x--; break;
    case KEY_6_PAD: cursor_x++; break;
    case KEY_8_PAD: cursor_y--; break;
    // Arrow keys scroll 8 pixels; the keypad moves the cursor one whole square.
    case KEY_LEFT: view_scroll_x -= 8; break;
    case KEY_RIGHT: view_scroll_x += 8; break;
    case KEY_UP: view_scroll_y -= 8; break;
    case KEY_DOWN: view_scroll_y += 8; break;
    case KEY_HOME:
        view_scroll_x = START_SCROLL_X;
        view_scroll_y = START_SCROLL_Y;
        break;
    case KEY_TAB: cursor_follows_mouse = !cursor_follows_mouse; break;
    default: return false;
    }
    // Any view key forces a fresh render of the board bitmap, not only the overlay.
    board_dirty = -1;
    request_redraw();
    return true;
}

// The line keeps at most 127 characters.
void chat_key(int character)
{
    size_t length = std::strlen(chat_input);
    // Only codes 0x20 to 0x7f are typed; the length test keeps room for the new character and the
    // terminator.
    if (character < 0x20 || character > 0x7f || length + 1 >= sizeof chat_input)
        return;
    chat_input[length] = static_cast<char>(character);
    chat_input[length + 1] = '\0';
    request_redraw();
}

void one_key()
{
    if (!keypressed())
        return;
    // readkey packs the scancode in the high byte and the character in the low byte.
    int k = readkey(), scancode = k >> 8, character = k & 0xff;
    if (view_key(scancode))
        return;
    switch (scancode) {
    case KEY_PGUP:
        rotate_held_tile("/rotl");
        break;
    case KEY_PGDN:
        rotate_held_tile("/rotr");
        break;
    case KEY_ENTER:
        enter_key();
        break;
    case KEY_BACKSPACE:
        // uoffset with -1 finds where the last character starts, so cutting the string there
        // deletes it.
        chat_input[uoffset(chat_input, -1)] = '\0';
        request_redraw();
        break;
    case KEY_ESC:
        // A tap shorter than a frame is never seen held, only buffered.
        if (!game_loop_ended)
            leave_game();
        break;
    default:
        chat_key(character);
    }
}

}  // namespace

void leave_game()
{
    // The loop ends first. This peer marks its seat inactive at once, and it ends its own turn if
    // it is the mover.
    end_game_loop();
    seats[local_player].active = 0;
    game_started = 0;
    if (local_is_mover())
        send_end_turn();
    // Stays set until this peer executes its own /LEAV, which clears it again.
    leave_pending = -1;
    // The seat goes out one-based; leave() checks 1 to SEAT_COUNT and subtracts one.
    send_with_number("/LEAV", local_player + 1);
    // Only a hosting peer of a networked game calls host_left_game, passing whether the game had
    // ended.
    if (networked && is_host)
        host_left_game(game_over);
}

void game_input()
{
    // One consistent mouse state for the whole call.
    int mx = mouse_x, my = mouse_y, b = latched_mouse_b();
    right_button(b);
    // The board owns the top-left view_w by view_h; everything else, including the chat area, goes
    // to the panel handler.
    if (point_in_rect(mx, my, 0, 0, view_w, view_h))
        board_mouse(mx, my, b);
    else
        panel_mouse(mx, my, b);
    screenshot_keys();
    // leave_game ends the loop, so one_key then ignores the buffered copy of this same press.
    if (latched_key(KEY_ESC))
        leave_game();
    one_key();
}
