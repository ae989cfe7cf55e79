// Allegro datafile objects built in memory and written in the datafile
// format (uncompressed, big-endian headers), so positions, names and types
// come out exactly as assembled.
#pragma once
#include <allegro.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "palette.h"

struct DatObject {
  uint32_t type = 0;
  std::vector<std::pair<std::string, std::string>> props;  // 4-char id, value
  std::vector<uint8_t> data;                               // non-FILE payload
  std::vector<DatObject> children;                         // FILE entries
};

// One glyph: w*h bytes, row by row; mono fonts use 0/1, colour fonts palette
// indices with 0 transparent.
struct Glyph {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
};

struct FontRange {
  bool colour = false;
  int first = 32;
  std::vector<Glyph> glyphs;  // characters first .. first + size - 1
};

DatObject dat_nested(const std::string& name, std::vector<DatObject> children);
// Truecolour (depth 32, 3 bytes per pixel); magenta is the mask colour.
DatObject dat_bitmap(const BITMAP* bmp, const std::string& name);
DatObject dat_rle(const BITMAP* bmp, const std::string& name);
DatObject dat_palette(const Palette& pal, const std::string& name);
DatObject dat_font(const std::vector<FontRange>& ranges, const std::string& name);
// 16-bit mono PCM.
DatObject dat_sample(const std::vector<int16_t>& frames, int freq, const std::string& name);
DatObject with_prop(DatObject obj, const std::string& id, const std::string& value);

std::vector<uint8_t> encode_datafile(const std::vector<DatObject>& root);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
