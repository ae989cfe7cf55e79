// The 16x16 cell graphics: grass, city quadrants with walls and roofs, and
// roads with verges. Every graphic depicts its own pattern in its own frame
// and its shading has no direction, so the turned and mirrored copies the
// game draws meet seamlessly across cell and tile edges.
#pragma once
#include <cstdint>
#include <vector>

#include "paint.h"

// Road geometry inside a cell, centre (8, 8).
struct RoadPiece {
  enum Kind { Arm, Arc, Plaza } kind;
  int where;  // Arm: side bit 0-3 (S, W, N, E); Arc: corner (0 SW, 1 NW, 2 NE, 3 SE)
};

enum class Block { House, Tower, Well };

struct CellScene {
  uint8_t corners = 0;  // layer-0 corner bits 0x10 SE, 0x20 SW, 0x40 NW, 0x80 NE
  std::vector<RoadPiece> road;
  Block blocks[4] = {Block::House, Block::House, Block::House, Block::House};  // by corner bit order
  bool flowers = false;
  uint32_t seed = 0;
};

int cell_variant_count(uint8_t pattern);
CellScene scene_for_pattern(uint8_t pattern, int variant);
Bitmap render_cell(const CellScene& scene);
