// The chat box at the foot of a network lobby: the last eight lines and the
// line being typed.
#pragma once

// One key as readkey gives it (scancode high byte, character low byte).
void lobby_chat_key(int key);
// In a network lobby, takes every waiting key while the pointer is over the
// chat lines, before the dialog's step could read one: a typed 'c' or 'o' is text there, not
// Cancel or Start. ESC is left to the dialog.
void lobby_chat_input();
// Redraws the box when something changed.
void lobby_chat_step();
