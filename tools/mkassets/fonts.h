// "fonts.dat": the interface fonts rendered from DejaVu faces with
// FreeType, each glyph one fixed-height line box; the colour fonts carry
// palette indices (glyph ramp body, dark outline) and the shared palette.
#pragma once
#include <string>
#include <vector>

#include "datafile_writer.h"

struct FontStyle {
  const char* face;  // file name in the font directory
  int pixel_size;
  int height;  // every glyph's height
  bool colour;
};

std::vector<FontRange> render_font(const std::string& font_dir, const FontStyle& style);
int text_width(const std::vector<FontRange>& font, const std::string& text);
std::vector<DatObject> fonts_datafile(const std::string& font_dir);
