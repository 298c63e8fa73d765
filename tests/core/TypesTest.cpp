/*
 * Pins the identifier constants and the sizes of ID and REC2, then drives REC2's Inflate, Grow and
 * Fit from tables. Each case copies its start rectangle, applies one call and compares all four
 * fields with the expected rectangle.
 */
#include "core/Types.h"

#include <gtest/gtest.h>

namespace
{

// Compares the fields one by one, so a failure names the field that differs.
void ExpectRect(const REC2& expected, const REC2& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.w, actual.w);
    EXPECT_EQ(expected.h, actual.h);
}

TEST(Types, IdentifierConstants)
{
    EXPECT_EQ(0u, ID_NONE);
    EXPECT_EQ(1u, ID_FIRST);
    EXPECT_EQ(2u, ID_SECOND);
    EXPECT_EQ(3u, ID_THIRD);
    EXPECT_EQ(4u, ID_LAST);
    EXPECT_EQ(5u, ID_ALL);
    EXPECT_EQ(31u, ID_ROOT);
    EXPECT_EQ(32u, ID_USER);
    EXPECT_EQ(4u, sizeof(ID));
    EXPECT_EQ(16u, sizeof(REC2));
}

// Inflate moves each edge out by the amount, or in when it is negative: {10,10,10,10} by 2 gives x
// 8 and w 10 + 2·2 = 14. Width and height stop at 0 when shrinking would take them below it.
TEST(REC2Ops, Inflate)
{
    const struct
    {
        REC2 start;
        int dx;
        int dy;
        REC2 result;
    } cases[] = {
        {{10, 10, 10, 10}, 2, 2, {8, 8, 14, 14}},
        {{10, 10, 10, 10}, -3, -3, {13, 13, 4, 4}},
        {{10, 10, 4, 4}, -3, -3, {13, 13, 0, 0}},
        {{10, 10, 2, 2}, -3, -3, {12, 12, 0, 0}},
        {{10, 10, 10, 10}, 0, 0, {10, 10, 10, 10}},
        {{10, 10, 10, 2}, 1, -3, {9, 12, 12, 0}},
        {{10, 10, 0, 0}, -1, -1, {10, 10, 0, 0}},
    };
    for (const auto& c : cases)
    {
        REC2 r = c.start;
        r.Inflate(c.dx, c.dy);
        ExpectRect(c.result, r);
        // Equal amounts also exercise the one-argument overload, which must give the same
        // rectangle.
        if (c.dx == c.dy)
        {
            REC2 same = c.start;
            same.Inflate(c.dx);
            ExpectRect(c.result, same);
        }
    }
}

// Each side moves on its own: left 1 and right 3 turn x 10, w 10 into x 9, w 14. A negative left
// past the right edge leaves w 0 with x at that edge, 20.
TEST(REC2Ops, Grow)
{
    const struct
    {
        REC2 start;
        int left, top, right, bottom;
        REC2 result;
    } cases[] = {
        {{10, 10, 10, 10}, 1, 2, 3, 4, {9, 8, 14, 16}},
        {{10, 10, 10, 10}, -2, -1, -3, 0, {12, 11, 5, 9}},
        {{10, 10, 10, 10}, -15, 0, 0, 0, {20, 10, 0, 10}},
        {{10, 10, 10, 10}, -6, 0, -6, 0, {16, 10, 0, 10}},
        {{10, 10, 10, 10}, 0, 0, 0, -20, {10, 10, 10, 0}},
    };
    for (const auto& c : cases)
    {
        REC2 r = c.start;
        r.Grow(c.left, c.top, c.right, c.bottom);
        ExpectRect(c.result, r);
    }
}

// Without zoom a source that fits keeps its size and is centred: 50 x 80 in a 100 box gives x 100
// + 50/2 = 125 and y 110. With zoom it scales to the height: width 50·100/80 = 62, x 100 + 38/2 =
// 119.
TEST(REC2Ops, Fit)
{
    const struct
    {
        REC2 start;
        VEC2 source;
        bool zoom;
        REC2 result;
    } cases[] = {
        {{100, 100, 100, 100}, {50, 80}, false, {125, 110, 50, 80}},
        {{100, 100, 100, 100}, {50, 80}, true, {119, 100, 62, 100}},
        // Wide source smaller than the box: kept at its own width.
        {{0, 0, 100, 100}, {40, 20}, false, {30, 40, 40, 20}},
        {{0, 0, 100, 100}, {40, 20}, true, {0, 25, 100, 50}},
        // Larger than the box: scaled down either way.
        {{0, 0, 100, 100}, {400, 200}, false, {0, 25, 100, 50}},
        {{0, 0, 100, 50}, {100, 100}, true, {25, 0, 50, 50}},
        // Source height 0 counts as square.
        {{0, 0, 100, 60}, {30, 0}, true, {20, 0, 60, 60}},
        {{0, 0, 100, 60}, {30, 0}, false, {35, 15, 30, 30}},
        // Source width 0: width 0, centred, never a height out of range.
        {{100, 100, 100, 100}, {0, 80}, false, {150, 110, 0, 80}},
        {{100, 100, 100, 100}, {0, 80}, true, {150, 100, 0, 100}},
        {{10, 10, 0, 40}, {0, 80}, true, {10, 10, 0, 40}},
    };
    for (const auto& c : cases)
    {
        REC2 r = c.start;
        r.Fit(c.source, c.zoom);
        ExpectRect(c.result, r);
    }
}

}  // namespace
