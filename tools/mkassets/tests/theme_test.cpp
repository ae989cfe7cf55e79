/*
 * Checks deftheme.dat: its folder layout, pawn sprites for each player colour at fixed sizes,
 * shadows and role marks sized to match the pawns, goods, board squares, the 256 cell-pattern
 * folders and the overlays. It then loads the theme through the game's GameTheme and
 * build_game_deck to check that every cell of both shipped tile sets gets a graphic. Finally it
 * reloads at 15, 16 and 24 bits to check that cell graphics stay free of mask pixels after
 * conversion.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game_files.h"
#include "game_tiles.h"
#include "rules/deck.h"

namespace {

class Theme : public ::testing::Test {
 protected:
  void SetUp() override {
    use_depth(32, COLORCONV_NONE);
    theme = std::make_unique<Loaded>("deftheme.dat");
    ASSERT_NE(theme->dat, nullptr);
  }
  DATAFILE* dat() { return theme->dat; }
  std::unique_ptr<Loaded> theme;
};

struct Size {
  int w, h;
};
// Width and height of the four pawn kinds, in kind order; shadows use the same sizes, and role
// marks use the size of kind 0.
const Size kPawn[4] = {{12, 18}, {14, 22}, {12, 18}, {16, 12}};

// An RLE sprite cannot be read pixel by pixel, so it is drawn onto a 32-bit bitmap pre-filled with
// the mask colour. The colour counts as found only on an exact 32-bit match.
bool has_colour(RLE_SPRITE* r, int rgb) {
  BITMAP* b = create_bitmap_ex(32, r->w, r->h);
  clear_to_color(b, MASK_COLOR_32);
  draw_rle_sprite(b, r, 0, 0);
  bool found = false;
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) found |= getpixel(b, x, y) == rgb;
  destroy_bitmap(b);
  return found;
}

}  // namespace

TEST_F(Theme, HasEveryRequiredFolder) {
  for (const char* path : {"Flags", "Goods", "MenAttributes", "MenShadow", "Men", "MapUI", "Tiles", "Tiles/Odd",
                           "Tiles/Even", "Tiles/Common", "Tiles/Bonus"})
    EXPECT_NE(nested(dat(), path), nullptr) << path;
}

TEST_F(Theme, MenHoldEightColoursOfFourPawnsInThePlayerColours) {
  const struct {
    const char* name;
    int r, g, b;
  } colours[] = {{"0Red", 192, 0, 0},       {"1Blue", 150, 224, 255}, {"2Orange", 250, 140, 40},
                 {"3Purple", 128, 0, 128},  {"4Green", 0, 255, 0},    {"5Grey", 192, 192, 192},
                 {"6Pink", 255, 180, 255},  {"7White", 255, 255, 255}};
  DATAFILE* men = nested(dat(), "Men");
  ASSERT_EQ(entries(men), 8);
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(colours[c].name);
    ASSERT_EQ(men[c].type, DAT_FILE);
    // Each folder name is the colour's index digit followed by its name, in the order of the
    // table.
    EXPECT_EQ(name_of(&men[c]), colours[c].name);
    DATAFILE* kinds = static_cast<DATAFILE*>(men[c].dat);
    ASSERT_EQ(entries(kinds), 4);
    for (int k = 0; k < 4; k++) {
      ASSERT_EQ(kinds[k].type, DAT_RLE_SPRITE);
      RLE_SPRITE* r = static_cast<RLE_SPRITE*>(kinds[k].dat);
      EXPECT_EQ(r->w, kPawn[k].w);
      EXPECT_EQ(r->h, kPawn[k].h);
      // The player colour must appear exactly, unshaded, somewhere in every pawn kind.
      EXPECT_TRUE(has_colour(r, makecol32(colours[c].r, colours[c].g, colours[c].b))) << k;
    }
  }
}

TEST_F(Theme, ShadowsAndRoleMarksFitTheirPawns) {
  DATAFILE* shadows = nested(dat(), "MenShadow");
  DATAFILE* roles = nested(dat(), "MenAttributes");
  ASSERT_EQ(entries(shadows), 4);
  ASSERT_EQ(entries(roles), 6);
  for (int k = 0; k < 4; k++) {
    ASSERT_EQ(shadows[k].type, DAT_RLE_SPRITE);
    RLE_SPRITE* r = static_cast<RLE_SPRITE*>(shadows[k].dat);
    EXPECT_EQ(r->w, kPawn[k].w);
    EXPECT_EQ(r->h, kPawn[k].h);
  }
  for (int i = 0; i < 6; i++) {
    ASSERT_EQ(roles[i].type, DAT_RLE_SPRITE);
    RLE_SPRITE* r = static_cast<RLE_SPRITE*>(roles[i].dat);
    EXPECT_EQ(r->w, kPawn[0].w);
    EXPECT_EQ(r->h, kPawn[0].h);
  }
}

TEST_F(Theme, MarkerGoodsAndBoardSquares) {
  DATAFILE* flags = nested(dat(), "Flags");
  ASSERT_GE(entries(flags), 1);
  EXPECT_EQ(flags[0].type, DAT_BITMAP);
  DATAFILE* goods = nested(dat(), "Goods");
  ASSERT_GE(entries(goods), 4);
  for (int i = 0; i < 4; i++) {
    ASSERT_EQ(goods[i].type, DAT_BITMAP);
    BITMAP* b = static_cast<BITMAP*>(goods[i].dat);
    EXPECT_EQ(b->w, 16);
    EXPECT_EQ(b->h, 16);
  }
  for (const char* name : {"MapUI/TILE", "MapUI/GRID"}) {
    DATAFILE* o = find_datafile_object(dat(), name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_EQ(o->type, DAT_BITMAP);
    BITMAP* b = static_cast<BITMAP*>(o->dat);
    EXPECT_EQ(b->w, 48);
    EXPECT_EQ(b->h, 48);
  }
  // The empty board square must be fully opaque; the grid may have transparent parts.
  EXPECT_EQ(mask_pixels(static_cast<BITMAP*>(find_datafile_object(dat(), "MapUI/TILE")->dat)), 0);
}

TEST_F(Theme, EveryLayerZeroPatternHasOpaqueCellGraphics) {
  DATAFILE* common = nested(dat(), "Tiles/Common");
  // Odd and Even must exist (see HasEveryRequiredFolder) but stay empty; all cell art lives in
  // Common.
  EXPECT_EQ(entries(nested(dat(), "Tiles/Odd")), 0);
  EXPECT_EQ(entries(nested(dat(), "Tiles/Even")), 0);
  ASSERT_EQ(entries(common), 256);
  for (int p = 0; p < 256; p++) {
    ASSERT_EQ(common[p].type, DAT_FILE);
    // Starting at 999 means a failed parse cannot also pass the comparison with p.
    unsigned read = 999;
    // Folder names are the pattern in hex followed by _DAT; for example, pattern 0xb4 is "B4_DAT",
    // and %x reads either case.
    EXPECT_EQ(std::sscanf(name_of(&common[p]).c_str(), "%x_DAT", &read), 1);
    EXPECT_EQ(read, unsigned(p));
    DATAFILE* v = static_cast<DATAFILE*>(common[p].dat);
    ASSERT_GE(entries(v), 1);
    for (int i = 0; v[i].type != DAT_END; i++) {
      ASSERT_EQ(v[i].type, DAT_BITMAP);
      BITMAP* b = static_cast<BITMAP*>(v[i].dat);
      EXPECT_EQ(b->w, 16);
      EXPECT_EQ(b->h, 16);
      EXPECT_EQ(mask_pixels(b), 0) << std::hex << p;
    }
  }
}

TEST_F(Theme, OverlaysHaveTheirNamesAndSizes) {
  const struct {
    const char* name;
    int w, h;
    // exact rows must match the size; the others may be smaller than the given size but no larger.
    bool exact;
  } table[] = {
      {"00008000", 48, 48, false}, {"00004000", 48, 48, false}, {"00000010", 16, 16, true},
      {"00000001", 16, 16, true},  {"00010000", 16, 16, true},  {"00020000", 16, 16, true},
      {"00030000", 16, 16, true},  {"00040000", 16, 16, true},  {"00080000", 16, 16, true},
      {"00000002", 48, 48, false}, {"00000004", 48, 48, false}, {"00000006", 48, 48, false},
      {"00002000", 16, 16, true},  {"00001000", 16, 16, true},  {"00000020", 48, 48, false},
  };
  DATAFILE* bonus = nested(dat(), "Tiles/Bonus");
  // The fifteen entries match the fifteen distinct names in the table, so no extra overlay goes
  // unchecked.
  EXPECT_EQ(entries(bonus), 15);
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    DATAFILE* o = find_datafile_object(bonus, row.name);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->type, DAT_BITMAP);
    BITMAP* b = static_cast<BITMAP*>(o->dat);
    if (row.exact) {
      EXPECT_EQ(b->w, row.w);
      EXPECT_EQ(b->h, row.h);
    } else {
      EXPECT_LE(b->w, row.w);
      EXPECT_LE(b->h, row.h);
    }
  }
}

// Through the game's own loader and cell graphics choice.
TEST_F(Theme, EveryCellOfEveryShippedTileFindsAGraphic) {
  GameTheme theme(game_path("deftheme.dat"));
  for (const char* file : {"standard.tts", "traders.tts"}) {
    ReadSet set = read_tileset(file);
    std::vector<TILE_LINE> lines = set.tiles;
    // The start lines are appended so the start tile's cells are checked as well.
    lines.insert(lines.end(), set.start.begin(), set.start.end());
    build_game_deck(lines, 1);
    for (int tile = 0; tile < tile_count; tile++)
      for (int i = 0; i < 9; i++) {
        const CELL& c = deck[size_t(tile)].cells[i / 3][i % 3];
        // A null graphic means the game's choice found no drawing for that cell's pattern.
        EXPECT_NE(c.graphic, nullptr) << file << " pattern " << std::hex << c.pattern << " cell " << i;
      }
  }
}

// Loaded the way the game loads a theme into a 15 or 16-bit screen, no
// opaque pixel of a cell graphic may turn into the mask colour.
TEST(ThemeConversion, CellGraphicsStayOpaqueAtLowDepths) {
  for (int depth : {15, 16, 24}) {
    use_depth(depth, 0x3FFFFFF);
    Loaded theme("deftheme.dat");
    ASSERT_NE(theme.dat, nullptr);
    DATAFILE* common = nested(theme.dat, "Tiles/Common");
    for (int p = 0; p < entries(common); p++) {
      DATAFILE* v = static_cast<DATAFILE*>(common[p].dat);
      for (int i = 0; v[i].type != DAT_END; i++) {
        BITMAP* b = static_cast<BITMAP*>(v[i].dat);
        // Every cell bitmap must have been converted to the depth being tested.
        EXPECT_EQ(bitmap_color_depth(b), depth);
        EXPECT_EQ(mask_pixels(b), 0) << depth << " " << std::hex << p;
      }
    }
  }
  // Restores the global 32-bit, no-conversion setting the other tests expect.
  use_depth(32, COLORCONV_NONE);
}
