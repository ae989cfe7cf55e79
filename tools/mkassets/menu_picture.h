// The picture behind the main menu and the lobby: a game in progress on a
// wooden table, drawn with the theme's own art, under the title.
#pragma once
#include <string>

#include "paint.h"

Bitmap menu_picture(const std::string& font_dir);
