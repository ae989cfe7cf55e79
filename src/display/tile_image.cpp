/*
 * Builds a tile's picture: it draws each of the 3 x 3 cell graphics, turned or flipped as the cell
 * says, then adds bonus sprites named after tile flag values. Each sprite is placed on a cell
 * found from the cell patterns, or centred. The images are handled as void pointers through
 * create, destroy and rotate functions for the rules' tile display.
 */
#include "display/tile_image.h"

#include "display/theme.h"
#include "rules/deck.h"
#include "rules/pattern.h"

#include <allegro.h>
#include <cstdio>

namespace {

bool is_road(const CELL &c) { return (c.pattern & LAYER0_SIDES) != 0; }
bool is_full_city_layer0(const CELL &c) { return (c.pattern & LAYER0_CORNERS) == LAYER0_CORNERS; }
bool is_city_free(const CELL &c) { return (c.pattern & LAYER0_CORNERS) == 0; }
bool is_empty(const CELL &c) { return c.pattern == 0; }

bool is_four_way_crossing(const TILE &t) { return (t.cells[1][1].pattern & ALL_SIDES) == 0xF; }

// Reading-order index of the nth cell (0 first) that satisfies the test, or -1.
template <typename Test> int find_cell(const TILE &t, Test test, int nth = 0)
{
    for (int index = 0; index < 9; index++)
        if (test(t.cells[index / 3][index % 3]) && nth-- == 0)
            return index;
    return -1;
}

void draw_cell_graphic(BITMAP *image, const CELL &cell, int x, int y)
{
    BITMAP *graphic = (BITMAP *)cell.graphic;
    // The low two bits give quarter turns; with 256 as a full circle, one turn gives 192, three
    // quarters of a turn clockwise. Flip bits are read only without a turn, and 8 wins over 4.
    int turns = cell.graphic_transform & 3;
    if (turns)
        rotate_sprite(image, graphic, x, y, itofix((4 - turns) * 64));
    else if (cell.graphic_transform & 8)
        draw_sprite_h_flip(image, graphic, x, y);
    else if (cell.graphic_transform & 4)
        draw_sprite_v_flip(image, graphic, x, y);
    else
        draw_sprite(image, graphic, x, y);
}

void draw_cell_graphics(BITMAP *image, const TILE &t)
{
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            if (t.cells[row][column].graphic)
                draw_cell_graphic(image, t.cells[row][column], CELL_IMAGE_SIZE * column, CELL_IMAGE_SIZE * row);
}

BITMAP *bonus_sprite(int value)
{
    char name[128];
    // The flag value as eight hex digits is the sprite's name: 0x40000 looks up "00040000".
    snprintf(name, sizeof name, "%08X", (unsigned)value);
    return (BITMAP *)find_theme_object(1, name);
}

void draw_on_cell(BITMAP *image, BITMAP *sprite, int index)
{
    if (sprite && index >= 0)
        draw_sprite(image, sprite, CELL_IMAGE_SIZE * (index % 3), CELL_IMAGE_SIZE * (index / 3));
}

void draw_centred(BITMAP *image, int value)
{
    if (BITMAP *sprite = bonus_sprite(value))
        draw_sprite(image, sprite, (TILE_IMAGE_SIZE - sprite->w) / 2,
                    (TILE_IMAGE_SIZE - sprite->h) / 2);
}

// The inn goes west of a road through a row's middle, or on the middle
// beside a road in the row's east cell.
int inn_cell(const TILE &t)
{
    // A road in row 0's middle cell puts the inn at index 0; a road only in row 0's east cell puts
    // it at index 1.
    for (int row = 0; row < 3; row++) {
        if (is_road(t.cells[row][1]))
            return row * 3;
        if (is_road(t.cells[row][2]))
            return row * 3 + 1;
    }
    return -1;
}

int first_overlay_cell(const TILE &t)
{
    const uint32_t centre = t.cells[1][1].pattern;
    // A centre pattern with one bit set puts the overlay on the centre cell, index 4.
    if (is_power_of_two(centre))
        return 4;
    int index = find_cell(t, is_empty);
    return index >= 0 ? index : find_cell(t, is_city_free);
}

// Rows north to south, each east to west.
int first_not_full_city_from_east(const TILE &t)
{
    for (int row = 0; row < 3; row++)
        for (int column = 2; column >= 0; column--)
            if (!is_full_city_layer0(t.cells[row][column]))
                return row * 3 + column;
    return -1;
}

void draw_goods(BITMAP *image, const TILE &t)
{
    int index = find_cell(t, is_full_city_layer0);
    draw_on_cell(image, get_goods_bitmap(0), index);
    // The plain goods sprite 0 goes down first, then the kind taken from the flags, on the same
    // full-city cell.
    draw_on_cell(image, get_goods_bitmap((t.flags & TILE_GOODS) >> 8), index);
}

void draw_overlays(BITMAP *image, const TILE &t)
{
    const int f = t.flags;
    if (f & TILE_JOIN_WE)
        draw_centred(image, TILE_JOIN_WE);
    if (f & TILE_CROSSING)
        draw_centred(image, TILE_CROSSING);
    if (f & TILE_INN)
        draw_on_cell(image, bonus_sprite(TILE_INN), inn_cell(t));
    if (f & TILE_PENNANT)
        draw_on_cell(image, bonus_sprite(TILE_PENNANT), find_cell(t, is_full_city_layer0));
    if (f & TILE_GOODS)
        draw_goods(image, t);
    if (f & 0x30000)
        draw_on_cell(image, bonus_sprite(f & 0x30000), first_overlay_cell(t));
    if (f & 0x40000)
        draw_on_cell(image, bonus_sprite(0x40000), first_not_full_city_from_east(t));
    // With a pennant on the tile, the second full-city cell is used, so this sprite does not share
    // the pennant's cell.
    if (f & 0x80000)
        draw_on_cell(image, bonus_sprite(0x80000),
                     find_cell(t, is_full_city_layer0, (f & TILE_PENNANT) ? 1 : 0));
    if (f & (TILE_CLOISTER | TILE_CATHEDRAL))
        draw_centred(image, f & (TILE_CLOISTER | TILE_CATHEDRAL));
    // The join overlays are drawn only when the centre cell has all four sides set.
    if ((f & TILE_JOIN_OPPOSITE) && is_four_way_crossing(t))
        draw_centred(image, TILE_JOIN_OPPOSITE);
    if ((f & TILE_JOIN_ADJACENT) && is_four_way_crossing(t))
        draw_centred(image, TILE_JOIN_ADJACENT);
    if (f & TILE_MALUS)
        draw_centred(image, TILE_MALUS);
}

// Black, unless black is the mask (index 0 of an 8-bit image).
void clear_opaque(BITMAP *image)
{
    int colour = makecol_depth(bitmap_color_depth(image), 0, 0, 0);
    // In an 8-bit image black is index 0, the mask, so index 1 is used and the tile stays opaque.
    if (colour == bitmap_mask_color(image))
        colour ^= 1;
    clear_to_color(image, colour);
}

}  // namespace

void render_tile(int tile)
{
    const TILE &t = deck[tile];
    BITMAP *image = (BITMAP *)t.bitmap;
    // A tile without an image is skipped.
    if (!image)
        return;
    draw_cell_graphics(image, t);
    draw_overlays(image, t);
}

void *create_tile_image()
{
    BITMAP *image = create_bitmap(TILE_IMAGE_SIZE, TILE_IMAGE_SIZE);
    if (image)
        clear_opaque(image);
    return image;
}

void destroy_tile_image(void *image)
{
    if (image)
        destroy_bitmap((BITMAP *)image);
}

void rotate_tile_image(void *source, void *target)
{
    if (!source || !target)
        return;
    // rotate_sprite skips mask-coloured pixels, so the target is cleared first to keep stale
    // content from showing through them.
    clear_opaque((BITMAP *)target);
    rotate_sprite((BITMAP *)target, (BITMAP *)source, 0, 0, itofix(64));
}
