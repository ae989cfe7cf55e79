/*
 * Runs the five screen update methods chosen by config_flags: drawing straight on screen, a back
 * buffer blitted each frame, a back buffer sent by dirty rectangles, two flipped pages, or three
 * triple-buffered pages. init_screen_update first frees whatever the last setup built, then makes
 * the method's buffer or pages. Each frame, begin_screen_update picks draw_bitmap, and
 * update_screen shows it and counts the frame. For the flip methods, begin_screen_update also
 * points Allegro's screen at the page being drawn and rebuilds the two view sub-bitmaps on it, and
 * update_screen frees them again.
 */
#include "display/screen.h"

#include "base/settings.h"
#include "display/colours.h"
#include "display/dirty_rects.h"
#include "display/frame_rate.h"

#include <allegro.h>
#include <cstdlib>

// In the flip methods entry 0 is the real screen and entries 1 and 2 are hidden pages from
// create_page; entries left unused stay null.
static BITMAP *screen_pages[3];
static BITMAP *back_buffer;
static BITMAP *reserved_video_bitmap;   // keeps the visible area from being handed out
static BITMAP *draw_bitmap;
// Which page is being drawn: page flipping toggles it between 0 and 1, and triple buffering cycles
// it 0, 1, 2, 0.
static int page_index;
static VIEW_RECT view_rects[2];
static BITMAP *view_bitmaps[2];

static int update_method()
{
    return config_flags & UPDATE_METHOD_MASK;
}

static bool flip_method()
{
    return update_method() == UPDATE_PAGE_FLIP || update_method() == UPDATE_TRIPLE_BUFFER;
}

// Callers count on this never returning; the text-mode switch comes before the message and an exit
// with status 1.
[[noreturn]] static void fail(const char *text)
{
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("%s", text);
    std::exit(1);
}

// Allegro owns screen itself, so it is never destroyed here; the pointer is always nulled, so
// calling shutdown_screen_update twice frees nothing twice.
static void destroy_unless_screen(BITMAP *&bmp)
{
    if (bmp && bmp != screen)
        destroy_bitmap(bmp);
    bmp = nullptr;
}

static void destroy_view_bitmaps()
{
    destroy_unless_screen(view_bitmaps[0]);
    destroy_unless_screen(view_bitmaps[1]);
}

static void make_view_bitmaps(BITMAP *parent)
{
    // A zero w or h takes the current mode's size, so a rect of {0, 0, 0, 0} gives a sub-bitmap
    // covering the whole parent.
    for (int i = 0; i < 2; i++) {
        const VIEW_RECT &v = view_rects[i];
        view_bitmaps[i] = create_sub_bitmap(parent, v.x, v.y, v.w ? v.w : SCREEN_W,
                                            v.h ? v.h : SCREEN_H);
    }
}

// The flip methods point screen at the page being drawn; it goes back to the
// real screen before anything is destroyed.
void shutdown_screen_update()
{
    if (screen_pages[0])
        screen = screen_pages[0];
    for (BITMAP *&page : screen_pages)
        destroy_unless_screen(page);
    destroy_unless_screen(back_buffer);
    destroy_view_bitmaps();
    destroy_unless_screen(reserved_video_bitmap);
    draw_bitmap = nullptr;
    page_index = 0;
}

static bool shows_on_screen(BITMAP *bmp)
{
    if (!is_same_bitmap(bmp, screen))
        return false;
    // Offsets are taken relative to the visible screen; a 480-line mode with a page at y_ofs 480
    // gives y = 480, which is not below SCREEN_H, so that page counts as hidden.
    int x = bmp->x_ofs - screen->x_ofs, y = bmp->y_ofs - screen->y_ofs;
    return x < SCREEN_W && y < SCREEN_H && x + bmp->w > 0 && y + bmp->h > 0;
}

// A page must be hidden memory of its own. A driver that carves video
// bitmaps out of the screen's memory hands out the visible area first: that
// one is held back, never drawn on, and the next one is the page. In a window
// without room beyond the visible area no page can be had.
static BITMAP *create_page()
{
    BITMAP *page = create_video_bitmap(SCREEN_W, SCREEN_H);
    if (page && shows_on_screen(page) && !reserved_video_bitmap) {
        reserved_video_bitmap = page;
        page = create_video_bitmap(SCREEN_W, SCREEN_H);
    }
    // Reached with a visible page when the second allocation also overlaps, or when the first one
    // did but a bitmap was already held back; the page is freed and the caller fails.
    if (page && shows_on_screen(page)) {
        destroy_bitmap(page);
        return nullptr;
    }
    return page;
}

static void init_page_flip()
{
    screen_pages[0] = screen;
    screen_pages[1] = create_page();
    if (!screen_pages[1])
        fail("Not enough video memory for page flipping\n");
}

static void init_triple_buffer()
{
    // enable_triple_buffer is tried only when the capability is missing, and the flag is read
    // again to see whether it worked.
    if (!(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER))
        enable_triple_buffer();
    if (!(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER))
        fail("Sorry... your hardware doesn't seem to support triple buffering.\n"
             "You may try to use another screen update method, or try a\n"
             "different driver.\n");
    screen_pages[0] = screen;
    screen_pages[1] = create_page();
    screen_pages[2] = create_page();
    if (!screen_pages[1] || !screen_pages[2])
        fail("Not enough video memory for triple buffering\n");
    // Every page starts cleared, so the first frames shown do not contain leftover video memory.
    for (BITMAP *page : screen_pages)
        clear_bitmap(page);
}

static void init_back_buffer()
{
    // Taking a video bitmap first claims the visible area if the driver hands that out first, so a
    // video back buffer lands in hidden memory; a null result here is allowed.
    reserved_video_bitmap = create_video_bitmap(SCREEN_W, SCREEN_H);
    back_buffer = create_buffer_bitmap(SCREEN_W, SCREEN_H);
    if (!back_buffer)
        fail("Not enough memory for the screen buffer\n");
}

void init_screen_update()
{
    // Zero sizes become the mode's size here, so the get_view0 accessors return real sizes after
    // init.
    for (VIEW_RECT &v : view_rects) {
        if (v.w == 0)
            v.w = SCREEN_W;
        if (v.h == 0)
            v.h = SCREEN_H;
    }
    // Frees the pages and buffers of an earlier init, so a method change or a mode change can call
    // this again.
    shutdown_screen_update();
    switch (update_method()) {
    case UPDATE_DOUBLE_BUFFER:
        init_back_buffer();
        // Double buffering leaves draw_bitmap to begin_screen_update; dirty rectangles set it here
        // because begin_screen_update does not touch it for that method.
        make_view_bitmaps(back_buffer);
        break;
    case UPDATE_DIRTY_RECTANGLES:
        init_back_buffer();
        clear_dirty_rects();
        make_view_bitmaps(back_buffer);
        draw_bitmap = back_buffer;
        break;
    case UPDATE_IMMEDIATE:
        draw_bitmap = screen;
        make_view_bitmaps(screen);
        break;
    // The flip methods make no view bitmaps here; begin_screen_update builds them on each frame's
    // page.
    case UPDATE_PAGE_FLIP:
        init_page_flip();
        break;
    case UPDATE_TRIPLE_BUFFER:
        init_triple_buffer();
        break;
    default:
        fail("Sorry, that graphics update mode is not yet implemented\n");
    }
    show_mouse(nullptr);
    choose_makecol_fn();
    set_standard_colours();
    clear_bitmap(screen);
}

void begin_screen_update()
{
    // Immediate drawing hides the mouse pointer until update_screen calls unscare_mouse.
    switch (update_method()) {
    case UPDATE_IMMEDIATE:
        scare_mouse();
        return;
    case UPDATE_DOUBLE_BUFFER:
        draw_bitmap = back_buffer;
        return;
    case UPDATE_TRIPLE_BUFFER:
        // For example, page_index 2 wraps to 0, so the real screen is drawn on again after pages 1
        // and 2.
        page_index = (page_index + 1) % 3;
        break;
    case UPDATE_PAGE_FLIP:
        page_index ^= 1;
        break;
    default:
        return;
    }
    draw_bitmap = screen_pages[page_index];
    // Code that draws on screen during the frame reaches the hidden page instead of the visible
    // one.
    screen = draw_bitmap;
    make_view_bitmaps(draw_bitmap);
}

// Allegro checks a page against the size of screen, which the flip methods
// point at the page itself: the real screen stands in while a page is shown.
// Page 0 is that screen, taller than a page when it has room for the others;
// the visible area create_page held back is then shown in its place.
static void show_page(int (*show)(BITMAP *))
{
    // The pointer is drawn onto the page about to be shown.
    show_mouse(draw_bitmap);
    screen = screen_pages[0];
    // Page 0 may be taller than one page; its held-back visible part is shown in its place so the
    // size check passes.
    bool held_back = draw_bitmap == screen_pages[0] && reserved_video_bitmap;
    show(held_back ? reserved_video_bitmap : draw_bitmap);
    screen = draw_bitmap;
}

static void present_triple_buffer()
{
    // Waits until the previous triple-buffer request has been carried out before a new one is
    // made.
    while (poll_scroll())
        ;
    show_page(request_video_bitmap);
    // Clears the page that begin_screen_update takes next: with page_index 1 that is page 2.
    clear_bitmap(screen_pages[(page_index + 1) % 3]);
}

void update_screen()
{
    switch (update_method()) {
    case UPDATE_IMMEDIATE:
        unscare_mouse();
        break;
    case UPDATE_DOUBLE_BUFFER:
        scare_mouse();
        blit(draw_bitmap, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        unscare_mouse();
        break;
    case UPDATE_DIRTY_RECTANGLES:
        // A false result returns early, so that frame is not counted.
        if (!present_dirty_rects(draw_bitmap))
            return;
        break;
    case UPDATE_TRIPLE_BUFFER:
        present_triple_buffer();
        break;
    case UPDATE_PAGE_FLIP:
        show_page(show_video_bitmap);
        break;
    }
    // The view bitmaps are sub-bitmaps of the page just shown; begin_screen_update makes new ones
    // on the next page.
    if (flip_method())
        destroy_view_bitmaps();
    count_frame();
}

BITMAP *get_draw_bitmap()
{
    return draw_bitmap;
}

BITMAP *get_active_page()
{
    if (update_method() == UPDATE_PAGE_FLIP)
        return screen_pages[page_index ? 1 : 0];
    if (update_method() == UPDATE_TRIPLE_BUFFER)
        return screen_pages[page_index];
    // The buffer methods and immediate drawing report screen, which they never repoint.
    return screen;
}

int get_page_index()
{
    return page_index;
}

static BITMAP *create_accelerated_bitmap(int w, int h, int vram_cap, int sys_cap)
{
    // Tries video memory, then system memory, each only when the hardware accelerates blits from
    // it, and finally a memory bitmap, which can still be null.
    BITMAP *bmp = nullptr;
    if (gfx_capabilities & vram_cap)
        bmp = create_video_bitmap(w, h);
    if (!bmp && (gfx_capabilities & sys_cap))
        bmp = create_system_bitmap(w, h);
    return bmp ? bmp : create_bitmap(w, h);
}

BITMAP *create_buffer_bitmap(int w, int h)
{
    return create_accelerated_bitmap(w, h, GFX_HW_VRAM_BLIT, GFX_HW_SYS_TO_VRAM_BLIT);
}

BITMAP *create_sprite_bitmap(int w, int h)
{
    return create_accelerated_bitmap(w, h, GFX_HW_VRAM_BLIT_MASKED,
                                     GFX_HW_SYS_TO_VRAM_BLIT_MASKED);
}

void set_view0_rect(int x, int y, int w, int h)
{
    view_rects[0] = VIEW_RECT{x, y, w, h};
}

void set_view1_rect(int x, int y, int w, int h)
{
    view_rects[1] = VIEW_RECT{x, y, w, h};
}

int get_view0_x() { return view_rects[0].x; }
int get_view0_y() { return view_rects[0].y; }
int get_view0_w() { return view_rects[0].w; }
int get_view0_h() { return view_rects[0].h; }

BITMAP *get_view0_bitmap()
{
    return view_bitmaps[0];
}

BITMAP *get_view1_bitmap()
{
    return view_bitmaps[1];
}

static void mark_view_dirty(const VIEW_RECT &v)
{
    // Uses the rect as stored; zero sizes become the screen's only once init_screen_update has
    // run.
    mark_dirty(v.x, v.y, v.w, v.h);
}

void mark_view0_dirty()
{
    mark_view_dirty(view_rects[0]);
}

void mark_view1_dirty()
{
    mark_view_dirty(view_rects[1]);
}
