#include "display/board_view.h"

#include "display/cell_graphics.h"
#include "display/theme.h"
#include "display/theme_allegro.h"
#include "display/theme_fixture.h"
#include "display/theme_tile_display.h"
#include "rules/pawns.h"
#include "rules/placement.h"
#include "rules/rules_fixture.h"

namespace {

using fixture::Colour;
using fixture::Obj;

const TILE_LINE CLOISTER_LINE = {1, 0, 0, 0, 0, TILE_CLOISTER};
const TILE_LINE ROAD_NS_LINE = {1, 0x5, 0, 0, 0x5, 0};

// Pawn, shadow and mark of different sizes, all standing on the cell's
// bottom edge, so each shows somewhere: the pawn above the shadow, the mark
// in the shadow's lower left corner.
constexpr int PAWN_H = 18, SHADOW_H = 10, MARK_W = 6, MARK_H = 6;

Colour pawn_colour(int player, int kind) { return fixture::overlay_colour(200 + 4 * player + kind); }
Colour mark_colour(int index) { return fixture::overlay_colour(300 + index); }
Colour shadow_colour(int kind) { return fixture::overlay_colour(310 + kind); }
const Colour EMPTY = fixture::overlay_colour(401), GRID = fixture::overlay_colour(402);
const Colour SPOT = fixture::overlay_colour(400), OUTSIDE{0, 0, 0};

std::vector<Obj> board_theme()
{
    std::vector<Obj> theme = fixture::theme();
    // A grid line along the top only, so a tile's inside shows its image.
    fixture::find(theme, "MapUI")->children[1] = fixture::bitmap(
        "GRID", 48, 48, [](int, int y) { return y == 0 ? GRID : fixture::MASK; });
    std::vector<Obj> &men = fixture::find(theme, "Men")->children;
    for (int k = 0; k < 4; k++) {
        for (int p = 0; p < (int)men.size(); p++)
            men[p].children[k] = fixture::sprite("", 12, PAWN_H, pawn_colour(p, k));
        fixture::find(theme, "MenShadow")->children[k] =
            fixture::sprite("", 12, SHADOW_H, shadow_colour(k));
    }
    for (int i = 0; i < 6; i++)
        fixture::find(theme, "MenAttributes")->children[i] =
            fixture::sprite("", MARK_W, MARK_H, mark_colour(i));
    return theme;
}

struct BoardViewTest : ::testing::TestWithParam<int> {
    BITMAP *dest = nullptr;

    void SetUp() override
    {
        start_allegro_headless(GetParam());
        std::string path = temp_path("board.dat");
        fixture::write(path, board_theme());
        load_theme(path.c_str());
        set_trans_blender(0, 128, 0, 128);   // as a game sets it up
        dest = create_bitmap(4 * BOARD_SQUARE, 3 * BOARD_SQUARE);
        clear_to_color(dest, colour(OUTSIDE));
    }
    void TearDown() override
    {
        destroy_bitmap(dest);
        end_game();
        unload_theme();
        stop_allegro_headless();
    }

    // The start tile (city north, road west to east) at 128,128, then these
    // tiles, with images drawn from the theme.
    void start(const std::vector<TILE_LINE> &tiles)
    {
        end_game();
        load_tile_graphics();
        install_theme_tile_display();
        start_tile_lines = {START_LINE};
        start_tile_count = 1;
        tile_lines = tiles;
        seed_random(1);
        build_deck();
        setup_board(4);
        init_players(4, 7, 1, 1, 1, makecol);
    }

    int colour(Colour c) const { return makecol_depth(GetParam(), c.r, c.g, c.b); }
    bool shows(int x, int y, Colour c) const { return getpixel(dest, x, y) == colour(c); }
    int image_pixel(int tile, int x, int y) const
    {
        return getpixel((BITMAP *)deck[tile].bitmap, x, y);
    }
    // Every pixel inside the square below its grid line is the tile's image.
    bool shows_tile(int tile, int sx, int sy) const
    {
        for (int y = 1; y < BOARD_SQUARE; y++)
            for (int x = 0; x < BOARD_SQUARE; x++)
                if (getpixel(dest, sx + x, sy + y) != image_pixel(tile, x, y))
                    return false;
        return getpixel(dest, sx + 5, sy) != image_pixel(tile, 5, 0);   // blended grid
    }
    bool shows_empty(int sx, int sy) const
    {
        for (int y = 0; y < BOARD_SQUARE; y++)
            for (int x = 0; x < BOARD_SQUARE; x++)
                if (!shows(sx + x, sy + y, EMPTY))
                    return false;
        return true;
    }
    // Lit: drawn over the empty square toward the blender's colour.
    bool shows_lit(int sx, int sy) const
    {
        int c = getpixel(dest, sx + 20, sy + 20);
        return c != colour(EMPTY) && getg(c) > EMPTY.g;
    }
    int count_spots() const
    {
        int spots = 0;
        for (int y = 0; y < dest->h; y++)
            for (int x = 0; x < dest->w; x++)
                spots += shows(x, y, SPOT);
        return spots;
    }
};

TEST_P(BoardViewTest, SquaresLieOnTheGridFromTheFirstSquare)
{
    start({});
    // Start tile at column 2, row 1 of a window from 126,127 offset by -10,-20.
    draw_board(dest, -1, -10, -20, 126, 127, 4, 3);
    EXPECT_TRUE(shows_tile(0, 2 * BOARD_SQUARE - 10, BOARD_SQUARE - 20));
    EXPECT_TRUE(shows_empty(BOARD_SQUARE - 10, BOARD_SQUARE - 20));
    EXPECT_TRUE(shows(0, 0, EMPTY));
    EXPECT_TRUE(shows(4 * BOARD_SQUARE - 11, 3 * BOARD_SQUARE - 21, EMPTY));
    EXPECT_TRUE(shows(4 * BOARD_SQUARE - 10, 3 * BOARD_SQUARE - 21, OUTSIDE));
    EXPECT_TRUE(shows(4 * BOARD_SQUARE - 11, 3 * BOARD_SQUARE - 20, OUTSIDE));
}

TEST_P(BoardViewTest, TileOneSquareBeyondTheWindowIsStillDrawn)
{
    start({});
    draw_board(dest, -1, 0, 0, 126, 128, 2, 1);
    EXPECT_TRUE(shows_empty(BOARD_SQUARE, 0));
    EXPECT_TRUE(shows_tile(0, 2 * BOARD_SQUARE, 0));
    clear_to_color(dest, colour(OUTSIDE));
    draw_board(dest, -1, 0, 0, 125, 128, 2, 1);   // two squares beyond
    EXPECT_TRUE(shows(3 * BOARD_SQUARE + 20, 20, OUTSIDE));
}

TEST_P(BoardViewTest, HighlightsWhereTheHeldTileFitsAsItLies)
{
    start({ROAD_NS_LINE});
    int road = 1;
    struct CASE {
        int tile, turns;
        bool west, east, north, south;
    } cases[] = {
        {-1, 0, false, false, false, false},
        {road, 0, false, false, false, false},   // fits only after a turn
        {road, 1, true, true, false, true},   // west to east: not under the city
    };
    for (const CASE &c : cases) {
        for (int i = 0; i < c.turns; i++)
            rotate_tile(road);
        clear_to_color(dest, colour(OUTSIDE));
        draw_board(dest, c.tile, 0, 0, 127, 127, 3, 3);
        SCOPED_TRACE(c.turns);
        EXPECT_EQ(shows_lit(0, BOARD_SQUARE), c.west);
        EXPECT_EQ(shows_lit(2 * BOARD_SQUARE, BOARD_SQUARE), c.east);
        EXPECT_EQ(shows_lit(BOARD_SQUARE, 0), c.north);
        EXPECT_EQ(shows_lit(BOARD_SQUARE, 2 * BOARD_SQUARE), c.south);
        EXPECT_TRUE(shows_empty(0, 0));   // not an open position
    }
}

TEST_P(BoardViewTest, PeasantsShowTheirRole)
{
    start({CLOISTER_LINE});
    lay(0, 0, 0, 0, 128, 129);
    struct CASE {
        int y, column, row, kind, mark;   // mark -1: none, the shadow shows
    } cases[] = {
        {128, 1, 0, PAWN_PEASANT, 5},   // city
        {128, 1, 1, PAWN_PEASANT, 2},   // road
        {128, 0, 2, PAWN_PEASANT, 3},   // field
        {129, 1, 1, PAWN_PEASANT, 4},   // cloister centre
        {129, 2, 2, PAWN_PEASANT, 3},   // field of the cloister tile
        {128, 2, 0, PAWN_BIGMAN, -1},
    };
    for (const CASE &c : cases) {
        CELL &cell = deck[tile_at(128, c.y)].cells[c.row][c.column];
        cell.owner = 1;
        cell.kind = c.kind;
        clear_to_color(dest, colour(OUTSIDE));
        draw_tile_pawns(dest, tile_at(128, c.y), 0, BOARD_SQUARE);
        int cx = BOARD_CELL * c.column, bottom = BOARD_SQUARE + BOARD_CELL * (c.row + 1);
        SCOPED_TRACE(testing::Message() << c.y << " " << c.column << "," << c.row);
        EXPECT_TRUE(shows(cx + 9, bottom - PAWN_H, pawn_colour(1, c.kind)));
        EXPECT_FALSE(shows(cx + 9, bottom - PAWN_H - 1, pawn_colour(1, c.kind)));
        EXPECT_TRUE(shows(cx + 9, bottom - 1, shadow_colour(c.kind)));
        EXPECT_TRUE(shows(cx, bottom - 1, c.mark < 0 ? shadow_colour(c.kind) : mark_colour(c.mark)));
        cell.owner = -1;
    }
}

TEST_P(BoardViewTest, LowerPawnCoversTheOneAbove)
{
    start({});
    TILE &t = deck[0];
    t.cells[0][1].owner = 0;   // city
    t.cells[1][1].owner = 2;   // road, below it
    t.cells[0][1].kind = t.cells[1][1].kind = PAWN_BIGMAN;
    draw_board(dest, -1, 0, 0, 128, 128, 1, 1);
    // The lower pawn's head reaches two pixels into the city cell.
    EXPECT_TRUE(shows(BOARD_CELL + 9, BOARD_CELL - 1, pawn_colour(2, PAWN_BIGMAN)));
    EXPECT_TRUE(shows(BOARD_CELL + 9, BOARD_CELL - 3, shadow_colour(PAWN_BIGMAN)));
}

// Spots by kind: the cells of the start tile (city row, road row, field row)
// when player 1 already holds the road and player 0 the field.
TEST_P(BoardViewTest, SpotsFollowTheKindAndTheHolders)
{
    start({});
    place_pawn(128, 128, 0, 1, 1, PAWN_PEASANT);   // road
    place_pawn(128, 128, 0, 2, 0, PAWN_PEASANT);   // field
    struct CASE {
        int player, kind;
        bool city, road, field;
    } cases[] = {
        {1, PAWN_PEASANT, true, false, false}, {1, PAWN_BIGMAN, true, false, false},
        {1, PAWN_BUILDER, false, true, false}, {1, PAWN_PIG, false, false, false},
        {0, PAWN_PIG, false, false, true},     {0, PAWN_BUILDER, false, false, false},
        {0, 4, false, false, false},
    };
    const int py = 2 * BOARD_CELL;
    for (const CASE &c : cases) {
        clear_to_color(dest, colour(OUTSIDE));
        draw_pawn_spots(dest, BOARD_CELL, py, 128, 128, c.player, c.kind);
        SCOPED_TRACE(testing::Message() << c.player << " " << c.kind);
        // Markers overlap their neighbours above and below but for the band
        // from 5 pixels above the cell's top edge to 2 below it.
        for (int column = 0; column < 3; column++) {
            int x = BOARD_CELL * (column + 1);
            EXPECT_EQ(shows(x, py - 5, SPOT), c.city);
            EXPECT_EQ(shows(x, py + BOARD_CELL - 5, SPOT), c.road);
            EXPECT_EQ(shows(x, py + 2 * BOARD_CELL + 2, SPOT), c.field);
        }
        EXPECT_FALSE(shows(BOARD_CELL - 1, py - 5, SPOT));
    }
}

TEST_P(BoardViewTest, NoSpotsWithoutATile)
{
    start({});
    draw_pawn_spots(dest, 0, 20, 128, 127, 0, PAWN_PEASANT);
    EXPECT_EQ(count_spots(), 0);
    draw_pawn_spots(dest, 0, 20, 128, 128, 0, PAWN_PEASANT);
    // Every cell: from 13 above the top row to the bottom row's marker end.
    EXPECT_EQ(count_spots(), 3 * BOARD_CELL * (2 * BOARD_CELL + 24));
    EXPECT_TRUE(shows(0, 20 - PAWN_SPOT_RISE, SPOT));
    EXPECT_FALSE(shows(0, 20 - PAWN_SPOT_RISE - 1, SPOT));
    EXPECT_TRUE(shows(3 * BOARD_CELL - 1, 20 + 2 * BOARD_CELL - PAWN_SPOT_RISE + 23, SPOT));
    EXPECT_FALSE(shows(3 * BOARD_CELL, 20, SPOT));
}

INSTANTIATE_TEST_SUITE_P(Depths, BoardViewTest, ::testing::Values(16, 32));

}  // namespace
