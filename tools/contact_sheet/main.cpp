// Renders every tile of a tile set with a theme, as the game's deck build
// does, into a contact sheet, and lays the shuffled deck out on a board
// (first open position that fits) so that joins across tile edges show.
//   contact_sheet THEME GAME_DIR SET_NAME SHEET.bmp BOARD.bmp [SEED]
#include "display/cell_graphics.h"
#include "display/theme.h"
#include "display/theme_tile_display.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/placement.h"
#include "rules/random.h"
#include "rules/tileset.h"

#include <allegro.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Tiles are SIZE pixels square, laid COLUMNS to a sheet row with GAP pixels around each.
constexpr int SIZE = 48, GAP = 4, COLUMNS = 12;

BITMAP *tile_image(int t) { return (BITMAP *)deck[t].bitmap; }

// Rows are rounded up (72 tiles make 6 rows, 73 make 7). The sheet is 4+12*52 = 628 pixels wide
// and is cleared to grey, so the gaps show between tiles.
BITMAP *draw_sheet()
{
    int rows = (tile_count + COLUMNS - 1) / COLUMNS;
    BITMAP *sheet = create_bitmap(GAP + COLUMNS * (SIZE + GAP), GAP + rows * (SIZE + GAP));
    clear_to_color(sheet, makecol(90, 90, 100));
    for (int t = 0; t < tile_count; t++)
        blit(tile_image(t), sheet, 0, 0, GAP + (t % COLUMNS) * (SIZE + GAP),
             GAP + (t / COLUMNS) * (SIZE + GAP), SIZE, SIZE);
    return sheet;
}

// Lays every tile that fits somewhere at the first open position it fits.
void play_greedily()
{
    // Draws tiles until take_next_tile returns -1 and skips any tile with no fitting rotation.
    // Each other tile goes to the first open position where can_place_tile accepts it, and its
    // neighbours are then joined to it.
    for (int t = take_next_tile(); t != -1; t = take_next_tile()) {
        if (!find_fitting_rotation(t))
            continue;
        for (int i = 0; i < open_count; i++) {
            POSITION p = open_positions[i];
            if (can_place_tile(t, p.x, p.y)) {
                place_tile(t, p.x, p.y);
                join_neighbours(p.x, p.y);
                break;
            }
        }
    }
}

BITMAP *draw_board()
{
    // The bounds start at the start square, so the board covers it even when no tile is placed.
    // Each board square is SIZE pixels, offset by the smallest x and y.
    int x0 = START_X, x1 = START_X, y0 = START_Y, y1 = START_Y;
    for (int i = 0; i < placed_count; i++) {
        const TILE &t = deck[placed_list[i]];
        x0 = std::min(x0, t.x), x1 = std::max(x1, t.x);
        y0 = std::min(y0, t.y), y1 = std::max(y1, t.y);
    }
    BITMAP *board = create_bitmap((x1 - x0 + 1) * SIZE, (y1 - y0 + 1) * SIZE);
    clear_to_color(board, makecol(40, 40, 48));
    for (int i = 0; i < placed_count; i++) {
        const TILE &t = deck[placed_list[i]];
        blit(tile_image(placed_list[i]), board, 0, 0, (t.x - x0) * SIZE, (t.y - y0) * SIZE, SIZE,
             SIZE);
    }
    return board;
}

bool save(BITMAP *bmp, const char *path)
{
    // A null bitmap counts as a failure. The bitmap is destroyed whatever the outcome, so the
    // caller gives it up on the call.
    bool ok = bmp && save_bitmap(path, bmp, nullptr) == 0;
    if (!ok)
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", path);
    destroy_bitmap(bmp);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: contact_sheet THEME GAME_DIR SET_NAME SHEET.bmp BOARD.bmp [SEED]\n");
        return 2;
    }
    std::string theme = argv[1], sheet = argv[4], board = argv[5];
    // SYSTEM_NONE installs Allegro without a display. The chdir makes the tile set and theme names
    // resolve inside GAME_DIR.
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0 || chdir(argv[2]) != 0)
        return 1;
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL);
    scan_tilesets();
    if (!add_tileset_start(argv[3]) || !add_tileset_tiles(argv[3])) {
        std::fprintf(stderr, "contact_sheet: no tile set named %s in %s\n", argv[3], argv[2]);
        return 1;
    }
    // Without a seed, 1 is used, so the same deck order repeats from run to run.
    seed_random(argc > 6 ? (uint32_t)std::strtoul(argv[6], nullptr, 10) : 1);
    load_theme(theme.c_str());
    load_tile_graphics();
    install_theme_tile_display();
    build_deck();
    bool ok = save(draw_sheet(), sheet.c_str());
    setup_board(get_colour_count());
    play_greedily();
    // Saving the board comes before "&& ok", so it runs even when the sheet failed.
    ok = save(draw_board(), board.c_str()) && ok;
    std::printf("%d tiles, %d placed\n", tile_count, placed_count);
    free_board();
    unload_theme();
    return ok ? 0 : 1;
}
END_OF_MAIN()
