/*
 * Produces the game's single pseudo-random stream from state shared by all calls: seed_random
 * fills the table, regenerate rewrites it once every word has been handed out, and random_uint32
 * tempers and returns one word per call.
 */
#include "rules/random.h"

static const int MT_SIZE = 624;
static const int MT_SHIFT = 397;
// One past MT_SIZE, so a never-seeded state is told apart from a used-up one and gets seed 4357
// before its first regenerate.
static const int MT_UNSEEDED = MT_SIZE + 1;

static uint32_t mt_state[MT_SIZE];
static int mt_index = MT_UNSEEDED;

void seed_random(uint32_t seed)
{
    mt_state[0] = seed;
    for (int i = 1; i < MT_SIZE; i++)
        mt_state[i] = 69069u * mt_state[i - 1];
    mt_index = MT_SIZE;
}

static void regenerate()
{
    for (int k = 0; k < MT_SIZE; k++) {
        uint32_t y = (mt_state[k] & 0x80000000u) | (mt_state[(k + 1) % MT_SIZE] & 0x7fffffffu);
        mt_state[k] = mt_state[(k + MT_SHIFT) % MT_SIZE] ^ (y >> 1) ^ ((y & 1) ? 0x9908b0dfu : 0);
    }
    mt_index = 0;
}

uint32_t random_uint32()
{
    if (mt_index >= MT_SIZE) {
        if (mt_index == MT_UNSEEDED)
            seed_random(4357);
        regenerate();
    }
    uint32_t y = mt_state[mt_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

double random_real()
{
    return random_uint32() * (1.0 / 4294967296.0);
}

int random_int(int n)
{
    uint32_t y = random_uint32();
    if (n <= 0)
        return 0;
    return (int)(((uint64_t)y * (uint32_t)n) >> 32);
}
