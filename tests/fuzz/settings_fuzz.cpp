// "tessera.ini" through runs of the game in its ASCII text mode, read by
// start-up, the dialogs, the lobby and the highscore table. A run that only
// reads leaves the file byte for byte as it was; a file the game saved reads
// back to what the game wrote, and saving it again writes the same bytes.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "base/highscore.h"
#include "base/settings.h"
#include "fuzz_files.h"
#include "game/game_options.h"
#include "rules/players.h"
#include "rules/scoring.h"

namespace {

const char NICKNAME[] = "Zo\xeb" "e";

std::string file_bytes()
{
    std::ifstream in("tessera.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void start()
{
    set_uformat(U_ASCII);
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0)
        std::abort();
    open_settings_file(fuzz_scratch_dir());
}

// Returns the nickname read.
std::string read_everything()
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
    return nickname;
}

// One run that saves: the same writes each time.
void save_run()
{
    start();
    read_everything();
    write_tileset_chosen("Big River", 1);
    write_network_settings("10.0.0.1", NICKNAME, 2);
    allegro_exit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    write_fuzz_file("tessera.ini", data, size);
    start();
    read_everything();
    allegro_exit();
    if (file_bytes() != std::string((const char *)data, size))
        std::abort();

    start();
    read_everything();
    highscore_add("Ann", 77);
    allegro_exit();
    save_run();
    std::string saved = file_bytes();
    start();
    if (read_everything() != NICKNAME)
        std::abort();
    allegro_exit();
    save_run();
    if (file_bytes() != saved)
        std::abort();
    return 0;
}
