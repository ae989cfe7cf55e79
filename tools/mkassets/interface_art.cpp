/*
 * Paints the intrface.dat bitmaps procedurally and lists them in the order the game indexes them.
 * inset measures depth into a rounded rectangle, and panel and goods_slot turn that depth into
 * bands of ink outline, bevel, wood and a shaded face; bar does the same with square corners.
 * interface_datafile emits 42 objects, matching kInterfaceObjects, mixing these bitmaps with
 * cursors that carry hot-spot properties, a click sample, the menu picture and the shared palette.
 */
#include "interface_art.h"

#include <algorithm>
#include <cmath>

#include "menu_picture.h"
#include "paint.h"
#include "palette.h"
#include "sound.h"

namespace {

const Rgb kInk{22, 16, 10};
const Rgb kGold{232, 186, 74};

// Distance inside a rounded rectangle from its border (negative outside).
double inset(int x, int y, int w, int h, int r) {
  // Clamps the pixel centre into the rectangle shrunk by r; an offset on both axes means a corner
  // arc. For w 24 and r 5, pixel (0, 0) is offset (-4.5, -4.5), giving 5 - 6.36 = -1.36, which is
  // outside, while pixel (12, 0) lies on a straight side at 0.5.
  double cx = std::clamp(x + 0.5, double(r), double(w - r)), cy = std::clamp(y + 0.5, double(r), double(h - r));
  double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
  double edge = std::min({x + 0.5, w - x - 0.5, y + 0.5, h - y - 0.5});
  return (dx != 0 && dy != 0) ? r - std::hypot(dx, dy) : edge;
}

// Dark leather, for faces that white text and glowing captions stand on.
Rgb leather(int x, int y) {
  double n = value_noise(x / 9.0, y / 9.0, 6) * 0.7 + value_noise(x / 2.5, y / 2.5, 7) * 0.3;
  return scale({58, 40, 28}, 0.9 + 0.2 * n);
}

using Face = Rgb (*)(int x, int y);

// Wooden frame round a face: lit top-left, shaded bottom-right, an inner
// shadow where the face sinks below the frame.
Bitmap panel(int w, int h, int frame, int radius, Face face) {
  Bitmap b = new_bitmap(w, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      double e = inset(x, y, w, h, radius);
      if (e < 0) continue;
      // Compares the nearer of top and left with the nearer of bottom and right, which splits the
      // frame along its diagonals.
      bool upper_left = std::min(x, y) < std::min(w - 1 - x, h - 1 - y);
      Rgb c;
      // One pixel of ink, one of outer bevel, wood up to frame - 1, one of reversed inner bevel,
      // then the face, darkened to 0.72 at the frame and back to full 4 pixels further in (0.72 +
      // 0.07 * 4).
      if (e < 1) c = kInk;
      else if (e < 2) c = upper_left ? Rgb{196, 150, 92} : Rgb{70, 42, 22};
      else if (e < frame - 1) c = wood(x, y, 11);
      else if (e < frame) c = upper_left ? Rgb{60, 36, 18} : Rgb{180, 136, 80};
      else c = scale(face(x, y), std::min(1.0, 0.72 + 0.07 * (e - frame)));
      put(b.get(), x, y, c);
    }
  return b;
}

// An opaque raised bar: vertical gradient, light top edge, dark bottom.
Bitmap bar(int w, int h, Rgb top, Rgb bottom, Rgb rim) {
  Bitmap b = new_bitmap(w, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // Square distance to the nearest edge, so the outline and rim are one pixel each, with sharp
      // corners.
      int e = std::min({x, w - 1 - x, y, h - 1 - y});
      Rgb c = mix(top, bottom, double(y) / std::max(1, h - 1));
      c = scale(c, 1 + 0.05 * (value_noise(x * 0.2, y * 0.8, 21) - 0.5));
      // On the rim, the top row and left column are lightened toward cream, and the bottom and
      // right are darkened.
      if (e == 0) c = kInk;
      else if (e == 1) c = y == 1 || x == 1 ? mix(rim, {255, 250, 230}, 0.3) : scale(rim, 0.6);
      put(b.get(), x, y, c);
    }
  return b;
}

Bitmap check_box(bool ticked) {
  Bitmap b = new_bitmap(14, 14);
  for (int y = 0; y < 14; y++)
    for (int x = 0; x < 14; x++) {
      int e = std::min({x, 13 - x, y, 13 - y});
      put(b.get(), x, y, e == 0 ? kInk : e == 1 && (x == 1 || y == 1) ? Rgb{150, 130, 100} : parchment(x * 9, y * 9));
    }
  if (ticked) {
    const int pts[][2] = {{3, 7}, {5, 9}, {6, 10}, {10, 4}, {11, 3}};
    // The tick is a four-segment polyline drawn twice, one row apart, for two-pixel strokes.
    for (int i = 0; i + 1 < 5; i++)
      for (int d = 0; d < 2; d++) line(b.get(), pts[i][0], pts[i][1] + d, pts[i + 1][0], pts[i + 1][1] + d, pack({30, 110, 40}));
  }
  return b;
}

Bitmap radio(bool on) {
  Bitmap b = new_bitmap(14, 14);
  ball(b.get(), 7, 7, 6, on ? kGold : Rgb{120, 96, 70});
  if (!on) ball(b.get(), 7, 7, 3.5, {226, 212, 176});
  outline(b.get(), kInk);
  return b;
}

// A clockwise arrow round the centre; the left one is its mirror image.
Bitmap rotate_arrow(bool left) {
  Bitmap b = new_bitmap(24, 24);
  const double R = 7, kDeg = 3.14159265358979 / 180;
  for (int y = 0; y < 24; y++)
    for (int x = 0; x < 24; x++) {
      double dx = x + 0.5 - 12, dy = y + 0.5 - 12;
      // Screen y grows downward, so angles run clockwise; after the shift they lie in (-90, 270],
      // and 40 to 215 degrees is one unbroken arc with its gap across the top.
      double a = std::atan2(dy, dx) / kDeg;
      if (a < -90) a += 360;
      if (std::fabs(std::hypot(dx, dy) - R) < 1.8 && a > -40 && a < 215) put(b.get(), x, y, mix(kGold, {255, 240, 170}, dy < 0 ? 0.4 : 0));
    }
  // The head sits at 212 degrees, inside the arc's end; its tip lies 7 pixels along the tangent
  // (-sin, cos), and its base spans 5 pixels either side along the radius.
  double t = 212 * kDeg;
  double px = 12 + R * std::cos(t), py = 12 + R * std::sin(t), tx = -std::sin(t), ty = std::cos(t);
  triangle(b.get(), int(std::lround(px + tx * 7)), int(std::lround(py + ty * 7)), int(std::lround(px + std::cos(t) * 5)),
           int(std::lround(py + std::sin(t) * 5)), int(std::lround(px - std::cos(t) * 5)), int(std::lround(py - std::sin(t) * 5)),
           pack(kGold));
  outline(b.get(), kInk);
  if (!left) return b;
  Bitmap m = new_bitmap(24, 24);
  draw_sprite_h_flip(m.get(), b.get(), 0, 0);
  return m;
}

// Light faces: the pawn counts are drawn on them in black.
Bitmap slot(int w, int h, bool lit) {
  return lit ? bar(w, h, {255, 226, 140}, {232, 178, 80}, kGold) : bar(w, h, {236, 224, 196}, {204, 186, 150}, {150, 120, 80});
}

Bitmap goods_slot() {
  Bitmap b = new_bitmap(24, 24);
  for (int y = 0; y < 24; y++)
    for (int x = 0; x < 24; x++) {
      double e = inset(x, y, 24, 24, 5);
      if (e < 0) continue;
      // Ink outline, a wood rim to depth 2.5, then leather sampled at five times the step,
      // brightening inward until depth 4.
      put(b.get(), x, y, e < 1 ? kInk : e < 2.5 ? wood(x, y, 12) : scale(leather(x * 5, y * 5), 0.8 + 0.05 * std::min(e, 4.0)));
    }
  return b;
}

Bitmap name_field() {
  Bitmap b = new_bitmap(120, 15);
  for (int y = 0; y < 15; y++)
    for (int x = 0; x < 120; x++) {
      double e = inset(x, y, 120, 15, 2);
      if (e < 0) continue;
      // Row 1 is a darker line, so the field reads as sunk below its outline.
      put(b.get(), x, y, e < 1 ? kInk : y == 1 ? Rgb{16, 11, 8} : scale(leather(x, y), 0.6));
    }
  return b;
}

Bitmap arrow_cursor(Rgb fill) {
  Bitmap b = new_bitmap(16, 16);
  int pts[] = {0, 0, 0, 12, 3, 9, 6, 14, 8, 13, 5, 8, 10, 8};
  polygon(b.get(), 7, pts, pack(fill));
  putpixel(b.get(), 1, 2, pack(mix(fill, {255, 255, 255}, 0.6)));
  outline(b.get(), kInk);
  return b;
}

// Pointers centred on (11, 11) for the numbered cursor slots.
Bitmap centred_cursor(int kind) {
  Bitmap b = new_bitmap(23, 23);
  int c = pack({250, 244, 220});
  switch (kind % 4) {
    case 0:  // cross hair
      rectfill(b.get(), 10, 2, 12, 20, c), rectfill(b.get(), 2, 10, 20, 12, c);
      break;
    case 1:  // ring
      // Filling the inner disc with the mask colour hollows out the ring.
      circlefill(b.get(), 11, 11, 8, c), circlefill(b.get(), 11, 11, 5, MASK_COLOR_32);
      break;
    case 2:  // four arrows
      for (int i = 0; i < 4; i++) {
        int s = i % 2 ? 1 : -1;
        if (i < 2) triangle(b.get(), 11, 11 + s * 10, 6, 11 + s * 5, 16, 11 + s * 5, c);
        else triangle(b.get(), 11 + s * 10, 11, 11 + s * 5, 6, 11 + s * 5, 16, c);
      }
      rectfill(b.get(), 10, 5, 12, 17, c), rectfill(b.get(), 5, 10, 17, 12, c);
      break;
    default:  // diamond
      int pts[] = {11, 2, 20, 11, 11, 20, 2, 11};
      polygon(b.get(), 4, pts, c);
      break;
  }
  // Kinds 4 to 7 repeat shapes 0 to 3 with a larger gold centre instead of the ink dot.
  circlefill(b.get(), 11, 11, kind >= 4 ? 2 : 1, pack(kind >= 4 ? kGold : kInk));
  outline(b.get(), kInk);
  return b;
}

DatObject bmp(const Bitmap& b, const std::string& name) { return dat_bitmap(b.get(), name); }

DatObject cursor(const Bitmap& b, const std::string& name, int hot) {
  // One value serves both HOTX and HOTY: 0 puts the hot spot at an arrow's tip, 11 at the middle
  // of a centred pointer.
  return with_prop(with_prop(bmp(b, name), "HOTX", std::to_string(hot)), "HOTY", std::to_string(hot));
}

}  // namespace

std::vector<DatObject> interface_datafile(const std::string& font_dir, const std::string& theme_file) {
  std::vector<DatObject> d;
  d.push_back(bmp(bar(126, 18, {150, 78, 44}, {96, 42, 24}, kGold), "OK_BUTTON"));
  d.push_back(bmp(slot(24, 24, false), "BUTTON"));
  d.push_back(bmp(slot(24, 24, true), "BUTTON_LIT"));
  d.push_back(bmp(rotate_arrow(true), "ROTATE_LEFT"));
  d.push_back(bmp(rotate_arrow(false), "ROTATE_RIGHT"));
  d.push_back(dat_sample(button_click(), kSampleRate, "CLICK"));
  d.push_back(bmp(check_box(true), "CHECK_ON"));
  d.push_back(bmp(check_box(false), "CHECK_OFF"));
  d.push_back(bmp(new_bitmap(1, 1), "ITEM8"));
  d.push_back(bmp(goods_slot(), "GOODS_SLOT"));
  d.push_back(bmp(panel(192, 136, 7, 10, parchment), "SMALL_PANEL"));
  d.push_back(bmp(panel(192, 136, 7, 10, parchment), "MENU_PANEL"));
  // After these twelve 1x1 bitmaps, POINTER lands at position 24.
  for (int i = 12; i < 24; i++) d.push_back(bmp(new_bitmap(1, 1), "SPARE" + std::to_string(i)));
  d.push_back(cursor(arrow_cursor({250, 244, 220}), "POINTER", 0));
  // Positions 25-35 hold cursor slots 8, 2, 0, 1, 7, 10, 4, 3, 5, 6, 9.
  const int slots[] = {8, 2, 0, 1, 7, 10, 4, 3, 5, 6, 9};
  for (int s : slots) {
    std::string name = "CURSOR" + std::to_string(s);
    // Slots 8, 9 and 10 are gold, blue and green arrows with hot spot 0; slots 0 to 7 are centred
    // pointers with hot spot 11.
    d.push_back(s >= 8 ? cursor(arrow_cursor(s == 8 ? kGold : s == 9 ? Rgb{150, 200, 255} : Rgb{200, 240, 160}), name, 0)
                       : cursor(centred_cursor(s), name, 11));
  }
  d.push_back(bmp(radio(true), "RADIO_ON"));
  d.push_back(bmp(radio(false), "RADIO_OFF"));
  d.push_back(bmp(panel(720, 430, 10, 16, leather), "LARGE_PANEL"));
  d.push_back(bmp(name_field(), "NAME_FIELD"));
  // menu_picture loads tiles from theme_file, so that file must already be written.
  d.push_back(bmp(menu_picture(font_dir, theme_file), "BACKGROUND"));
  d.push_back(dat_palette(shared_palette(), "PALETTE"));
  return d;
}
