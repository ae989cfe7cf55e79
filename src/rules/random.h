// The game's one random stream: MT19937 with its original 1998 seeding.
// Every peer seeds it alike, so every draw must be reproducible exactly.
#ifndef RULES_RANDOM_H
#define RULES_RANDOM_H

#include <cstdint>

void seed_random(uint32_t seed);
uint32_t random_uint32();
double random_real();  // [0, 1)
int random_int(int n);  // [0, n); 0 for n <= 0; always one draw

#endif
