/*
 * Checks the order of video mode attempts after a failed request: first_video_attempt gives the
 * requested card and depth, and each next_video_attempt moves on until it returns false.
 */
#include "display/video_mode.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Try {
    int card, depth;
    bool operator==(const Try &o) const { return card == o.card && depth == o.depth; }
};

std::vector<Try> attempts(int card, int depth)
{
    std::vector<Try> out;
    VIDEO_ATTEMPT a = first_video_attempt(card, depth);
    // do-while, so the requested mode is recorded even when no further attempt follows.
    do
        out.push_back(Try{a.card, a.depth});
    while (next_video_attempt(&a));
    return out;
}

} // namespace

TEST(VideoMode, FailingRequestWalksTheDepthsThenTheSafeDriver)
{
    const int A = GFX_AUTODETECT_WINDOWED, S = GFX_SAFE;
    EXPECT_EQ(attempts(A, 16), (std::vector<Try>{{A, 16}, {A, 32}, {A, 24}, {A, 16}, {A, 15},
                                                 {A, 8}, {S, 32}, {S, 24}, {S, 16}, {S, 15},
                                                 {S, 8}}));
    // Below the lowest depth worth trying the safe driver comes at once.
    EXPECT_EQ(attempts(A, 8), (std::vector<Try>{{A, 8}, {S, 32}, {S, 24}, {S, 16}, {S, 15},
                                                {S, 8}}));
    // A request for the safe driver at 32 repeats that mode once before walking the safe driver's
    // depths.
    EXPECT_EQ(attempts(S, 32), (std::vector<Try>{{S, 32}, {S, 32}, {S, 24}, {S, 16}, {S, 15},
                                                 {S, 8}}));
}
