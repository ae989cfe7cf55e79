/*
 * Checks how the theme's per-pattern cell graphics are read into a table and looked up. load
 * writes a fixture theme to a temporary file, loads it and builds the table with
 * load_tile_graphics; TearDown frees the graphics before the theme and empties the deck. Entries
 * come from the Odd, Even and Common folders under Tiles, each holding a pattern, a parity mask
 * taken from CKBD properties, and its bitmaps. find_pattern_graphic picks one bitmap with a single
 * random draw per hit, and choose_cell_graphics tries transforms of each cell's pattern across a
 * tile's nine cells.
 */
#include "display/cell_graphics.h"

#include "display/theme.h"
#include "display/theme_allegro.h"
#include "display/theme_fixture.h"
#include "display/tile_image_fixture.h"
#include "rules/pattern.h"

#include <csignal>
#include <unistd.h>

namespace {

using fixture::Obj;

// Returns the children of Tiles/name by reference, so a test can append folders before load writes
// the theme; both folders must exist.
std::vector<Obj> &folder_of(std::vector<Obj> &theme, const char *name)
{
    return fixture::find(fixture::find(theme, "Tiles")->children, name)->children;
}

// Takes the folder by value and returns the copy with a CKBD property on bitmap number bitmap; the
// tests show its text becoming the entry's parity mask.
Obj with_ckbd(Obj pattern_folder, int bitmap, const char *mask)
{
    pattern_folder.children[bitmap].props.push_back({fixture::id("CKBD"), mask});
    return pattern_folder;
}

struct CellGraphicsTest : ::testing::Test {
    void SetUp() override { start_allegro_headless(32); }
    void TearDown() override
    {
        free_tile_graphics();
        unload_theme();
        deck.clear();
        stop_allegro_headless();
    }

    void load(const std::vector<Obj> &theme)
    {
        std::string path = temp_path("cells.dat");
        fixture::write(path, theme);
        load_theme(path.c_str());
        load_tile_graphics();
    }

    // A theme whose "Common" offers only the given patterns.
    static std::vector<Obj> only(std::vector<uint32_t> patterns, int variants = 1)
    {
        fixture::ThemeOptions opt;
        opt.variants = [patterns, variants](uint32_t p) {
            for (uint32_t q : patterns)
                if (p == q)
                    return variants;
            return 0;
        };
        return fixture::theme(opt);
    }
};

TEST_F(CellGraphicsTest, TableTakesOddThenEvenThenCommon)
{
    std::vector<Obj> t = only({0x05, 0x30});
    folder_of(t, "Odd").push_back(fixture::pattern_folder(0x30, 2));
    folder_of(t, "Even").push_back(with_ckbd(fixture::pattern_folder(0xf0, 3), 1, "3"));
    load(t);
    // One Odd and one Even entry, plus the two Common patterns.
    ASSERT_EQ(get_pattern_graphics_count(), 4);
    const uint32_t patterns[] = {0x30, 0xf0, 0x05, 0x30};
    // Odd defaults to mask 1 and Common to 3; the Even entry gets 3 from its CKBD.
    const int masks[] = {1, 3, 3, 3};
    const size_t counts[] = {2, 3, 1, 1};
    for (int i = 0; i < 4; i++) {
        const PATTERN_GRAPHICS &e = get_pattern_graphics(i);
        EXPECT_EQ(e.pattern, patterns[i]) << i;
        EXPECT_EQ(e.parity_mask, masks[i]) << i;
        EXPECT_EQ(e.bitmaps.size(), counts[i]) << i;
    }
    EXPECT_EQ(get_empty_square_sprite(), find_theme_object(3, "TILE"));
    EXPECT_EQ(get_grid_sprite(), find_theme_object(3, "GRID"));
}

TEST_F(CellGraphicsTest, LastCkbdWins)
{
    std::vector<Obj> t = only({});
    // 0x30 has CKBD 2 on bitmap 0 and then 3 on bitmap 2, so its mask ends as 3; 0x31 keeps 2.
    folder_of(t, "Odd").push_back(with_ckbd(with_ckbd(fixture::pattern_folder(0x30, 3), 0, "2"), 2, "3"));
    folder_of(t, "Odd").push_back(with_ckbd(fixture::pattern_folder(0x31, 2), 0, "2"));
    load(t);
    EXPECT_EQ(get_pattern_graphics(0).parity_mask, 3);
    EXPECT_EQ(get_pattern_graphics(1).parity_mask, 2);
}

TEST_F(CellGraphicsTest, FoldersWithoutBitmapsOrHexNamesMakeNoEntry)
{
    std::vector<Obj> t = only({0x05});
    auto &common = folder_of(t, "Common");
    // Refused in turn: a folder holding only a sprite, a name that is not hex, an empty name, and
    // a bitmap outside any folder.
    common.push_back(fixture::folder("30_DAT", {fixture::sprite("", 16, 16, fixture::CITY)}));
    common.push_back(fixture::folder("ZZ_DAT", {fixture::cell_graphic(0)}));
    common.push_back(fixture::folder("", {fixture::cell_graphic(0)}));
    common.push_back(fixture::cell_graphic(0x0a));  // a bitmap, not a folder
    Obj mixed = fixture::pattern_folder(0x0a, 1);
    // The sprite in front is skipped, leaving the 0x0a entry with its one bitmap.
    mixed.children.insert(mixed.children.begin(), fixture::sprite("", 4, 4, fixture::CITY));
    common.push_back(mixed);
    load(t);
    ASSERT_EQ(get_pattern_graphics_count(), 2);
    EXPECT_EQ(get_pattern_graphics(1).pattern, 0x0au);
    EXPECT_EQ(get_pattern_graphics(1).bitmaps.size(), 1u);
    // The refused 0x30 folder left no entry, and a miss takes no draw.
    EXPECT_EQ(count_draws(5, [] { EXPECT_EQ(find_pattern_graphic(0x30, 3), nullptr); }), 0);
}

TEST_F(CellGraphicsTest, EveryHitDrawsOnceAndAMissNever)
{
    load(only({0x05, 0x0a}, 1));
    EXPECT_EQ(count_draws(9, [] { EXPECT_NE(find_pattern_graphic(0x05, 1), nullptr); }), 1);
    EXPECT_EQ(count_draws(9, [] { EXPECT_EQ(find_pattern_graphic(0x06, 3), nullptr); }), 0);
    // Parity 0 misses even for a pattern the table holds.
    EXPECT_EQ(count_draws(9, [] { EXPECT_EQ(find_pattern_graphic(0x05, 0), nullptr); }), 0);
}

TEST_F(CellGraphicsTest, VariantIsTheDrawnIndex)
{
    load(only({0x00}, 3));
    const PATTERN_GRAPHICS &e = get_pattern_graphics(0);
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        seed_random(seed);
        // The lookup must return bitmaps[random_int(3)] for the same seed, so its one draw is
        // random_int over the entry's variant count.
        int expected = random_int(3);
        seed_random(seed);
        EXPECT_EQ(find_pattern_graphic(0, 2), e.bitmaps[expected]) << seed;
    }
}

TEST_F(CellGraphicsTest, ParityMasksSelectCells)
{
    std::vector<Obj> t = only({0x30});
    folder_of(t, "Odd").push_back(fixture::pattern_folder(0x30, 1));
    folder_of(t, "Odd").push_back(fixture::pattern_folder(0x31, 1));
    folder_of(t, "Odd").push_back(with_ckbd(fixture::pattern_folder(0x34, 1), 0, "2"));
    load(t);
    BITMAP *odd = get_pattern_graphics(0).bitmaps[0];
    // Entries run Odd 0x30, 0x31 and 0x34, then Common 0x30 at index 3.
    BITMAP *common = get_pattern_graphics(3).bitmaps[0];
    EXPECT_EQ(find_pattern_graphic(0x30, 1), odd);
    // Parity 2 fails the Odd mask 1 and falls through to the Common entry with mask 3; every case
    // here agrees with a hit needing parity & mask to be nonzero.
    EXPECT_EQ(find_pattern_graphic(0x30, 2), common);
    EXPECT_EQ(find_pattern_graphic(0x31, 2), nullptr);
    EXPECT_NE(find_pattern_graphic(0x34, 2), nullptr);
    // CKBD 2 on 0x34 makes it match parity 2 and not parity 1.
    EXPECT_EQ(find_pattern_graphic(0x34, 1), nullptr);
}

TEST_F(CellGraphicsTest, TransformsRotateThenMirror)
{
    const uint32_t p = 0x34;  // side N, corners SE and SW
    const struct {
        int t;
        uint32_t expected;
    } cases[] = {
        {0, p}, {1, rotate_pattern(p, 1)}, {2, rotate_pattern(p, 2)}, {3, rotate_pattern(p, 3)},
        {4, 0xc1}, {8, mirror_pattern(p, 8)},
    };
    // Transforms 1 to 3 must equal rotate_pattern with the same count, and 8 must equal
    // mirror_pattern(p, 8).
    for (const auto &c : cases)
        EXPECT_EQ(transform_pattern(p, c.t), c.expected) << c.t;
}

// A tile whose nine cells carry the given patterns.
void set_tile(const uint32_t (&patterns)[9])
{
    // Replaces the whole deck with one default tile; cell i lands in row i / 3, column i % 3, so i
    // = 5 is the east cell.
    deck.assign(1, TILE{});
    for (int i = 0; i < 9; i++)
        deck[0].cells[i / 3][i % 3].pattern = patterns[i];
}

TEST_F(CellGraphicsTest, OwnTransformFirstThenQuarterTurns)
{
    // Only south edges 0x01 and 0x31, south-west corner 0x20, and a W-E line.
    load(only({0x01, 0x31, 0x20, 0x0a}));
    // NW 0x40 mirrored N-S, N 0x04 and NE 0x80 turned twice, W 0x62 turned
    // three times, SE 0x10 mirrored E-W: each hits at its own transform.
    // The centre 0x05 hits after one turn; E 0x09 finds nothing.
    const uint32_t cells[9] = {0x40, 0x04, 0x80, 0x62, 0x05, 0x09, 0x20, 0x01, 0x10};
    set_tile(cells);
    int draws = count_draws(3, [] { choose_cell_graphics(0); });
    const int expected_t[9] = {4, 2, 2, 3, 1, 4, 0, 0, 8};
    const bool found[9] = {true, true, true, true, true, false, true, true, true};
    for (int i = 0; i < 9; i++) {
        const CELL &c = deck[0].cells[i / 3][i % 3];
        EXPECT_EQ(c.graphic != nullptr, found[i]) << "cell " << i;
        // A miss still leaves a transform, 4 for the east cell, and the test pins it.
        EXPECT_EQ(c.graphic_transform, expected_t[i]) << "cell " << i;
    }
    // Eight of the nine cells hit with one draw each; the east cell misses and draws none.
    EXPECT_EQ(draws, 8);
}

TEST_F(CellGraphicsTest, FallsBackToQuarterTurnsInOrder)
{
    // The N edge 0x08 (road E) is no south edge by its own two turns (0x02);
    // t = 0 misses, t = 1 gives 0x01.
    load(only({0x01}));
    const uint32_t cells[9] = {0, 0x08, 0, 0, 0, 0, 0, 0, 0};
    set_tile(cells);
    choose_cell_graphics(0);
    // The cell's own transform misses, so the first quarter turn is taken.
    EXPECT_EQ(deck[0].cells[0][1].graphic_transform, 1);
    EXPECT_NE(deck[0].cells[0][1].graphic, nullptr);
    // The centre's pattern 0 has no graphic in this theme.
    EXPECT_EQ(deck[0].cells[1][1].graphic, nullptr);
}

TEST_F(CellGraphicsTest, BuiltinTilesDrawOncePerCellWithAGraphic)
{
    load(fixture::theme());
    build_tiles(builtin_lines());
    int draws = count_draws(11, [] {
        for (int t = 0; t < (int)deck.size(); t++)
            choose_cell_graphics(t);
    });
    // The full fixture theme covers each cell of the built-in tiles, so each tile costs nine
    // draws.
    EXPECT_EQ(draws, 9 * (int)deck.size());
    for (const TILE &t : deck)
        for (const auto &row : t.cells)
            for (const CELL &c : row)
                EXPECT_NE(c.graphic, nullptr);
}

TEST_F(CellGraphicsTest, GeneratedThemeCoversEveryCellOfTheShippedSets)
{
    // Skipped where the generated theme file is not readable.
    if (access(generated_theme(), R_OK) != 0)
        GTEST_SKIP() << "no generated theme";
    load_theme(generated_theme());
    load_tile_graphics();
    for (const char *set : {"Standard", "Traders and Omens"}) {
        std::vector<TILE_LINE> lines = shipped_lines(set);
        ASSERT_FALSE(lines.empty()) << set;
        build_tiles(lines);
        int missing = 0;
        for (int t = 0; t < (int)deck.size(); t++) {
            choose_cell_graphics(t);
            for (const auto &row : deck[t].cells)
                for (const CELL &c : row)
                    missing += c.graphic == nullptr;
        }
        EXPECT_EQ(missing, 0) << set;
    }
}

TEST_F(CellGraphicsTest, TableNeedsATheme)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // other tests leave Allegro state behind
    // stdout is pointed at stderr and left unbuffered, so the abort message reaches the stream
    // EXPECT_EXIT matches before SIGABRT kills the child.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            setvbuf(stdout, nullptr, _IONBF, 0);
            load_tile_graphics();
        },
        ::testing::KilledBySignal(SIGABRT), "No theme loaded!");
}

}  // namespace
