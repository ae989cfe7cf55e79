// Commands from peers on a game in progress: the input is cut into commands
// at NUL bytes and line feeds and each is executed as the game tick does
// (the mover's tile drawn first); a command "!" lets the bot play the
// mover's turn. Every peer executes the same commands, so the same input
// played twice must leave the same game. The tile lines the commands leave
// make the next deck, which must stay within the limit.
#include <algorithm>
#include <cstdlib>

#include "fuzz_files.h"
#include "game/commands.h"
#include "game/game_options.h"
#include "game/headless.h"
#include "rules/deck.h"
#include "rules/scoring.h"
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

// Plays the commands on a new game and gives its digest; the rule values
// the commands changed are put back, so that every play starts alike.
std::string play(const std::vector<std::string> &commands)
{
    int scores[SCORE_SETTINGS], pawns[PAWN_KINDS];
    std::copy(score_settings, score_settings + SCORE_SETTINGS, scores);
    std::copy(pawn_counts, pawn_counts + PAWN_KINDS, pawns);
    std::string error;
    if (!start_headless_game(HEADLESS_SETUP(), error))
        std::abort();
    for (const std::string &command : commands) {
        if (command == "!")
            bot_move();
        else
            run_headless_command(command);
    }
    std::string digest = state_digest();
    free_board();
    build_deck();
    if (tile_count > DECK_LIMIT)
        std::abort();
    setup_board(2);
    end_headless_game();
    std::copy(scores, scores + SCORE_SETTINGS, score_settings);
    std::copy(pawns, pawns + PAWN_KINDS, pawn_counts);
    return digest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    catalogue_once();
    std::vector<std::string> commands = split_messages(data, size);
    if (play(commands) != play(commands))
        std::abort();
    return 0;
}
