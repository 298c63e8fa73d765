#include "gui/controls/SButtonGeometry.h"

#include <gtest/gtest.h>

#include "platform/SFont.h"

namespace
{
struct CheckBoxCase
{
    REC2 rect;
    uint32_t align;
    int captionWidth;
    REC2 box;
    REC2 caption;
    uint32_t flags;
};

void ExpectRect(const REC2& expected, const REC2& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.w, actual.w);
    EXPECT_EQ(expected.h, actual.h);
}

class CheckBoxPlaces : public testing::TestWithParam<CheckBoxCase>
{
};
}  // namespace

TEST_P(CheckBoxPlaces, SquareAndCaption)
{
    const CheckBoxCase& row = GetParam();
    const CHECKBOX_PLACES places = SCheckBoxPlaces(row.rect, row.align, row.captionWidth);
    ExpectRect(row.box, places.box);
    ExpectRect(row.caption, places.caption);
    EXPECT_EQ(row.flags, places.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckBoxPlaces,
    testing::Values(
        // Left by default; a 30-pixel control centres the square 9 pixels down.
        CheckBoxCase{{10, 20, 200, 30}, 0, 0, {14, 29, 12, 12}, {30, 20, 200, 30}, ALIGN_MIDDLE},
        // A rectangle no taller than the square gives the square its height.
        CheckBoxCase{{0, 0, 100, 12}, 0, 0, {4, 0, 12, 12}, {20, 0, 100, 12}, ALIGN_MIDDLE},
        CheckBoxCase{{0, 5, 100, 8}, 0, 0, {4, 5, 12, 8}, {20, 5, 100, 8}, ALIGN_MIDDLE},
        // Odd leftover: the extra pixel goes below the square.
        CheckBoxCase{{0, 0, 100, 21}, 0, 0, {4, 4, 12, 12}, {20, 0, 100, 21}, ALIGN_MIDDLE},
        // Right: the square at the right edge, the caption ending 4 pixels before it.
        CheckBoxCase{{10, 0, 200, 20}, ALIGN_RIGHT, 0, {194, 4, 12, 12}, {10, 0, 180, 20}, ALIGN_RIGHT | ALIGN_MIDDLE},
        // Centred: square, gap and a 60-pixel caption together in the middle,
        // the caption drawn left-aligned after the square.
        CheckBoxCase{{10, 0, 200, 20}, ALIGN_CENTER, 60, {72, 4, 12, 12}, {88, 0, 122, 20}, ALIGN_MIDDLE},
        // Centred wins over right; a caption wider than the control keeps its width.
        CheckBoxCase{{0, 0, 40, 20}, ALIGN_CENTER | ALIGN_RIGHT, 100, {-38, 4, 12, 12}, {-22, 0, 100, 20},
                     ALIGN_MIDDLE},
        // The vertical bits stay; ALIGN_MIDDLE is added.
        CheckBoxCase{{0, 0, 100, 20}, ALIGN_BOTTOM, 0, {4, 4, 12, 12}, {20, 0, 100, 20}, ALIGN_BOTTOM | ALIGN_MIDDLE}));
