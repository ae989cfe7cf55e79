// Damaged datafiles that crash Allegro's loader or its drawing are refused,
// and the game that asked goes on; sound files load as before. The tests
// run in the game's text mode.
#include "display/datafile_guard.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "display/datafile_check.h"
#include "hang_limit.h"
#include "ui/datafile_writer.h"

namespace {

class DatafileGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_uformat(U_ASCII);
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
        set_color_depth(32);
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        allegro_exit();
        set_uformat(format);
    }
    int format = get_uformat();
    // Tests run side by side, in this build and others: each has a file of its own.
    std::string path = testing::TempDir() +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                       std::to_string(getpid()) + ".dat";
};

TEST_F(DatafileGuard, DamagedFilesAreRefused)
{
    // Allegro's loader freed memory twice on each of these.
    datafile::Object mono_as_colour = datafile::font(8, 8, false);
    mono_as_colour.data[4] = 8;   // its glyphs are read as colour images
    datafile::Object vast = datafile::bitmap(2, 2);
    vast.data[2] = vast.data[3] = vast.data[4] = vast.data[5] = 0xff;   // 65535 x 65535
    for (const datafile::Object &damaged : {mono_as_colour, vast}) {
        datafile::write(path, {datafile::bitmap(4, 4), damaged});
        EXPECT_EQ(load_datafile_guarded(path.c_str()), nullptr) << damaged.type;
    }
    EXPECT_EQ(load_datafile_guarded("no such file.dat"), nullptr);
}

TEST_F(DatafileGuard, SoundFilesLoadAndDraw)
{
    datafile::write(path, {datafile::bitmap(4, 4), datafile::font(8, 8, false),
                           datafile::font(6, 9, true), datafile::sample(), datafile::palette()});
    DATAFILE *dat = load_datafile_guarded(path.c_str());
    ASSERT_NE(dat, nullptr);
    EXPECT_EQ(dat[1].type, DAT_FONT);
    BITMAP *target = create_bitmap(64, 64);
    draw_datafile_objects(dat, target);
    destroy_bitmap(target);
    unload_datafile(dat);
}

// What an image grabbed as a font without glyphs is kept as: Allegro loads
// it, and it draws nothing.
TEST_F(DatafileGuard, FontsOfNoGlyphsLoadAndDrawNothing)
{
    datafile::write(path, {datafile::font(0, 0, false, 31), datafile::font(0, 0, true, 31)});
    DATAFILE *dat = load_datafile_guarded(path.c_str());
    ASSERT_NE(dat, nullptr);
    BITMAP *target = create_bitmap(64, 64);
    clear_to_color(target, 0);
    for (int i = 0; i < 2; i++) {
        FONT *f = (FONT *)dat[i].dat;
        EXPECT_EQ(text_length(f, "Tesseravale"), 0) << i;
        for (int colour : {-1, 1})
            textout_ex(target, f, "Tesseravale", 0, 0, colour, -1);
    }
    int drawn = 0;
    for (int y = 0; y < target->h; y++)
        for (int x = 0; x < target->w; x++)
            drawn += getpixel(target, x, y) != 0;
    EXPECT_EQ(drawn, 0);
    destroy_bitmap(target);
    unload_datafile(dat);
}

TEST_F(DatafileGuard, WhatLoadsIsWhatWasProbed)
{
    // A pipe gives its bytes once: read again, as a file replaced after the
    // probe would be, it would give other bytes or none.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::thread writer([this] { datafile::write(path, {datafile::bitmap(3, 5)}); });
    auto load = std::async(std::launch::async, [this] { return load_datafile_guarded(path.c_str()); });
    // A second open of the pipe waits for a writer for ever: past the hang
    // limit the test becomes that writer, with nothing to say.
    bool hung = load.wait_for(std::chrono::seconds(HANG_SECONDS)) != std::future_status::ready;
    while (load.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
    writer.join();
    ASSERT_FALSE(hung) << "the pipe was opened again after its bytes were read";
    DATAFILE *dat = load.get();
    ASSERT_NE(dat, nullptr);
    EXPECT_EQ(((BITMAP *)dat[0].dat)->h, 5);
    unload_datafile(dat);
}

TEST_F(DatafileGuard, ANestedDatafileLoadsByItsName)
{
    const std::string theme = TESSERA_GAME_DIR "/deftheme.dat";
    DATAFILE *mapui = load_datafile_guarded((theme + "#MapUI").c_str());
    ASSERT_NE(mapui, nullptr);
    for (const char *name : {"TILE", "GRID"}) {
        DATAFILE *obj = find_datafile_object(mapui, name);
        ASSERT_NE(obj, nullptr) << name;
        EXPECT_EQ(obj->type, DAT_BITMAP) << name;
    }
    unload_datafile(mapui);
    DATAFILE *odd = load_datafile_guarded((theme + "#Tiles/Odd").c_str());
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd[0].type, DAT_END);
    unload_datafile(odd);
    for (const char *name : {"#Nothing", "#Tiles/Common/0_DAT/V0", "#MapUI/TILE"})
        EXPECT_EQ(load_datafile_guarded((theme + name).c_str()), nullptr) << name;
}

// Sixteen glyphs past the first 256 characters, the first as large as the
// check allows and each a pixel smaller, with only their last pixel set.
TEST_F(DatafileGuard, EveryGlyphIsDrawnWhole)
{
    const int first = 0x4E00;
    datafile::Object f{"FONT", {}, {}};
    datafile::put(f.data, 0, 2);
    datafile::put(f.data, 1, 2);
    f.data.push_back(1);
    datafile::put(f.data, first, 4);
    datafile::put(f.data, first + 15, 4);
    for (int k = 0; k < 16; k++) {
        int n = DATAFILE_GLYPH_LIMIT - k, stride = (n + 7) / 8;
        datafile::put(f.data, n, 2);
        datafile::put(f.data, n, 2);
        f.data.insert(f.data.end(), size_t(stride * n), 0);
        f.data[f.data.size() - size_t(stride) + size_t((n - 1) / 8)] = uint8_t(0x80 >> ((n - 1) % 8));
    }
    datafile::write(path, {f});
    DATAFILE *dat = load_datafile_guarded(path.c_str());
    ASSERT_NE(dat, nullptr);
    BITMAP *target = create_bitmap(DATAFILE_GLYPH_LIMIT, DATAFILE_GLYPH_LIMIT);
    clear_to_color(target, 0);
    draw_datafile_objects(dat, target);
    // Allegro centres each glyph on the height of the font's tallest.
    for (int k = 0; k < 16; k++) {
        int n = DATAFILE_GLYPH_LIMIT - k;
        EXPECT_NE(getpixel(target, n - 1, k / 2 + n - 1), 0) << "glyph " << k;
    }
    destroy_bitmap(target);
    unload_datafile(dat);
}

// This test program started as a probe of the file with the request: its
// exit status (-1 when it did not exit) and what it wrote on standard error.
int run_probe(const std::string &request, const char *file, std::string &errors)
{
    std::string variable = "TESSERA_DATAFILE_PROBE=" + request;
    std::vector<char *> env{variable.data()};
    for (char **e = environ; *e; e++)
        env.push_back(*e);
    env.push_back(nullptr);
    int err[2];
    if (pipe(err) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, file, O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    char name[] = "probe";
    char *argv[] = {name, nullptr};
    pid_t child;
    int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    char buffer[256];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
        errors.append(buffer, size_t(n));
    close(err[0]);
    int status;
    if (spawned != 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DatafileProbe, OnlyAWellFormedRequestOfKnownValuesIsCarriedOut)
{
    const char *theme = TESSERA_GAME_DIR "/deftheme.dat";
    const std::string ascii = std::to_string(U_ASCII), total = std::to_string(COLORCONV_TOTAL);
    const struct {
        std::string request;
        int status;
    } cases[] = {
        {"32 " + total + " " + ascii, 0},
        {"15 0 " + std::to_string(U_UTF8), 0},
        // Allegro's loader freed memory twice at depth 99.
        {"99 0 " + ascii, 1},
        {"99 0 " + std::string(theme), 1},
        {"32 -1 " + ascii, 1},
        {"32 134217728 " + ascii, 1},
        {"32 0 12345", 1},
        {"32 0", 1},
        {"32 0 " + ascii + " more", 1},
        {"", 1},
    };
    for (const auto &c : cases) {
        std::string errors;
        EXPECT_EQ(run_probe(c.request, theme, errors), c.status)
            << c.request;
        EXPECT_EQ(errors, "") << c.request;
    }
}

// Damage that Allegro's loader takes without a fault, so that the probe gets
// through it: only the structural check can refuse it.
TEST_F(DatafileGuard, DamageTheProbeGetsThroughIsRefused)
{
    datafile::Object cut = datafile::bitmap(4, 4);
    cut.data.pop_back();   // the loader makes up the last pixel's missing byte
    datafile::write(path, {datafile::bitmap(4, 4), cut});
    const std::string request = std::to_string(get_color_depth()) + " " +
                                std::to_string(get_color_conversion()) + " " +
                                std::to_string(get_uformat());
    std::string errors;
    ASSERT_EQ(run_probe(request, path.c_str(), errors), 0) << errors;
    EXPECT_EQ(load_datafile_guarded(path.c_str()), nullptr);
}

}  // namespace
