// The rules' tile display filled with the theme's cell graphics and images.
#pragma once

// Installs it for the rest of the run (the rules default to no images).
void install_theme_tile_display();
