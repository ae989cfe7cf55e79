// Allegro without a display, for tests on memory bitmaps.
#pragma once

#include <allegro.h>
#include <cerrno>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

inline void start_allegro_headless(int depth)
{
    static bool started = false;
    if (!started) {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
        started = true;
    }
    set_color_depth(depth);
    set_color_conversion(COLORCONV_TOTAL);
}

// A file name in the test's temporary directory, unique per process.
inline std::string temp_path(const std::string &name)
{
    return ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
}
