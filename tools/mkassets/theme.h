// The default theme "deftheme.dat": pawn spot marker, trade goods, pawns
// per colour with shadows and role marks, board squares, a cell graphic for
// every layer-0 pattern and the tile overlays.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "datafile_writer.h"

std::string pattern_folder_name(uint32_t pattern);  // "%X_DAT"
std::string overlay_name(uint32_t flags);           // "%08X"
std::vector<DatObject> theme_datafile();
