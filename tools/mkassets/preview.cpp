// mkassets_preview GAMEDIR OUTDIR: loads the generated data files the way
// the game does and writes picture sheets (BMP) of everything in them.
#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game_tiles.h"
#include "paint.h"
#include "rules/deck.h"
#include "tilesets.h"

namespace {

// The object found at path holds a nested DATAFILE array in its dat.
DATAFILE* folder(DATAFILE* d, const char* path) { return static_cast<DATAFILE*>(find_datafile_object(d, path)->dat); }

int count(DATAFILE* d) {
  int n = 0;
  while (d[n].type != DAT_END) n++;
  return n;
}

struct Sheet {
  Bitmap b;
  // Each sheet is a 32-bit canvas cleared to a background colour so that transparent parts of the
  // pictures show against it.
  explicit Sheet(int w, int h, Rgb bg = {40, 44, 48}) : b(create_bitmap_ex(32, w, h)) { clear_to_color(b.get(), pack(bg)); }
  void put(BITMAP* s, int x, int y, int zoom) {
    // Scales into a temporary bitmap of integer zoom, then draw_sprite skips mask pixels, keeping
    // sprites transparent on the sheet.
    Bitmap z(create_bitmap_ex(32, s->w * zoom, s->h * zoom));
    stretch_blit(s, z.get(), 0, 0, s->w, s->h, 0, 0, z->w, z->h);
    draw_sprite(b.get(), z.get(), x, y);
  }
  // A null palette is enough because the sheet is 32-bit.
  void save(const std::string& path) { save_bitmap(path.c_str(), b.get(), nullptr); }
};

void cells_sheet(DATAFILE* theme, const std::string& out) {
  DATAFILE* common = folder(theme, "Tiles/Common");
  Sheet s(16 * 52 + 4, 16 * 52 + 4);
  // Tiles/Common holds 256 entries, each an array of variants; only variant 0 is drawn, at zoom 3,
  // in a 16-by-16 grid of 52-pixel cells.
  for (int i = 0; i < 256; i++) {
    DATAFILE* vars = static_cast<DATAFILE*>(common[i].dat);
    s.put(static_cast<BITMAP*>(vars[0].dat), 4 + (i % 16) * 52, 4 + (i / 16) * 52, 3);
  }
  s.save(out + "/cells.bmp");
}

// Every line of the shipped sets once, as the game draws it.
void tiles_sheet(const std::string& out) {
  std::vector<TILE_LINE> all;
  for (const TileSet& set : shipped_tilesets())
    for (TILE_LINE l : set.tiles) {
      // Forcing each count to 1 makes the deck hold every tile line once.
      l.count = 1;
      all.push_back(l);
    }
  std::vector<int> tiles = build_game_deck(all, 5);
  const int per_row = 10, cell = 48 * 2 + 6;
  // The row count rounds up: 23 lines at 10 per row give 3 rows of 102-pixel cells, each a
  // 48-pixel tile at zoom 2 plus a 6-pixel gap.
  Sheet s(per_row * cell + 6, int(all.size() + per_row - 1) / per_row * cell + 6);
  for (size_t i = 0; i < tiles.size(); i++)
    s.put(static_cast<BITMAP*>(get_tile_bitmap(tiles[i])), 6 + int(i % per_row) * cell, 6 + int(i / per_row) * cell, 2);
  s.save(out + "/tiles.bmp");
}

void board_sheet(DATAFILE* theme, const std::string& out) {
  const int cols = 12, rows = 8;
  BITMAP* empty = static_cast<BITMAP*>(find_datafile_object(theme, "MapUI/TILE")->dat);
  BITMAP* grid = static_cast<BITMAP*>(find_datafile_object(theme, "MapUI/GRID")->dat);
  DATAFILE* men = folder(theme, "Men");
  DATAFILE* shadows = folder(theme, "MenShadow");
  Bitmap board(create_bitmap_ex(32, cols * 48, rows * 48));
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < cols; x++) blit(empty, board.get(), 0, 0, x * 48, y * 48, 48, 48);
  // Alpha 128 draws the grid overlay at half strength.
  set_trans_blender(0, 0, 0, 128);
  int n = 0;
  for (const PlacedTile& p : lay_board(cols, rows, 7)) {
    blit(static_cast<BITMAP*>(get_tile_bitmap(p.tile)), board.get(), 0, 0, p.x * 48, p.y * 48, 48, 48);
    draw_trans_sprite(board.get(), grid, p.x * 48, p.y * 48);
    // n is incremented before the test, so the tiles laid 1st, 4th, 7th and so on, each third one,
    // get a pawn.
    if (n++ % 3) continue;
    // For the first tile, n is 1 after the increment: kind 1, colour 1, placed 16 pixels right in
    // the top row of a 3-by-3 grid of 16-pixel spots.
    int kind = n % 4, colour = n % 8, cx = p.x * 48 + 16 * (n % 3), cy = p.y * 48 + 16 * (n / 3 % 3);
    for (RLE_SPRITE* r : {static_cast<RLE_SPRITE*>(static_cast<DATAFILE*>(men[colour].dat)[kind].dat),
                          static_cast<RLE_SPRITE*>(shadows[kind].dat)})
      draw_rle_sprite(board.get(), r, cx, cy + 16 - r->h);
  }
  Sheet s(cols * 96, rows * 96);
  s.put(board.get(), 0, 0, 2);
  s.save(out + "/board.bmp");
}

BITMAP* rle_to_bitmap(RLE_SPRITE* r) {
  BITMAP* b = create_bitmap_ex(32, r->w, r->h);
  // The mask background keeps unfilled pixels transparent when Sheet::put draws the result; the
  // caller owns the returned bitmap.
  clear_to_color(b, MASK_COLOR_32);
  draw_rle_sprite(b, r, 0, 0);
  return b;
}

void pawns_sheet(DATAFILE* theme, const std::string& out) {
  DATAFILE* men = folder(theme, "Men");
  DATAFILE* shadows = folder(theme, "MenShadow");
  DATAFILE* roles = folder(theme, "MenAttributes");
  const int zoom = 4, cell = 24 * zoom;
  Sheet s(cell * 9, cell * 6, {88, 146, 58});
  // One column per player colour and one row per pawn kind, each sprite bottom-aligned 8 pixels
  // above its cell's floor.
  for (int c = 0; c < count(men); c++)
    for (int k = 0; k < 4; k++) {
      DATAFILE* m = static_cast<DATAFILE*>(men[c].dat);
      for (RLE_SPRITE* r : {static_cast<RLE_SPRITE*>(m[k].dat), static_cast<RLE_SPRITE*>(shadows[k].dat)}) {
        Bitmap b(rle_to_bitmap(r));
        s.put(b.get(), c * cell + 8, k * cell + cell - 8 - r->h * zoom, zoom);
      }
    }
  // Role marks 2-5 are layered over the first colour's peasant and its shadow in row 4; marks 0
  // and 1 are blank and are skipped.
  for (int i = 2; i < 6; i++) {
    RLE_SPRITE* layers[] = {static_cast<RLE_SPRITE*>(static_cast<DATAFILE*>(men[0].dat)[0].dat),
                            static_cast<RLE_SPRITE*>(shadows[0].dat), static_cast<RLE_SPRITE*>(roles[i].dat)};
    for (RLE_SPRITE* r : layers) {
      Bitmap b(rle_to_bitmap(r));
      s.put(b.get(), (i - 2) * cell + 8, 4 * cell + 8, zoom);
    }
  }
  s.save(out + "/pawns.bmp");
}

void items_sheet(DATAFILE* theme, const std::string& out) {
  std::vector<BITMAP*> items;
  for (const char* path : {"Tiles/Bonus", "Goods", "Flags", "MapUI"}) {
    DATAFILE* d = folder(theme, path);
    for (int i = 0; d[i].type != DAT_END; i++) items.push_back(static_cast<BITMAP*>(d[i].dat));
  }
  const int zoom = 3, cell = 50 * zoom;
  // Six items per row; (size + 5) / 6 rounds the row count up.
  Sheet s(cell * 6, cell * int((items.size() + 5) / 6), {88, 146, 58});
  for (size_t i = 0; i < items.size(); i++) s.put(items[i], int(i % 6) * cell + 4, int(i / 6) * cell + 4, zoom);
  s.save(out + "/items.bmp");
}

void fonts_sheet(const std::string& game, const std::string& out) {
  set_color_conversion(COLORCONV_NONE);
  DATAFILE* fonts = load_datafile((game + "/fonts.dat").c_str());
  set_color_conversion(COLORCONV_NONE);
  if (!fonts) return;
  // Entry 2 of fonts.dat is used as a palette and selected so the colour fonts map to real
  // colours.
  select_palette(static_cast<RGB*>(fonts[2].dat));
  Sheet s(820, 300, {192, 192, 192});
  int y = 4;
  for (int i : {1, 4, 5, 6, 7, 8, 9}) {
    FONT* f = static_cast<FONT*>(fonts[i].dat);
    const char* text = "Create Network game  The quick brown fox jumps: 0123456789 (#%&?)";
    // Fonts 1 and 6 are drawn with colour -1, keeping their own colours; the rest are drawn in
    // black.
    textprintf_ex(s.b.get(), f, 4, y, i == 1 || i == 6 ? -1 : makecol32(0, 0, 0), -1, "%d: %s", i, text);
    // Prints each font's height and the width of a sample menu caption to standard output.
    std::printf("font %d: height %d, \"Create Network game\" %d px\n", i, text_height(f),
                text_length(f, "Create Network game"));
    y += text_height(f) + 8;
  }
  // A dark strip shows fonts 1 and 6 against a dark background as well.
  rectfill(s.b.get(), 0, y, 820, 300, makecol32(40, 40, 60));
  textout_ex(s.b.get(), static_cast<FONT*>(fonts[1].dat), "Create Network game", 8, y + 8, -1, -1);
  textout_ex(s.b.get(), static_cast<FONT*>(fonts[6].dat), "Q W E R T Y", 200, y + 8, -1, -1);
  s.save(out + "/fonts.bmp");
  unload_datafile(fonts);
}

void interface_sheets(const std::string& game, const std::string& out) {
  DATAFILE* gui = load_datafile((game + "/intrface.dat").c_str());
  if (!gui) return;
  Sheet s(1200, 1000, {120, 130, 120});
  int x = 4, y = 4, row_h = 0;
  for (int i = 0; i < 40; i++) {
    // Entry 38 is left out of the mixed sheet and saved alone below.
    if (gui[i].type != DAT_BITMAP || i == 38) continue;
    BITMAP* b = static_cast<BITMAP*>(gui[i].dat);
    // Pictures wider than 100 pixels get zoom 2 and the rest zoom 4; a row wraps when the next
    // picture would pass x = 1196.
    int zoom = b->w > 100 ? 2 : 4;
    if (x + b->w * zoom > 1196) x = 4, y += row_h + 6, row_h = 0;
    s.put(b, x, y, zoom);
    x += b->w * zoom + 6;
    row_h = std::max(row_h, b->h * zoom);
  }
  s.save(out + "/interface.bmp");
  Sheet big(720, 430);
  big.put(static_cast<BITMAP*>(gui[38].dat), 0, 0, 1);
  big.save(out + "/large_panel.bmp");
  Sheet bg(800, 600);
  // Entry 40 is drawn at 1:1 on an 800-by-600 sheet.
  bg.put(static_cast<BITMAP*>(gui[40].dat), 0, 0, 1);
  bg.save(out + "/background.bmp");
  unload_datafile(gui);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkassets_preview GAMEDIR OUTDIR\n");
    // Exit code 2 means bad arguments; 1 means the theme failed to load.
    return 2;
  }
  // SYSTEM_NONE starts Allegro without a display or input drivers; all drawing goes to memory
  // bitmaps.
  install_allegro(SYSTEM_NONE, &errno, nullptr);
  // A 32-bit depth with no colour conversion keeps loaded bitmaps at the format the sheets are
  // drawn in.
  set_color_depth(32);
  set_color_conversion(COLORCONV_NONE);
  std::string game = argv[1], out = argv[2];
  DATAFILE* theme = load_datafile((game + "/deftheme.dat").c_str());
  if (!theme) {
    std::fprintf(stderr, "cannot load the theme\n");
    return 1;
  }
  cells_sheet(theme, out);
  {
    // The tile and board sheets run while this GameTheme is alive; it is destroyed at the end of
    // the block, before the remaining sheets.
    GameTheme game_theme(game + "/deftheme.dat");
    tiles_sheet(out);
    board_sheet(theme, out);
  }
  pawns_sheet(theme, out);
  items_sheet(theme, out);
  fonts_sheet(game, out);
  interface_sheets(game, out);
  unload_datafile(theme);
  return 0;
}
END_OF_MAIN()
