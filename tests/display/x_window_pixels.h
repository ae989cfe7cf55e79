// Reads pixels of a window, found by its title (the whole screen for an empty
// title), back from the X server.
// Xlib stays out of the header: its macros clash with the test framework.
#ifndef TESTS_DISPLAY_X_WINDOW_PIXELS_H
#define TESTS_DISPLAY_X_WINDOW_PIXELS_H

#include <ostream>
#include <string>
#include <vector>

struct RGB8 {
    int r, g, b;
};

inline std::ostream &operator<<(std::ostream &out, RGB8 c)
{
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

class XWindowPixels {
public:
    explicit XWindowPixels(const char *title);
    ~XWindowPixels();
    XWindowPixels(const XWindowPixels &) = delete;
    XWindowPixels &operator=(const XWindowPixels &) = delete;

    RGB8 at(int x, int y);   // -1s when the window or its image cannot be had
    // Allegro hands the window its pixels from a thread of its own: waits
    // until the pixel shows the colour, or gives up after HANG_SECONDS and
    // returns what is there.
    RGB8 eventually(int x, int y, RGB8 want);
    static bool close(RGB8 a, RGB8 b);
    // The top left w x h pixels, row by row; empty when they cannot be had.
    std::vector<RGB8> grab(int w, int h);

private:
    void *display;
    std::string title;
};

#endif
