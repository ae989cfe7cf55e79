// The game directory and the path builder for the data files in it.
#ifndef APP_PATHS_H
#define APP_PATHS_H

enum { GAME_PATH_SIZE = 4096 };   // game_dir and the joined path hold 4095 chars

extern const char *const game_dir;   // "./" until set_game_dir; ends in a separator

// Writes the working directory into at most size - 1 bytes, leaving room for
// one separator; "." when it cannot be had.
void get_current_dir(char *buffer, int size);
// Makes path the game directory; a path that does not fit is ignored.
void set_game_dir(const char *path);
// Absolute names come back unchanged, others are joined to game_dir. The
// result lives in one static buffer overwritten by the next call; a join that
// does not fit yields "", which no file opens.
char *make_game_path(const char *name);

#endif
