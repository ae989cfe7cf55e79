// Allegro without a display, for tests on memory bitmaps.
#pragma once

#include <allegro.h>
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "ui/temp_dir.h"

// Tests of other modules shut Allegro down after them, so each test starts
// it and stops it again.
inline void start_allegro_headless(int depth)
{
    if (!system_driver) {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
    }
    set_color_depth(depth);
    set_color_conversion(COLORCONV_TOTAL);
}

inline void stop_allegro_headless() { allegro_exit(); }

// The test process's scratch directory, removed when the process ends.
struct TEMP_FILES {
    std::string dir = temp_dir::make("display_files");
    ~TEMP_FILES() { temp_dir::remove("display_files", dir); }
};

// A file name in the test process's scratch directory.
inline std::string temp_path(const std::string &name)
{
    static TEMP_FILES files;
    return files.dir + name;
}
