/*
 * Tests the theme loader against datafiles that fixture::theme writes. A full theme loads at 16
 * and 32 bits with the expected counts, names and sizes, and lookups by folder index and name find
 * only bitmaps. The colour count follows Men up to eight, and each spoiled theme in a table makes
 * load_theme exit with code 1 and an error naming the file. ThemeFiles starts a headless Allegro
 * for each test and unloads the theme before shutting Allegro down; write puts the datafile in the
 * process's scratch directory. The refusal cases run as threadsafe death tests, one case per test.
 */
#include "display/theme.h"

#include "base/paths.h"
#include "rules/players.h"

#include "display/theme_allegro.h"
#include "display/theme_fixture.h"
#include "ui/datafile_writer.h"

#include <cctype>
#include <cstring>
#include <unistd.h>

namespace {

using fixture::Obj;

// TearDown unloads the theme while Allegro is still running, then stops it.
struct ThemeFiles : ::testing::Test {
    void SetUp() override { start_allegro_headless(32); }
    void TearDown() override
    {
        unload_theme();
        stop_allegro_headless();
    }

    // The default name is reused, so each test overwrites theme.dat, and CountsEntriesByType reads
    // it back by that name.
    std::string write(const std::vector<Obj> &objs, const char *name = "theme.dat")
    {
        std::string path = temp_path(name);
        fixture::write(path, objs);
        return path;
    }
};

// Only SetUp is overridden, to use the parameter's colour depth. TearDown is inherited.
struct ThemeTest : ThemeFiles, ::testing::WithParamInterface<int> {
    void SetUp() override { start_allegro_headless(GetParam()); }
};

TEST_P(ThemeTest, LoadsEveryObject)
{
    load_theme(write(fixture::theme()).c_str());
    ASSERT_TRUE(is_theme_loaded());
    EXPECT_EQ(get_colour_count(), 8);
    EXPECT_EQ(get_flag_bitmap(0)->h, 24);
    for (int kind = 0; kind < 4; kind++) {
        EXPECT_EQ(get_goods_bitmap(kind)->w, 16);
        // Goods are converted to the depth under test, whatever the 32-bit source data.
        EXPECT_EQ(bitmap_color_depth(get_goods_bitmap(kind)), GetParam());
        EXPECT_EQ(get_man_shadow(kind)->h, 18);
        EXPECT_EQ(get_man_bitmap(7, kind)->w, 12);
        // Score icons are the same pointers as attributes 2 to 5, not copies.
        EXPECT_EQ(get_score_icon(kind), get_man_attribute(kind + 2));
    }
    EXPECT_NE(get_man_bitmap(0, 0), get_man_bitmap(1, 0));
    EXPECT_STREQ(get_colour_name(0), "Red");
    EXPECT_STREQ(get_colour_name(7), "White");
    EXPECT_EQ(count_datafiles(get_common_dat()), 256);
    EXPECT_EQ(count_datafiles(get_odd_dat()), 0);
    EXPECT_EQ(count_datafiles(get_even_dat()), 0);
}

TEST_P(ThemeTest, GeneratedThemeLoads)
{
    const char *path = TESSERA_GAME_DIR "/deftheme.dat";
    // Skipped where the built default theme file is missing.
    if (access(path, R_OK) != 0)
        GTEST_SKIP() << "no generated theme";
    load_theme(path);
    EXPECT_EQ(get_colour_count(), 8);
    EXPECT_STREQ(get_colour_name(0), "Red");
    EXPECT_STREQ(get_colour_name(7), "White");
    EXPECT_EQ(count_datafiles(get_common_dat()), 256);
    EXPECT_EQ(((BITMAP *)find_theme_object(3, "TILE"))->w, 48);
    for (const char *name : {"00000001", "00000002", "00000004", "00000010", "00001000",
                             "00002000", "00004000"})
        EXPECT_NE(find_theme_object(1, name), nullptr) << name;
}

// Index 3 finds MapUI's TILE and GRID and index 1 finds Bonus overlays, with no cross-folder hits.
// 00000040 is not in the fixture at all.
TEST_P(ThemeTest, FindsOnlyBitmapsOfBonusAndMapUI)
{
    std::vector<Obj> t = fixture::theme();
    Obj *bonus = fixture::find(fixture::find(t, "Tiles")->children, "Bonus");
    // The sprite named 00000020 takes the place of the erased bitmap, the last overlay entry, so
    // the lookup must fail because the entry is an RLE sprite.
    bonus->children.push_back(fixture::sprite("00000020", 4, 4, fixture::CITY));
    bonus->children.erase(bonus->children.begin() + 14);  // the bitmap 00000020
    load_theme(write(t).c_str());

    BITMAP *tile = (BITMAP *)find_theme_object(3, "TILE");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->w, 48);
    EXPECT_NE(find_theme_object(3, "GRID"), nullptr);
    EXPECT_NE(find_theme_object(1, "00000001"), nullptr);
    EXPECT_EQ(find_theme_object(2, "TILE"), nullptr);
    EXPECT_EQ(find_theme_object(1, "TILE"), nullptr);
    EXPECT_EQ(find_theme_object(3, "00000001"), nullptr);
    EXPECT_EQ(find_theme_object(1, "00000040"), nullptr);
    EXPECT_EQ(find_theme_object(1, "00000020"), nullptr);  // an RLE sprite
}

TEST_P(ThemeTest, RelativeNamesAreFoundInTheGameDirectory)
{
    std::string path = write(fixture::theme(), "relative.dat");
    // Keeps the trailing slash, so the game directory plus the bare file name rebuilds the full
    // path.
    std::string dir = path.substr(0, path.rfind('/') + 1);
    set_game_dir(dir.c_str());
    load_theme(path.substr(dir.size()).c_str());
    // Restored at once, so later tests see the default game directory.
    set_game_dir("./");
    EXPECT_TRUE(is_theme_loaded());
}

TEST_P(ThemeTest, ColourCountFollowsMenUpToEight)
{
    // Pairs of folders written and colours expected: 11 folders cap at 8. Unloading resets the
    // count to 0.
    const int cases[][2] = {{1, 1}, {6, 6}, {8, 8}, {11, 8}};
    for (const auto &c : cases) {
        fixture::ThemeOptions opt;
        opt.colours = c[0];
        load_theme(write(fixture::theme(opt)).c_str());
        EXPECT_EQ(get_colour_count(), c[1]) << c[0] << " colour folders";
        unload_theme();
        EXPECT_EQ(get_colour_count(), 0);
        EXPECT_FALSE(is_theme_loaded());
    }
}

TEST_P(ThemeTest, FourColoursMakeFourPlayersInTheCurrentDepth)
{
    fixture::ThemeOptions opt;
    opt.colours = 4;
    load_theme(write(fixture::theme(opt)).c_str());
    init_players(get_colour_count(), 7, 1, 1, 1, makecol);
    ASSERT_EQ(get_player_count(), 4);
    // The expected colours of the first four players, converted with makecol_depth at the depth
    // under test.
    const int rgb[4][3] = {{192, 0, 0}, {150, 224, 255}, {250, 140, 40}, {128, 0, 128}};
    for (int p = 0; p < 4; p++)
        EXPECT_EQ(get_player_colour(p), makecol_depth(GetParam(), rgb[p][0], rgb[p][1], rgb[p][2]));
    free_players();
}

TEST_P(ThemeTest, ColourNamesDropTheirFirstCharacter)
{
    std::vector<Obj> t = fixture::theme();
    auto &men = fixture::find(t, "Men")->children;
    // "9Turquoise" must give "Turquoise", the one-character "X" must give "", and a folder with no
    // NAME must also give "".
    men[1].props = {{fixture::id("NAME"), "9Turquoise"}};
    men[2].props = {{fixture::id("NAME"), "X"}};
    men[3].props = {};
    load_theme(write(t).c_str());
    EXPECT_STREQ(get_colour_name(1), "Turquoise");
    EXPECT_STREQ(get_colour_name(2), "");
    EXPECT_STREQ(get_colour_name(3), "");
}

TEST_P(ThemeTest, EmptyBonusLoads)
{
    std::vector<Obj> t = fixture::theme();
    fixture::find(fixture::find(t, "Tiles")->children, "Bonus")->children.clear();
    load_theme(write(t).c_str());
    EXPECT_TRUE(is_theme_loaded());
    EXPECT_EQ(find_theme_object(1, "00000001"), nullptr);
}

// An image grabbed as a font without glyphs is kept as a range of none.
TEST_P(ThemeTest, AnUnusedFontOfNoGlyphsLoads)
{
    std::vector<Obj> t = fixture::theme();
    t.push_back(fixture::named(fixture::id("FONT"), "PLAIN_BMP"));
    t.back().data = datafile::font(0, 0, false, 31).data;
    load_theme(write(t).c_str());
    EXPECT_TRUE(is_theme_loaded());
}

TEST_P(ThemeTest, CountsEntriesByType)
{
    // Loads the theme only to write theme.dat, which is then read back whole.
    load_theme(write(fixture::theme()).c_str());
    DATAFILE *whole = load_datafile(temp_path("theme.dat").c_str());
    ASSERT_NE(whole, nullptr);
    // The file has seven top-level folders and no bitmap at its top level. Men, MenShadow and
    // MenAttributes hold only RLE sprites.
    EXPECT_EQ(count_datafiles(whole), 7);
    EXPECT_EQ(count_bitmaps(whole), 0);
    // Flags 1, Goods 4, MapUI 2, Common 256, Bonus 15; RLE sprites are not bitmaps.
    EXPECT_EQ(count_bitmaps_deep(whole), 278);
    DATAFILE *bonus = find_datafile_object(whole, "Tiles/Bonus");
    EXPECT_EQ(count_bitmaps((DATAFILE *)bonus->dat), 15);
    unload_datafile(whole);
    EXPECT_EQ(count_bitmaps(nullptr), 0);
    EXPECT_EQ(count_bitmaps_deep(nullptr), 0);
}

// Refusal does not depend on the colour depth. Each case runs in a fresh
// process: other tests leave Allegro state behind that a fork would inherit.
struct RefusalTest : ThemeFiles {
    // The death-test style is set before Allegro is started.
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ThemeFiles::SetUp();
    }
};

// A way to spoil the fixture theme.
struct Spoil {
    const char *what;
    std::function<void(std::vector<Obj> &)> apply;
};

// Lets gtest print a Spoil by its description.
void PrintTo(const Spoil &s, std::ostream *os) { *os << s.what; }

// Walks a slash-separated path through nested folders, e.g. "Tiles/Common" gives Common's
// children, and an empty path gives t itself. Each name on the path must exist.
std::vector<Obj> &in(std::vector<Obj> &t, const char *path)
{
    std::vector<Obj> *v = &t;
    for (const char *p = path; *p;) {
        const char *slash = std::strchr(p, '/');
        std::string name = slash ? std::string(p, slash) : std::string(p);
        v = &fixture::find(*v, name)->children;
        p = slash ? slash + 1 : p + name.size();
    }
    return *v;
}

// Removes only the first entry with the name, and does nothing when there is none.
void drop(std::vector<Obj> &v, const std::string &name)
{
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->name() == name) {
            v.erase(it);
            return;
        }
}

// Each entry removes or alters one thing the full theme has. Numeric indices rely on theme()'s
// order: MapUI[1] is GRID, and Common[3] is pattern 3's folder.
const Spoil spoils[] = {
    {"no Flags", [](auto &t) { drop(t, "Flags"); }},
    {"no Goods", [](auto &t) { drop(t, "Goods"); }},
    {"no MenAttributes", [](auto &t) { drop(t, "MenAttributes"); }},
    {"no MenShadow", [](auto &t) { drop(t, "MenShadow"); }},
    {"no Men", [](auto &t) { drop(t, "Men"); }},
    {"no MapUI", [](auto &t) { drop(t, "MapUI"); }},
    {"no Tiles", [](auto &t) { drop(t, "Tiles"); }},
    {"no Odd", [](auto &t) { drop(in(t, "Tiles"), "Odd"); }},
    {"no Even", [](auto &t) { drop(in(t, "Tiles"), "Even"); }},
    {"no Common", [](auto &t) { drop(in(t, "Tiles"), "Common"); }},
    {"no Bonus", [](auto &t) { drop(in(t, "Tiles"), "Bonus"); }},
    {"Flags a bitmap", [](auto &t) { *fixture::find(t, "Flags") = fixture::solid("Flags", 2, 2, fixture::CITY); }},
    {"Bonus a bitmap", [](auto &t) { *fixture::find(in(t, "Tiles"), "Bonus") = fixture::solid("Bonus", 2, 2, fixture::CITY); }},
    {"Flags empty", [](auto &t) { in(t, "Flags").clear(); }},
    {"Flags entry 0 a sprite", [](auto &t) { in(t, "Flags")[0] = fixture::sprite("", 4, 4, fixture::CITY); }},
    {"three Goods", [](auto &t) { in(t, "Goods").pop_back(); }},
    {"Goods entry an RLE sprite", [](auto &t) { in(t, "Goods")[2] = fixture::sprite("", 4, 4, fixture::CITY); }},
    {"three MenShadow", [](auto &t) { in(t, "MenShadow").pop_back(); }},
    {"five MenAttributes", [](auto &t) { in(t, "MenAttributes").pop_back(); }},
    {"MenAttributes entry a bitmap", [](auto &t) { in(t, "MenAttributes")[5] = fixture::solid("", 4, 4, fixture::CITY); }},
    {"Men empty", [](auto &t) { in(t, "Men").clear(); }},
    {"a bitmap in Men", [](auto &t) { in(t, "Men").push_back(fixture::solid("8Black", 4, 4, fixture::CITY)); }},
    {"three sprites in a colour", [](auto &t) { in(t, "Men")[5].children.pop_back(); }},
    {"no TILE", [](auto &t) { drop(in(t, "MapUI"), "TILE"); }},
    {"GRID an RLE sprite", [](auto &t) { in(t, "MapUI")[1] = fixture::sprite("GRID", 4, 4, fixture::CITY); }},
    {"a cell graphic 17 x 16", [](auto &t) { in(t, "Tiles/Common")[3].children[0] = fixture::solid("", 17, 16, fixture::CITY); }},
    {"a cell graphic 16 x 8 in Even", [](auto &t) { in(t, "Tiles/Even").push_back(fixture::folder("5_DAT", {fixture::solid("", 16, 8, fixture::CITY)})); }},
    {"TILE 48 x 47", [](auto &t) { in(t, "MapUI")[0] = fixture::solid("TILE", 48, 47, fixture::CITY); }},
};

// One test a spoil, so that a loaded machine runs them side by side: each
// starts a process of its own and the guard's probe in it.
struct BadTheme : RefusalTest, ::testing::WithParamInterface<Spoil> {};

TEST_P(BadTheme, IsRefused)
{
    std::vector<Obj> t = fixture::theme();
    GetParam().apply(t);
    std::string path = write(t, "bad.dat");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            load_theme(path.c_str());
        },
        ::testing::ExitedWithCode(1), "Error loading theme .*bad.dat!");
}

// Keeps letters and digits and uppercases those after a space: "a cell graphic 17 x 16" becomes
// "aCellGraphic17X16".
std::string spoil_name(const ::testing::TestParamInfo<Spoil> &info)
{
    std::string name;
    for (const char *c = info.param.what; *c; c++)
        if (std::isalnum((unsigned char)*c))
            name += name.empty() || c[-1] != ' ' ? *c : (char)std::toupper((unsigned char)*c);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Spoils, BadTheme, ::testing::ValuesIn(spoils), spoil_name);

TEST_F(RefusalTest, MissingOrForeignFilesAreRefused)
{
    std::string text = temp_path("text.dat");
    FILE *f = std::fopen(text.c_str(), "w");
    std::fputs("not a datafile\n", f);
    std::fclose(f);
    // Both a missing file and a file that is not a datafile must be refused, and the pattern
    // requires the message to end with "/" plus the name and "!".
    for (const char *name : {"absent.dat", "text.dat"}) {
        std::string path = temp_path(name);
        EXPECT_EXIT(
            {
                dup2(2, 1);
                load_theme(path.c_str());
            },
            ::testing::ExitedWithCode(1), std::string("Error loading theme .*/") + name + "!")
            << path;
    }
}

// Every ThemeTest runs at 16 and 32 bits.
INSTANTIATE_TEST_SUITE_P(Depths, ThemeTest, ::testing::Values(16, 32));

}  // namespace
