#include "rules/deck.h"

std::vector<TILE> deck;
