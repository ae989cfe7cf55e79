// Frame cost of the screen update methods in an 800 x 600 window, each set
// against the cheapest possible frame: one memory-to-memory blit of the same
// size. For dirty rectangles also a frame that changes only a few small areas.
#include "base/settings.h"
#include "display/dirty_rects.h"
#include "display/screen.h"
#include "display/video_mode.h"

#include <allegro.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// Every timed figure is a mean over this many frames, so a single slow frame weighs little.
static const int FRAMES = 300;

// Calls step with the indices 0 to n-1 and returns the mean wall time of one call in microseconds;
// the index lets each call vary what it draws.
template <typename STEP> static double microseconds_per(int n, STEP step)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; i++)
        step(i);
    // The micro ratio makes count() return microseconds directly, as a double so fractions of a
    // microsecond survive the division.
    std::chrono::duration<double, std::micro> d = std::chrono::steady_clock::now() - start;
    return d.count() / n;
}

static BITMAP *make_picture()
{
    // One colour per row, so the copied pixels differ from row to row instead of being one flat
    // colour.
    BITMAP *pic = create_bitmap(SCREEN_W, SCREEN_H);
    for (int y = 0; y < SCREEN_H; y++)
        hline(pic, 0, y, SCREEN_W - 1, makecol(y % 256, (y * 3) % 256, 128));
    return pic;
}

static double memory_copy_time(BITMAP *pic)
{
    // The copy goes to a memory bitmap, so this figure contains no cost of reaching the window;
    // report divides every other figure by it.
    BITMAP *copy = create_bitmap(SCREEN_W, SCREEN_H);
    double t = microseconds_per(FRAMES, [&](int) { blit(pic, copy, 0, 0, 0, 0, SCREEN_W, SCREEN_H); });
    destroy_bitmap(copy);
    return t;
}

// One frame: the whole picture drawn and marked, or only the given number of
// small areas of it.
static double frame_time(BITMAP *pic, int areas)
{
    // Every frame goes through the same begin, draw, mark and update sequence, so only the update
    // method chosen beforehand differs between runs.
    return microseconds_per(FRAMES, [&](int i) {
        begin_screen_update();
        BITMAP *target = get_draw_bitmap();
        // areas 0 selects the whole-picture frame; with areas above 0 only the loop below draws.
        if (areas == 0) {
            blit(pic, target, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
            mark_dirty(0, 0, SCREEN_W, SCREEN_H);
        }
        for (int a = 0; a < areas; a++) {
            // Positions depend on both the area and the frame index, so consecutive frames touch
            // different squares; the modulo keeps each 32 x 32 square inside the window, e.g. a =
            // 1, i = 2 gives x = 123 % 768 = 123 and y = 75 % 568 = 75.
            int x = (a * 97 + i * 13) % (SCREEN_W - 32), y = (a * 61 + i * 7) % (SCREEN_H - 32);
            blit(pic, target, x, y, x, y, 32, 32);
            mark_dirty(x, y, 32, 32);
        }
        update_screen();
    });
}

static void report(const char *what, double t, double limit)
{
    // The ratio reads directly: 2.00 means a frame costs twice the bare memory copy.
    std::printf("%-34s %9.1f us/frame  %6.2f x memory copy\n", what, t, t / limit);
}

int main()
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_frames needs an X display (run it under Xvfb)\n");
        return 1;
    }
    if (allegro_init() != 0 || set_video_mode() != 0) {
        std::fprintf(stderr, "cannot open an 800 x 600 window\n");
        return 1;
    }
    std::printf("%d x %d, %d bits, %d frames each\n", SCREEN_W, SCREEN_H,
                bitmap_color_depth(screen), FRAMES);
    BITMAP *pic = make_picture();
    double limit = memory_copy_time(pic);
    std::printf("%-34s %9.1f us/frame\n", "memory-to-memory blit", limit);
    const struct { int method; const char *name; } methods[] = {
        {UPDATE_DOUBLE_BUFFER, "double buffer"},
        {UPDATE_IMMEDIATE, "immediate"},
        {UPDATE_DIRTY_RECTANGLES, "dirty rectangles, whole frame"},
    };
    for (auto &m : methods) {
        set_update_method(m.method);
        init_screen_update();
        report(m.name, frame_time(pic, 0), limit);
    }
    // The dirty rectangle method is still set from the last loop turn, so this whole-frame run and
    // the 8-area run use the same method back to back.
    double whole = frame_time(pic, 0);
    double few = frame_time(pic, 8);
    report("dirty rectangles, 8 areas 32 x 32", few, limit);
    std::printf("%-34s %9.2f x whole-frame dirty update\n", "  small areas against whole frame", few / whole);
    destroy_bitmap(pic);
    return 0;
}
