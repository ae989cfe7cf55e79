/*
 * Fills a static table with the theme-backed cell and tile-image functions and gives its address
 * to the rules for the rest of the run.
 */
#include "display/theme_tile_display.h"

#include "display/cell_graphics.h"
#include "display/tile_image.h"
#include "rules/tile_display.h"

void install_theme_tile_display()
{
    static const TILE_DISPLAY display = {
        choose_cell_graphics, render_tile,        create_tile_image,
        destroy_tile_image,   rotate_tile_image, free_tile_graphics,
    };
    set_tile_display(&display);
}
