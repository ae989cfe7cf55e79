#include "menu_picture.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "board_layout.h"
#include "cell_art.h"
#include "fonts.h"
#include "palette.h"
#include "pawn_art.h"
#include "tile_overlays.h"
#include "tile_render.h"

namespace {

const Rgb kInk{22, 16, 10};

struct GeneratedTheme {
  std::map<uint32_t, std::vector<Bitmap>> cells;
  std::map<uint32_t, Bitmap> overlays;
  std::vector<Bitmap> goods = goods_icons();
  GeneratedTheme() {
    for (uint32_t p = 0; p < 256; p++)
      for (int v = 0; v < cell_variant_count(uint8_t(p)); v++) cells[p].push_back(render_cell(scene_for_pattern(uint8_t(p), v)));
    for (Overlay& o : bonus_overlays()) overlays[o.flags] = std::move(o.image);
  }
  ThemeView view() {
    ThemeView v;
    v.cell = [this](uint32_t p, int) -> BITMAP* {
      auto it = cells.find(p);
      return it == cells.end() ? nullptr : it->second[hash(p, 3) % it->second.size()].get();
    };
    v.overlay = [this](uint32_t f) -> BITMAP* {
      auto it = overlays.find(f);
      return it == overlays.end() ? nullptr : it->second.get();
    };
    v.goods = [this](int i) { return goods[size_t(i)].get(); };
    return v;
  }
};

// Shades the picture toward black inside a soft ellipse.
void darken(BITMAP* b, int cx, int cy, int rx, int ry, double strength) {
  for (int y = std::max(0, cy - ry * 13 / 10); y < std::min(b->h, cy + ry * 13 / 10 + 1); y++)
    for (int x = std::max(0, cx - rx * 13 / 10); x < std::min(b->w, cx + rx * 13 / 10 + 1); x++) {
      double d = std::hypot(double(x - cx) / rx, double(y - cy) / ry);
      double t = std::clamp(1.3 - d, 0.0, 1.0);
      if (t > 0) put(b, x, y, scale(get(b, x, y), 1 - strength * t * t * (3 - 2 * t)));
    }
}

void draw_board(BITMAP* dst) {
  GeneratedTheme theme;
  ThemeView view = theme.view();
  const int cols = 9, rows = 7, ox = (800 - cols * 96) / 2, oy = (600 - rows * 96) / 2;
  int n = 0;
  for (const PlacedTile& p : lay_board(shipped_tilesets()[0].tiles, cols, rows, 11)) {
    // A game grows from the middle of the table; leave its corners bare.
    if (std::hypot((p.x - 4) / 4.8, (p.y - 3) / 3.7) > 1.0) continue;
    Bitmap t = render_tile(cell_patterns(p.line), p.line.flags, view);
    Bitmap turned = new_bitmap(48, 48);
    rotate_sprite(turned.get(), t.get(), 0, 0, itofix(p.turns * 64));
    if (n++ % 4 == 1) {
      Bitmap man = pawn_sprite(n % 4, player_colours()[hash(uint32_t(n)) % 8].rgb);
      draw_sprite(turned.get(), man.get(), 16 * (n % 3), 32 - man->h + 16 * (n / 3 % 2));
    }
    int x = ox + p.x * 96, y = oy + p.y * 96;
    darken(dst, x + 52, y + 54, 56, 56, 0.5);
    stretch_sprite(dst, turned.get(), x, y, 96, 96);
  }
}

void draw_title(BITMAP* dst, const std::string& font_dir) {
  std::vector<FontRange> f = render_font(font_dir, {"DejaVuSerif-Bold.ttf", 58, 72, true});
  const std::string title = "Tesseravale";
  Palette pal = shared_palette();
  int x = (800 - text_width(f, title)) / 2, y = 34;
  for (int pass = 0; pass < 2; pass++) {
    int pen = x;
    for (unsigned char ch : title) {
      const Glyph& g = f[0].glyphs[size_t(ch - f[0].first)];
      for (int gy = 0; gy < g.h; gy++)
        for (int gx = 0; gx < g.w; gx++) {
          int i = g.pixels[size_t(gy * g.w + gx)];
          if (!i) continue;
          Rgb c{pal[size_t(i)].r * 4, pal[size_t(i)].g * 4, pal[size_t(i)].b * 4};
          if (pass == 0) put(dst, pen + gx + 4, y + gy + 4, scale(get(dst, pen + gx + 4, y + gy + 4), 0.35));
          else put(dst, pen + gx, y + gy, i == kOutlineIndex ? kInk : c);
        }
      pen += g.w;
    }
  }
}

}  // namespace

Bitmap menu_picture(const std::string& font_dir) {
  Bitmap b = new_bitmap(800, 600);
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 800; x++) put(b.get(), x, y, scale(wood(x, y / 3, 31), 0.8));
  draw_board(b.get());
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 800; x++) {
      double v = std::hypot((x - 400) / 520.0, (y - 300) / 420.0);
      put(b.get(), x, y, scale(get(b.get(), x, y), std::clamp(0.9 - 0.5 * v * v, 0.35, 1.0)));
    }
  darken(b.get(), 400, 72, 330, 70, 0.75);
  darken(b.get(), 400, 310, 150, 100, 0.8);
  darken(b.get(), 200, 600, 320, 40, 0.7);
  draw_title(b.get(), font_dir);
  return b;
}
