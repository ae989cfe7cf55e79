// Mouse buttons and keys as the program's loops read them. The loops read
// once a game tick; a press counts as held for two ticks at least from the
// first read after it, so a tap that comes and goes between two reads is
// still seen by the next one, unless that comes so late that the press
// belongs to a screen gone by. Each screen takes only the presses made
// while it shows.
#ifndef UI_INPUT_LATCH_H
#define UI_INPUT_LATCH_H

// Allegro's timer, keyboard and mouse as the game reads them, once the
// graphics mode is set: the latch, and the hardware pointer (Allegro's own
// pointer drops X pointer moves that come soon after it warps the pointer,
// and a click then lands where the pointer was). 0 when there is no mouse.
int install_game_input();
// After the mouse and the keyboard are installed: notes every press, and
// has the dialog manager read the buttons through latched_mouse_b.
void install_input_latch();
// A screen opens: the presses made before, the keys and buttons held down
// now (until pressed again) and the keys typed are not its own.
void begin_screen_input();
// While `wanted` (nullptr: never) holds for a key as it is typed (readkey's
// form), the key skips Allegro's buffer, which a dialog's step reads, and
// waits for take_key_set_aside: a part of the screen outside the dialog
// takes it alone. `wanted` runs on Allegro's input thread.
void set_keys_aside(bool (*wanted)(int key));
// The oldest key set aside, in readkey's form; 0 when none waits.
int take_key_set_aside();
// Allegro's mouse_b with the bits of recent presses added.
int latched_mouse_b();
// Allegro's key state of the scancode, or a recent press of it: 0 or 1.
int latched_key(int scancode);

#endif
