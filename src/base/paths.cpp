/*
 * Holds the game directory in a fixed buffer and joins relative data file names to it in one
 * shared output buffer; game_dir is a read-only view of that buffer.
 */
#include "base/paths.h"

#include <cstring>
#include <unistd.h>

static char game_dir_buffer[GAME_PATH_SIZE] = "./";
static char path_buffer[GAME_PATH_SIZE];
const char *const game_dir = game_dir_buffer;

void get_current_dir(char *buffer, int size)
{
    if (size <= 0)
        return;
    if (size < 2 || !getcwd(buffer, size - 1))
        std::strncpy(buffer, ".", size);
    buffer[size - 1] = '\0';
}

// A trailing "#" names a datafile object and ":" a drive: no separator then.
static bool needs_separator(const char *path, size_t len)
{
    if (len == 0)
        return false;
    char last = path[len - 1];
    return last != '/' && last != '#' && last != ':';
}

void set_game_dir(const char *path)
{
    size_t len = std::strlen(path);
    bool sep = needs_separator(path, len);
    // The separator and the terminating null must fit: "/games/x" becomes "/games/x/", needing 10
    // bytes.
    if (len + sep >= GAME_PATH_SIZE)
        return;
    std::memcpy(game_dir_buffer, path, len);
    if (sep)
        game_dir_buffer[len++] = '/';
    game_dir_buffer[len] = '\0';
}

static bool is_absolute(const char *name)
{
    // A second character ':' marks a drive such as "C:", which also counts as absolute.
    return name[0] == '/' || (name[0] != '\0' && name[1] == ':');
}

char *make_game_path(const char *name)
{
    const char *prefix = is_absolute(name) ? "" : game_dir_buffer;
    size_t plen = std::strlen(prefix), nlen = std::strlen(name);
    // The strict comparison leaves room for the terminating null.
    if (plen + nlen >= GAME_PATH_SIZE) {
        path_buffer[0] = '\0';
        return path_buffer;
    }
    std::memcpy(path_buffer, prefix, plen);
    std::memcpy(path_buffer + plen, name, nlen + 1);
    return path_buffer;
}
