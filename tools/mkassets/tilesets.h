// The tile sets shipped in the game directory: the standard set (the
// rules' built-in lines and start line) and a small set that shows trade
// goods, the malus, joined cities and the decoration overlays.
#pragma once
#include <string>
#include <vector>

#include "rules/tileset.h"

struct TileSet {
  std::string file, name, version;
  std::vector<TILE_LINE> tiles, start;
};

const std::vector<TileSet>& shipped_tilesets();
// The file text: [name], [version], [tiles] and [start] sections, lines
// "count,n,w,e,s,flags" with hexadecimal patterns and flags.
std::string tileset_text(const TileSet& set);
