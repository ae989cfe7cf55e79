// Commands from peers on a game in progress: the input is cut into commands
// at NUL bytes and line feeds and each is executed as the game tick does
// (the mover's tile drawn first); a command "!" lets the bot play the
// mover's turn. The tile lines the commands leave make the next deck, which
// must stay within the limit.
#include <cstdlib>

#include "fuzz_files.h"
#include "game/commands.h"
#include "game/headless.h"
#include "rules/deck.h"
#include "rules/tileset.h"

namespace {

const char roads_set[] =
    "[name]\nRoads\n[tiles]\n900,c0,a,a,0,0\n90,0,a,0,5,0\n9,f0,f0,0,0,1\n"
    "[start]\n2,c0,a,a,0,0\n1,0,a,0,5,0\n";

void catalogue_once()
{
    static const bool done = [] {
        write_fuzz_file("roads.tts", reinterpret_cast<const uint8_t *>(roads_set),
                        sizeof roads_set - 1);
        scan_tilesets();
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    catalogue_once();
    std::string error;
    if (!start_headless_game(HEADLESS_SETUP(), error))
        std::abort();
    for (const std::string &command : split_messages(data, size)) {
        if (command == "!")
            bot_move();
        else
            run_headless_command(command);
    }
    free_board();
    build_deck();
    if (tile_count > DECK_LIMIT)
        std::abort();
    setup_board(2);
    end_headless_game();
    return 0;
}
