// Test helpers: Allegro without a display, and readers of the generated
// files the way the game reads them.
#pragma once
#include <allegro.h>

#include <string>
#include <vector>

#include "rules/tileset.h"

// Starts Allegro once (no display, no timer) at the given colour depth and
// conversion mode for the loads that follow.
void use_depth(int depth, int conversion);
std::string game_path(const std::string& name);
std::string read_text(const std::string& path);

// Owns a loaded datafile.
struct Loaded {
  DATAFILE* dat;
  explicit Loaded(const std::string& name);
  ~Loaded() { if (dat) unload_datafile(dat); }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
};

int entries(const DATAFILE* d);
DATAFILE* nested(DATAFILE* d, const char* path);
std::string name_of(DATAFILE* obj);
// Number of pixels of the mask colour of the bitmap's depth.
int mask_pixels(BITMAP* b);

// A tile-set file of the game directory as the game's rules read it.
struct ReadSet {
  std::string name, version;
  std::vector<TILE_LINE> tiles, start;
};
ReadSet read_tileset(const std::string& file);
