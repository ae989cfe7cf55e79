// The settings file on disk. The game reads tessera.ini itself and gives
// Allegro's configuration its keys in memory only, so Allegro never writes
// the file: the game notes each key it writes and, where it makes a change
// (a dialog's Ok, a lobby's Start, a highscore) and where Allegro used to
// save (the shutdown, an exit on a fatal error), writes the file anew with
// only those keys' lines changed (settings_lines.h), through a temporary
// file beside it that replaces it whole, keeping its mode and group.
#ifndef BASE_SETTINGS_FILE_H
#define BASE_SETTINGS_FILE_H

// A larger file is not read: it is renamed aside and the defaults are used.
// Allegro's look-ups walk every key and section, so this bounds what a start
// can cost (bench/startup). It is 64 KiB for the player's own lines and 16 KiB
// of room for the keys the game writes (highscores, a key per tile set), so
// a file the player filled to 64 KiB still takes them.
const long SETTINGS_FILE_MAX = 80 << 10;

// Makes the file at path Allegro's configuration, in memory, and the one the
// game saves into. The temporary files that killed saves left beside it go
// first: only the game's own names, of the running user's files that no save
// holds now. A file over SETTINGS_FILE_MAX is renamed aside to
// path + ".large" (or ".large2", ... when that is taken), with a message;
// the run then starts from no settings and saves into a new file. A path
// that names something other than a regular file the game can read (a FIFO,
// a folder, a file without read permission) is never opened at all: the run
// starts from the defaults, says so, and saves nothing.
void use_settings_file(const char *path);

// Notes that the game wrote the key: the next save writes the value that
// Allegro's configuration now holds for it (none: the key goes).
void note_settings_write(const char *section, const char *key);
// Writes the noted keys into the file, if any changed. 0 when the file
// holds them (or nothing is saved this run), -1 when it could not be
// written or would grow past SETTINGS_FILE_MAX: the old file stays as it
// was, the keys stay noted for the next save, and the first failure of a run
// is shown to the player.
int save_settings_file();
// From now on an exit while Allegro is up (a fatal error, no mouse) saves
// first, where Allegro's own exit handling used to write the file.
void save_settings_at_exit();

#endif
