// "intrface.dat": buttons, panels, check and radio boxes, the rotate
// buttons, cursors with hot spots, the click, the menu picture (a table
// with a game in progress) and the shared palette, by position.
#pragma once
#include <string>
#include <vector>

#include "datafile_writer.h"

constexpr int kInterfaceObjects = 42;

// The menu picture draws its tiles from the theme file.
std::vector<DatObject> interface_datafile(const std::string& font_dir, const std::string& theme_file);
