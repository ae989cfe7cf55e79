/*
 * Reads pixels of an X window back from the server. root_image finds the window by title,
 * translates the requested corner into root coordinates and takes that rectangle from the root
 * window, refusing any that runs off the screen. Pixel values are split by the image's colour
 * masks and scaled to 0..255. at reads one pixel, grab reads a rectangle, and eventually polls at
 * until the colour is close or HANG_SECONDS pass.
 */
#include "x_window_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdlib>
#include <unistd.h>

#include "hang_limit.h"

// A channel of 8 bits or fewer: where it lies in a pixel, and its width.
struct CHANNEL {
    int shift, max;
    // Scales the channel to 0..255: for a red mask of 0xf800, shift is 11 and max is 31, so a
    // field of 16 gives 16*255/31 = 131; a zero mask gives 0.
    int of(unsigned long p) const { return max ? (int)((p >> shift) & (unsigned long)max) * 255 / max : 0; }
};

static CHANNEL channel_of(unsigned long mask)
{
    int shift = 0;
    // Shifts the mask down to its lowest set bit; the shifts counted are the channel's position,
    // and what remains is its maximum value.
    while (mask && !(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    return CHANNEL{shift, (int)mask};
}

static Window find_window(Display *d, Window parent, const std::string &title)
{
    Window root, up, *children = nullptr, found = 0;
    unsigned n = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &n))
        return 0;
    // Depth-first search that stops at the first match; a window is checked before its children,
    // and windows that are not viewable are skipped along with their subtrees.
    for (unsigned i = 0; i < n && !found; i++) {
        XWindowAttributes attr;
        if (!XGetWindowAttributes(d, children[i], &attr) || attr.map_state != IsViewable)
            continue;
        char *name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (title == name)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = find_window(d, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

XWindowPixels::XWindowPixels(const char *t) : display(XOpenDisplay(nullptr)), title(t) {}

XWindowPixels::~XWindowPixels()
{
    if (display)
        XCloseDisplay(static_cast<Display *>(display));
}

static RGB8 colour_of(XImage *img, int x, int y)
{
    unsigned long p = XGetPixel(img, x, y);
    return RGB8{channel_of(img->red_mask).of(p), channel_of(img->green_mask).of(p),
                channel_of(img->blue_mask).of(p)};
}

// Read from the root window, so what counts is what the server shows.
static XImage *root_image(Display *d, const std::string &title, int x, int y, int w, int h)
{
    // With no display, or no window of that title, win is 0 and no image is taken; an empty title
    // reads the root window itself.
    Window win = !d ? 0 : title.empty() ? DefaultRootWindow(d) : find_window(d, DefaultRootWindow(d), title);
    Window root = d ? DefaultRootWindow(d) : 0, child;
    int rx, ry;
    // The rectangle must lie wholly on the screen in root coordinates; otherwise nothing is
    // requested and the callers report failure.
    if (!win || !XTranslateCoordinates(d, win, root, x, y, &rx, &ry, &child) || rx < 0 || ry < 0 ||
        rx + w > DisplayWidth(d, DefaultScreen(d)) || ry + h > DisplayHeight(d, DefaultScreen(d)))
        return nullptr;
    return XGetImage(d, root, rx, ry, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
}

RGB8 XWindowPixels::at(int x, int y)
{
    XImage *img = root_image(static_cast<Display *>(display), title, x, y, 1, 1);
    if (!img)
        return RGB8{-1, -1, -1};
    RGB8 c = colour_of(img, 0, 0);
    XDestroyImage(img);
    return c;
}

// Whole windows are read often while a test waits for a picture: a 32-bit
// image is read from its memory rather than pixel by pixel.
std::vector<RGB8> XWindowPixels::grab(int w, int h)
{
    std::vector<RGB8> out;
    XImage *img = root_image(static_cast<Display *>(display), title, 0, 0, w, h);
    if (!img)
        return out;
    out.reserve((size_t)w * (size_t)h);
    CHANNEL r = channel_of(img->red_mask), g = channel_of(img->green_mask), b = channel_of(img->blue_mask);
    // The direct path assembles each 32-bit pixel from four bytes, least significant first, as
    // LSBFirst orders them; any other format goes through XGetPixel.
    bool direct = img->bits_per_pixel == 32 && img->byte_order == LSBFirst;
    for (int y = 0; y < h; y++) {
        // Rows start bytes_per_line apart, which can be more than four bytes per pixel of width.
        const unsigned char *line = (const unsigned char *)img->data + (size_t)y * img->bytes_per_line;
        for (int x = 0; x < w; x++) {
            unsigned long p = direct ? (unsigned long)line[4 * x] | (unsigned long)line[4 * x + 1] << 8 |
                                           (unsigned long)line[4 * x + 2] << 16 |
                                           (unsigned long)line[4 * x + 3] << 24
                                     : XGetPixel(img, x, y);
            out.push_back(RGB8{r.of(p), g.of(p), b.of(p)});
        }
    }
    XDestroyImage(img);
    return out;
}

RGB8 XWindowPixels::eventually(int x, int y, RGB8 want)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    RGB8 c = at(x, y);
    // Re-reads every 20 ms; on timeout the last colour read is returned even though it does not
    // match.
    while (!close(c, want) && std::chrono::steady_clock::now() < deadline) {
        usleep(20000);
        c = at(x, y);
    }
    return c;
}

bool XWindowPixels::close(RGB8 a, RGB8 b)
{
    // Each channel may differ by up to 8: (100,50,0) is close to (108,42,5).
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}
