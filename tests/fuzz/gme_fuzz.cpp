// The game description file "tessera.gme": its music and effect lists as
// start-up reads them, then every entry asked for as the players would.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>

#include "audio/sound_lists.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = [] {
        fuzz_scratch_dir();
        return install_allegro(SYSTEM_NONE, &errno, nullptr) == 0;
    }();
    if (!started)
        std::abort();
    write_fuzz_file("tessera.gme", data, size);
    load_music_list("tessera.gme");
    load_sample_list("tessera.gme");
    if (music_count() > SOUND_LIST_MAX || sample_count() > SOUND_LIST_MAX)
        std::abort();
    for (int i = -1; i <= SOUND_LIST_MAX; i++) {
        music_entry(i);
        // The players open the files by name; none of them exists here.
        if (const char *file = music_file(i))
            pack_fclose(pack_fopen(file, "r"));
        if (const char *file = sample_file(i))
            pack_fclose(pack_fopen(file, "r"));
    }
    return 0;
}
