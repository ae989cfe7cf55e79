// The chat box at the foot of a network lobby: the last eight lines and the
// line being typed.
#pragma once

// One key as readkey gives it (scancode high byte, character low byte).
void lobby_chat_key(int key);
// Takes at most one waiting key while the pointer is over the chat lines,
// then redraws the box when something changed.
void lobby_chat_step();
