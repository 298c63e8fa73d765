#include "gui/controls/SGuiVideoMath.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct FitRow
{
    VEC2 source;
    int areaWidth;
    int areaHeight;
    REC2 expected;
};

class VideoFit : public testing::TestWithParam<FitRow>
{
};

TEST_P(VideoFit, LargestRectangleOfTheSourceRatioCentred)
{
    const FitRow& row = GetParam();
    const REC2 fit = SFitVideo(row.source, row.areaWidth, row.areaHeight);
    EXPECT_EQ(fit.x, row.expected.x);
    EXPECT_EQ(fit.y, row.expected.y);
    EXPECT_EQ(fit.w, row.expected.w);
    EXPECT_EQ(fit.h, row.expected.h);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, VideoFit,
    testing::Values(
        // Wider area: bars left and right.
        FitRow{{640, 480}, 1000, 500, {167, 0, 666, 500}},
        // Taller area: bars above and below.
        FitRow{{640, 480}, 320, 1000, {0, 380, 320, 240}},
        // Smaller source than the area is scaled up.
        FitRow{{160, 120}, 800, 600, {0, 0, 800, 600}},
        // A source without width draws nothing, without dividing by zero.
        FitRow{{0, 480}, 1000, 500, {500, 0, 0, 500}},
        // No area (a cell without room, or negative sizes) fits nothing.
        FitRow{{640, 480}, 0, 0, {0, 0, 0, 0}},
        FitRow{{640, 480}, -5, -5, {0, 0, 0, 0}}));

TEST(VideoFramesDue, CountsWholeFramesOfTheClock)
{
    EXPECT_EQ(SVideoFramesDue(10, 0), 0);
    EXPECT_EQ(SVideoFramesDue(10, 99), 0);
    EXPECT_EQ(SVideoFramesDue(10, 100), 1);
    EXPECT_EQ(SVideoFramesDue(30, 1000), 30);
    EXPECT_EQ(SVideoFramesDue(25, 1999), 49);
}

// The sound's time while it plays; the wall clock going on from the last
// value when it is gone; a pause holds either.
TEST(VideoClock, FollowsTheSoundThenTheWallClock)
{
    SVideoClock clock;
    clock.Restart(1000);
    EXPECT_EQ(clock.Update(1050, false, true, 40), 40);
    EXPECT_EQ(clock.Update(1200, false, true, 1150), 1150);
    // The sound has ended (its time drops to 0): the picture goes on from
    // 1150 by the wall time since the last reading.
    EXPECT_EQ(clock.Update(1260, false, false, 0), 1210);
    EXPECT_EQ(clock.Update(1360, false, false, 0), 1310);
}

TEST(VideoClock, WithoutSoundRunsOnWallTimeAndPausesHold)
{
    SVideoClock clock;
    clock.Restart(500);
    EXPECT_EQ(clock.Update(600, false, false, 0), 100);
    // Paused for 5 s: the time holds and the pause is not counted after it.
    EXPECT_EQ(clock.Update(3000, true, false, 0), 100);
    EXPECT_EQ(clock.Update(5600, true, false, 0), 100);
    EXPECT_EQ(clock.Update(5650, false, false, 0), 150);
    // A paused sound holds too.
    EXPECT_EQ(clock.Update(5700, true, true, 900), 150);
}

TEST(VideoClock, CountsAcrossATimerWrap)
{
    SVideoClock clock;
    clock.Restart(UINT32_MAX - 49);
    EXPECT_EQ(clock.Update(50, false, false, 0), 100);
}

TEST(VideoClock, NeverGoesBackWithinARun)
{
    SVideoClock clock;
    clock.Restart(0);
    EXPECT_EQ(clock.Update(10, false, true, 700), 700);
    EXPECT_EQ(clock.Update(20, false, true, 650), 700);
    clock.Restart(30);
    EXPECT_EQ(clock.GetTime(), 0);
}
}  // namespace
