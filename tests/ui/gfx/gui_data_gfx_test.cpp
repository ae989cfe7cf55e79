/*
 * Tests load_gui_data against small interface and font datafiles written into a scratch game
 * directory. Objects are taken by position, bitmaps are converted to the screen's depth, cursors
 * take hot spots from their HOTX and HOTY properties, and colour slots are set for the depth. A
 * missing or damaged file ends the process with status 1 and a message. Allegro starts once per
 * process; before each test both files are written, the game directory is pointed at them, and a
 * 16-bit window is opened, which the depth tests reopen at their own depth.
 */
#include "ui/cursors.h"
#include "ui/gui_data.h"
#include "base/paths.h"
#include "display/colours.h"
#include "ui/datafile_writer.h"
#include "ui/temp_dir.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using datafile::Object;

// Each bitmap is as wide as its position + 1, so a test can tell them apart.
std::vector<Object> intrface_objects()
{
    // Bitmaps fill every position first, then the sample, the palette and the cursors replace
    // theirs, each cursor still as wide as its position + 1.
    std::vector<Object> v;
    for (int i = 0; i < INTRFACE_OBJECTS; i++)
        v.push_back(datafile::bitmap(i + 1, 2));
    v[5] = datafile::sample();
    v[41] = datafile::palette();
    v[24] = datafile::cursor(25, 16, "3", "4");       // default
    v[27] = datafile::cursor(28, 24, nullptr, "5");   // cursor 0: HOTX keeps 11
    v[28] = datafile::cursor(29, 24, "abc", "7");     // cursor 1: HOTX keeps 11
    v[25] = datafile::cursor(26, 16, "9", nullptr);   // cursor 8: HOTY keeps 0
    v[30] = datafile::cursor(31, 16, "x", "y");       // cursor 10: both keep 0
    v[32] = datafile::cursor(33, 24, "12", "13");     // cursor 3
    return v;
}

std::vector<Object> fonts_objects()
{
    // Every font is 6x10 mono unless replaced, so a height other than 10 shows that a replacement
    // was loaded.
    std::vector<Object> v;
    for (int i = 0; i < FONTS_OBJECTS; i++)
        v.push_back(datafile::font(6, 10, false));
    v[1] = datafile::font(7, 12, true);
    v[2] = datafile::palette();
    v[4] = datafile::font(6, 13, false);
    v[6] = datafile::font(9, 18, true);
    v[7] = datafile::font(7, 14, false);
    v[9] = datafile::font(5, 12, false);
    return v;
}

class GuiData : public ::testing::Test {
protected:
    // Holds Allegro's own font from start-up. Being set also marks Allegro as started, and as a
    // static it lasts across every suite.
    static inline FONT *allegro_font = nullptr;
    std::string dir = temp_dir::make("gui_data_test");

    // Once per process: Allegro's X driver refuses a second start.
    static void SetUpTestSuite()
    {
        // Each derived suite runs this too, so the second and later calls return here.
        if (allegro_font)
            return;
        ASSERT_EQ(allegro_init(), 0);
        ASSERT_EQ(install_timer(), 0);
        install_keyboard();
        install_mouse();
        // font is Allegro's global text font, captured before load_gui_data replaces it.
        allegro_font = font;
    }

    void SetUp() override
    {
        // Death tests then run the test binary again for the child, instead of forking the process
        // in its current state.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Both files are written fresh for every test, since several tests overwrite them.
        write(intrface_objects(), fonts_objects());
        set_game_dir(dir.c_str());
        open_window(16);
    }

    void TearDown() override { temp_dir::remove("gui_data_test", dir); }

    void write(const std::vector<Object> &intrface, const std::vector<Object> &fonts)
    {
        datafile::write(dir + "intrface.dat", intrface);
        datafile::write(dir + "fonts.dat", fonts);
    }

    static void open_window(int depth)
    {
        set_color_depth(depth);
        ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 240, 0, 0), 0) << allegro_error;
        ASSERT_EQ(bitmap_color_depth(screen), depth);
    }
};


class GuiDataDepth : public GuiData, public ::testing::WithParamInterface<int> {};

TEST_P(GuiDataDepth, LoadsEveryObjectByPosition)
{
    int depth = GetParam();
    open_window(depth);
    load_gui_data();

    struct { BITMAP *bmp; int position; } bitmaps[] = {
        {get_button_bitmap(0), 0},       {get_button_bitmap(2), 2},
        {get_rotate_left_bitmap(), 3},   {get_rotate_right_bitmap(), 4},
        {get_check_on_bitmap(), 6},      {get_check_off_bitmap(), 7},
        {get_goods_slot_bitmap(), 9},    {get_small_panel_bitmap(), 10},
        {get_menu_panel_bitmap(), 11},   {get_radio_on_bitmap(), 36},
        {get_radio_off_bitmap(), 37},    {get_large_panel_bitmap(), 38},
        {get_name_field_bitmap(), 39},   {get_menu_background(), 40},
        {static_cast<BITMAP *>(interface_item_8()), 8},
    };
    for (auto b : bitmaps) {
        ASSERT_NE(b.bmp, nullptr) << b.position;
        // A width of position + 1 proves which object was taken, and the depth proves it was
        // converted to the screen's.
        EXPECT_EQ(b.bmp->w, b.position + 1);
        EXPECT_EQ(bitmap_color_depth(b.bmp), depth) << b.position;
    }
    ASSERT_NE(get_click_sample(), nullptr);
    EXPECT_EQ(get_click_sample()->len, 100u);

    // Heights point to positions: 12 is the colour 7x12 or the mono 5x12 font, 13 is position 4,
    // 18 is position 6, 14 is position 7, and 10 is any font left unreplaced.
    struct { FONT *f; int height; } fonts[] = {
        {get_button_font(), 12},  {get_label_font(), 13},   {get_dialog_font(), 10},
        {get_keyboard_font(), 18}, {get_default_font(), 14}, {get_confirm_font(), 10},
        {get_options_menu_font(), 12},
        {static_cast<FONT *>(fonts_item_3()), 10}, {static_cast<FONT *>(fonts_item_10()), 10},
    };
    for (auto f : fonts) {
        ASSERT_NE(f.f, nullptr);
        EXPECT_EQ(text_height(f.f), f.height);
    }
    EXPECT_TRUE(is_color_font(get_button_font()));
    EXPECT_TRUE(is_color_font(get_keyboard_font()));
    // Loading makes the default font Allegro's current one, while the start-up font stays the one
    // Allegro began with.
    EXPECT_EQ(font, get_default_font());
    EXPECT_EQ(get_startup_font(), allegro_font);
}

TEST_P(GuiDataDepth, PreparesPaletteBlendingAndEarlyColours)
{
    int depth = GetParam();
    open_window(depth);
    load_gui_data();

    RGB *pal = get_interface_palette();
    EXPECT_EQ(pal[0].r + pal[0].g + pal[0].b, 0);   // stored as 40, 0, 63
    EXPECT_EQ(pal[1].b, 63);
    EXPECT_EQ(get_font_palette()[0].r, 40);         // only the interface palette is forced
    EXPECT_EQ(get_color_conversion(), 0x3FFFFFF);
    if (depth == 8) {
        // At 8 bits a blending table must have been set in Allegro's color_map.
        EXPECT_NE(color_map, nullptr);
    }

    // Expected colours are made for the test's own depth, so each slot is compared with the packed
    // value it must hold there.
    auto mk = [depth](int r, int g, int b) { return makecol_depth(depth, r, g, b); };
    EXPECT_EQ(makecol_fn(10, 200, 30), mk(10, 200, 30));
    struct { const int &slot; int r, g, b; } slots[] = {
        {col_black, 0, 0, 0},         {col_light_grey, 192, 192, 192},
        {col_white, 255, 255, 255},   {col_yellow, 255, 255, 64},
        {col_red, 192, 0, 0},         {col_blue, 0, 0, 192},
        {col_light_red, 240, 40, 40}, {col_light_blue, 40, 40, 240},
    };
    for (auto &s : slots)
        EXPECT_EQ(s.slot, mk(s.r, s.g, s.b)) << s.r << "," << s.g << "," << s.b;
}

INSTANTIATE_TEST_SUITE_P(Depths, GuiDataDepth, ::testing::Values(8, 15, 16, 24, 32));

TEST_F(GuiData, CursorsCarryTheirHotSpots)
{
    load_gui_data();
    // With no cursor chosen, the default at position 24 is in use: width 25 and hot spot 3, 4 from
    // its properties.
    EXPECT_EQ(cursor_hot_x(), 3);
    EXPECT_EQ(cursor_hot_y(), 4);
    EXPECT_EQ(cursor_width(), 25);
    EXPECT_EQ(cursor_height(), 16);

    // The width gives each cursor's position, so cursor 9 is position 35. A hot-spot value that is
    // absent or not a number keeps the default, 11 for cursors 0 to 7 and 0 for 8 to 10. Choosing
    // -1 returns to the default cursor.
    struct { int n, width, hot_x, hot_y; } cases[] = {
        {0, 28, 11, 5},  {1, 29, 11, 7},  {2, 27, 11, 11}, {3, 33, 12, 13},
        {4, 32, 11, 11}, {5, 34, 11, 11}, {6, 35, 11, 11}, {7, 30, 11, 11},
        {8, 26, 9, 0},   {9, 36, 0, 0},   {10, 31, 0, 0},  {-1, 25, 3, 4},
    };
    for (auto c : cases) {
        set_cursor(c.n);
        EXPECT_EQ(cursor_width(), c.width) << c.n;
        EXPECT_EQ(cursor_hot_x(), c.hot_x) << c.n;
        EXPECT_EQ(cursor_hot_y(), c.hot_y) << c.n;
    }
}

TEST_F(GuiData, CursorNumbersOutsideTheTableChangeNothing)
{
    load_gui_data();
    set_cursor(3);
    // Numbers past either end leave cursor 3 in place, and choosing -1 twice is allowed.
    for (int n : {11, -2, 100}) {
        set_cursor(n);
        EXPECT_EQ(cursor_width(), 33) << n;
    }
    set_cursor(-1);
    set_cursor(-1);
    EXPECT_EQ(cursor_width(), 25);
}

TEST_F(GuiData, LoadingAgainReplacesBothFiles)
{
    load_gui_data();
    std::vector<Object> fonts = fonts_objects();
    // Only the default font changes, to height 16, so its height shows that the second load
    // replaced the first.
    fonts[7] = datafile::font(8, 16, false);
    write(intrface_objects(), fonts);
    load_gui_data();
    EXPECT_EQ(text_height(font), 16);
    EXPECT_EQ(font, get_default_font());
    EXPECT_EQ(get_startup_font(), allegro_font);
    textout_ex(screen, font, "still drawable", 0, 0, -1, -1);
    EXPECT_EQ(cursor_width(), 25);
}

// A damaged or missing file: the loader's own message and status 1.
struct Damage {
    const char *what;
    std::function<void(std::vector<Object> &, std::vector<Object> &)> apply;
    const char *message;
};

// EXPECT_EXIT matches these as regular expressions anywhere in the child's standard error.
const char *const INTERFACE_MSG = "Unable to load interface data!\nMake sure that the datafile";
const char *const FONTS_MSG = "Unable to load fonts!\nMake sure that the datafile";

class GuiDataDamage : public GuiData, public ::testing::WithParamInterface<Damage> {};

TEST_P(GuiDataDamage, EndsTheProgramWithTheMessage)
{
    std::vector<Object> intrface = intrface_objects(), fonts = fonts_objects();
    GetParam().apply(intrface, fonts);
    write(intrface, fonts);
    // dup2 joins standard output to standard error, the only stream EXPECT_EXIT checks, so a
    // message printed to either is matched.
    EXPECT_EXIT(
        {
            setenv("PATH", "/nonexistent", 1);   // no message window to click away
            dup2(2, 1);
            load_gui_data();
        },
        ::testing::ExitedWithCode(1), GetParam().message);
}

void no_file(const std::string &path)
{
    std::remove(path.c_str());
}

// The cases cover a missing object, an object of the wrong type, a palette too short, a font with
// no glyphs and one of height 0; each name becomes part of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Files, GuiDataDamage,
    ::testing::Values(
        Damage{"short_intrface", [](auto &i, auto &) { i.pop_back(); }, INTERFACE_MSG},
        Damage{"sample_is_bitmap", [](auto &i, auto &) { i[5] = datafile::bitmap(1, 1); },
               INTERFACE_MSG},
        Damage{"palette_too_small",
               [](auto &i, auto &) { i[41].data.resize(16); }, INTERFACE_MSG},
        Damage{"cursor_is_sample", [](auto &i, auto &) { i[30] = datafile::sample(); },
               INTERFACE_MSG},
        Damage{"panel_is_font", [](auto &i, auto &) { i[38] = datafile::font(4, 4, false); },
               INTERFACE_MSG},
        Damage{"empty_intrface", [](auto &i, auto &) { i.clear(); }, INTERFACE_MSG},
        Damage{"short_fonts", [](auto &, auto &f) { f.pop_back(); }, FONTS_MSG},
        Damage{"default_font_is_bitmap", [](auto &, auto &f) { f[7] = datafile::bitmap(1, 1); },
               FONTS_MSG},
        Damage{"font_palette_is_font",
               [](auto &, auto &f) { f[2] = datafile::font(4, 4, false); }, FONTS_MSG},
        Damage{"dialog_font_of_no_glyphs",
               [](auto &, auto &f) { f[5] = datafile::font(0, 0, false, 31); }, FONTS_MSG},
        Damage{"label_font_of_height_0",
               [](auto &, auto &f) { f[4] = datafile::font(6, 0, true); }, FONTS_MSG}),
    [](const ::testing::TestParamInfo<Damage> &p) { return std::string(p.param.what); });

TEST_F(GuiData, MissingFilesEndTheProgram)
{
    struct { const char *file, *message; } cases[] = {
        {"intrface.dat", INTERFACE_MSG}, {"fonts.dat", FONTS_MSG}};
    for (auto c : cases) {
        write(intrface_objects(), fonts_objects());
        no_file(dir + c.file);
        EXPECT_EXIT(
            {
                setenv("PATH", "/nonexistent", 1);
                dup2(2, 1);
                load_gui_data();
            },
            ::testing::ExitedWithCode(1), c.message)
            << c.file;
    }
}

TEST_F(GuiData, NotADatafileIsRefused)
{
    // Only intrface.dat is replaced with text while fonts.dat stays valid, so the interface
    // message is expected.
    std::ofstream(dir + "intrface.dat") << "this is no datafile\n";
    EXPECT_EXIT(
        {
            setenv("PATH", "/nonexistent", 1);
            dup2(2, 1);
            load_gui_data();
        },
        ::testing::ExitedWithCode(1), INTERFACE_MSG);
}

// The files the build generates, where they exist yet.
class GeneratedGuiData : public GuiData, public ::testing::WithParamInterface<int> {};

// Runs only when the build has put both datafiles in its game directory. It then checks what must
// hold whatever they contain: the default font, a cursor, the red slot at the depth, a zero red
// value in the first palette entry, and a mouse sprite as wide as the cursor.
TEST_P(GeneratedGuiData, LoadWithCursorsAndColourSlots)
{
    std::string game = std::string(TESSERA_GAME_DIR) + "/";
    if (!exists((game + "intrface.dat").c_str()) || !exists((game + "fonts.dat").c_str()))
        GTEST_SKIP() << "no generated interface datafiles in " << game;
    set_game_dir(game.c_str());
    open_window(GetParam());
    load_gui_data();
    EXPECT_EQ(font, get_default_font());
    EXPECT_NE(cursor_width(), 0);
    EXPECT_EQ(col_red, makecol_depth(GetParam(), 192, 0, 0));
    EXPECT_EQ(get_interface_palette()[0].r, 0);
    ASSERT_NE(mouse_sprite, nullptr);
    EXPECT_EQ(cursor_width(), mouse_sprite->w);
}

INSTANTIATE_TEST_SUITE_P(Depths, GeneratedGuiData, ::testing::Values(16, 32));

} // namespace
