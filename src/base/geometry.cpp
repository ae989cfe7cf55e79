#include "base/geometry.h"

int clamp(int value, int min, int max)
{
    if (value <= min)
        return min;
    if (value >= max)
        return max;
    return value;
}

int sign(int x)
{
    return (x > 0) - (x < 0);
}

// The far edges count, so a w x h rectangle covers (w + 1) x (h + 1) points.
int point_in_rect(int px, int py, int rx, int ry, int rw, int rh)
{
    return (px >= rx && px <= rx + rw && py >= ry && py <= ry + rh) ? -1 : 0;
}

int rect_inside_rect(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2)
{
    return (x1 >= x2 && x1 + w1 <= x2 + w2 && y1 >= y2 && y1 + h1 <= y2 + h2) ? -1 : 0;
}

static int corner_inside(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2)
{
    return point_in_rect(x1, y1, x2, y2, w2, h2) ||
           point_in_rect(x1 + w1, y1, x2, y2, w2, h2) ||
           point_in_rect(x1, y1 + h1, x2, y2, w2, h2) ||
           point_in_rect(x1 + w1, y1 + h1, x2, y2, w2, h2);
}

// Corner test only: two bars crossing like a plus sign do not overlap.
int rects_overlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2)
{
    return corner_inside(x1, y1, w1, h1, x2, y2, w2, h2) ||
           corner_inside(x2, y2, w2, h2, x1, y1, w1, h1);
}

int distance_squared(int x1, int y1, int x2, int y2)
{
    int dx = x1 - x2, dy = y1 - y2;
    return dx * dx + dy * dy;
}
