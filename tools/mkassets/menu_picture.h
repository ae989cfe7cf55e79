// The picture behind the main menu and the lobby: a game in progress on a
// wooden table, its tiles drawn by the game from the theme file, under
// the title.
#pragma once
#include <string>

#include "paint.h"

Bitmap menu_picture(const std::string& font_dir, const std::string& theme_file);
