// Damaged datafiles that crash Allegro's loader or its drawing are refused,
// and the game that asked goes on; sound files load as before.
#include "display/datafile_guard.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "ui/datafile_writer.h"

namespace {

class DatafileGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
        set_color_depth(32);
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        allegro_exit();
    }
    // Tests run side by side: each has a file of its own.
    std::string path = testing::TempDir() +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + ".dat";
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

}  // namespace
