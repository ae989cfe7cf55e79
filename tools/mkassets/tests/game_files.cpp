/*
 * Implements the test helpers: paths under the game directory, whole-file reads, datafile lookups,
 * and a tile-set reader. read_tileset moves into the game directory so the game's own scanner
 * finds the files, copies the lines it loads into globals, then clears those globals and restores
 * the working directory.
 */
#include "game_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

void use_depth(int depth, int conversion) {
  // The static initialiser runs install_allegro once per process; later calls only change depth
  // and conversion, and the assertion returns only from this function.
  static bool started = install_allegro(SYSTEM_NONE, &errno, nullptr) == 0;
  ASSERT_TRUE(started);
  set_color_depth(depth);
  set_color_conversion(conversion);
}

std::string game_path(const std::string& name) { return std::string(TESSERA_GAME_DIR) + "/" + name; }

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened yields an empty string, which callers test for.
  s << in.rdbuf();
  return s.str();
}

Loaded::Loaded(const std::string& name) : dat(load_datafile(game_path(name).c_str())) {}

int entries(const DATAFILE* d) {
  int n = 0;
  while (d[n].type != DAT_END) n++;
  return n;
}

DATAFILE* nested(DATAFILE* d, const char* path) {
  DATAFILE* o = find_datafile_object(d, path);
  // Null when the path is missing or names something other than a folder.
  return o && o->type == DAT_FILE ? static_cast<DATAFILE*>(o->dat) : nullptr;
}

std::string name_of(DATAFILE* obj) { return get_datafile_property(obj, DAT_ID('N', 'A', 'M', 'E')); }

int mask_pixels(BITMAP* b) {
  int n = 0;
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) n += getpixel(b, x, y) == bitmap_mask_color(b);
  return n;
}

ReadSet read_tileset(const std::string& file) {
  std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(TESSERA_GAME_DIR);
  scan_tilesets();
  ReadSet set;
  for (int i = 0; i < get_tileset_count(); i++)
    if (get_tileset(i)->file == file) {
      set.name = get_tileset(i)->name;
      set.version = get_tileset(i)->version;
    }
  // Clearing both before and after leaves the global tile lines empty for whatever runs next.
  free_tile_lines();
  add_tileset_tiles(set.name.c_str());
  add_tileset_start(set.name.c_str());
  set.tiles = tile_lines;
  set.start = start_tile_lines;
  free_tile_lines();
  clear_tileset_list();
  std::filesystem::current_path(here);
  return set;
}
