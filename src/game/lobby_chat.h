// The chat box at the foot of a network lobby: the last eight lines and the
// line being typed.
#pragma once

// One key as readkey gives it (scancode high byte, character low byte).
void lobby_chat_key(int key);
// While the lobby runs: in a network lobby every key typed with the pointer
// over the chat lines is the chat's alone, set aside as it comes so that the
// dialog's step never reads one. A 'c' or 'o' is text there, not Cancel or
// Start. ESC is left to the dialog.
void lobby_chat_takes_keys(bool takes);
// Takes the keys set aside for the chat.
void lobby_chat_input();
// Redraws the box when something changed.
void lobby_chat_step();
