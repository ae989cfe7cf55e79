/*
 * Checks tile images rendered under headless Allegro at 16 and 32 bit colour. Each test writes a
 * fixture theme to a temporary file and loads it with the tile graphics. It then fills the deck,
 * either from the built-in tile lines or with hand-set cell patterns and flags. render_all gives
 * every tile a new image, chooses its cell graphics and renders it. Pixels are compared with what
 * fixture::depict shows for each cell's pattern, or with the colour a fixture overlay carries.
 * release frees all of it and must run before a second theme is loaded.
 */
#include "display/tile_image.h"

#include "display/cell_graphics.h"
#include "display/theme.h"
#include "display/theme_allegro.h"
#include "display/theme_fixture.h"
#include "display/tile_image_fixture.h"
#include "rules/pattern.h"

namespace {

using fixture::Colour;
using fixture::Obj;

struct TileImageTest : ::testing::TestWithParam<int> {
    void SetUp() override { start_allegro_headless(GetParam()); }
    void TearDown() override
    {
        release();
        stop_allegro_headless();
    }

    // Destroys every tile image while the deck still holds them, then empties the deck, frees the
    // tile graphics and unloads the theme; TearDown calls it, and so does a test that loads a
    // second theme.
    void release()
    {
        for (TILE &t : deck)
            destroy_tile_image(t.bitmap);
        deck.clear();
        free_tile_graphics();
        unload_theme();
    }

    void load(const std::vector<Obj> &theme)
    {
        std::string path = temp_path("images.dat");
        fixture::write(path, theme);
        load_theme(path.c_str());
        load_tile_graphics();
    }

    // Each call stores a new image in every tile without destroying the old one, so tests that
    // render one tile repeatedly destroy its image between rounds.
    void render_all()
    {
        for (int t = 0; t < (int)deck.size(); t++) {
            deck[t].bitmap = create_tile_image();
            choose_cell_graphics(t);
            render_tile(t);
        }
    }

    // Turns a fixture colour into a pixel value at the depth under test, so it compares directly
    // with getpixel.
    int colour(Colour c) const { return makecol_depth(GetParam(), c.r, c.g, c.b); }

    BITMAP *image(int t = 0) const { return (BITMAP *)deck[t].bitmap; }

    // Pixels of the image that differ from what its cells' patterns show.
    int wrong_pixels(int t) const
    {
        int wrong = 0;
        for (int y = 0; y < TILE_IMAGE_SIZE; y++)
            for (int x = 0; x < TILE_IMAGE_SIZE; x++) {
                // Cells are 16 pixels square: pixel (20,5) lies in cells[0][1] and is compared
                // with point (4,5) of that cell pattern's picture.
                uint32_t p = deck[t].cells[y / 16][x / 16].pattern;
                wrong += getpixel(image(t), x, y) != colour(fixture::depict(p, x % 16, y % 16));
            }
        return wrong;
    }
};

// Only the first of each pattern's four rotations, so most cells need a turn.
bool is_first_rotation(uint32_t p)
{
    // A pattern is first when none of its three other rotations is numerically smaller.
    for (int n = 1; n < 4; n++)
        if (rotate_pattern(p, n) < p)
            return false;
    return true;
}

// With the Bonus children of Tiles emptied, no overlay can be drawn and images should show only
// their cells' patterns.
std::vector<Obj> no_bonus(std::vector<Obj> theme)
{
    fixture::find(fixture::find(theme, "Tiles")->children, "Bonus")->children.clear();
    return theme;
}

TEST_P(TileImageTest, CellsShowTheirPatternsUnderEveryTransform)
{
    fixture::ThemeOptions first_rotations;
    // In the second theme only first rotations have graphics, so most cells must take a turned
    // graphic.
    first_rotations.variants = [](uint32_t p) { return is_first_rotation(p) ? 2 : 0; };
    for (const auto &theme : {fixture::theme(), fixture::theme(first_rotations)}) {
        load(no_bonus(theme));
        build_tiles(builtin_lines());
        render_all();
        int used[9] = {};
        for (int t = 0; t < (int)deck.size(); t++) {
            EXPECT_EQ(wrong_pixels(t), 0) << "tile " << t;
            for (const auto &row : deck[t].cells)
                for (const CELL &c : row)
                    used[c.graphic_transform]++;
        }
        // Per theme, transforms 0, 2, 4 and 8 must each appear on at least one cell; used holds
        // one counter for each transform value 0 to 8.
        EXPECT_GT(used[0], 0);
        EXPECT_GT(used[2], 0);
        EXPECT_GT(used[4], 0);
        EXPECT_GT(used[8], 0);
        release();
    }
}

TEST_P(TileImageTest, QuarterTurnsOfTheCentreAreUndone)
{
    fixture::ThemeOptions first_rotations;
    first_rotations.variants = [](uint32_t p) { return is_first_rotation(p) ? 1 : 0; };
    load(fixture::theme(first_rotations));
    // Centre patterns whose first rotation lies one, two and three turns on.
    const struct {
        uint32_t centre;
        int t;
    } cases[] = {{0x0a, 1}, {0x0c, 2}, {0x0e, 3}, {0xc4, 2}};
    for (const auto &c : cases) {
        // Only the centre cell gets a pattern; the other eight stay 0.
        deck.assign(1, TILE{});
        deck[0].cells[1][1].pattern = c.centre;
        render_all();
        // The transform must equal the expected turn, and the pixels must still match the pattern,
        // so the turn was undone in drawing.
        EXPECT_EQ(deck[0].cells[1][1].graphic_transform, c.t) << std::hex << c.centre;
        EXPECT_EQ(wrong_pixels(0), 0) << std::hex << c.centre;
        destroy_tile_image(deck[0].bitmap);
    }
    deck.clear();
}

TEST_P(TileImageTest, ImagesStartOpaqueAndCellsWithoutGraphicStayClear)
{
    // Only non-zero patterns have a graphic, so the one cell set to 0x40 is drawn and the eight
    // cells of pattern 0 have none.
    load(no_bonus(fixture::theme(fixture::ThemeOptions{8, [](uint32_t p) { return p ? 1 : 0; }})));
    deck.assign(1, TILE{});
    deck[0].cells[0][0].pattern = 0x40;
    render_all();
    int black = makecol_depth(GetParam(), 0, 0, 0);
    // Black must differ from the mask colour, or black pixels could not prove that the image
    // started opaque.
    EXPECT_NE(black, bitmap_mask_color(image()));
    // (20,20) lies in the centre cell and (47,47) in the bottom-right cell, both pattern 0; (2,2)
    // lies in the drawn top-left cell.
    EXPECT_EQ(getpixel(image(), 20, 20), black);
    EXPECT_EQ(getpixel(image(), 47, 47), black);
    EXPECT_EQ(getpixel(image(), 2, 2), colour(fixture::CITY));
}

TEST_P(TileImageTest, RotationTurnsTheImageClockwise)
{
    load(fixture::theme());
    build_tiles(builtin_lines());
    render_all();
    for (int t : {0, 3, 17, 40}) {
        BITMAP *source = image(t);
        BITMAP *target = (BITMAP *)create_tile_image();
        // The target starts as mask colour, so the comparison sees which pixels rotate_tile_image
        // actually wrote.
        clear_to_color(target, bitmap_mask_color(target));
        rotate_tile_image(source, target);
        int wrong = 0;
        for (int y = 0; y < TILE_IMAGE_SIZE; y++)
            for (int x = 0; x < TILE_IMAGE_SIZE; x++)
                wrong += getpixel(target, TILE_IMAGE_SIZE - 1 - y, x) != getpixel(source, x, y);
        EXPECT_EQ(wrong, 0) << "tile " << t;
        destroy_tile_image(target);
    }
}

// Where an overlay lands on a tile of the given cells and flags.
struct Placement {
    const char *what;
    // Patterns in row order: index i is row i/3, column i%3; {0} leaves all nine at 0.
    uint32_t cells[9];
    int flags;
    int x, y;         // a pixel the overlay must cover
    Colour expected;  // what that pixel shows
};

constexpr uint32_t F = 0xf0;  // a full-city cell
const Colour CITY = fixture::CITY, FIELD = fixture::FIELD;
const Colour UNDRAWN{0, 0, 0};  // the theme has no layer-1 graphics
Colour bonus(uint32_t flag) { return fixture::bonus_colour(flag); }

// Example: "inn on the west cell of a W-E road" checks pixel (1,17), which lies in row 1, column
// 0, the west cell of the middle row.
const Placement placements[] = {
    {"crossing over join W-E", {0}, 0xc000, 24, 24, bonus(0x4000)},
    {"join W-E shows around the crossing", {0}, 0xc000, 9, 9, bonus(0x8000)},
    {"inn west of a N-S road", {0, 0x05, 0, 0, 0x05, 0, 0, 0x05, 0}, 0x10, 1, 1, bonus(0x10)},
    {"inn on the west cell of a W-E road", {0, 0, 0, 0x0a, 0x0a, 0x0a, 0, 0, 0}, 0x10, 1, 17, bonus(0x10)},
    {"inn beside a road in the east cell", {0, 0, 0x03, 0, 0, 0, 0, 0, 0}, 0x10, 17, 1, bonus(0x10)},
    {"no inn without a road", {0}, 0x10, 1, 1, FIELD},
    {"pennant on the first full city", {0x40, F, F, 0, 0, 0, 0, 0, 0}, 0x1, 17, 1, bonus(0x1)},
    {"goods backdrop over the pennant", {0, F, 0, 0, 0, 0, 0, 0, 0}, 0x201, 17, 1, fixture::goods_colour(0)},
    {"goods icon over the backdrop", {0, F, 0, 0, 0, 0, 0, 0, 0}, 0x201, 24, 8, fixture::goods_colour(2)},
    {"no goods without full city", {0}, 0x300, 24, 8, FIELD},
    {"0x10000 on a centre with one bit", {F, F, F, F, 0x04, F, F, F, F}, 0x10000, 17, 17, bonus(0x10000)},
    {"0x30000 on the first empty cell", {F, F, F, F, 0x05, 0, F, 0, F}, 0x30000, 33, 17, bonus(0x30000)},
    {"0x20000 on the first city-free cell", {F, F, 0x05, 0x0a, 0x05, 0x0a, 0x05, 0x05, 0x05}, 0x20000, 33, 1, bonus(0x20000)},
    {"0x20000 nowhere", {F, F, F, F, 0x05, F, F, F, F}, 0x20000, 33, 1, CITY},
    {"0x40000 from the east", {0, F, F, F, F, F, F, F, F}, 0x40000, 1, 1, bonus(0x40000)},
    {"0x40000 on the north-east of a field", {0}, 0x40000, 33, 1, bonus(0x40000)},
    {"0x80000 on the first full city", {0, 0, F, 0, F, 0, 0, 0, 0}, 0x80000, 33, 1, bonus(0x80000)},
    {"0x80000 on the second with a pennant", {0, 0, F, 0, F, 0, 0, 0, 0}, 0x80001, 17, 17, bonus(0x80000)},
    {"0x80000 not without a second", {0, 0, F, 0, 0, 0, 0, 0, 0}, 0x80001, 33, 1, bonus(0x1)},
    {"cloister centred", {0}, 0x2, 14, 14, bonus(0x2)},
    {"cathedral centred", {0}, 0x4, 13, 13, bonus(0x4)},
    {"cloister and cathedral as one sprite", {0}, 0x6, 12, 12, bonus(0x6)},
    {"join opposite on a crossing", {0, 0, 0, 0, 0x0f, 0, 0, 0, 0}, 0x2000, 16, 16, bonus(0x2000)},
    {"no join opposite with a layer-1 line", {0, 0, 0, 0, 0x10f, 0, 0, 0, 0}, 0x2000, 16, 16, UNDRAWN},
    {"join adjacent over join opposite", {0, 0, 0, 0, 0x0f, 0, 0, 0, 0}, 0x3000, 20, 20, bonus(0x1000)},
    {"no join adjacent on a three-way", {0, 0, 0, 0, 0x0e, 0, 0, 0, 0}, 0x1000, 16, 16, FIELD},
    {"malus over all", {0}, 0x26, 11, 11, bonus(0x20)},
};

TEST_P(TileImageTest, OverlaysLandWhereTheyBelong)
{
    load(fixture::theme());
    for (const Placement &p : placements) {
        deck.assign(1, TILE{});
        for (int i = 0; i < 9; i++)
            deck[0].cells[i / 3][i % 3].pattern = p.cells[i];
        // One tile per case with its own flags; only the single listed pixel is checked.
        deck[0].flags = p.flags;
        render_all();
        EXPECT_EQ(getpixel(image(), p.x, p.y), colour(p.expected)) << p.what;
        destroy_tile_image(deck[0].bitmap);
    }
    deck.clear();
}

TEST_P(TileImageTest, MissingOverlaysLeaveTheTileAsItIs)
{
    load(no_bonus(fixture::theme()));
    build_tiles(builtin_lines());
    for (TILE &t : deck)
        t.flags |= 0xf7037;
    render_all();
    int wrong = 0;
    for (int t = 0; t < (int)deck.size(); t++)
        wrong += wrong_pixels(t);
    EXPECT_EQ(wrong, 0);
}

// Each test runs at 16 and at 32 bit depth; GetParam passes the depth to start_allegro_headless
// and makecol_depth.
INSTANTIATE_TEST_SUITE_P(Depths, TileImageTest, ::testing::Values(16, 32));

}  // namespace
