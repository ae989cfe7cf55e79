/*
 * Tests the high-score table: loading it from the [highscore] section of the settings file,
 * sorting, qualifying, adding, and the save that follows each add. Each test writes the file,
 * makes it the settings file with use_settings_file and loads a ten-entry table. reload repeats
 * those two steps to read back what was saved, and on_disk returns the file's exact bytes. Allegro
 * is set to ASCII text for each test, then shut down and set back to UTF-8.
 */
#include "base/highscore.h"
#include "base/settings.h"
#include "base/settings_file.h"
#include "ui/temp_dir.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Highscore : public ::testing::Test {
protected:
    std::string dir = temp_dir::make("highscore_test");
    std::string file = dir + "tessera.ini";

    void SetUp() override
    {
        set_uformat(U_ASCII);   // the game's text mode
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
    }

    void TearDown() override
    {
        allegro_exit();
        set_uformat(U_UTF8);
        temp_dir::remove("highscore_test", dir);
    }

    // Makes the file the program's settings file and loads ten entries.
    void open(const std::string &text)
    {
        std::ofstream(file, std::ios::binary) << text;
        reload();
    }

    // A next start: the table as the file holds it.
    void reload()
    {
        use_settings_file(file.c_str());
        highscore_load(10);
    }

    std::string on_disk() const
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static std::vector<int> scores()
    {
        std::vector<int> v;
        for (int i = 0; i < 10; i++)
            v.push_back(highscore_score(i));
        return v;
    }
};

TEST_F(Highscore, FreshTableHoldsTenEmptyEntries)
{
    open("");
    for (int i = 0; i < 10; i++) {
        // Entries that are missing read as the name "---" with a score of 0.
        EXPECT_STREQ(highscore_name(i), "---");
        EXPECT_EQ(highscore_score(i), 0);
    }
    // Positions outside 0 to 9 give a null name.
    EXPECT_EQ(highscore_name(10), nullptr);
    EXPECT_EQ(highscore_name(-1), nullptr);
}

TEST_F(Highscore, QualifyingNeedsMoreThanTheLastEntry)
{
    // The tenth entry holds 7, so only a score above 7 qualifies; 7 itself does not, and adding it
    // leaves "Z" last.
    open("[highscore]\nname9 = Z\nscore9 = 7\n"
         "score0 = 90\nscore1 = 80\nscore2 = 70\nscore3 = 60\nscore4 = 50\n"
         "score5 = 40\nscore6 = 30\nscore7 = 20\nscore8 = 10\n");
    struct { int score, qualifies; } cases[] = {
        {6, 0}, {7, 0}, {8, 1}, {1000, 1}, {INT_MIN, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(highscore_qualifies(c.score), c.qualifies) << c.score;
    highscore_add("Equal", 7);
    EXPECT_STREQ(highscore_name(9), "Z");
}

TEST_F(Highscore, FirstScoreOfAFreshTableIsWrittenAndFlushed)
{
    open("");
    EXPECT_EQ(highscore_qualifies(1), 1);
    // On an empty table, 0 does not beat the empty entries' 0, while 1 does.
    EXPECT_EQ(highscore_qualifies(0), 0);
    highscore_add("Ann", 5);
    EXPECT_STREQ(highscore_name(0), "Ann");
    EXPECT_EQ(highscore_score(0), 5);
    EXPECT_STREQ(highscore_name(1), "---");
    std::string disk = on_disk();
    EXPECT_NE(disk.find("name0 = Ann"), std::string::npos) << disk;
    EXPECT_NE(disk.find("score0 = 5"), std::string::npos) << disk;
    // Only the filled entry is written, and empty entries add no keys.
    EXPECT_EQ(disk.find("name1"), std::string::npos) << disk;
    EXPECT_EQ(disk.find("score1"), std::string::npos) << disk;
}

// The save that follows an add changes the table's lines and no other.
TEST_F(Highscore, AddSavesTheTableAndNothingElse)
{
    open("[video]\r\nwidth = 1024\r\n# c\r\n[highscore]\r\nname0 = Bo\r\nscore0 = 9\r\n");
    highscore_add("Ann", 20);
    // The CRLF line ends, the other section and the comment stay as they were. The table is
    // written again with the new entry first and the old one moved to position 1.
    EXPECT_EQ(on_disk(), "[video]\r\nwidth = 1024\r\n# c\r\n[highscore]\r\nname0 = Ann\r\n"
                         "score0 = 20\r\nname1 = Bo\r\nscore1 = 9\r\n");
}

// A file the player filled to 64 KiB still takes the keys the game writes:
// a full table of long names, and a key for each of many tile sets.
TEST_F(Highscore, AFileOf64KiBTakesAFullTableAndTheTileSets)
{
    std::string file = "[video]\nwidth = 1024\n";
    // Comment lines of up to 60 x's fill the file, and the last one is cut so the file ends at
    // exactly 65536 bytes; the -3 leaves room for "; " and the newline.
    while (file.size() < (64 << 10))
        file += "; " + std::string(std::min<size_t>(60, (64 << 10) - file.size() - 3), 'x') + "\n";
    ASSERT_EQ(file.size(), 64u << 10);
    open(file);
    for (int i = 0; i < 10; i++)
        highscore_add((std::to_string(i) + std::string(126, 'n')).c_str(), 100 + i);
    for (int i = 0; i < 200; i++)
        write_tileset_chosen(("Tile set number " + std::to_string(1000 + i)).c_str(), 1);
    testing::internal::CaptureStdout();
    // The save must succeed and print nothing on standard output, even with ten 127-character
    // names and 200 tile-set keys on top of the 64 KiB.
    EXPECT_EQ(save_settings_file(), 0);
    std::string told = testing::internal::GetCapturedStdout();
    EXPECT_EQ(told, "");
    reload();
    EXPECT_EQ(highscore_score(0), 109);
    EXPECT_EQ(std::string(highscore_name(9)), "0" + std::string(126, 'n'));
    EXPECT_EQ(settings_tileset_chosen("Tile set number 1199"), 1);
    // The player's 64 KiB must come back unchanged at the start of the saved file.
    EXPECT_EQ(on_disk().compare(0, file.size(), file), 0) << "the player's lines changed";
}

TEST_F(Highscore, LineBreakInANameAddsNoLineToTheFile)
{
    open("");
    // The line breaks in the name must not reach the file as new lines, so they cannot start a
    // [video] section; after a reload, the name holds no line break.
    highscore_add("Eve\n[video]\nwidth = 1", 9);
    std::string disk = on_disk();
    EXPECT_EQ(disk.find("\n[video]"), std::string::npos) << disk;
    reload();
    EXPECT_EQ(highscore_score(0), 9);
    EXPECT_EQ(std::string(highscore_name(0)).find('\n'), std::string::npos);
}

TEST_F(Highscore, AddKeepsTenInOrderAndDropsTheLowest)
{
    open("");
    // Twelve adds go into ten places, so the scores 10 and 5 fall off the end of 100, 90, 80, 70,
    // 60, 55, 50, 40, 30, 20.
    int added[] = {30, 10, 50, 20, 40, 60, 70, 80, 90, 100, 55, 5};
    for (int s : added)
        highscore_add(("p" + std::to_string(s)).c_str(), s);
    EXPECT_EQ(scores(), (std::vector<int>{100, 90, 80, 70, 60, 55, 50, 40, 30, 20}));
    EXPECT_STREQ(highscore_name(5), "p55");

    reload();
    EXPECT_EQ(scores(), (std::vector<int>{100, 90, 80, 70, 60, 55, 50, 40, 30, 20}));
    EXPECT_STREQ(highscore_name(9), "p20");
}

TEST_F(Highscore, HandEditedTableIsSortedOnLoad)
{
    // Besides these four entries, six empty ones with a score of 0 are loaded, so INT_MIN sorts
    // below them to position 9, while INT_MAX goes first.
    open("[highscore]\n"
         "name0 = low\nscore0 = 3\n"
         "name1 = high\nscore1 = 2147483647\n"
         "name2 = negative\nscore2 = -2147483648\n"
         "name5 = mid\nscore5 = 40\n");
    EXPECT_STREQ(highscore_name(0), "high");
    EXPECT_STREQ(highscore_name(1), "mid");
    EXPECT_STREQ(highscore_name(2), "low");
    EXPECT_STREQ(highscore_name(9), "negative");
    EXPECT_EQ(highscore_score(9), INT_MIN);
    // The last entry is now the negative one, so zero qualifies.
    EXPECT_EQ(highscore_qualifies(0), 1);
    // A score of 1 ranks below 3, at position 3, and pushes the negative entry out, so the last
    // entry is an empty one with 0.
    highscore_add("new", 1);
    EXPECT_STREQ(highscore_name(3), "new");
    EXPECT_EQ(highscore_score(9), 0);
}

TEST_F(Highscore, SortedTableKeepsItsOrderOfEqualScores)
{
    // Entries with equal scores keep the order they have in the file.
    open("[highscore]\n"
         "name0 = a\nscore0 = 9\nname1 = b\nscore1 = 9\nname2 = c\nscore2 = 9\n"
         "name3 = d\nscore3 = 4\nname4 = e\nscore4 = 4\n");
    const char *names[] = {"a", "b", "c", "d", "e", "---"};
    for (int i = 0; i < 6; i++)
        EXPECT_STREQ(highscore_name(i), names[i]);
}

TEST_F(Highscore, CompareIsDescendingWithoutOverflow)
{
    struct { int a, b, sign; } cases[] = {
        {5, 3, -1}, {3, 5, 1}, {4, 4, 0},
        {INT_MAX, INT_MIN, -1}, {INT_MIN, INT_MAX, 1}, {INT_MIN, 1, 1},
    };
    for (auto c : cases) {
        // A negative result puts a first, so higher scores sort earlier; INT_MAX against INT_MIN
        // would overflow a plain subtraction, and only the sign is checked.
        int r = highscore_compare({"", c.a}, {"", c.b});
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST_F(Highscore, ReloadReplacesTheTableAndTheCount)
{
    open("[highscore]\nname0 = x\nscore0 = 1\n");
    // A load with a count of 3 reads the same file again into a table of three entries.
    highscore_load(3);
    EXPECT_STREQ(highscore_name(0), "x");
    EXPECT_STREQ(highscore_name(2), "---");
    EXPECT_EQ(highscore_name(3), nullptr);
    // With a count of 0, no score qualifies and an add stores nothing.
    highscore_load(0);
    EXPECT_EQ(highscore_qualifies(100), 0);
    highscore_add("nobody", 100);
    EXPECT_EQ(highscore_name(0), nullptr);
}

} // namespace
