/*
 * Tests the integer geometry helpers. Rectangles are given as x, y, width and height, and both far
 * edges count as inside. point_in_rect and rect_inside_rect return -1 for true, while
 * rects_overlap returns 1.
 */
#include "base/geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, PointInRectCountsFarEdges)
{
    // A rect at 0,0 of size 10 covers 0 to 10 inclusive, so 10 is inside and 11 is not.
    EXPECT_EQ(point_in_rect(10, 10, 0, 0, 10, 10), -1);
    EXPECT_EQ(point_in_rect(0, 0, 0, 0, 10, 10), -1);
    EXPECT_EQ(point_in_rect(11, 10, 0, 0, 10, 10), 0);
    EXPECT_EQ(point_in_rect(10, 11, 0, 0, 10, 10), 0);
    EXPECT_EQ(point_in_rect(-1, 5, 0, 0, 10, 10), 0);
    EXPECT_EQ(point_in_rect(5, 5, 5, 5, 0, 0), -1);   // a zero-size rect is one point
}

TEST(Geometry, RectInsideRect)
{
    EXPECT_EQ(rect_inside_rect(0, 0, 10, 10, 0, 0, 10, 10), -1);
    EXPECT_EQ(rect_inside_rect(2, 2, 3, 3, 0, 0, 10, 10), -1);
    // 2 + 9 = 11 passes the far edge at 10.
    EXPECT_EQ(rect_inside_rect(2, 2, 9, 3, 0, 0, 10, 10), 0);
    EXPECT_EQ(rect_inside_rect(0, 0, 10, 10, 2, 2, 3, 3), 0);
}

TEST(Geometry, RectsOverlapByCorners)
{
    // Overlap is found only when a corner of one rect lies in the other; in the plus sign, b's
    // corners at y 0 and 20 miss a's rows 5 to 7, and a's corners at x 0 and 20 miss b's columns 5
    // to 7.
    struct { int a[4], b[4], expected; } cases[] = {
        {{0, 5, 20, 2}, {5, 0, 2, 20}, 0},     // a plus sign: no corner inside
        {{0, 0, 10, 10}, {10, 10, 5, 5}, 1},   // corners touch
        {{0, 0, 10, 10}, {11, 0, 5, 5}, 0},
        {{0, 0, 10, 10}, {3, 3, 2, 2}, 1},     // b inside a: b's corners count
        {{3, 3, 2, 2}, {0, 0, 10, 10}, 1},
        {{0, 0, 10, 10}, {5, -5, 10, 10}, 1},
    };
    for (auto &c : cases)
        EXPECT_EQ(rects_overlap(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]),
                  c.expected) << c.a[0] << "," << c.a[1] << " vs " << c.b[0] << "," << c.b[1];
}

TEST(Geometry, ClampSignDistance)
{
    EXPECT_EQ(clamp(-5, 0, 10), 0);
    EXPECT_EQ(clamp(15, 0, 10), 10);
    EXPECT_EQ(clamp(7, 0, 10), 7);
    EXPECT_EQ(sign(-9), -1);
    EXPECT_EQ(sign(0), 0);
    EXPECT_EQ(sign(4), 1);
    // (4 - 1)^2 + (6 - 2)^2 = 9 + 16 = 25.
    EXPECT_EQ(distance_squared(1, 2, 4, 6), 25);
}
