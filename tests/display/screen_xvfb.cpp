// Runs under a private Xvfb server (with_xvfb.sh): opens real graphics modes
// and reads back what reached the X server.
#include "base/settings.h"
#include "display/colours.h"
#include "display/dirty_rects.h"
#include "display/frame_rate.h"
#include "display/screen.h"
#include "display/screen_utils.h"
#include "display/video_mode.h"

#include "x_window_pixels.h"
#include "ui/temp_dir.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The title set on every window opened here, and the one XWindowPixels is given.
const char TITLE[] = "Tesseravale screen test";

const RGB8 RED{255, 0, 0}, BLUE{0, 0, 255}, GREEN{0, 255, 0}, BLACK{0, 0, 0};

// Teardown shuts the screen update down before dropping to text mode, so the update code lets go
// of its pages while their graphics mode still exists.
class ScreenTest : public ::testing::Test {
protected:
    XWindowPixels window{TITLE};
    XWindowPixels *x = &window;   // where pixels are read back from

    void SetUp() override
    {
        ASSERT_EQ(allegro_init(), 0);
        reset_settings();
        // Zero-sized views count as unset, and an unset view covers the whole screen.
        set_view0_rect(0, 0, 0, 0);
        set_view1_rect(0, 0, 0, 0);
    }
    void TearDown() override
    {
        shutdown_screen_update();
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_exit();
    }

    // The method is chosen before set_video_mode, the title is set once the window exists, and
    // init_screen_update comes after the mode.
    void open_window(int method)
    {
        set_update_method(method);
        ASSERT_EQ(set_video_mode(), 0);
        set_window_title(TITLE);
        init_screen_update();
    }

    // One frame of the protocol: draw fills the drawing target.
    template <typename DRAW> void frame(DRAW draw)
    {
        begin_screen_update();
        draw(get_draw_bitmap());
        update_screen();
    }

    // Packs the colour for the current depth, so it is only valid once a mode is set.
    static int rgb(RGB8 c) { return makecol(c.r, c.g, c.b); }
    // Reads Allegro's screen bitmap, not the X server; expect_shown checks both.
    static RGB8 read_back(int px, int py)
    {
        int c = getpixel(screen, px, py);
        return RGB8{getr(c), getg(c), getb(c)};
    }
    // X drawing reaches the server asynchronously, so the server's pixel is awaited through
    // eventually rather than read once.
    void expect_shown(int px, int py, RGB8 want)
    {
        EXPECT_TRUE(XWindowPixels::close(read_back(px, py), want))
            << "screen at " << px << "," << py << " is " << read_back(px, py);
        RGB8 seen = x->eventually(px, py, want);
        EXPECT_TRUE(XWindowPixels::close(seen, want))
            << "X server at " << px << "," << py << " shows " << seen << ", want " << want;
    }
};

} // namespace

// Runs the same two frames under each update method that draws straight into a window.
class ScreenMethod : public ScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenMethod, FramesReachTheWindow)
{
    open_window(GetParam());
    EXPECT_EQ(SCREEN_W, 800);
    EXPECT_EQ(SCREEN_H, 600);
    EXPECT_EQ(get_active_page(), screen);
    int before = get_frame_count();
    frame([](BITMAP *b) {
        clear_to_color(b, rgb(RED));
        rectfill(b, 100, 100, 199, 199, rgb(BLUE));
        mark_dirty(0, 0, SCREEN_W, SCREEN_H);
    });
    expect_shown(50, 50, RED);
    expect_shown(150, 150, BLUE);
    expect_shown(799, 599, RED);

    // This frame is done by hand, so that the screen can be read between drawing and
    // update_screen.
    begin_screen_update();
    clear_to_color(get_draw_bitmap(), rgb(GREEN));
    mark_dirty(0, 0, SCREEN_W, SCREEN_H);
    if (GetParam() != UPDATE_IMMEDIATE) {   // a back buffer keeps the frame off screen
        EXPECT_TRUE(XWindowPixels::close(read_back(150, 150), BLUE));
    }
    update_screen();
    expect_shown(150, 150, GREEN);
    EXPECT_EQ(get_frame_count(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(WindowMethods, ScreenMethod,
                         ::testing::Values(UPDATE_DOUBLE_BUFFER, UPDATE_IMMEDIATE,
                                           UPDATE_DIRTY_RECTANGLES));

// Only the marked 20x20 square reaches the window: 10 to 29 shows red, while 30,30 keeps the black
// the window opened with.
TEST_F(ScreenTest, DirtyRectanglesPresentOnlyWhatWasMarked)
{
    open_window(UPDATE_DIRTY_RECTANGLES);
    int before = get_frame_count();
    frame([](BITMAP *b) {
        clear_to_color(b, rgb(RED));
        mark_dirty(10, 10, 20, 20);
    });
    expect_shown(15, 15, RED);
    expect_shown(29, 29, RED);
    expect_shown(30, 30, BLACK);
    expect_shown(400, 300, BLACK);

    frame([](BITMAP *) {});   // nothing marked: nothing presented, no frame counted
    EXPECT_EQ(get_frame_count(), before + 1);
}

// Marks are clipped to 800x600: -10,-10 with size 30 covers 0 to 19, 790,590 with size 50 reaches
// 799,599, and the two lying wholly off screen present nothing.
TEST_F(ScreenTest, DirtyRectanglesOffTheScreenAreClipped)
{
    open_window(UPDATE_DIRTY_RECTANGLES);
    frame([](BITMAP *b) {
        clear_to_color(b, rgb(BLUE));
        mark_dirty(-10, -10, 30, 30);
        mark_dirty(790, 590, 50, 50);
        mark_dirty(2000, 2000, 10, 10);
        mark_dirty(-500, 100, 10, 10);
    });
    expect_shown(0, 0, BLUE);
    expect_shown(19, 19, BLUE);
    expect_shown(20, 20, BLACK);
    expect_shown(799, 599, BLUE);
    expect_shown(400, 300, BLACK);
}

// One more mark than the list holds turns it to full screen, so the green reaches 405,307 too:
// columns step by 16 and rows by 15, and each 2-pixel mark misses that point.
TEST_F(ScreenTest, OverflowingDirtyListPresentsTheWholeScreen)
{
    open_window(UPDATE_DIRTY_RECTANGLES);
    frame([](BITMAP *b) {
        clear_to_color(b, rgb(GREEN));
        for (int i = 0; i <= DIRTY_RECTS_MAX; i++)
            mark_dirty((i % 50) * 16, (i / 50) * 15, 2, 2);
    });
    expect_shown(405, 307, GREEN);   // inside no marked rectangle
}

TEST_F(ScreenTest, ViewBitmapsCoverTheirRectangles)
{
    // View 0 is set before the mode opens; filling its 100x50 bitmap shows red from 10,20 to
    // 109,69 and black just past it.
    set_view0_rect(10, 20, 100, 50);
    open_window(UPDATE_DOUBLE_BUFFER);
    ASSERT_NE(get_view0_bitmap(), nullptr);
    ASSERT_NE(get_view1_bitmap(), nullptr);
    EXPECT_EQ(get_view0_bitmap()->w, 100);
    EXPECT_EQ(get_view0_h(), 50);
    EXPECT_EQ(get_view1_bitmap()->w, SCREEN_W);   // an unset view covers the screen
    frame([](BITMAP *b) {
        clear_to_color(b, rgb(BLACK));
        clear_to_color(get_view0_bitmap(), rgb(RED));
    });
    expect_shown(10, 20, RED);
    expect_shown(109, 69, RED);
    expect_shown(110, 70, BLACK);
}

// A depth and the packing function that makecol_fn should become for it after init_screen_update.
struct DEPTH_CASE {
    int depth;
    MAKECOL_FN fn;
};

class ScreenDepth : public ScreenTest, public ::testing::WithParamInterface<DEPTH_CASE> {};

TEST_P(ScreenDepth, StandardColoursExist)
{
    // A window at a depth other than the desktop's: the server converts.
    set_color_depth(GetParam().depth);
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0), 0);
    set_window_title(TITLE);
    EXPECT_EQ(bitmap_color_depth(screen), GetParam().depth);
    choose_makecol_fn();   // as the interface loader does before init_screen_update
    set_colour_slot(COL_RED, 192, 0, 0);
    EXPECT_EQ(col_red, makecol(192, 0, 0));
    // init_screen_update rebuilds the standard colours, replacing the red of 192 set just before
    // with 224.
    init_screen_update();
    EXPECT_EQ(makecol_fn(10, 200, 30), GetParam().fn(10, 200, 30));
    EXPECT_EQ(col_red, makecol(224, 0, 0));
    EXPECT_EQ(col_dark_green, makecol(0, 128, 0));
    EXPECT_EQ(col_yellow, makecol(255, 255, 64));
    frame([](BITMAP *b) {
        clear_to_color(b, col_light_blue);
        rectfill(b, 0, 0, 9, 9, col_red);
    });
    expect_shown(5, 5, RGB8{224, 0, 0});
    expect_shown(50, 50, RGB8{40, 40, 240});
}

// Each case is named by its depth, so the test names end in 15, 16, 24 or 32.
INSTANTIATE_TEST_SUITE_P(Depths, ScreenDepth,
                         ::testing::Values(DEPTH_CASE{15, makecol15}, DEPTH_CASE{16, makecol16},
                                           DEPTH_CASE{24, makecol24}, DEPTH_CASE{32, makecol32}),
                         [](const auto &info) { return std::to_string(info.param.depth); });

TEST_F(ScreenTest, WindowTakesTheDesktopDepthFullScreenTheWantedOne)
{
    // In a window set_video_mode ignores the wanted 16 and takes the desktop's depth; with
    // WINDOWED turned off in the config bits, each wanted depth is used.
    set_video_depth(16);
    ASSERT_EQ(set_video_mode(), 0);
    EXPECT_EQ(video_depth, desktop_color_depth());
    EXPECT_EQ(bitmap_color_depth(screen), desktop_color_depth());
    set_config_bits(WINDOWED, 0);
    for (int depth : {15, 24}) {
        set_video_depth(depth);
        ASSERT_EQ(set_video_mode(), 0);
        EXPECT_EQ(video_depth, depth);
        EXPECT_EQ(bitmap_color_depth(screen), depth);
    }
}

namespace {

// allegro_message under X runs xmessage and waits: this one notes the text.
// A death test's child runs the test again from the start and finds the
// parent's directory through the environment it inherits.
std::string stub_xmessage()
{
    std::string dir = temp_dir::make("xmessage_stub");
    // The stub keeps only its last argument, the message text, in the file named by XMESSAGE_LOG.
    std::ofstream(dir + "xmessage") << "#!/bin/sh\nfor a; do last=$a; done\n"
                                       "printf '%s' \"$last\" > \"$XMESSAGE_LOG\"\n";
    chmod((dir + "xmessage").c_str(), 0755);
    // Its directory goes first in PATH, so the stub is found before any other xmessage.
    setenv("PATH", (dir + ":" + getenv("PATH")).c_str(), 1);
    setenv("XMESSAGE_LOG", (dir + "log").c_str(), 1);
    return dir;
}

std::string read_text(const std::string &path)
{
    // The result is empty when the file is missing, since the stream then reads nothing.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(ScreenTest, FlipMethodsWithoutVideoPagesEndWithTheirMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct { int method; const char *message; } cases[] = {
        {UPDATE_PAGE_FLIP, "Not enough video memory for page flipping\n"},
        {UPDATE_TRIPLE_BUFFER,
         "Sorry... your hardware doesn't seem to support triple buffering.\n"
         "You may try to use another screen update method, or try a\n"
         "different driver.\n"},
    };
    std::string dir = stub_xmessage();
    for (auto &c : cases) {
        // The log is removed first, so a message left by the previous case cannot pass for this
        // one's.
        std::remove((dir + "log").c_str());
        // With no spare video pages, the child shows its message and exits with 1; the parent then
        // reads what the stub logged.
        EXPECT_EXIT(open_window(c.method), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(read_text(dir + "log"), c.message);
    }
    temp_dir::remove("xmessage_stub", dir);
}

namespace {

// Each test runs in a fresh directory with a double-buffered window showing blue and a red 10x10
// square at the top left; teardown goes back to the starting directory before removing it.
class Screenshot : public ScreenTest {
protected:
    std::string dir, start;

    void SetUp() override
    {
        ScreenTest::SetUp();
        dir = temp_dir::make("screenshots");
        char cwd[4096];
        start = getcwd(cwd, sizeof cwd);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        open_window(UPDATE_DOUBLE_BUFFER);
        frame([](BITMAP *b) {
            clear_to_color(b, rgb(BLUE));
            rectfill(b, 0, 0, 9, 9, rgb(RED));
        });
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(start.c_str()), 0);
        temp_dir::remove("screenshots", dir);
        ScreenTest::TearDown();
    }
    // Writes a three-byte placeholder under screenshot number n, so that number counts as taken.
    static void touch(int n)
    {
        char name[20];
        std::snprintf(name, sizeof name, "Screen%02d.pcx", n);
        std::ofstream(name) << "old";
    }
};

} // namespace

TEST_F(Screenshot, TakesTheFirstFreeNumberAndHoldsTheScreen)
{
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(save_screenshot(), "Screenshot saved as " + here + "/Screen00.pcx");
    ASSERT_TRUE(exists("Screen00.pcx"));
    for (int n = 1; n <= 4; n++)
        touch(n);
    // 00 to 04 are taken, so the first free number, 05, is used.
    EXPECT_EQ(save_screenshot(), "Screenshot saved as " + here + "/Screen05.pcx");
    ASSERT_TRUE(exists("Screen05.pcx"));
    EXPECT_FALSE(exists("Screen06.pcx"));
    PALETTE pal;
    BITMAP *shot = load_bitmap("Screen05.pcx", pal);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 800);
    EXPECT_EQ(shot->h, 600);
    // 5,5 lies in the red square and 500,500 in the blue.
    int c = getpixel(shot, 5, 5), d = getpixel(shot, 500, 500);
    EXPECT_EQ(getr_depth(bitmap_color_depth(shot), c), 255);
    EXPECT_EQ(getb_depth(bitmap_color_depth(shot), d), 255);
    destroy_bitmap(shot);
}

TEST_F(Screenshot, WithAllNumbersTakenTheLastIsReplaced)
{
    // With all hundred names taken, Screen99 is overwritten by a real image larger than the
    // placeholder, and Screen98 keeps its 3 bytes.
    for (int n = 0; n <= 99; n++)
        touch(n);
    save_screenshot();
    EXPECT_GT(file_size_ex("Screen99.pcx"), 100);
    EXPECT_EQ(file_size_ex("Screen98.pcx"), 3);
}

TEST_F(Screenshot, UnwritableDirectoryIsTold)
{
    ASSERT_EQ(rmdir(dir.c_str()), 0);   // the working directory is gone
    // rfind from position 0 returns 0 only when the message begins with this text.
    EXPECT_EQ(save_screenshot().rfind("Screenshot not saved: cannot write in ", 0), 0u);
    EXPECT_FALSE(exists("Screen00.pcx"));
}

// The frames of earlier tests are dropped by a first tick; the timer's own
// tick is awaited, however late it comes.
TEST_F(ScreenTest, FrameRateCountsFramesPerSecond)
{
    open_window(UPDATE_DOUBLE_BUFFER);
    // The first manual tick clears the frames counted before; after five frames the second turns
    // them into 5 per second and resets the count to 0.
    fps_timer_tick();
    for (int i = 0; i < 5; i++)
        frame([](BITMAP *b) { clear_to_color(b, rgb(RED)); });
    EXPECT_EQ(get_frame_count(), 5);
    fps_timer_tick();
    EXPECT_EQ(get_fps(), 5);
    EXPECT_EQ(get_frame_count(), 0);

    ASSERT_EQ(install_timer(), 0);
    start_fps_counter();
    frame([](BITMAP *b) { clear_to_color(b, rgb(RED)); });
    // Once the timer runs, the counter's own tick resets the count to 0, which ends the wait, and
    // get_fps then gives the single frame.
    while (get_frame_count() != 0)
        rest(1);
    EXPECT_EQ(get_fps(), 1);
    stop_fps_counter();
}

// With a virtual screen twice the window's height there is a hidden page to
// flip to, and the window shows whichever page was presented last.
TEST_F(ScreenTest, PageFlipDrawsTheHiddenPageAndShowsIt)
{
    set_update_method(UPDATE_PAGE_FLIP);
    set_color_depth(32);
    // A virtual height of 1200 gives a second 800x600 page below the one in view.
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 800, 1200), 0);
    set_window_title(TITLE);
    init_screen_update();
    BITMAP *real_screen = screen;
    const RGB8 colours[] = {RED, GREEN, BLUE, RED};
    const RGB8 MARK{255, 255, 255};
    // The first frame draws page 1, the hidden one, and the index alternates each frame; screen is
    // the real screen only while page 0 is the one being drawn.
    int expected_page = 1;
    BITMAP *shown = real_screen;
    for (RGB8 c : colours) {
        begin_screen_update();
        EXPECT_EQ(get_page_index(), expected_page);
        EXPECT_EQ(screen, get_draw_bitmap());
        EXPECT_EQ(get_active_page(), screen);
        EXPECT_EQ(screen == real_screen, expected_page == 0);
        ASSERT_NE(get_view0_bitmap(), nullptr);
        // The centre's colour before drawing, to show that the drawing stays out of the window
        // until update_screen.
        RGB8 before = x->at(400, 300);
        clear_to_color(screen, rgb(c));   // drawing on screen draws the hidden page
        // A mark on the page in view goes to the window after that drawing:
        // once it shows, anything the drawing sent the window shows too.
        rectfill(shown, 0, 0, 3, 3, rgb(MARK));
        EXPECT_TRUE(XWindowPixels::close(x->eventually(1, 1, MARK), MARK));
        EXPECT_TRUE(XWindowPixels::close(x->at(400, 300), before)) << x->at(400, 300);
        // The page just drawn is the one in view after update_screen.
        shown = screen;
        update_screen();
        EXPECT_EQ(get_view0_bitmap(), nullptr);   // views live for one frame
        expect_shown(400, 300, c);
        expected_page ^= 1;
    }
    // After four frames, screen points at the real screen again; one more frame moves it off.
    EXPECT_EQ(screen, real_screen);
    frame([](BITMAP *b) { clear_to_color(b, rgb(GREEN)); });
    EXPECT_NE(screen, real_screen);
    shutdown_screen_update();   // text mode next must not free the page screen points at
    EXPECT_EQ(screen, real_screen);
}
