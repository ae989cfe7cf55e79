/*
 * Tests the tileset catalogue and loader. scan_tilesets reads the set files of the current
 * directory into a catalogue sorted by name, then by file, recording each header's name, version,
 * and the line count and tile total of its [tiles] and [start] sections. add_tileset_tiles and
 * add_tileset_start read a set's file again and append its good lines to the global tile_lines or
 * start_tile_lines. Each test runs in its own copy of the fixture sets, and the global lists are
 * freed before and after, so no test sees another's lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "rules/tileset.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a scratch directory holding copies of the fixture sets.
class Tilesets : public testing::Test {
protected:
    void SetUp() override
    {
        old_dir = fs::current_path();
        // Another build's run of the same test may work beside this one.
        dir = fs::path(testing::TempDir()) /
              ("tilesets_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(getpid()));
        // Clears anything an earlier run under the same name left, since copying with default
        // options fails on files that already exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(TEST_DATA_DIR) / "tilesets", dir);
        // Set files are found in the current directory, so the scratch copy must be current before
        // any scan.
        fs::current_path(dir);
        free_tile_lines();
    }
    void TearDown() override
    {
        clear_tileset_list();
        free_tile_lines();
        // The old directory is restored before the scratch one is removed, so the process is not
        // left in a deleted directory.
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }
    static void write(const char *file, const std::string &text)
    {
        // Binary mode writes '\r' and '\n' exactly as given, which the line-ending test depends
        // on.
        std::ofstream(file, std::ios::binary) << text;
    }
    fs::path old_dir, dir;
};

int sum_counts(const std::vector<TILE_LINE> &lines)
{
    int total = 0;
    for (const TILE_LINE &line : lines)
        total += line.count;
    return total;
}

}  // namespace

// A directory named like a set is catalogued too, under its file name and with no lines. Capitals
// sort before lower-case letters, and the two sets named Twin fall back to file order.
TEST_F(Tilesets, CatalogueIsSortedByNameThenFile)
{
    fs::create_directory("folder.tts");
    scan_tilesets();
    const char *expected[][2] = {
        {"Extra", "Extra.TTS.old"}, {"Roads", "roads.tts"}, {"Rough", "rough.tts"},
        {"Twin", "twin_a.tts"}, {"Twin", "twin_b.tts"}, {"folder.tts", "folder.tts"},
        {"nameless.tts", "nameless.tts"},
    };
    ASSERT_EQ(get_tileset_count(), 7);
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(get_tileset(i)->name, expected[i][0]);
        EXPECT_EQ(get_tileset(i)->file, expected[i][1]);
    }
    EXPECT_EQ(get_tileset(7), nullptr);
    EXPECT_EQ(get_tileset(-1), nullptr);
    // When a name is used twice, the first entry in catalogue order is the one found.
    EXPECT_EQ(find_tileset("Twin")->file, "twin_a.tts");
    // A set without a name is listed under its file name, and its tiles are still counted.
    EXPECT_EQ(find_tileset("nameless.tts")->tiles_total, 4);
    EXPECT_EQ(find_tileset("folder.tts")->tiles_lines, 0);
    EXPECT_EQ(find_tileset("Missing"), nullptr);
    EXPECT_EQ(find_tileset(nullptr), nullptr);
    clear_tileset_list();
    EXPECT_EQ(get_tileset_count(), 0);
}

TEST_F(Tilesets, HeaderKeepsTheLastNameAndCountsOnlyItsSections)
{
    scan_tilesets();
    const TILESET *roads = find_tileset("Roads");
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(roads->version, "1.0");
    EXPECT_EQ(roads->tiles_total, 12);  // [Tiles] is not [tiles]
    EXPECT_EQ(roads->tiles_lines, 2);
    EXPECT_EQ(roads->start_total, 3);
    EXPECT_EQ(roads->start_lines, 2);
    EXPECT_EQ(find_tileset("First name"), nullptr);
    EXPECT_EQ(find_tileset("nameless.tts")->version, "");
}

TEST_F(Tilesets, LoadingAppendsTheSectionLinesInFileOrder)
{
    scan_tilesets();
    // Each load appends again and returns the number of lines it added, so two loads of Roads give
    // four lines.
    EXPECT_EQ(add_tileset_tiles("Roads"), 2);
    EXPECT_EQ(add_tileset_tiles("Roads"), 2);
    ASSERT_EQ(tile_lines.size(), 4u);
    const TILE_LINE &first = tile_lines[0];
    EXPECT_EQ(first.count, 3);
    // The count is decimal and the four edge fields are hex, so c0 reads as 0xc0.
    EXPECT_EQ(first.n, 0xc0u);
    EXPECT_EQ(first.w, 0xau);
    EXPECT_EQ(first.e, 0xau);
    EXPECT_EQ(first.s, 0u);
    EXPECT_EQ(tile_lines[1].s, 0x5u);
    EXPECT_EQ(tile_lines[3].count, 9);

    // start_tile_count is the sum of the start lines' counts, 2 + 1 = 3.
    EXPECT_EQ(add_tileset_start("Roads"), 2);
    EXPECT_EQ(start_tile_lines.size(), 2u);
    EXPECT_EQ(start_tile_lines[0].count, 2);
    EXPECT_EQ(start_tile_lines[1].count, 1);
    EXPECT_EQ(start_tile_count, 3);

    // An unknown name adds nothing and leaves the lists and the start count as they were.
    EXPECT_EQ(add_tileset_tiles("Missing"), 0);
    EXPECT_EQ(add_tileset_start("Missing"), 0);
    EXPECT_EQ(tile_lines.size(), 4u);
    EXPECT_EQ(start_tile_count, 3);

    free_tile_lines();
    EXPECT_TRUE(tile_lines.empty());
    EXPECT_TRUE(start_tile_lines.empty());
    EXPECT_EQ(start_tile_count, 0);
}

TEST_F(Tilesets, BadLinesAreSkippedAlikeWhenScanningAndLoading)
{
    scan_tilesets();
    const TILESET *rough = find_tileset("Rough");
    ASSERT_NE(rough, nullptr);
    EXPECT_EQ(rough->tiles_lines, 4);
    EXPECT_EQ(rough->tiles_total, 9);
    // Scanning and loading skip the same bad lines, so the loaded lines and their summed counts
    // match the catalogue's four lines and nine tiles.
    EXPECT_EQ(add_tileset_tiles("Rough"), rough->tiles_lines);
    EXPECT_EQ(sum_counts(tile_lines), rough->tiles_total);
    // A count of 0 is read and kept: it ends the list only when the deck is built.
    EXPECT_EQ(tile_lines[1].count, 0);
    EXPECT_EQ(tile_lines[3].n, 0x5u);
    EXPECT_EQ(add_tileset_start("Rough"), 1);
    EXPECT_EQ(start_tile_count, 1000);
    EXPECT_EQ(start_tile_lines[0].flags, 0x4000);
}

TEST_F(Tilesets, LoadingReadsTheFileAsItIsNow)
{
    // The catalogue is made before the file is rewritten. Loading reads the new text, three lines
    // instead of two, and once the file is removed it adds nothing.
    scan_tilesets();
    write("roads.tts", "[name]\nRoads\n[tiles]\n1,0,0,0,0,2\n1,0,0,0,0,2\n1,0,0,0,0,2\n"
                       "[start]\n5,c0,a,a,0,0\n");
    EXPECT_EQ(add_tileset_tiles("Roads"), 3);
    EXPECT_EQ(tile_lines.size(), 3u);
    EXPECT_EQ(add_tileset_start("Roads"), 1);
    EXPECT_EQ(start_tile_count, 5);
    fs::remove("roads.tts");
    EXPECT_EQ(add_tileset_tiles("Roads"), 0);
    EXPECT_EQ(tile_lines.size(), 3u);
}

TEST_F(Tilesets, LineEndsAndOverlongLines)
{
    // A lone '\r', '\r\n' and '\n' each end a line, the blank line adds nothing, and the last line
    // counts without an ending: 1 + 2 + 3 = 6.
    write("ends.tts", "[name]\rEnds\r[tiles]\r\n1,0,0,0,0,2\r2,0,0,0,0,2\n\n3,0,0,0,0,2");
    // '#' plus 255 x's makes 256 characters, one more than a line may hold. Fits, at 255
    // characters, is read through and gives 1 + 2 = 3.
    write("long.tts", "[name]\nLong\n[tiles]\n1,0,0,0,0,2\n#" + std::string(255, 'x') +
                          "\n2,0,0,0,0,2\n");
    write("fits.tts", "[name]\nFits\n[tiles]\n1,0,0,0,0,2\n#" + std::string(254, 'x') +
                          "\n2,0,0,0,0,2\n");
    write("high.tts", "[name]\n\xe9t\xe9 \xa0\n[tiles]\n1,0,0,0,0,2\n");
    scan_tilesets();
    EXPECT_EQ(find_tileset("Ends")->tiles_total, 6);
    EXPECT_EQ(find_tileset("Long")->tiles_total, 1);  // reading stops at the long line
    EXPECT_EQ(find_tileset("Fits")->tiles_total, 3);
    // High bytes are no white space; not being UTF-8 they are shown as '?'.
    EXPECT_NE(find_tileset("?t? ?"), nullptr);
}

TEST_F(Tilesets, BuiltInSetReplacesTheLines)
{
    scan_tilesets();
    add_tileset_tiles("Roads");
    add_tileset_start("Roads");
    EXPECT_EQ(add_tileset_tiles(nullptr), BUILTIN_TILE_LINES);
    ASSERT_EQ(tile_lines.size(), 50u);
    EXPECT_EQ(sum_counts(tile_lines), 98);
    EXPECT_EQ(tile_lines[49].flags, 0x4000);
    EXPECT_EQ(tile_lines[36].e, 0xb0u);
    EXPECT_EQ(add_tileset_start(nullptr), 1);
    ASSERT_EQ(start_tile_lines.size(), 1u);
    EXPECT_EQ(start_tile_count, 1);
    EXPECT_EQ(start_tile_lines[0].n, 0xc0u);
    EXPECT_EQ(start_tile_lines[0].w, 0xau);
}

// A line needs six comma-separated fields with no space before a comma. A space after a comma and
// words after the sixth field are allowed, while a count outside 0 to 1000, an overflowing number,
// a flags value too large or an empty field fails.
TEST(TileLine, StrictParse)
{
    struct { const char *text; bool ok; int count; uint32_t s; int flags; } cases[] = {
        {"3,c0,a,a,0,0", true, 3, 0, 0},
        {"0,0,0,0,5,2", true, 0, 5, 2},
        {"1000,0,0,0,0,0", true, 1000, 0, 0},
        {"2,0,0,0, 34,1ff", true, 2, 0x34, 0x1ff},
        {"1,0,0,0,0,0 trailing words", true, 1, 0, 0},
        {"1,0,0,0,0", false, 0, 0, 0},
        {"-1,0,0,0,0,0", false, 0, 0, 0},
        {"1001,0,0,0,0,0", false, 0, 0, 0},
        {"99999999999999999999,0,0,0,0,0", false, 0, 0, 0},
        {"1,0,0,0,0,100000000", false, 0, 0, 0},
        {"1 ,0,0,0,0,0", false, 0, 0, 0},
        {"1,0,0,0,0,", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (auto c : cases) {
        // The count starts at -7, so a successful parse is seen to overwrite it, even with 0.
        TILE_LINE line = {-7, 0, 0, 0, 0, 0};
        EXPECT_EQ(parse_tile_line(c.text, &line), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(line.count, c.count) << c.text;
            EXPECT_EQ(line.s, c.s) << c.text;
            EXPECT_EQ(line.flags, c.flags) << c.text;
        }
    }
}

// A list that names a set many times reads its file once: the record gives
// the same lines again even when the file has gone in between, and keeps
// giving the refusal once the deck is full.
TEST_F(Tilesets, OneListReadsEachFileOnce)
{
    std::string big = "[name]\nBig\n[tiles]\n";
    for (int i = 0; i < 4; i++)
        big += "1000,0,a,0,5,0\n";
    write("big.tts", big);
    scan_tilesets();
    TILESET_READS reads;
    EXPECT_EQ(add_tileset_tiles("Roads", &reads), 2);
    EXPECT_EQ(add_tileset_tiles("Big", &reads), 4);
    fs::remove("roads.tts");
    fs::remove("big.tts");
    EXPECT_EQ(add_tileset_tiles("Roads", &reads), 2);
    EXPECT_EQ(add_tileset_tiles("Big", &reads), 4);
    // By now the lines hold 12 + 4000 + 12 + 4000 tiles, and another 4000 from Big passes the deck
    // limit, so this load is refused.
    EXPECT_EQ(add_tileset_tiles("Big", &reads), TILESET_REFUSED);
    EXPECT_EQ(add_tileset_tiles("Roads"), 0);   // without the record the file is read
    // Two and four lines come from the first reads, then the same again from the record; the
    // refused and failed loads add none.
    ASSERT_EQ(tile_lines.size(), 12u);
    // Index 6 starts the second copy of Roads, whose two lines hold 3 and 9.
    EXPECT_EQ(tile_lines[6].count, 3);
    EXPECT_EQ(tile_lines[7].count, 9);
    EXPECT_EQ(sum_counts(tile_lines), 2 * (12 + 4000));
}

// A deck past the limit is refused whole, whether one set holds it or the
// sets together; the lines already there stay.
TEST_F(Tilesets, SetsPastTheDeckLimitAreRefused)
{
    std::string huge = "[name]\nHuge\n[tiles]\n", half = "[name]\nHalf\n[tiles]\n";
    for (int i = 0; i < 50; i++)
        huge += "1000,0,a,0,5,0\n";
    for (int i = 0; i < 5; i++)
        half += "1000,0,a,0,5,0\n";
    write("huge.tts", huge);
    write("half.tts", half);
    std::string zeros = "[name]\nZeros\n[start]\n";
    // Every start line has a count of 0, so only the number of lines, DECK_LIMIT, can pass the
    // limit.
    for (int i = 0; i < DECK_LIMIT; i++)
        zeros += "0,0,a,0,5,0\n";
    write("zeros.tts", zeros);
    scan_tilesets();
    EXPECT_EQ(add_tileset_tiles("Huge"), TILESET_REFUSED);
    EXPECT_TRUE(tile_lines.empty());
    EXPECT_EQ(add_tileset_tiles("Half"), 5);
    EXPECT_EQ(add_tileset_tiles("Half"), TILESET_REFUSED);   // 1 start tile + 10000
    EXPECT_EQ(sum_counts(tile_lines), 5000);
    EXPECT_EQ(add_tileset_start("Zeros"), TILESET_REFUSED);   // lines count too
    EXPECT_EQ(start_tile_count, 0);
}

// A 32 MB file of counts once overflowed the header's tile total at start-up;
// a file past TILESET_FILE_MAX is catalogued with nothing in it.
TEST_F(Tilesets, OversizedFileHoldsNothing)
{
    std::string line = "1000,0,a,0,5,0\n", text = "[name]\nVast\n[tiles]\n";
    text.reserve(32 << 20);
    while (text.size() < (32u << 20))
        text += line;
    write("vast.tts", text);
    scan_tilesets();
    // The set is found by its file name, since its [name] section is never read.
    const TILESET *vast = find_tileset("vast.tts");
    ASSERT_NE(vast, nullptr);
    EXPECT_EQ(vast->tiles_total, 0);
    EXPECT_EQ(add_tileset_tiles("vast.tts"), 0);
}
