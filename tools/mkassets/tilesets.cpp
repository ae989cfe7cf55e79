/*
 * Provides the two tile sets written out as files and turns a set into its text form. The standard
 * set is taken once from the rules' global tile and start lines. The second set is a fixed table
 * whose lines give count, north, west, east, south and flags.
 */
#include "tilesets.h"

#include <cstdio>

namespace {

const TileSet kTraders = {
    "traders.tts", "Traders and Omens", "1.0",
    {{2, 0, 0xf0, 0xf0, 0, 0x100},         {2, 0xf0, 0xf0, 0, 0, 0x200},
     {2, 0xf0, 0xf0, 0xf0, 0, 0x300},      {1, 0xf0, 0xf0, 0xf0, 0x5, 0x301},
     {1, 0xf0, 0xf0, 0xf0, 0xf0, 0x80101}, {2, 0xc0, 0, 0, 0, 0x20},
     {1, 0xf0, 0xf0, 0, 0x5, 0x20},        {2, 0, 0x60, 0x90, 0, 0x8000},
     {2, 0, 0xa, 0xa, 0, 0x10000},         {1, 0, 0, 0, 0, 0x20000},
     {2, 0, 0xa, 0, 0x5, 0x30000},         {2, 0, 0, 0, 0x5, 0x40000},
     {1, 0xf0, 0xf0, 0xf0, 0xf0, 0x80000}},
    {{1, 0xc0, 0xa, 0xa, 0, 0}},
};

std::string line_text(const TILE_LINE& l) {
  char buf[96];
  // Patterns and flags print as unprefixed hexadecimal and the count as decimal; 96 bytes holds
  // the longest possible line.
  std::snprintf(buf, sizeof buf, "%d,%x,%x,%x,%x,%x\n", l.count, unsigned(l.n), unsigned(l.w), unsigned(l.e),
                unsigned(l.s), unsigned(l.flags));
  return buf;
}

}  // namespace

const std::vector<TileSet>& shipped_tilesets() {
  static const std::vector<TileSet> sets = [] {
    add_tileset_tiles(nullptr);
    add_tileset_start(nullptr);
    TileSet standard{"standard.tts", "Standard", "1.0", tile_lines, start_tile_lines};
    // The standard set is built before free_tile_lines runs, and the static initialiser does all
    // this only once.
    free_tile_lines();
    return std::vector<TileSet>{standard, kTraders};
  }();
  return sets;
}

std::string tileset_text(const TileSet& set) {
  std::string t = "# Tesseravale tile set: count,north,west,east,south,flags (hexadecimal)\n";
  t += "[name]\n" + set.name + "\n[version]\n" + set.version + "\n[tiles]\n";
  for (const TILE_LINE& l : set.tiles) t += line_text(l);
  t += "[start]\n";
  for (const TILE_LINE& l : set.start) t += line_text(l);
  return t;
}
