#include "game_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

void use_depth(int depth, int conversion) {
  static bool started = install_allegro(SYSTEM_NONE, &errno, nullptr) == 0;
  ASSERT_TRUE(started);
  set_color_depth(depth);
  set_color_conversion(conversion);
}

std::string game_path(const std::string& name) { return std::string(TESSERA_GAME_DIR) + "/" + name; }

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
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
  return o && o->type == DAT_FILE ? static_cast<DATAFILE*>(o->dat) : nullptr;
}

std::string name_of(DATAFILE* obj) { return get_datafile_property(obj, DAT_ID('N', 'A', 'M', 'E')); }

int mask_pixels(BITMAP* b) {
  int n = 0;
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) n += getpixel(b, x, y) == bitmap_mask_color(b);
  return n;
}

namespace {

std::string trimmed(std::string line) {
  line = line.substr(0, line.find('#'));
  size_t a = 0, b = line.size();
  while (a < b && std::isspace(static_cast<unsigned char>(line[a]))) a++;
  while (b > a && std::isspace(static_cast<unsigned char>(line[b - 1]))) b--;
  return line.substr(a, b - a);
}

TileLine parse_line(const std::string& l) {
  TileLine t{};
  unsigned v[5] = {};
  EXPECT_EQ(std::sscanf(l.c_str(), "%d,%x,%x,%x,%x,%x", &t.count, &v[0], &v[1], &v[2], &v[3], &v[4]), 6) << l;
  t.n = v[0], t.w = v[1], t.e = v[2], t.s = v[3], t.flags = v[4];
  return t;
}

}  // namespace

ReadSet read_tileset(const std::string& file) {
  ReadSet set;
  std::istringstream in(read_text(game_path(file)));
  std::string raw, section;
  while (std::getline(in, raw)) {
    std::string line = trimmed(raw);
    if (line.empty()) continue;
    if (line[0] == '[') {
      section = line;
      continue;
    }
    if (section == "[name]") set.name = line;
    if (section == "[version]") set.version = line;
    if (section == "[tiles]") set.tiles.push_back(parse_line(line));
    if (section == "[start]") set.start.push_back(parse_line(line));
  }
  return set;
}
