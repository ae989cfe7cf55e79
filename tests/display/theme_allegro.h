// Allegro without a display, for tests on memory bitmaps.
#pragma once

#include <allegro.h>
#include <cerrno>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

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

// A file name in the test's temporary directory, unique per process.
inline std::string temp_path(const std::string &name)
{
    return ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
}
