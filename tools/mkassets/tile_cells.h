// Cell patterns of a tile as the game derives them from a tile line, and
// the pattern transforms; used to check theme coverage and to lay out
// tiles in previews and the menu picture.
#pragma once
#include <array>
#include <cstdint>

#include "tilesets.h"

using CellGrid = std::array<std::array<uint32_t, 3>, 3>;  // [row][column]

uint32_t rotate_pattern(uint32_t p, int turns);  // clockwise quarter turns
uint32_t mirror_pattern(uint32_t p, int flags);  // 4 north-south, 8 east-west
CellGrid cell_patterns(const TileLine& line);
CellGrid rotate_grid(const CellGrid& g, int turns);
// Whether b can lie east of a (dx 1) or south of a (dy 1).
bool edges_match(const CellGrid& a, const CellGrid& b, int dx, int dy);
