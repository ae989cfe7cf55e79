// Pawns in the eight player colours (peasant, bigman, builder, pig), their
// outline shadows and the peasant role marks that double as score icons.
#pragma once
#include <vector>

#include "paint.h"

constexpr int kPawnKinds = 4;

struct PlayerColour {
  const char* name;  // the theme's colour folder name
  Rgb rgb;
};
const std::vector<PlayerColour>& player_colours();

Bitmap pawn_sprite(int kind, Rgb colour);
Bitmap pawn_shadow(int kind);
// Role marks 2 road, 3 field, 4 cloister, 5 city; 0 and 1 are blanks of the
// same size.
Bitmap role_mark(int index);
