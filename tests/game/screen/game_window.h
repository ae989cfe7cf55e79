// The program's window as start-up opens it, kept apart because the settings
// header and the player table both name their pawn-kind count.
#pragma once

#include <vector>

// Allegro with timer, keyboard and mouse, the settings' built-in values, the
// game directory and a window of the size; false when no mode could be set.
bool open_game_window(const char *title, const char *game_dir, int width = 800, int height = 600);
// Chooses the update method and builds its pages.
void use_update_method(int method);
// The methods a window offers: double buffer, immediate, dirty rectangles.
extern const std::vector<int> window_update_methods;
