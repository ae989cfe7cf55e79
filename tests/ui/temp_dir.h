// A scratch directory of one test process, so that test cases run in
// parallel never share files. A death test's re-executed child finds the
// parent's directory through the environment and works in the same one.
#ifndef TESTS_UI_TEMP_DIR_H
#define TESTS_UI_TEMP_DIR_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace temp_dir {

// stem: letters and underscores only; the result ends with '/'.
inline std::string make(const std::string &stem)
{
    std::string var = "TESSERA_TEST_DIR_" + stem;
    const char *inherited = std::getenv(var.c_str());
    std::string dir = inherited ? inherited
                                : ::testing::TempDir() + stem + "_" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir);
    setenv(var.c_str(), dir.c_str(), 1);
    return dir;
}

// Only the process that made the directory removes it.
inline void remove(const std::string &stem, const std::string &dir)
{
    std::string mine = ::testing::TempDir() + stem + "_" + std::to_string(getpid()) + "/";
    if (dir == mine)
        std::filesystem::remove_all(dir);
}

} // namespace temp_dir

#endif
