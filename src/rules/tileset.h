// Tile-set files: the catalogue of "*.tts*" files in the working directory,
// the game's tile and start lines read from them, and the built-in set.
#ifndef RULES_TILESET_H
#define RULES_TILESET_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TILE_LINE {
    int count;  // tiles of this kind; 0 ends the list when the deck is built
    uint32_t n, w, e, s;  // edge-cell patterns
    int flags;
};

struct TILESET {
    std::string name;     // the file name when the file has no [name]
    std::string file;
    std::string version;  // empty when the file has none
    int tiles_total;
    int tiles_lines;
    int start_total;
    int start_lines;
};

// Largest count a tile line may give; lines beyond it are not read.
const int TILE_LINE_COUNT_MAX = 1000;
const int BUILTIN_TILE_LINES = 50;
// Most tiles, and most lines, a game holds: a set that would take the
// game's start or tile lines past it is refused whole, alike on every peer.
const int DECK_LIMIT = 10000;
// Larger files are no tile sets: they are catalogued with nothing in them.
const long TILESET_FILE_MAX = 1 << 20;

// The game's lines, filled by add_tileset_tiles and add_tileset_start.
extern std::vector<TILE_LINE> tile_lines;
extern std::vector<TILE_LINE> start_tile_lines;
extern int start_tile_count;  // sum of the start lines' counts

void scan_tilesets();
int get_tileset_count();
const TILESET *get_tileset(int index);  // none outside the catalogue
const TILESET *find_tileset(const char *name);
void clear_tileset_list();

// The [tiles] lines of the sets one list has read, by file: a list that
// names a set again does not read its file again.
struct TILESET_READS {
    std::map<std::string, std::vector<TILE_LINE>> tiles;
};

// With no name the lines are replaced by the built-in ones. Both return the
// lines read, or TILESET_REFUSED for a set past DECK_LIMIT.
const int TILESET_REFUSED = -1;
int add_tileset_tiles(const char *name, TILESET_READS *reads = nullptr);
int add_tileset_start(const char *name);
void free_tile_lines();

// Reads a [tiles] or [start] line "count,n,w,e,s,flags" (count decimal, the
// rest hexadecimal); false unless all six fields are there and the count is
// within 0 to TILE_LINE_COUNT_MAX.
bool parse_tile_line(const char *text, TILE_LINE *line);

#endif
