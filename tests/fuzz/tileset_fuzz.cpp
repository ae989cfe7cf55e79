// A tile-set file as the game meets it: catalogued at start-up, its start and
// tile lines read for a game, the deck built and the board set up.
#include "fuzz_files.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/tileset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    write_fuzz_file("fuzz.tts", data, size);
    scan_tilesets();
    if (const TILESET *set = get_tileset(0)) {
        std::string name = set->name;
        add_tileset_start(name.c_str());
        add_tileset_tiles(name.c_str());
        add_tileset_tiles(name.c_str());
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
