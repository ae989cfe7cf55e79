#include "menu_picture.h"

#include <algorithm>
#include <cmath>

#include "fonts.h"
#include "game_tiles.h"
#include "palette.h"
#include "pawn_art.h"
#include "rules/deck.h"

namespace {

const Rgb kInk{22, 16, 10};

// Shades the picture toward black inside a rounded box: to `floor` of its
// brightness within, back to full over `soft` pixels outside.
void shade_box(BITMAP* b, int x0, int y0, int x1, int y1, int soft, double floor) {
  for (int y = std::max(0, y0 - soft); y < std::min(b->h, y1 + soft); y++)
    for (int x = std::max(0, x0 - soft); x < std::min(b->w, x1 + soft); x++) {
      double d = std::hypot(std::max({x0 - x, x - x1, 0}), std::max({y0 - y, y - y1, 0}));
      double t = std::clamp(d / soft, 0.0, 1.0);
      put(b, x, y, scale(get(b, x, y), floor + (1 - floor) * t * t * (3 - 2 * t)));
    }
}

// Shades the picture toward black inside a soft ellipse.
void darken(BITMAP* b, int cx, int cy, int rx, int ry, double strength) {
  for (int y = std::max(0, cy - ry * 13 / 10); y < std::min(b->h, cy + ry * 13 / 10 + 1); y++)
    for (int x = std::max(0, cx - rx * 13 / 10); x < std::min(b->w, cx + rx * 13 / 10 + 1); x++) {
      double d = std::hypot(double(x - cx) / rx, double(y - cy) / ry);
      double t = std::clamp(1.3 - d, 0.0, 1.0);
      if (t > 0) put(b, x, y, scale(get(b, x, y), 1 - strength * t * t * (3 - 2 * t)));
    }
}

void draw_board(BITMAP* dst, const std::string& theme_file) {
  GameTheme theme(theme_file);
  const int cols = 9, rows = 7, ox = (800 - cols * 96) / 2, oy = (600 - rows * 96) / 2;
  int n = 0;
  for (const PlacedTile& p : lay_board(cols, rows, 17)) {
    // A game grows from the middle of the table; leave its corners bare.
    if (std::hypot((p.x - 4) / 4.8, (p.y - 3) / 3.7) > 1.0) continue;
    BITMAP* image = static_cast<BITMAP*>(get_tile_bitmap(p.tile));
    if (n++ % 4 == 1) {
      Bitmap man = pawn_sprite(n % 4, player_colours()[hash(uint32_t(n)) % 8].rgb);
      draw_sprite(image, man.get(), 16 * (n % 3), 32 - man->h + 16 * (n / 3 % 2));
    }
    int x = ox + p.x * 96, y = oy + p.y * 96;
    darken(dst, x + 52, y + 54, 56, 56, 0.5);
    stretch_sprite(dst, image, x, y, 96, 96);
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

Bitmap menu_picture(const std::string& font_dir, const std::string& theme_file) {
  Bitmap b = new_bitmap(800, 600);
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 800; x++) put(b.get(), x, y, scale(wood(x, y / 3, 31), 0.8));
  draw_board(b.get(), theme_file);
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 800; x++) {
      double v = std::hypot((x - 400) / 520.0, (y - 300) / 420.0);
      put(b.get(), x, y, scale(get(b.get(), x, y), std::clamp(0.9 - 0.5 * v * v, 0.35, 1.0)));
    }
  darken(b.get(), 400, 72, 330, 70, 0.75);
  // The menus, dialogs and the highscore table stand in the middle and the
  // version line along the bottom: the game lies in deep shadow there.
  shade_box(b.get(), 150, 175, 650, 425, 60, 0.16);
  shade_box(b.get(), 0, 582, 800, 600, 24, 0.3);
  draw_title(b.get(), font_dir);
  return b;
}
