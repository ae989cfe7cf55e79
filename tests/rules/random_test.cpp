/*
 * Pins the random stream to recorded outputs: the unseeded start, seeded sequences, how random_int
 * and random_real derive from raw 32-bit outputs, and the outputs around the state's regeneration.
 * Seeded games replay only while these values hold.
 */
#include <gtest/gtest.h>

#include "rules/random.h"

// Taken before any test runs, while nothing has seeded the stream yet.
static const uint32_t unseeded[3] = {random_uint32(), random_uint32(), random_uint32()};

TEST(Random, AnUnseededStreamStartsAsSeed4357)
{
    EXPECT_EQ(unseeded[0], 3510405877u);
    EXPECT_EQ(unseeded[1], 4290933890u);
    EXPECT_EQ(unseeded[2], 2191955339u);
}

TEST(Random, KnownOutputsAfterSeedOne)
{
    seed_random(1);
    EXPECT_EQ(random_uint32(), 3796174982u);
    EXPECT_EQ(random_uint32(), 4182529786u);
    EXPECT_EQ(random_uint32(), 2180050607u);
    seed_random(1);
    for (int expected : {88, 97, 50, 88, 68})
        EXPECT_EQ(random_int(100), expected);
}

TEST(Random, EveryIntDrawConsumesOneOutput)
{
    seed_random(1);
    EXPECT_EQ(random_int(1), 0);
    EXPECT_EQ(random_int(0), 0);
    // random_int(1) and random_int(0) both give 0, yet each uses one output, because the next raw
    // value is the third one after seed 1.
    EXPECT_EQ(random_uint32(), 2180050607u);
}

TEST(Random, IntsOfLargeRangesAreExact)
{
    seed_random(1);
    for (int expected : {1898087490, 2091264892, 1090025302})
        EXPECT_EQ(random_int(2147483647), expected);
    seed_random(7);
    for (int expected : {4, 3, 0, 1, 1, 5, 5, 3})
        EXPECT_EQ(random_int(6), expected);
}

TEST(Random, RealIsTheOutputScaledExactly)
{
    seed_random(1);
    // The first output is divided by 2^32 exactly, so the result stays below 1.
    EXPECT_EQ(random_real(), 3796174982.0 / 4294967296.0);
}

TEST(Random, The625thOutputComesFromTheRegeneratedState)
{
    seed_random(1);
    // After 623 discarded draws, the checked values are outputs 624 to 626.
    for (int i = 0; i < 623; i++)
        random_uint32();
    EXPECT_EQ(random_uint32(), 751518116u);
    EXPECT_EQ(random_uint32(), 1141860845u);
    EXPECT_EQ(random_uint32(), 3819219948u);
}
