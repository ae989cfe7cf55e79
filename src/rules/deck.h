// The deck: every tile of the current game, named by its index.
#ifndef RULES_DECK_H
#define RULES_DECK_H

#include <vector>

#include "rules/tile.h"

extern std::vector<TILE> deck;

#endif
