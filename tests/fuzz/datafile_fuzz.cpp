// The theme and the two interface datafiles, each a mutated copy of the file
// the build generated, loaded as the game loads them and then used: a
// theme's cell graphics and overlays drawn onto a game's tiles, every
// interface image drawn, every font written with. A crash of Allegro's own
// loader is caught by the guard (in a child process); one after it is ours.
//
// Input: byte 0 picks the file (theme, interface, fonts); then 5-byte
// patches: an operation, a 3-byte offset (taken modulo the size) and a value.
#include <allegro.h>

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <sanitizer/common_interface_defs.h>

#include "display/cell_graphics.h"
#include "display/datafile_check.h"
#include "display/datafile_guard.h"
#include "display/theme.h"
#include "display/theme_tile_display.h"
#include "fuzz_files.h"
#include "rules/deck.h"
#include "rules/tileset.h"
#include "ui/cursors.h"
#include "ui/gui_data.h"

namespace {

const char *const files[] = {"deftheme.dat", "intrface.dat", "fonts.dat"};

std::vector<uint8_t> read_file(const std::string &path)
{
    std::vector<uint8_t> bytes;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    if (bytes.empty())
        std::abort();
    return bytes;
}

void patch(std::vector<uint8_t> &bytes, const uint8_t *p)
{
    size_t at = (size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3]) % bytes.size();
    static const uint32_t words[] = {0, 1, 0x7fffffff, 0xffffffff, 0xfffffffe, 0x10000, 0x8000};
    switch (p[0] % 4) {
    case 0:
        bytes[at] = p[4];
        break;
    case 1:
        for (int i = 0; i < 4 && at + i < bytes.size(); i++)
            bytes[at + i] = uint8_t(words[p[4] % 7] >> (24 - 8 * i));
        break;
    case 2:
        bytes.resize(at + 1);
        break;
    default:
        bytes[at] ^= p[4];
    }
}

// A crashing child must not report as a finding of the fuzzer.
void quiet_child()
{
    for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGALRM})
        std::signal(s, SIG_DFL);
    __sanitizer_set_death_callback([] { _exit(1); });
}

void use_theme()
{
    if (!open_theme("fuzz.dat"))
        return;
    load_tile_graphics();
    install_theme_tile_display();
    add_tileset_start(nullptr);
    add_tileset_tiles(nullptr);
    build_deck();
    free_board();
    free_tile_lines();
    unload_theme();
}

void use_interface(DATAFILE *(*load)(const char *path), bool cursors)
{
    DATAFILE *dat = load("fuzz.dat");
    if (!dat)
        return;
    if (cursors)
        load_cursors(dat);
    BITMAP *target = create_bitmap(DATAFILE_GLYPH_LIMIT, DATAFILE_GLYPH_LIMIT);
    draw_datafile_objects(dat, target);
    destroy_bitmap(target);
    unload_datafile(dat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = [] {
        fuzz_scratch_dir();
        pthread_atfork(nullptr, nullptr, quiet_child);
        if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0)
            return false;
        set_color_depth(32);
        return true;
    }();
    if (!started || size == 0)
        return 0;
    int kind = data[0] % 3;
    static std::vector<uint8_t> originals[3];
    if (originals[kind].empty())
        originals[kind] = read_file(std::string(TESSERA_GAME_DIR) + "/" + files[kind]);
    std::vector<uint8_t> bytes = originals[kind];
    for (size_t at = 1; at + 5 <= size; at += 5)
        patch(bytes, data + at);
    write_fuzz_file("fuzz.dat", bytes.data(), bytes.size());
    if (kind == 0)
        use_theme();
    else
        use_interface(kind == 1 ? load_intrface_file : load_fonts_file, kind == 1);
    return 0;
}
