/*
 * Tests the game directory that relative file names are joined to. set_game_dir stores a directory
 * in game_dir and adds a separator when needed, and make_game_path joins a name onto that stored
 * directory. The fixture restores "./" after each test, so every test starts from the built-in
 * directory.
 */
#include "base/paths.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <unistd.h>

// Each test leaves the built-in game directory behind, as it found it.
class Paths : public ::testing::Test {
protected:
    void TearDown() override { set_game_dir("./"); }
};

TEST_F(Paths, JoinsRelativeNamesToGameDir)
{
    EXPECT_STREQ(game_dir, "./");
    EXPECT_STREQ(make_game_path("tessera.gme"), "./tessera.gme");
    set_game_dir("/srv/game");
    EXPECT_STREQ(game_dir, "/srv/game/");
    EXPECT_STREQ(make_game_path("fonts.dat"), "/srv/game/fonts.dat");
    EXPECT_STREQ(make_game_path(""), "/srv/game/");
}

TEST_F(Paths, SeparatorAddedOnlyWhenMissing)
{
    // No '/' is added after a path ending in '/', '#' or ':', nor to an empty path.
    struct { const char *path, *expected; } cases[] = {
        {"/srv/game/", "/srv/game/"},
        {"data", "data/"},
        {"themes.dat#", "themes.dat#"},
        {"C:", "C:"},
        {"", ""},
    };
    for (auto &c : cases) {
        set_game_dir(c.path);
        EXPECT_STREQ(game_dir, c.expected) << c.path;
    }
}

TEST_F(Paths, AbsoluteNamesPassUnchanged)
{
    set_game_dir("/srv/game");
    EXPECT_STREQ(make_game_path("/etc/other.dat"), "/etc/other.dat");
    EXPECT_STREQ(make_game_path("C:\\game\\deftheme.dat"), "C:\\game\\deftheme.dat");
}

TEST_F(Paths, TooLongGameDirIsIgnored)
{
    set_game_dir("/srv/game");
    // GAME_PATH_SIZE characters leave no room for the terminating NUL, so the earlier directory
    // stays.
    std::string huge(GAME_PATH_SIZE, 'd');
    set_game_dir(huge.c_str());
    EXPECT_STREQ(game_dir, "/srv/game/");
    std::string fits(GAME_PATH_SIZE - 2, 'd');   // room left for the separator
    set_game_dir(fits.c_str());
    EXPECT_EQ(std::strlen(game_dir), (size_t)GAME_PATH_SIZE - 1);
}

TEST_F(Paths, TooLongJoinYieldsUnopenablePath)
{
    // The directory plus its separator takes GAME_PATH_SIZE - 9 bytes, so the 20-character name
    // overflows while "short" fits.
    std::string dir(GAME_PATH_SIZE - 10, 'd');
    set_game_dir(dir.c_str());
    EXPECT_STREQ(make_game_path("long_enough_name.dat"), "");
    EXPECT_EQ(std::strlen(make_game_path("short")), dir.size() + 1 + 5);
}

TEST_F(Paths, CurrentDirLeavesRoomForSeparator)
{
    char cwd[4096], buffer[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    get_current_dir(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, cwd);
    char tiny[4];
    get_current_dir(tiny, sizeof tiny);   // the directory does not fit
    // A four-byte buffer takes a directory of at most two characters plus the separator and NUL;
    // anything longer falls back to ".".
    EXPECT_STREQ(tiny, std::strlen(cwd) < 3 ? cwd : ".");
}
