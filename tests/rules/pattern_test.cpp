#include <gtest/gtest.h>

#include "rules/pattern.h"

TEST(Pattern, RotateTurnsEveryNibbleClockwise)
{
    struct { uint32_t in; int turns; uint32_t out; } cases[] = {
        {0x80000000u, 1, 0x10000000u},  // top layer's NE corner becomes SE
        {0x0a, 1, 0x05},                 // west-east line becomes south-north
        {0x05, -1, 0x0a},
        {0x04, 2, 0x01},
        {0x40, 3, 0x20},                 // NW three turns: NE, SE, SW
        {0xc4c4c4c4u, -3, 0x98989898u},  // -3 is one clockwise turn
        {0x0a, 5, 0x05},                 // turns beyond a full circle wrap
        {0x0a, -6, 0x0a},
    };
    for (auto c : cases)
        EXPECT_EQ(rotate_pattern(c.in, c.turns), c.out) << std::hex << c.in << " by " << c.turns;
}

TEST(Pattern, FourTurnsAndZeroTurnsRestore)
{
    for (uint32_t p : {0u, 0x1u, 0x62626262u, 0xdeadbeefu, 0xffffffffu, 0x80000001u}) {
        EXPECT_EQ(rotate_pattern(p, 0), p);
        uint32_t q = p;
        for (int i = 0; i < 4; i++)
            q = rotate_pattern(q, 1);
        EXPECT_EQ(q, p);
    }
}

TEST(Pattern, Mirror)
{
    struct { uint32_t in; int flags; uint32_t out; } cases[] = {
        {0x34, MIRROR_NS, 0xc1},
        {0x62, MIRROR_EW, 0x98},
        {0x62, MIRROR_NS | MIRROR_EW, 0xfa},  // OR of both mirrors, not their product
        {0x62, 0, 0},
        {0x3400, MIRROR_NS, 0xc100},          // every layer alike
        {0x0a0a0a0a, MIRROR_EW, 0x0a0a0a0a},
        {0x80000000u, MIRROR_EW, 0x40000000u},
    };
    for (auto c : cases)
        EXPECT_EQ(mirror_pattern(c.in, c.flags), c.out) << std::hex << c.in << " flags " << c.flags;
}

TEST(Pattern, PowerOfTwoAndFullCity)
{
    EXPECT_EQ(is_power_of_two(0), 1);
    EXPECT_EQ(is_power_of_two(6), 0);
    EXPECT_EQ(is_power_of_two(8), 1);
    EXPECT_EQ(is_power_of_two(0x80000000u), 1);
    EXPECT_EQ(is_full_city(0x10f0), 0);
    EXPECT_EQ(is_full_city(0xf0), 1);
    EXPECT_EQ(is_full_city(0xf5), 1);
    EXPECT_EQ(is_full_city(0x1f0), 1);
    EXPECT_EQ(is_full_city(0x70), 0);
}
