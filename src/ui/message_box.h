// Small modal dialogs: a message of up to three lines in the game's look or
// in Allegro's alert, and a name typed on an on-screen keyboard.
#ifndef UI_MESSAGE_BOX_H
#define UI_MESSAGE_BOX_H

enum { MESSAGE_BUFFER_SIZE = 4096 };   // a longer message is cut
enum { ENTERED_NAME_MAX = 16 };        // the caller's buffer holds 17 bytes

// printf-style; the first two newlines end lines 1 and 2, line 3 keeps any
// further ones. Shown until Ok, its key 'o', or Escape.
void message_box(const char *format, ...);
// The same three lines in Allegro's alert with one button "Ok".
void alert_box(const char *format, ...);
// Edits name (at most ENTERED_NAME_MAX characters) on the on-screen
// keyboard; 1 when ended with Ok, 0 with Cancel or Escape (the name as far
// as it was edited).
int enter_name(char *name);

#endif
