#include "gui/controls/SSliderGeometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
void ExpectRect(const REC2& expected, const REC2& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.w, actual.w);
    EXPECT_EQ(expected.h, actual.h);
}

// A horizontal slider 104 x 20: inner x 2 .. 101, track 100 wide at y 10.
const REC2 WIDE = {0, 0, 104, 20};

struct PointCase
{
    REC2 rect;
    bool vertical;
    int maximum;
    int current;
    VEC2 point;
    int expected;
};

class SliderValueAt : public testing::TestWithParam<PointCase>
{
};
}  // namespace

TEST(SliderGeometry, ThumbSitsAtTheFractionOfTheTrackLessItsWidth)
{
    const SLIDER_GEOMETRY parts = SSliderGeometry(WIDE, false, 5, 10);
    ExpectRect(REC2{2, 2, 100, 16}, parts.inner);
    ExpectRect(REC2{2, 10, 100, 1}, parts.track);
    ExpectRect(REC2{49, 2, 6, 16}, parts.thumb);
    // Value 0 at the left end, the maximum at the right end less the thumb.
    EXPECT_EQ(SSliderGeometry(WIDE, false, 0, 10).thumb.x, 2);
    EXPECT_EQ(SSliderGeometry(WIDE, false, 10, 10).thumb.x, 96);
    // A value beyond the range is drawn at the end; no maximum at the start.
    EXPECT_EQ(SSliderGeometry(WIDE, false, 50, 10).thumb.x, 96);
    EXPECT_EQ(SSliderGeometry(WIDE, false, 5, 0).thumb.x, 2);
}

TEST(SliderGeometry, VerticalThumbStartsAtTheBottom)
{
    const REC2 tall = {0, 0, 20, 104};
    const SLIDER_GEOMETRY empty = SSliderGeometry(tall, true, 0, 10);
    ExpectRect(REC2{10, 2, 1, 100}, empty.track);
    ExpectRect(REC2{2, 96, 16, 6}, empty.thumb);
    EXPECT_EQ(SSliderGeometry(tall, true, 10, 10).thumb.y, 2);
    EXPECT_EQ(SSliderGeometry(tall, true, 5, 10).thumb.y, 49);
}

TEST_P(SliderValueAt, PointToValue)
{
    const PointCase& row = GetParam();
    const SLIDER_GEOMETRY parts = SSliderGeometry(row.rect, row.vertical, row.current, row.maximum);
    EXPECT_EQ(SSliderValueAt(parts, row.vertical, row.point, row.maximum, row.current), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SliderValueAt,
    testing::Values(
        // The last column of inner gives 10 x 0.99; reaching 10 needs x 102.
        PointCase{WIDE, false, 10, 0, {101, 10}, 9}, PointCase{WIDE, false, 10, 0, {60, 10}, 5},
        PointCase{WIDE, false, 10, 0, {102, 10}, 10},
        // A drag beyond either end keeps the value at the range's ends.
        PointCase{WIDE, false, 10, 5, {400, 10}, 10}, PointCase{WIDE, false, 10, 5, {-50, 10}, 0},
        // Without a maximum every point gives 0.
        PointCase{WIDE, false, 0, 0, {101, 10}, 0}, PointCase{WIDE, false, 0, 0, {400, 10}, 0},
        // Vertical: the top gives the maximum, the bottom 0.
        PointCase{{0, 0, 20, 104}, true, 10, 3, {10, 2}, 10}, PointCase{{0, 0, 20, 104}, true, 10, 3, {10, 200}, 0},
        PointCase{{0, 0, 20, 104}, true, 10, 3, {10, 52}, 5},
        // A 4 x 20 slider has no track to measure along: the value stays.
        PointCase{{0, 0, 4, 20}, false, 10, 3, {2, 10}, 3}, PointCase{{0, 0, 4, 20}, false, 10, 3, {300, 10}, 3},
        PointCase{{0, 0, 20, 4}, true, 10, 7, {10, -5}, 7},
        // The top of the int range: in range at the right end (the maximum
        // times 0.99 in single precision) and beyond it.
        PointCase{WIDE, false, INT_MAX, 0, {101, 10}, 2126008831}, PointCase{WIDE, false, INT_MAX, 0, {102, 10}, INT_MAX},
        PointCase{WIDE, false, INT_MAX, 0, {5000, 10}, INT_MAX}));

TEST(SliderGeometry, WheelStepsByOneWithinTheRange)
{
    // Vertical: away from the user grows; horizontal: towards the user grows.
    EXPECT_EQ(SSliderWheelValue(4, 10, true, false), 5);
    EXPECT_EQ(SSliderWheelValue(4, 10, true, true), 3);
    EXPECT_EQ(SSliderWheelValue(4, 10, false, true), 5);
    EXPECT_EQ(SSliderWheelValue(4, 10, false, false), 3);
    EXPECT_EQ(SSliderWheelValue(10, 10, false, true), 10);
    EXPECT_EQ(SSliderWheelValue(0, 10, false, false), 0);
    EXPECT_EQ(SSliderWheelValue(0, 0, false, true), 0);
    EXPECT_EQ(SSliderWheelValue(0, 0, true, false), 0);
    EXPECT_EQ(SSliderWheelValue(INT_MAX, INT_MAX, true, false), INT_MAX);
}

TEST(SliderGeometry, BarFractionIsFullAtTheMaximumLessOne)
{
    EXPECT_EQ(SSliderBarFraction(5, 0), 0.0f);
    EXPECT_EQ(SSliderBarFraction(50, 101), 0.5f);
    EXPECT_EQ(SSliderBarFraction(100, 101), 1.0f);
    EXPECT_EQ(SSliderBarFraction(101, 101), 1.0f);
    // A maximum of 1 would divide by zero: value 0 is empty, 1 full.
    EXPECT_EQ(SSliderBarFraction(0, 1), 0.0f);
    EXPECT_EQ(SSliderBarFraction(1, 1), 1.0f);
}

TEST(SliderGeometry, HorizontalBarBlocks)
{
    const REC2 bar = {0, 0, 100, 20};
    // f = 1: 96 / 16 = 6 blocks and one more, the last past the margin.
    const std::vector<REC2> full = SSliderBarRects(bar, false, false, 100, 101);
    ASSERT_EQ(full.size(), 7u);
    ExpectRect(REC2{2, 2, 14, 16}, full[0]);
    ExpectRect(REC2{98, 2, 14, 16}, full[6]);
    EXPECT_EQ(SSliderBarRects(bar, false, false, 50, 101).size(), 3u);
    EXPECT_TRUE(SSliderBarRects(bar, false, false, 0, 101).empty());
    EXPECT_TRUE(SSliderBarRects(bar, false, false, 0, 1).empty());
    EXPECT_EQ(SSliderBarRects(bar, false, false, 1, 1).size(), 7u);
    // Smooth: one fill of (width - 4) x f.
    const std::vector<REC2> smooth = SSliderBarRects(bar, false, true, 50, 101);
    ASSERT_EQ(smooth.size(), 1u);
    ExpectRect(REC2{2, 2, 48, 16}, smooth[0]);
    EXPECT_TRUE(SSliderBarRects(bar, false, true, 0, 0).empty());
}

TEST(SliderGeometry, VerticalBarGrowsUpFromTheBottomMargin)
{
    const REC2 bar = {0, 0, 20, 100};
    EXPECT_TRUE(SSliderBarRects(bar, true, false, 0, 101).empty());
    EXPECT_TRUE(SSliderBarRects(bar, true, true, 0, 101).empty());
    const std::vector<REC2> half = SSliderBarRects(bar, true, false, 50, 101);
    ASSERT_EQ(half.size(), 3u);
    ExpectRect(REC2{2, 84, 16, 14}, half[0]);
    ExpectRect(REC2{2, 52, 16, 14}, half[2]);
    const std::vector<REC2> full = SSliderBarRects(bar, true, false, 100, 101);
    ASSERT_EQ(full.size(), 7u);
    EXPECT_EQ(full[6].y, -12);
    const std::vector<REC2> smooth = SSliderBarRects(bar, true, true, 100, 101);
    ASSERT_EQ(smooth.size(), 1u);
    ExpectRect(REC2{2, 2, 16, 96}, smooth[0]);
}

TEST(SliderGeometry, TinyBarsDrawNothingNegative)
{
    for (const REC2& part : SSliderBarRects(REC2{0, 0, 3, 3}, false, false, 1, 1))
    {
        EXPECT_GE(part.h, 0);
    }
    EXPECT_TRUE(SSliderBarRects(REC2{0, 0, 3, 3}, false, true, 1, 1).empty());
}
