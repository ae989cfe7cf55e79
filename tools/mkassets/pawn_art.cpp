/*
 * Holds the pawn figures as character art and turns them into bitmaps. pawn_colours derives
 * highlight, shade and outline tones from one player colour, and the same art yields a coloured
 * sprite, an ink-only shadow or, for the peasant, a blank canvas carrying a role mark.
 * player_colours fixes the eight player colours in folder order. Role marks are drawn to the
 * peasant's size so they can be laid directly over it.
 */
#include "pawn_art.h"

#include <string>

namespace {

using Art = std::vector<std::string>;

// o outline, b body, h highlight, s shade, n snout, e eye, w wood, g iron.
const Art kPeasant = {
    "....oooo....", "...ohhbbo...", "..ohhbbbso..", "..ohbbbbso..", "..obbbbsso..", "...oobbso...",
    ".oooobbbsoo.", "ohhbbbbbbbso", "ohbbbbbbbsso", "ooobbbbbbsoo", "...obbbbso..", "...obbbbso..",
    "..obbbbbbso.", "..obbboobso.", ".obbbo.obbso", ".obbso.obbso", "obbbso.obbbo", "oooooo.ooooo",
};

// Bigman is a larger peasant, 14 by 22 against 12 by 18, so it stands taller when bottom-aligned.
const Art kBigman = {
    "....oooooo....", "...ohhhbbbo...", "..ohhbbbbbso..", "..ohbbbbbbso..", "..ohbbbbbbso..",
    "..obbbbbbsso..", "...obbbbbso...", "....oobbso....", ".ooooobbbsooo.", "ohhhbbbbbbbbso",
    "ohhbbbbbbbbsso", "obbbbbbbbbssso", "oooobbbbbbsooo", "...obbbbbbso..", "...obbbbbbso..",
    "..obbbbbbbbso.", "..obbbbobbbso.", ".obbbbo.obbbso", ".obbbso.obbbso", ".obbbso.obbbso",
    "obbbbso.obbbbo", "ooooooo.oooooo",
};

// The builder is the peasant carrying a tool, with a wooden shaft ('w') and an iron head ('g') in
// the top right.
const Art kBuilder = {
    "..........gg", "....oooo.ggg", "...ohhbbowgg", "..ohhbbbswo.", "..ohbbbbsw..", "..obbbbssw..",
    "...oobbsow..", ".oooobbbbo..", "ohhbbbbbbbo.", "ohbbbbbbbso.", "ooobbbbbbso.", "...obbbbso..",
    "..obbbbbbso.", "..obbboobso.", ".obbbo.obbso", ".obbso.obbso", "obbbso.obbbo", "oooooo.ooooo",
};

// The pig is wider than tall and uses the snout ('n') and eye ('e') keys that the human pawns
// lack.
const Art kPig = {
    "....oo.oo.......", "...ohbohbo......", "..oobbbbbooooo.o", ".obebbbbhhhhhbo.",
    "onnbbbbbbbbbbbso", "onnobbbbbbbbbbso", "onnbbbbbbbbbbbso", ".oobbbbbbbbbbsso",
    "...osbbbbbbbssso", "...obsoooooobso.", "...obo....obso..", "...ooo....oooo..",
};

const Art& art(int kind) {
  // kind must be 0-3, in the order peasant, bigman, builder, pig; no range check is made.
  static const Art* kArt[kPawnKinds] = {&kPeasant, &kBigman, &kBuilder, &kPig};
  return *kArt[kind];
}

ArtColours pawn_colours(Rgb c) {
  // All shades are derived from the player colour; for red {192, 0, 0} the highlight is {220, 115,
  // 115}, the shade {119, 0, 0} and the outline {58, 0, 0}.
  return {{'b', c},
          {'h', mix(c, {255, 255, 255}, 0.45)},
          {'s', scale(c, 0.62)},
          {'o', scale(c, 0.3)},
          {'n', mix(c, {236, 150, 150}, 0.55)},
          {'e', {20, 16, 16}},
          {'w', {138, 92, 44}},
          {'g', {168, 172, 184}}};
}

// Dark ink shared by the shadows.
const Rgb kInk{18, 14, 12};

// Marks drawn over the peasant's head and chest.
const std::vector<Art> kMarks = {
    {},
    {},
    // road: traveller's hat and staff
    {"...........w", "...dddd....w", "..dddddd...w", ".dddddddd..w", "...........w", "...........w",
     "...........w", "...........w", "...........w", "...........w", "...........w", "...........w",
     "...........w", "...........w", "...........w", "...........w", "...........w"},
    // field: straw hat and wheat ear
    {"............", "....yyyy....", "...yYYYYy...", "yyyyyyyyyyyy", "............", "............",
     "............", "..........Y.", ".........YYY", "..........Y.", "..........w.", "..........w."},
    // cloister: hood and white cross
    {"....dddd....", "...dd..dd...", "..dd....dd..", "..dd....dd..", "..dd....dd..", "...dd..dd...",
     "....dddd....", "............", ".....WW.....", "....WWWW....", ".....WW.....", ".....WW....."},
    // city: helmet and shield
    {"....gggg....", "...gGGGGg...", "..ggGGGGgg..", "..gkkkkkkg..", "..g......g..", "............",
     "............", "............", "....rrrr....", "....ryyr....", "....ryyr....", ".....rr....."},
};

// The mark colours are fixed and do not follow the player colour, so a mark reads the same on
// every pawn.
const ArtColours kMarkColours = {{'d', {110, 76, 44}},  {'w', {150, 104, 56}}, {'y', {214, 180, 80}},
                                 {'Y', {244, 214, 110}}, {'W', {240, 240, 236}}, {'g', {150, 156, 170}},
                                 {'G', {206, 210, 220}}, {'k', {40, 40, 48}},    {'r', {40, 70, 170}}};

}  // namespace

const std::vector<PlayerColour>& player_colours() {
  // Each name begins with its index digit, so the list order matches the folder names.
  static const std::vector<PlayerColour> c = {
      {"0Red", {192, 0, 0}},      {"1Blue", {150, 224, 255}},  {"2Orange", {250, 140, 40}},
      {"3Purple", {128, 0, 128}}, {"4Green", {0, 255, 0}},     {"5Grey", {192, 192, 192}},
      {"6Pink", {255, 180, 255}}, {"7White", {255, 255, 255}},
  };
  return c;
}

Bitmap pawn_sprite(int kind, Rgb colour) { return from_art(art(kind), pawn_colours(colour)); }

// Only outline and eye pixels are inked; the body stays mask, leaving a dark silhouette edge.
Bitmap pawn_shadow(int kind) { return from_art(art(kind), {{'o', kInk}, {'e', kInk}}); }

Bitmap role_mark(int index) {
  // The peasant is built only to get its size, so every mark, blank or not, matches the pawn it
  // overlays.
  Bitmap peasant = pawn_sprite(0, {0, 0, 0});
  Bitmap b = new_bitmap(peasant->w, peasant->h);
  if (kMarks[size_t(index)].empty()) return b;
  Bitmap mark = from_art(kMarks[size_t(index)], kMarkColours);
  // The destination is all mask, so copying the mark's own mask pixels keeps them transparent.
  blit(mark.get(), b.get(), 0, 0, 0, 0, mark->w, mark->h);
  return b;
}
