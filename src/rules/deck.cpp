/*
 * Builds every game tile into one indexed vector, start lines first and then tile lines, gives
 * each tile an image, and sizes the board lists to the deck. setup_board then shuffles, moves a
 * start tile to index 0, counts open edges per region and lays the first tile drawn.
 * take_next_tile hands out indices from deck_next upward, and deck_next starts at 0, so that first
 * tile is the start tile. One spare image serves every turn of every tile. free_board releases the
 * lists, region tables, graphics and every image.
 */
#include "rules/deck.h"

#include <utility>

#include "rules/board.h"
#include "rules/pattern.h"
#include "rules/random.h"
#include "rules/region.h"
#include "rules/tile_display.h"
#include "rules/tileset.h"

std::vector<TILE> deck;
int tile_count = 0;
int deck_next = 0;

// Receives each rotated image; after the swap it holds the tile's old image, ready for the next
// turn.
static void *spare_bitmap = nullptr;
static int start_tiles_built = 0;

// Tiles a list of lines makes: the counts up to the first 0.
static int count_tiles(const std::vector<TILE_LINE> &lines)
{
    int total = 0;
    for (const TILE_LINE &line : lines) {
        // Counts {2, 3, 0, 5} give 5: no line after the 0 is read.
        if (line.count == 0)
            break;
        total += line.count;
    }
    return total;
}

static int build_tiles(const std::vector<TILE_LINE> &lines, int tile)
{
    const TILE_DISPLAY &display = get_tile_display();
    for (const TILE_LINE &line : lines) {
        if (line.count == 0)
            break;
        for (int i = 0; i < line.count; i++, tile++) {
            build_tile(tile, line.n, line.w, line.e, line.s, line.flags);
            display.choose_cell_graphics(tile);
            display.render_tile(tile);
        }
    }
    return tile;
}

void build_deck()
{
    // Every peer has the same empty start lines, so all fall back alike.
    if (count_tiles(start_tile_lines) == 0)
        add_tileset_start(nullptr);
    region_counter = 1;
    deck_next = 0;
    start_tiles_built = count_tiles(start_tile_lines);
    tile_count = start_tiles_built + count_tiles(tile_lines);
    const TILE_DISPLAY &display = get_tile_display();
    deck.assign(tile_count, TILE{});
    for (TILE &t : deck)
        t.bitmap = display.create_tile_image();
    spare_bitmap = display.create_tile_image();
    create_board_lists(tile_count);
    // The start tiles fill indices from 0, and the index they return is where the tile lines
    // begin. Every image exists by now, since build_tiles renders into it.
    build_tiles(tile_lines, build_tiles(start_tile_lines, 0));
}

// Not Fisher-Yates: each slot swaps with any slot of its range, as every
// peer's copy of the game does.
static void shuffle_deck(int starts)
{
    // The loop index begins at 1, so slot 0 is never the one being swapped here; the tiles from
    // starts onward have a second loop of their own.
    for (int j = 1; j <= starts - 2; j++)
        std::swap(deck[j], deck[1 + random_int(starts - 2)]);
    for (int j = starts; j < tile_count; j++)
        std::swap(deck[j], deck[starts + random_int(tile_count - starts)]);
}

static bool has_edges(const TILE &t, const TILE_LINE &line)
{
    return tile_cell(t, CELL_N).pattern == line.n && tile_cell(t, CELL_S).pattern == line.s &&
           tile_cell(t, CELL_W).pattern == line.w && tile_cell(t, CELL_E).pattern == line.e;
}

static void bring_start_tile_first()
{
    // Takes the first tile whose four edge patterns equal the first start line; when none does,
    // deck[0] stays as shuffled.
    for (TILE &t : deck)
        if (has_edges(t, start_tile_lines[0])) {
            std::swap(deck[0], t);
            return;
        }
}

static void count_open_edges()
{
    // Runs after the region tables are created. Each edge cell with a nonzero pattern adds one to
    // its region's count.
    for (const TILE &t : deck)
        for (int i = CELL_N; i <= CELL_S; i++) {
            const CELL &c = tile_cell(t, i);
            if (c.pattern != 0)
                open_edges[c.region]++;
        }
}

void setup_board(int colours)
{
    if (tile_count == 0)
        return;
    shuffle_deck(start_tiles_built);
    create_region_tables(colours);
    init_region_info();
    bring_start_tile_first();
    count_open_edges();
    place_tile(take_next_tile(), START_X, START_Y);
}

int take_next_tile()
{
    if (deck_next >= tile_count)
        return -1;
    return deck_next++;
}

int tiles_remaining()
{
    return tile_count - deck_next;
}

void *get_tile_bitmap(int tile)
{
    if (tile < 0 || tile >= tile_count)
        return nullptr;
    return deck[tile].bitmap;
}

void turn_tile_bitmap(int tile)
{
    get_tile_display().rotate_tile_image(deck[tile].bitmap, spare_bitmap);
    std::swap(deck[tile].bitmap, spare_bitmap);
}

void free_board()
{
    const TILE_DISPLAY &display = get_tile_display();
    create_board_lists(0);
    deck_next = 0;
    free_region_tables();
    display.free_tile_graphics();
    for (TILE &t : deck)
        display.destroy_tile_image(t.bitmap);
    deck.clear();
    tile_count = 0;
    display.destroy_tile_image(spare_bitmap);
    spare_bitmap = nullptr;
    start_tiles_built = 0;
}
