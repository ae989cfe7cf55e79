// Tile-set files: the catalogue of "*.tts*" files in the working directory,
// the game's tile and start lines read from them, and the built-in set.
#ifndef RULES_TILESET_H
#define RULES_TILESET_H

#include <cstdint>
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

// The game's lines, filled by add_tileset_tiles and add_tileset_start.
extern std::vector<TILE_LINE> tile_lines;
extern std::vector<TILE_LINE> start_tile_lines;
extern int start_tile_count;  // sum of the start lines' counts

void scan_tilesets();
int get_tileset_count();
const TILESET *get_tileset(int index);  // none outside the catalogue
const TILESET *find_tileset(const char *name);
void clear_tileset_list();

// With no name the lines are replaced by the built-in ones.
int add_tileset_tiles(const char *name);
int add_tileset_start(const char *name);
void free_tile_lines();

// Reads a [tiles] or [start] line "count,n,w,e,s,flags" (count decimal, the
// rest hexadecimal); false unless all six fields are there and the count is
// within 0 to TILE_LINE_COUNT_MAX.
bool parse_tile_line(const char *text, TILE_LINE *line);

#endif
