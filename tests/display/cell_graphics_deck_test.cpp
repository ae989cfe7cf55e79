// The deck build with the theme's tile display: images, graphics and the
// random draws that keep peers in step.
#include "display/cell_graphics.h"
#include "display/theme.h"
#include "display/theme_allegro.h"
#include "display/theme_fixture.h"
#include "display/theme_tile_display.h"
#include "display/tile_image.h"
#include "display/tile_image_fixture.h"
#include "rules/deck.h"
#include "rules/placement.h"
#include "rules/tile_display.h"

namespace {

// What a peer holds after the deck is built and shuffled, tile by tile.
struct DeckRecord {
    // One entry per tile goes in flags, one per cell in patterns and transforms (rows in order),
    // and a sparse pixel sample per tile bitmap; operator== needs all four to match, so any drift
    // in order, choice or image shows.
    std::vector<uint32_t> patterns;
    std::vector<int> flags;
    std::vector<int> transforms;
    std::vector<int> pixels;
    bool operator==(const DeckRecord &o) const
    {
        return patterns == o.patterns && flags == o.flags && transforms == o.transforms &&
               pixels == o.pixels;
    }
};

// Each test runs on a headless 32-bit Allegro with the theme's tile display installed; TearDown
// undoes SetUp and each test's loads, clearing the installed display before Allegro stops.
struct DeckTest : ::testing::Test {
    void SetUp() override
    {
        start_allegro_headless(32);
        install_theme_tile_display();
    }
    void TearDown() override
    {
        free_board();
        unload_theme();
        free_tile_lines();
        set_tile_display(nullptr);
        stop_allegro_headless();
    }

    void load(const std::string &theme_path)
    {
        // The theme must be loaded before load_tile_graphics, which aborts when no theme is
        // loaded.
        load_theme(theme_path.c_str());
        load_tile_graphics();
    }

    std::string write(const std::vector<fixture::Obj> &theme, const char *name)
    {
        std::string path = temp_path(name);
        fixture::write(path, theme);
        return path;
    }

    static void use_builtin_set()
    {
        add_tileset_start(nullptr);
        add_tileset_tiles(nullptr);
    }

    // Counts the deck's cells that got a graphic; since a lookup draws once per hit and never on a
    // miss, this equals the draws a build should make.
    static int cells_with_graphic()
    {
        int n = 0;
        for (const TILE &t : deck)
            for (const auto &row : t.cells)
                for (const CELL &c : row)
                    n += c.graphic != nullptr;
        return n;
    }

    // Needs a built deck: each tile's bitmap is read as a BITMAP and sampled every third column of
    // every fifth row.
    static DeckRecord record()
    {
        DeckRecord r;
        for (const TILE &t : deck) {
            r.flags.push_back(t.flags);
            for (const auto &row : t.cells)
                for (const CELL &c : row) {
                    r.patterns.push_back(c.pattern);
                    r.transforms.push_back(c.graphic_transform);
                }
            BITMAP *image = (BITMAP *)t.bitmap;
            for (int y = 0; y < image->h; y += 5)
                for (int x = 0; x < image->w; x += 3)
                    r.pixels.push_back(getpixel(image, x, y));
        }
        return r;
    }

    // Seeds, builds and shuffles the deck as a game start does.
    DeckRecord start_game(const std::string &theme_path, uint32_t seed)
    {
        load(theme_path);
        // Seeding right before the build makes the draws depend only on the seed and the loaded
        // theme.
        seed_random(seed);
        build_deck();
        setup_board(get_colour_count());
        // Recorded before free_board, which releases the tile bitmaps being sampled.
        DeckRecord r = record();
        free_board();
        unload_theme();
        return r;
    }
};

TEST_F(DeckTest, BuildDrawsOncePerCellWithAGraphic)
{
    fixture::ThemeOptions some;
    // Patterns divisible by 3 get no graphic and others get p % 4 variants, which is also 0 for
    // multiples of 4: p = 5 gets one, while p = 4 and p = 6 get none.
    some.variants = [](uint32_t p) { return p % 3 ? int(p % 4) : 0; };
    use_builtin_set();
    for (const std::string &theme : {write(fixture::theme(), "full.dat"),
                                     write(fixture::theme(some), "some.dat")}) {
        load(theme);
        int draws = count_draws(21, [] { build_deck(); });
        EXPECT_EQ(draws, cells_with_graphic()) << theme;
        EXPECT_GT(draws, 0);
        for (const TILE &t : deck)
            ASSERT_NE(t.bitmap, nullptr);
        free_board();
        // Freeing the board also empties the pattern graphics table.
        EXPECT_EQ(get_pattern_graphics_count(), 0);
        unload_theme();
    }
}

TEST_F(DeckTest, SameSeedAndThemeGiveTheSameDeck)
{
    // The generated theme is used when readable, else a fixture theme with 1 + p % 3 variants a
    // pattern, so each pattern has a graphic.
    std::string theme = access(generated_theme(), R_OK) == 0
                            ? std::string(generated_theme())
                            : write(fixture::theme(fixture::ThemeOptions{8, [](uint32_t p) {
                                        return 1 + int(p % 3);
                                    }}),
                                    "variants.dat");
    use_builtin_set();
    DeckRecord first = start_game(theme, 1234);
    // The built-in set yields 99 tiles.
    EXPECT_EQ(first.flags.size(), 99u);
    EXPECT_TRUE(start_game(theme, 1234) == first);
    // A seed one apart must change at least one recorded value.
    EXPECT_FALSE(start_game(theme, 1235) == first);
}

TEST_F(DeckTest, ThemesCoveringOtherPatternsGiveAnotherDeck)
{
    // Two themes that differ only in whether straight roads (0x05 and, turned,
    // 0x0a) have a graphic.
    fixture::ThemeOptions without;
    without.variants = [](uint32_t p) { return p == 0x05 || p == 0x0a ? 0 : 1; };
    use_builtin_set();
    DeckRecord full = start_game(write(fixture::theme(), "full.dat"), 99);
    DeckRecord partial = start_game(write(fixture::theme(without), "partial.dat"), 99);
    // A miss takes no draw, so the partial theme leaves the random sequence at another point
    // before setup_board, and the tile order is expected to differ.
    EXPECT_NE(full.patterns, partial.patterns);
}

TEST_F(DeckTest, FourTurnsRestoreTheImage)
{
    load(write(fixture::theme(), "full.dat"));
    use_builtin_set();
    build_deck();
    for (int t : {1, 7, 30}) {
        BITMAP *image = (BITMAP *)deck[t].bitmap;
        std::vector<int> before;
        for (int i = 0; i < TILE_IMAGE_SIZE * TILE_IMAGE_SIZE; i++)
            before.push_back(getpixel(image, i % TILE_IMAGE_SIZE, i / TILE_IMAGE_SIZE));
        rotate_tile(t);
        // The bitmap pointer is read again after each turn, as rotate_tile may replace it.
        BITMAP *turned = (BITMAP *)deck[t].bitmap;
        // One quarter turn carries the top-left pixel to the top-right corner, a clockwise turn.
        EXPECT_EQ(getpixel(turned, TILE_IMAGE_SIZE - 1, 0), before[0]);
        for (int n = 0; n < 3; n++)
            rotate_tile(t);
        image = (BITMAP *)deck[t].bitmap;
        // After four turns in all, every pixel must be back where it was.
        int wrong = 0;
        for (int i = 0; i < TILE_IMAGE_SIZE * TILE_IMAGE_SIZE; i++)
            wrong += getpixel(image, i % TILE_IMAGE_SIZE, i / TILE_IMAGE_SIZE) != before[i];
        EXPECT_EQ(wrong, 0) << "tile " << t;
    }
}

}  // namespace
