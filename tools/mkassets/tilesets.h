// The tile sets shipped in the game directory: the standard set (the
// program's built-in 50 lines and start line) and a small set that shows
// trade goods, the malus, joined cities and the decoration overlays.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TileLine {
  int count;
  uint32_t n, w, e, s, flags;
};

struct TileSet {
  std::string file, name, version;
  std::vector<TileLine> tiles, start;
};

const std::vector<TileSet>& shipped_tilesets();
// The file text: [name], [version], [tiles] and [start] sections, lines
// "count,n,w,e,s,flags" with hexadecimal patterns and flags.
std::string tileset_text(const TileSet& set);
