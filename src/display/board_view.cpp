/*
 * Draws the board view and its pawns with Allegro. draw_board paints three layers in order, each
 * over the last: the empty square sprite on every square of the window, then each placed tile with
 * the grid and its pawns, then a lit empty square on each open position where the tile in hand may
 * go. A board square maps into the view by subtracting (first_x, first_y) and scaling by
 * BOARD_SQUARE, and pawns sit BOARD_CELL apart within it.
 */
#include "display/board_view.h"

#include "base/geometry.h"
#include "display/cell_graphics.h"
#include "display/theme.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/pawns.h"
#include "rules/placement.h"
#include "rules/region.h"

namespace {

// Codes passed to get_man_attribute for the mark a peasant wears; role_mark picks one of them.
enum { MARK_ROAD = 2, MARK_FIELD = 3, MARK_CLOISTER = 4, MARK_CITY = 5 };
// Light level for draw_lit_sprite on the squares where the tile in hand fits.
constexpr int HIGHLIGHT_LEVEL = 128;

// Pawn sprites stand on the cell's bottom edge and may rise above it.
void draw_standing(BITMAP *dest, const RLE_SPRITE *sprite, int cx, int cy)
{
    // The sprite's bottom meets the cell's bottom: a 16-pixel cell and a 29-pixel sprite put its
    // top 13 pixels above the cell. A null sprite draws nothing.
    if (sprite)
        draw_rle_sprite(dest, sprite, cx, cy + BOARD_CELL - sprite->h);
}

int role_mark(const TILE &tile, int column, int row)
{
    // Only the centre cell of a cloister tile takes the cloister mark; its other cells fall
    // through to the region test.
    if ((tile.flags & TILE_CLOISTER) && column == 1 && row == 1)
        return MARK_CLOISTER;
    int region = tile.cells[row][column].region;
    int type = is_region(region) ? region_type[region] : REGION_NONE;
    if (type == REGION_CITY)
        return MARK_CITY;
    // Anything not a city or a road, a cell in no region included, marks as field.
    return type == REGION_ROAD ? MARK_ROAD : MARK_FIELD;
}

void draw_empty_squares(BITMAP *dest, int px, int py, int cols, int rows)
{
    BITMAP *square = get_empty_square_sprite();
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            blit(square, dest, 0, 0, px + BOARD_SQUARE * c, py + BOARD_SQUARE * r, BOARD_SQUARE,
                 BOARD_SQUARE);
}

void draw_placed_tiles(BITMAP *dest, int px, int py, int first_x, int first_y, int cols, int rows)
{
    // A tile is drawn only when its offset from (first_x, first_y) lies in the cols x rows window.
    // The grid goes over the tile before the pawns, so it never covers them.
    for (int i = 0; i < placed_count; i++) {
        int tile = placed_list[i];
        int tx = deck[tile].x - first_x, ty = deck[tile].y - first_y;
        if (!point_in_rect(tx, ty, 0, 0, cols, rows))
            continue;
        int x = px + BOARD_SQUARE * tx, y = py + BOARD_SQUARE * ty;
        blit((BITMAP *)get_tile_bitmap(tile), dest, 0, 0, x, y, BOARD_SQUARE, BOARD_SQUARE);
        draw_trans_sprite(dest, get_grid_sprite(), x, y);
        draw_tile_pawns(dest, tile, x, y);
    }
}

void draw_fitting_positions(BITMAP *dest, int tile, int px, int py, int first_x, int first_y,
                            int cols, int rows)
{
    for (int i = 0; i < open_count; i++) {
        int tx = open_positions[i].x - first_x, ty = open_positions[i].y - first_y;
        // Only positions inside the window reach can_place_tile, so the cost follows what is
        // shown.
        if (point_in_rect(tx, ty, 0, 0, cols, rows) &&
            can_place_tile(tile, open_positions[i].x, open_positions[i].y))
            draw_lit_sprite(dest, get_empty_square_sprite(), px + BOARD_SQUARE * tx,
                            py + BOARD_SQUARE * ty, HIGHLIGHT_LEVEL);
    }
}

}  // namespace

void draw_board(BITMAP *dest, int tile, int px, int py, int first_x, int first_y, int cols,
                int rows)
{
    draw_empty_squares(dest, px, py, cols, rows);
    draw_placed_tiles(dest, px, py, first_x, first_y, cols, rows);
    draw_fitting_positions(dest, tile, px, py, first_x, first_y, cols, rows);
}

void draw_tile_pawns(BITMAP *dest, int tile, int x, int y)
{
    const TILE &t = deck[tile];
    // Cells are stored by [row][column], and a cell whose owner is -1 holds no pawn.
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++) {
            const CELL &cell = t.cells[row][column];
            if (cell.owner == -1)
                continue;
            int cx = x + BOARD_CELL * column, cy = y + BOARD_CELL * row;
            draw_standing(dest, get_man_bitmap(cell.owner, cell.kind), cx, cy);
            // The shadow is drawn after the pawn, over it, at the same standing offset; only
            // peasants get a role mark.
            draw_standing(dest, get_man_shadow(cell.kind), cx, cy);
            if (cell.kind == PAWN_PEASANT)
                draw_standing(dest, get_man_attribute(role_mark(t, column, row)), cx, cy);
        }
}

void draw_pawn_spots(BITMAP *dest, int px, int py, int x, int y, int player, int kind)
{
    // With no tile at (x, y) there are no markers. Each marker is raised PAWN_SPOT_RISE pixels so
    // it stands above its cell rather than on it.
    if (tile_at(x, y) == -1)
        return;
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++)
            if (pawn_fits(x, y, column, row, player, kind))
                draw_sprite(dest, get_flag_bitmap(0), px + BOARD_CELL * column,
                            py + BOARD_CELL * row - PAWN_SPOT_RISE);
}
