// What the rules need from the display for tile graphics. The rules never
// touch pixels: images are opaque pointers made, drawn, turned and freed
// here. The default does nothing (a headless game: no images, no graphics,
// no random draws); the display installs its own table for a real game.
#ifndef RULES_TILE_DISPLAY_H
#define RULES_TILE_DISPLAY_H

struct TILE_DISPLAY {
    // Picks each cell's graphic of deck[tile]. Runs while the deck is built,
    // before the shuffle: every peer must draw the same random numbers here.
    void (*choose_cell_graphics)(int tile);
    // Paints deck[tile].bitmap from its cell graphics and flags.
    void (*render_tile)(int tile);
    // A new 48 x 48 image, already cleared; may be none.
    void *(*create_tile_image)();
    void (*destroy_tile_image)(void *image);  // also given none
    // Clears target and draws source into it turned a quarter clockwise.
    void (*rotate_tile_image)(void *source, void *target);
    // Releases the cell-graphics table at the end of a game.
    void (*free_tile_graphics)();
};

// Installs a table; none restores the headless default.
void set_tile_display(const TILE_DISPLAY *display);
const TILE_DISPLAY &get_tile_display();

#endif
