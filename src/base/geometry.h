// Integer geometry tests shared by the screens, the board view and the
// dirty-rectangle list. Rectangles are x, y, w, h with inclusive far edges.
#ifndef APP_GEOMETRY_H
#define APP_GEOMETRY_H

int clamp(int value, int min, int max);
int sign(int x);
int point_in_rect(int px, int py, int rx, int ry, int rw, int rh);        // -1 or 0
int rect_inside_rect(int x1, int y1, int w1, int h1,
                     int x2, int y2, int w2, int h2);                     // -1 or 0
int rects_overlap(int x1, int y1, int w1, int h1,
                  int x2, int y2, int w2, int h2);                        // 1 or 0
int distance_squared(int x1, int y1, int x2, int y2);

#endif
