/*
 * Draws the sprites laid over tiles and the board, pixel by pixel or from character art: overlays
 * keyed by tile flag bits, goods tokens, the spot marker and the pieces of a board square. roof
 * shades any rectangle as a hipped roof and is reused by the cloister, cathedral, bell tower and
 * farmstead. icon and centred16 turn character art into bitmaps through one colour table.
 */
#include "tile_overlays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cell_art.h"

namespace {

const Rgb kInk{24, 18, 14};
const Rgb kStone{196, 186, 166};
const Rgb kRoof{176, 80, 50};
const Rgb kSlate{104, 112, 134};

using Art = std::vector<std::string>;

// A hipped roof over a rectangle: dark eaves, lighter ridges toward the top.
void roof(BITMAP* b, int x0, int y0, int w, int h, Rgb base) {
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // e is the distance to the nearest edge, and the shade rises with it from 0.7 at the eaves
      // to 1.15 at depth - 1.
      int e = std::min({x, w - 1 - x, y, h - 1 - y});
      int depth = std::min(w, h) / 2;
      // max(1, ...) keeps the divisor positive when the short side is 3 or less and depth - 1 is 0
      // or below.
      double f = 0.7 + 0.45 * e / std::max(1, depth - 1);
      // The ridge runs along the longer side through the middle row or column (two of them for an
      // even count), only where e reaches depth - 1; a 6x6 roof gets the four centre pixels.
      bool ridge = (w >= h ? (y == h / 2 || y == (h - 1) / 2) && e >= depth - 1 : (x == w / 2 || x == (w - 1) / 2) && e >= depth - 1);
      if (std::abs(std::min(x, w - 1 - x) - std::min(y, h - 1 - y)) == 0 && e < depth) f += 0.15;
      if (ridge) f += 0.12;
      put(b, x0 + x, y0 + y, scale(base, f));
    }
}

Bitmap cloister(int size) {
  Bitmap b = new_bitmap(size, size);
  int ring = std::max(6, size / 4);
  roof(b.get(), 0, 0, size, size, kRoof);
  for (int y = ring; y < size - ring; y++)
    for (int x = ring; x < size - ring; x++) {
      bool path = x == size / 2 || x == (size - 1) / 2 || y == size / 2 || y == (size - 1) / 2;
      put(b.get(), x, y, path ? Rgb{200, 186, 150} : scale(Rgb{84, 146, 62}, 1 + 0.08 * jitter(uint32_t(x), uint32_t(y))));
    }
  ball(b.get(), size / 2.0, size / 2.0, 1.6, {60, 110, 40});
  // Bell tower with a cross on the north range.
  int t = size / 2 - 3;
  // A 6x6 tower roof sits centred on the north range with a white cross: two columns over rows 1-4
  // and a bar on row 2.
  roof(b.get(), t, 0, 6, 6, {120, 110, 100});
  for (int i = 1; i < 5; i++) put(b.get(), t + 2, i, {246, 244, 236}), put(b.get(), t + 3, i, {246, 244, 236});
  for (int i = 1; i < 5; i++) put(b.get(), t + i, 2, {246, 244, 236});
  outline(b.get(), kInk);
  return b;
}

void cathedral_into(BITMAP* b, int x0, int y0, int size) {
  // Nave and transept are each size / 3 + 1 thick; the nave runs full height and centred, the arm
  // full width a quarter of the way down. Size 28 gives a nave of 10 at x 9 and the arm at y 7.
  int nave = size / 3 + 1, arm = size / 3 + 1;
  int nx = x0 + (size - nave) / 2, ty = y0 + size / 4;
  roof(b, nx, y0, nave, size, kSlate);
  roof(b, x0, ty, size, arm, kSlate);
  int c = size / 3 - 1;
  int cx = x0 + (size - c) / 2, cy = ty + (arm - c) / 2;
  roof(b, cx, cy, c, c, {150, 156, 176});
  Rgb gold{236, 200, 80};
  for (int i = 1; i < c - 1; i++) put(b, cx + c / 2, cy + i, gold), put(b, cx + i, cy + c / 2 - 1, gold);
}

Bitmap cathedral(int size) {
  Bitmap b = new_bitmap(size, size);
  cathedral_into(b.get(), 0, 0, size);
  outline(b.get(), kInk);
  return b;
}

Bitmap cloister_with_cathedral() {
  Bitmap b = cloister(34);
  // At size 34 the courtyard spans 8 to 25, exactly this rectangle, so the fill clears its paths
  // and centre ball before the 18-pixel cathedral goes in.
  rectfill(b.get(), 8, 8, 25, 25, pack({84, 146, 62}));
  cathedral_into(b.get(), 8, 8, 18);
  return b;
}

// A walled stone bridge carrying a city across the tile: crenellated
// parapets on both long sides, a paved walk between, a shadow below.
Bitmap city_bridge(int w, int h) {
  Bitmap b = new_bitmap(w, h);
  bool across = w >= h;
  int thick = across ? h : w, len = across ? w : h;
  for (int a = 0; a < len; a++)
    for (int t = 0; t < thick; t++) {
      // Bands by distance from the nearer long edge: a dark edge, a parapet alternating every two
      // pixels, an inner shade, then paving with a darker seam every fifth pixel and along the
      // middle.
      int e = std::min(t, thick - 1 - t);
      Rgb c = e == 0   ? Rgb{40, 34, 30}
              : e == 1 ? (a % 4 < 2 ? kStone : Rgb{120, 112, 100})
              : e == 2 ? scale(kStone, 0.8)
                       : scale({186, 170, 140}, (a % 5 == 0 || t == thick / 2 ? 0.84 : 1.0) + 0.05 * jitter(uint32_t(a), uint32_t(t)));
      put(b.get(), across ? a : t, across ? t : a, c);
    }
  return b;
}

// A north-south road on a bridge over the west-east road of the cell.
Bitmap road_bridge() {
  // Pattern 0x0a has only the W and E side bits, giving the road that passes under the bridge.
  CellScene s = scene_for_pattern(0x0a, 0);
  Bitmap b = render_cell(s);
  // Columns 3 and 12 are darkened as the bridge's shadow, 4 and 11 are parapets darker every
  // fourth row, and 5 to 10 are the deck.
  for (int y = 0; y < 16; y++) {
    for (int x : {3, 12}) put(b.get(), x, y, scale(get(b.get(), x, y), 0.6));
    for (int x : {4, 11}) put(b.get(), x, y, y % 4 == 0 ? Rgb{140, 130, 116} : kStone);
    for (int x = 5; x <= 10; x++) put(b.get(), x, y, scale(Rgb{178, 154, 110}, (x == 6 || x == 9 ? 0.88 : 1.0) + 0.05 * jitter(uint32_t(x), uint32_t(y), 9)));
  }
  return b;
}

Bitmap road_bends() {
  CellScene s = scene_for_pattern(0, 0);
  s.road = {{RoadPiece::Arc, 1}, {RoadPiece::Arc, 3}};
  return render_cell(s);
}

const ArtColours kIconColours = {
    {'o', kInk},           {'w', {132, 86, 40}},   {'W', {176, 124, 66}},  {'y', {236, 196, 70}},
    {'Y', {252, 232, 140}}, {'f', {246, 246, 240}}, {'b', {40, 70, 170}},   {'B', {90, 130, 220}},
    {'r', {190, 40, 36}},  {'g', {70, 130, 50}},   {'G', {120, 180, 80}},  {'p', {110, 40, 120}},
    {'P', {170, 90, 180}}, {'k', {34, 30, 34}},    {'K', {80, 76, 84}},    {'e', {230, 200, 60}},
    {'s', {236, 232, 222}}, {'S', {200, 196, 188}}, {'d', {60, 56, 52}},   {'t', {150, 140, 120}},
};

Bitmap icon(const Art& a) { return from_art(a, kIconColours); }

Bitmap centred16(const Art& a) {
  Bitmap b = new_bitmap(16, 16);
  Bitmap i = icon(a);
  draw_sprite(b.get(), i.get(), (16 - i->w) / 2, (16 - i->h) / 2);
  return b;
}

const Art kPennant = {
    ".oooooooooooo.", ".obbbbbbbbbbo.", ".obBBbbbbbbbo.", ".obbbyyyybbbo.", ".obbyyyyyybbo.",
    ".obbbyyyybbbo.", ".obbbbyybbbbo.", "..obbbbbbbbo..", "..obbbbbbbbo..", "...obbbbbbo...",
    "....obbbbo....", ".....oooo.....",
};

const Art kInn = {
    "oooooooooooooo", "owwwwwwwwwwwwo", "oWWWWWWWWWWWWo", "owwwwwwwwwwwwo", "ooooooo.oooooo",
    "..offffffo....", "..offffffoooo.", "..oyyyyyyo..o.", "..oyYyyyyo..o.", "..oyYyyyyoooo.",
    "..oyyyyyyo....", "..oooooooo....",
};

const Art kCrow = {
    ".....kkk......", "....kKkkk.....", "...kkekkkk....", "ttkkkkkkkkk...", "...kkkkkkkkk..",
    "....kkKKkkkkk.", ".....kkKKkkkkk", "......kkkkkkk.", "........t.t...", ".......tt.tt..",
};

const Art kSheep = {
    "................", "..ssss..........", ".sSssSs.........", "kksssssS........", "kdsSssss........",
    ".sssssSs..ssss..", "..d..d...sSssSs.", "..d..d..kksssssS", ".........kdsSsss",
    "..........sssssS", "...........d..d.", "...........d..d.",
};

const Art kGrapes = {
    "......gg....", ".....gGg.w..", "...oooooow..", "..oPpPpPo...", ".oPpPpPpPo..", ".opPpPpPpo..",
    "..oPpPpPo...", "..opPpPpo...", "...oPpPo....", "....opo.....", ".....o......",
};

const Art kGrain = {
    ".o..o..o..", "oYoYoYoYo.", "oyoyoyoyo.", ".oYoYoYo..", ".oyoyoyo..", "..oyyyyo..",
    "...oyyo...", "...orro...", "...oyyo...", "..oyoyo...", ".oyo.oyo..", ".oo...oo..",
};

const Art kCloth = {
    "...oooooooo.", "..oBBBBBBBBo", ".oBbbbbbbbBo", "oBbBBBBBBbBo", "obBbbbbbbBbo", "obBBBBBBBBbo",
    "obbbbbbbbbbo", "obBBBBBBBBbo", "obbbbbbbbbo.", "oBbbbbbbbo..", ".oooooooo...",
};

Bitmap grove() {
  Bitmap b = new_bitmap(16, 16);
  const double trees[3][3] = {{5, 6, 3.6}, {11, 5, 3.2}, {8, 11, 3.8}};
  // Every shadow goes down before any crown, so no shadow falls across a neighbouring tree.
  for (const auto& t : trees) ball(b.get(), t[0] + 0.8, t[1] + 1.0, t[2], {30, 60, 24});
  for (const auto& t : trees) ball(b.get(), t[0], t[1], t[2], {56, 118, 44});
  return b;
}

Bitmap pond() {
  Bitmap b = new_bitmap(16, 16);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      // Elliptical distance with radii 7 and 5.5 around (8, 8.5): under 0.78 is water, and up to 1
      // is the bank.
      double d = std::hypot((x + 0.5 - 8) / 7.0, (y + 0.5 - 8.5) / 5.5);
      if (d < 0.78) put(b.get(), x, y, mix({70, 120, 180}, {150, 190, 230}, std::max(0.0, 0.6 - d)));
      else if (d < 1.0) put(b.get(), x, y, {120, 140, 90});
    }
  for (int x : {2, 3, 13}) put(b.get(), x, 5, {70, 100, 40}), put(b.get(), x, 4, {90, 70, 40});
  put(b.get(), 6, 7, {230, 240, 250});
  return b;
}

Bitmap farmstead() {
  Bitmap b = new_bitmap(16, 16);
  roof(b.get(), 1, 2, 9, 6, {150, 100, 60});
  ball(b.get(), 12, 11, 3.2, {214, 176, 70});
  ball(b.get(), 6, 12, 2.8, {214, 176, 70});
  outline(b.get(), kInk);
  return b;
}

Bitmap fountain() {
  Bitmap b = new_bitmap(16, 16);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      double d = std::hypot(x + 0.5 - 8, y + 0.5 - 8);
      if (d < 3.2) put(b.get(), x, y, mix({240, 248, 255}, {70, 130, 200}, d / 3.2));
      else if (d < 5.0) put(b.get(), x, y, {70, 120, 190});
      else if (d < 6.6) put(b.get(), x, y, scale(kStone, d < 5.8 ? 1.05 : 0.85));
    }
  outline(b.get(), kInk);
  return b;
}

}  // namespace

std::vector<Overlay> bonus_overlays() {
  std::vector<Overlay> o;
  // The combined keys 0x6 and 0x30000 have images of their own because tile rendering looks up f &
  // 0x6 and f & 0x30000 whole.
  o.push_back({0x1, centred16(kPennant)});
  o.push_back({0x2, cloister(22)});
  o.push_back({0x4, cathedral(28)});
  o.push_back({0x6, cloister_with_cathedral()});
  o.push_back({0x10, centred16(kInn)});
  o.push_back({0x20, icon(kCrow)});
  o.push_back({0x1000, road_bends()});
  o.push_back({0x2000, road_bridge()});
  o.push_back({0x4000, city_bridge(14, 48)});
  o.push_back({0x8000, city_bridge(36, 14)});
  o.push_back({0x10000, grove()});
  o.push_back({0x20000, pond()});
  o.push_back({0x30000, farmstead()});
  o.push_back({0x40000, centred16(kSheep)});
  o.push_back({0x80000, fountain()});
  return o;
}

std::vector<Bitmap> goods_icons() {
  std::vector<Bitmap> g;
  Bitmap token = new_bitmap(16, 16);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      double d = std::hypot(x + 0.5 - 8, y + 0.5 - 8);
      if (d < 6.4) put(token.get(), x, y, scale(Rgb{236, 216, 168}, 1.08 - 0.04 * d));
      else if (d < 7.6) put(token.get(), x, y, {120, 80, 40});
    }
  // The backdrop must stay at index 0, since tile rendering draws goods(0) under each kind 1 to 3.
  g.push_back(std::move(token));
  g.push_back(centred16(kGrapes));
  g.push_back(centred16(kGrain));
  g.push_back(centred16(kCloth));
  return g;
}

Bitmap spot_marker() {
  Bitmap b = new_bitmap(16, 24);
  rectfill(b.get(), 7, 2, 7, 21, pack({96, 64, 32}));
  for (int y = 2; y < 10; y++)
    for (int x = 8; x < 15; x++) {
      int wave = (x - 8) / 3 % 2;
      // Columns 8-10 cover rows 2-8, columns 11-13 shift down to rows 3-8, and column 14 covers
      // rows 2-6; rows 2-4 get the lighter yellow.
      if (y - wave >= 2 && y - wave < 9 - (x - 8) / 3) put(b.get(), x, y, y < 5 ? Rgb{252, 236, 110} : Rgb{236, 196, 50});
    }
  put(b.get(), 6, 21, {80, 56, 30});
  put(b.get(), 8, 21, {80, 56, 30});
  outline(b.get(), kInk);
  return b;
}

Bitmap empty_square() {
  Bitmap b = new_bitmap(48, 48);
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 48; x++) {
      int e = std::min({x, 47 - x, y, 47 - y});
      double f = 1 + 0.05 * jitter(uint32_t(x), uint32_t(y), 31);
      // A bevel: top and left edges lighten by 1.25 and bottom and right darken to 0.7, with the
      // corners (0, 47) and (47, 0) counted as lit.
      if (e == 0) f *= x == 0 || y == 0 ? 1.25 : 0.7;
      put(b.get(), x, y, scale({52, 66, 58}, f));
    }
  return b;
}

Bitmap grid_lines() {
  Bitmap b = new_bitmap(48, 48);
  hline(b.get(), 0, 0, 47, pack({16, 14, 12}));
  vline(b.get(), 0, 0, 47, pack({16, 14, 12}));
  return b;
}
