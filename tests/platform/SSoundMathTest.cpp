#include "platform/SSoundMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

constexpr int RING = 768000;

struct ClockRow
{
    int start;
    int step;
    int moves;
};

class AudioClockSteps : public testing::TestWithParam<ClockRow>
{
};

// One second of sound is 176400 bytes however it is cut up: steps whose
// millisecond count has a fraction must not lose it, and a move across the
// ring's end counts forward.
TEST_P(AudioClockSteps, OneSecondOfBytesReadsOneThousandMs)
{
    const ClockRow row = GetParam();
    SAudioClock clock(RING);
    clock.Restart(row.start);
    int cursor = row.start;
    for (int i = 0; i < row.moves; i++)
    {
        cursor = (cursor + row.step) % RING;
        clock.Move(cursor);
    }
    EXPECT_EQ(clock.GetPlayedBytes(), 176400);
    EXPECT_EQ(clock.GetPositionMs(5000), 1000);
}

INSTANTIATE_TEST_SUITE_P(Steps, AudioClockSteps,
                         testing::Values(ClockRow{0, 441, 400},               // 2.5 ms steps
                                         ClockRow{0, 100, 1764},              // 0.567 ms steps
                                         ClockRow{RING - 88200, 176400, 1},   // across the ring's end
                                         ClockRow{RING - 1000, 1764, 100}));  // 10 ms steps over the end

TEST(AudioClock, PositionIsCappedAtTheDurationAndRestartsAtZero)
{
    SAudioClock clock(RING);
    clock.Restart(1000);
    clock.Move(1000 + 176400);
    EXPECT_EQ(clock.GetPositionMs(300), 300);
    EXPECT_EQ(clock.GetPositionMs(0), 0);
    clock.Restart(500);
    EXPECT_EQ(clock.GetPositionMs(300), 0);
    // A cursor that has not moved adds nothing.
    clock.Move(500);
    EXPECT_EQ(clock.GetPlayedBytes(), 0);
}

TEST(AudioClock, BytesPlayedWithoutARingAddUp)
{
    SAudioClock clock(RING);
    clock.AddPlayed(88200);
    clock.AddPlayed(88200);
    EXPECT_EQ(clock.GetPositionMs(5000), 1000);
}

struct VolumeRow
{
    float volume;
    int hundredths;
};

class VolumeScale : public testing::TestWithParam<VolumeRow>
{
};

TEST_P(VolumeScale, GivesHundredthsOfADecibel)
{
    EXPECT_EQ(SVolumeScale(GetParam().volume), GetParam().hundredths);
}

INSTANTIATE_TEST_SUITE_P(Volumes, VolumeScale,
                         testing::Values(VolumeRow{1.0f, 0}, VolumeRow{0.5f, -301}, VolumeRow{0.0f, -5000},
                                         VolumeRow{1e-6f, -5000}, VolumeRow{-1.0f, -5000}, VolumeRow{2.0f, 0},
                                         VolumeRow{std::numeric_limits<float>::quiet_NaN(), -5000}));

TEST(FadeFactor, HalfWayThroughIsOneHalf)
{
    EXPECT_FLOAT_EQ(SFadeFactor(10500, 10000, 1000), 0.5f);
    EXPECT_FLOAT_EQ(SFadeFactor(10000, 10000, 1000), 0.0f);
    EXPECT_FLOAT_EQ(SFadeFactor(11000, 10000, 1000), 1.0f);
}

TEST(FadeFactor, TimerWrapMidFadeCountsForward)
{
    const uint32_t start = 0xFFFFFF00u;  // 256 ms before the timer wraps
    const uint32_t now = start + 500u;   // wraps to 244
    ASSERT_LT(now, start);
    EXPECT_FLOAT_EQ(SFadeFactor(now, start, 1000), 0.5f);
}

TEST(FadeFactor, LengthZeroHasRunOut)
{
    EXPECT_GE(SFadeFactor(10000, 10000, 0), 1.0f);
    EXPECT_GE(SFadeFactor(12345, 10000, 0), 1.0f);
}

}  // namespace
