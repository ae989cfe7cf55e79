/*
 * Holds the single table of tile-graphics operations the rules call, starting as do-nothing
 * operations. set_tile_display copies the given table and fills each null entry from the headless
 * one, so callers of get_tile_display can call every entry without testing it for null.
 */
#include "rules/tile_display.h"

static void no_tile_op(int) {}
static void *no_image() { return nullptr; }
static void no_image_op(void *) {}
static void no_rotation(void *, void *) {}
static void no_op() {}

static const TILE_DISPLAY headless_display = {
    no_tile_op, no_tile_op, no_image, no_image_op, no_rotation, no_op,
};

static TILE_DISPLAY current_display = headless_display;

void set_tile_display(const TILE_DISPLAY *display)
{
    // The table is copied, so the caller's table need not outlive this call.
    current_display = display ? *display : headless_display;
    // A display that leaves an operation out gets the headless one for it.
    const TILE_DISPLAY &d = headless_display;
    TILE_DISPLAY &c = current_display;
    if (!c.choose_cell_graphics) c.choose_cell_graphics = d.choose_cell_graphics;
    if (!c.render_tile) c.render_tile = d.render_tile;
    if (!c.create_tile_image) c.create_tile_image = d.create_tile_image;
    if (!c.destroy_tile_image) c.destroy_tile_image = d.destroy_tile_image;
    if (!c.rotate_tile_image) c.rotate_tile_image = d.rotate_tile_image;
    if (!c.free_tile_graphics) c.free_tile_graphics = d.free_tile_graphics;
}

const TILE_DISPLAY &get_tile_display()
{
    return current_display;
}
