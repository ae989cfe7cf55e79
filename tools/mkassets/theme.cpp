/*
 * Builds the theme datafile as a tree of DatObject values. Each folder helper draws one family of
 * art — pawns per player colour, shadows, role marks, goods, 256 cell-pattern folders or overlays
 * — and wraps it in a named nested folder. theme_datafile assembles the top level in a fixed
 * order. The names made here are the ones the game looks up: numbered stems, hex folder names per
 * pattern and eight-digit hex overlay names.
 */
#include "theme.h"

#include <cstdio>

#include "cell_art.h"
#include "pawn_art.h"
#include "tile_overlays.h"

namespace {

// For example, ("MAN", 2) gives "MAN2".
std::string numbered(const char* stem, int i) { return stem + std::to_string(i); }

DatObject men_folder() {
  std::vector<DatObject> colours;
  for (const PlayerColour& c : player_colours()) {
    std::vector<DatObject> kinds;
    // One sprite per pawn kind, MAN0 upward, inside a folder per colour in the order
    // player_colours() returns.
    for (int k = 0; k < kPawnKinds; k++) kinds.push_back(dat_rle(pawn_sprite(k, c.rgb).get(), numbered("MAN", k)));
    colours.push_back(dat_nested(c.name, std::move(kinds)));
  }
  return dat_nested("Men", std::move(colours));
}

DatObject pawn_extras() {
  std::vector<DatObject> shadows;
  for (int k = 0; k < kPawnKinds; k++) shadows.push_back(dat_rle(pawn_shadow(k).get(), numbered("SHADOW", k)));
  return dat_nested("MenShadow", std::move(shadows));
}

DatObject role_marks() {
  std::vector<DatObject> marks;
  for (int i = 0; i < 6; i++) marks.push_back(dat_rle(role_mark(i).get(), numbered("ROLE", i)));
  return dat_nested("MenAttributes", std::move(marks));
}

DatObject goods() {
  std::vector<DatObject> g;
  int i = 0;
  for (const Bitmap& b : goods_icons()) g.push_back(dat_bitmap(b.get(), numbered("GOODS", i++)));
  return dat_nested("Goods", std::move(g));
}

DatObject cell_graphics() {
  std::vector<DatObject> folders;
  for (uint32_t p = 0; p < 256; p++) {
    std::vector<DatObject> variants;
    // p is below 256, so the uint8_t cast loses nothing; each variant is rendered from its scene
    // and named V0, V1, and so on.
    for (int v = 0; v < cell_variant_count(uint8_t(p)); v++)
      variants.push_back(dat_bitmap(render_cell(scene_for_pattern(uint8_t(p), v)).get(), numbered("V", v)));
    folders.push_back(dat_nested(pattern_folder_name(p), std::move(variants)));
  }
  return dat_nested("Common", std::move(folders));
}

DatObject overlays() {
  std::vector<DatObject> o;
  for (const Overlay& ov : bonus_overlays()) o.push_back(dat_bitmap(ov.image.get(), overlay_name(ov.flags)));
  return dat_nested("Bonus", std::move(o));
}

}  // namespace

std::string pattern_folder_name(uint32_t pattern) {
  char buf[16];
  // Uppercase hex without padding: 0xb4 gives "B4_DAT" and 0 gives "0_DAT"; sixteen bytes hold
  // eight digits, "_DAT" and the terminator.
  std::snprintf(buf, sizeof buf, "%X_DAT", unsigned(pattern));
  return buf;
}

std::string overlay_name(uint32_t flags) {
  char buf[16];
  // Zero-padded to eight digits, so 0x8000 gives "00008000", the form the theme test looks up.
  std::snprintf(buf, sizeof buf, "%08X", unsigned(flags));
  return buf;
}

std::vector<DatObject> theme_datafile() {
  // The top-level objects appear in this order; Tiles holds the empty Odd and Even folders, then
  // Common and Bonus.
  return {
      dat_nested("Flags", {dat_bitmap(spot_marker().get(), "SPOT")}),
      goods(),
      role_marks(),
      pawn_extras(),
      men_folder(),
      dat_nested("MapUI", {dat_bitmap(empty_square().get(), "TILE"), dat_bitmap(grid_lines().get(), "GRID")}),
      dat_nested("Tiles", {dat_nested("Odd", {}), dat_nested("Even", {}), cell_graphics(), overlays()}),
  };
}
