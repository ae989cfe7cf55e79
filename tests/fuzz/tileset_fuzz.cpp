// A tile-set file as the game meets it: catalogued at start-up, its start and
// tile lines read for a game, the deck built and the board set up. The lobby
// shows the counts of the catalogue, so a game that takes the set must get
// exactly the lines and tiles they promise.
#include <cstdlib>

#include "fuzz_files.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/tileset.h"

namespace {

long sum_counts(const std::vector<TILE_LINE> &lines)
{
    long total = 0;
    for (const TILE_LINE &line : lines)
        total += line.count;
    return total;
}

void check_lines(int read, int lines, long tiles, const std::vector<TILE_LINE> &got)
{
    if (read != TILESET_REFUSED && (read != lines || sum_counts(got) != tiles))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    write_fuzz_file("fuzz.tts", data, size);
    scan_tilesets();
    if (const TILESET *set = get_tileset(0)) {
        const TILESET header = *set;
        const char *name = header.name.c_str();
        check_lines(add_tileset_start(name), header.start_lines, header.start_total, start_tile_lines);
        check_lines(add_tileset_tiles(name), header.tiles_lines, header.tiles_total, tile_lines);
        add_tileset_tiles(name);
        build_deck();
        setup_board(2);
        while (take_next_tile() >= 0) {
        }
        free_board();
    }
    free_tile_lines();
    clear_tileset_list();
    return 0;
}
