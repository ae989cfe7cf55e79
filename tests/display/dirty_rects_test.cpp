/*
 * Tests the list of dirty rectangles. Each test resets the settings, picks the dirty-rectangle
 * update method and empties the list. It then marks rectangles through mark_dirty and reads the
 * list back by count and index. The cases pin down when a new rectangle is merged into an existing
 * entry, and that merging does not cascade. They also check that an overflowing list turns into
 * the full-screen marker, and that other update methods record nothing.
 */
#include "display/dirty_rects.h"

#include "base/settings.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class DirtyRects : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings go back to defaults first, so the update method chosen next is the only one in
        // force; the list, which is shared state, is emptied last.
        reset_settings();
        set_update_method(UPDATE_DIRTY_RECTANGLES);
        clear_dirty_rects();
    }
    // Resetting again keeps the dirty-rectangle method from staying in force for later tests in
    // the same program.
    void TearDown() override { reset_settings(); }
};

struct R {
    int x, y, w, h;
};

// Marks in the given order, since whether a rectangle merges depends on what is already in the
// list, then copies the entries out by index.
std::vector<DIRTY_RECT> mark_all(std::vector<R> rects)
{
    for (R r : rects)
        mark_dirty(r.x, r.y, r.w, r.h);
    std::vector<DIRTY_RECT> out;
    for (int i = 0; i < get_dirty_count(); i++)
        out.push_back(get_dirty_rect(i));
    return out;
}

} // namespace

// Field-by-field equality, so that EXPECT_EQ can compare whole vectors of DIRTY_RECT.
static bool operator==(const DIRTY_RECT &a, const DIRTY_RECT &b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Lets gtest print a rectangle as {x,y,w,h} when a comparison fails.
static std::ostream &operator<<(std::ostream &out, const DIRTY_RECT &r)
{
    return out << "{" << r.x << "," << r.y << "," << r.w << "," << r.h << "}";
}

TEST_F(DirtyRects, MergingCases)
{
    // Worked case: {0,0,10,10} then {5,0,10,10} share y and height, and their columns 0-9 and 5-14
    // overlap, so the one entry grows to width 15; with a two-row gap, rows 10 and 11, they stay
    // apart.
    struct Case {
        const char *what;
        std::vector<R> marked;
        std::vector<DIRTY_RECT> expected;
    } cases[] = {
        {"same twice", {{10, 10, 20, 20}, {10, 10, 20, 20}}, {{10, 10, 20, 20}}},
        {"inside an entry", {{0, 0, 100, 100}, {10, 10, 5, 5}}, {{0, 0, 100, 100}}},
        {"entry inside the new one", {{10, 10, 5, 5}, {0, 0, 100, 100}}, {{0, 0, 100, 100}}},
        {"same rows overlapping", {{0, 0, 10, 10}, {5, 0, 10, 10}}, {{0, 0, 15, 10}}},
        {"same columns overlapping", {{0, 0, 10, 10}, {0, 4, 10, 10}}, {{0, 0, 10, 14}}},
        {"one row between, below", {{0, 0, 10, 10}, {0, 11, 10, 5}}, {{0, 0, 10, 16}}},
        // The candidate margin lies only above and left of the new rectangle.
        {"one row between, above", {{0, 11, 10, 5}, {0, 0, 10, 10}},
         {{0, 11, 10, 5}, {0, 0, 10, 10}}},
        {"one column between, right", {{0, 0, 10, 10}, {11, 0, 4, 10}}, {{0, 0, 15, 10}}},
        {"one column between, left", {{11, 0, 4, 10}, {0, 0, 10, 10}},
         {{11, 0, 4, 10}, {0, 0, 10, 10}}},
        {"two rows between", {{0, 0, 10, 10}, {0, 12, 10, 5}}, {{0, 0, 10, 10}, {0, 12, 10, 5}}},
        {"overlap, neither rows nor columns", {{0, 0, 10, 10}, {5, 5, 10, 10}},
         {{0, 0, 10, 10}, {5, 5, 10, 10}}},
        {"touching corner only", {{0, 0, 10, 10}, {11, 11, 5, 5}},
         {{0, 0, 10, 10}, {11, 11, 5, 5}}},
        {"far apart", {{0, 0, 5, 5}, {100, 100, 5, 5}}, {{0, 0, 5, 5}, {100, 100, 5, 5}}},
    };
    for (auto &c : cases) {
        // Each case starts from an empty list, so entries left by earlier cases take no part in
        // merging.
        clear_dirty_rects();
        EXPECT_EQ(mark_all(c.marked), c.expected) << c.what;
    }
}

TEST_F(DirtyRects, MergingDoesNotCascade)
{
    // The middle one joins the first; the grown entry is not merged with the third.
    auto list = mark_all({{0, 0, 10, 10}, {20, 0, 10, 10}, {5, 0, 10, 10}});
    // {5,0,10,10} overlaps the first entry and turns it into {0,0,15,10}, while {20,0,10,10} keeps
    // its own entry.
    EXPECT_EQ(list, (std::vector<DIRTY_RECT>{{0, 0, 15, 10}, {20, 0, 10, 10}}));
}

TEST_F(DirtyRects, OverflowTurnsIntoFullScreen)
{
    // x steps by 20 through a row of 50 and y steps by 20 per row, leaving 15-pixel gaps both
    // ways, so every mark becomes a new entry.
    for (int i = 0; i < DIRTY_RECTS_MAX; i++)
        mark_dirty((i % 50) * 20, (i / 50) * 20, 5, 5);
    EXPECT_EQ(get_dirty_count(), DIRTY_RECTS_MAX);
    // One more distinct rectangle than the list holds switches it to the full-screen count, which
    // no later mark changes.
    mark_dirty(5000, 5000, 5, 5);
    EXPECT_EQ(get_dirty_count(), DIRTY_FULL_SCREEN);
    mark_dirty(0, 0, 1, 1);
    EXPECT_EQ(get_dirty_count(), DIRTY_FULL_SCREEN);
    append_dirty_rect_unmerged(0, 0, 1, 1);   // must not write past the list either
    EXPECT_EQ(get_dirty_count(), DIRTY_FULL_SCREEN);
}

TEST_F(DirtyRects, UnmergedAppendStopsAtCapacity)
{
    // The unmerged append keeps duplicates, so DIRTY_RECTS_MAX identical rectangles fill the list
    // exactly.
    for (int i = 0; i < DIRTY_RECTS_MAX; i++)
        append_dirty_rect_unmerged(0, 0, 1, 1);
    EXPECT_EQ(get_dirty_count(), DIRTY_RECTS_MAX);
    append_dirty_rect_unmerged(0, 0, 1, 1);
    EXPECT_EQ(get_dirty_count(), DIRTY_FULL_SCREEN);
}

TEST_F(DirtyRects, OtherMethodsMarkNothing)
{
    // Only the dirty-rectangle method keeps a list: under each of these, marking leaves the count
    // at 0.
    for (int method : {UPDATE_DOUBLE_BUFFER, UPDATE_PAGE_FLIP, UPDATE_IMMEDIATE,
                       UPDATE_TRIPLE_BUFFER}) {
        set_update_method(method);
        mark_dirty(0, 0, 10, 10);
        EXPECT_EQ(get_dirty_count(), 0) << method;
    }
}

TEST(DirtyRectOrder, ComparesByY)
{
    // a has y 5 and b has y 7, so a sorts first; a rectangle compared with itself gives 0.
    DIRTY_RECT a{0, 5, 1, 1}, b{9, 7, 1, 1};
    EXPECT_LT(compare_dirty_rects(&a, &b), 0);
    EXPECT_GT(compare_dirty_rects(&b, &a), 0);
    EXPECT_EQ(compare_dirty_rects(&a, &a), 0);
}
