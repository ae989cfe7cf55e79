// The settings file as Allegro is given it. In the game's ASCII text mode
// Allegro reads a configuration file as UTF-8 into one byte a character: a
// byte it cannot decode becomes '^', a stray 0x80 ends the whole text (so a
// save drops the rest of the file), a value's trailing blanks are stripped
// one at a time, each from the start of the line, and a large file costs it
// about twenty times its size. Its saves join a section's name and the text
// after it into a word that is no section, and put a new key before the
// first empty line after its section's name, which may be in the next
// section. So the game reads the file itself and hands Allegro an equivalent
// text, while Allegro still writes its changes back into the file.
#ifndef BASE_SETTINGS_FILE_H
#define BASE_SETTINGS_FILE_H

// A larger file is not read: it is renamed aside and the defaults are used.
const long SETTINGS_FILE_MAX = 1 << 20;

// Makes path Allegro's configuration, written back into path at exit and by
// flush_config_file. A file over SETTINGS_FILE_MAX is renamed aside to
// path + ".large" (or ".large2", ... when that is taken), with a message; the
// run then starts from no settings and saves into a new file.
void use_settings_file(const char *path);
// Makes path Allegro's configuration for reading only: nothing is written.
void read_settings_file(const char *path);

#endif
