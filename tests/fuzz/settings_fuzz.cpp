// "tessera.ini" through one run of the game: read by start-up, the dialogs,
// the lobby and the highscore table, changed, and written back at the end.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>

#include "base/highscore.h"
#include "base/settings.h"
#include "fuzz_files.h"
#include "game/game_options.h"
#include "rules/players.h"
#include "rules/scoring.h"

namespace {

void read_everything()
{
    read_video_settings();
    settings_windowed();
    settings_digi_volume(255);
    settings_midi_volume(255);
    settings_midi_card();
    settings_game_dir(".");
    settings_theme();
    char server[256] = "127.0.0.1", nickname[64] = "";
    read_network_server(server, sizeof server);
    read_network_nickname(nickname, sizeof nickname);
    settings_network_type();
    load_game_options(0);
    for (int count : pawn_counts)
        if (count < 0 || count > PAWN_COUNT_MAX)
            std::abort();
    for (int value : score_settings)
        if (value < 0 || value > SCORE_VALUE_MAX)
            std::abort();
    settings_tileset_chosen("Big River");
    highscore_load(10, settings_file_path());
    for (int i = 0; i < 10; i++)
        highscore_name(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    write_fuzz_file("tessera.ini", data, size);
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0)
        std::abort();
    open_settings_file(fuzz_scratch_dir());
    read_everything();
    highscore_add("Ann", 77);
    write_tileset_chosen("Big River", 1);
    write_network_settings("10.0.0.1", "Ann", 2);
    allegro_exit();   // writes the file back
    return 0;
}
