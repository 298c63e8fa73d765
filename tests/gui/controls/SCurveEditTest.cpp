/*
 * Tests the geometry behind the curve editor: where the field sits in a control, how pointer
 * positions map to point fractions and back, which point a press hits, how a press on the drawn
 * curve inserts or picks a point, how each mode limits a drag, and the hue picture. Points are
 * VEC2F fractions in an SArray. The column table from an SCurve trace gives, for each field
 * column, the row where the curve is drawn. The press tests need that table filled before they
 * press.
 */
#include "gui/controls/SCurveEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/SCurve.h"
#include "platform/SImage.h"

namespace
{
// A 210 x 110 control: a 200 x 100 field at (5, 5).
const REC2 INNER = {0, 0, 210, 110};

// Empties the array before adding, so each call leaves exactly the listed points in order; the
// tests reuse one array across cases.
void SetPoints(SArray<VEC2F>& points, std::initializer_list<VEC2F> list)
{
    points.Free();
    for (const VEC2F& point : list)
        points.Add(point);
}

// The column table a draw of the curve leaves for the field.
std::vector<int> Columns(SCurve& curve, const REC2& field)
{
    EXPECT_TRUE(curve.Compute());
    // One entry per pixel column plus one, so a 200-pixel field gives 201 entries; the test fails
    // if Compute reports false before the trace.
    std::vector<int> table(static_cast<size_t>(field.w) + 1);
    curve.Trace(field, table.data(), nullptr);
    return table;
}

void ExpectPoint(const VEC2F& point, float x, float y)
{
    // EXPECT_FLOAT_EQ allows a few units in the last place, so fractions that pass through
    // arithmetic, such as 0.1f, still match.
    EXPECT_FLOAT_EQ(point.x, x);
    EXPECT_FLOAT_EQ(point.y, y);
}
}  // namespace

TEST(CurveEditGeometry, FieldPlacesAndHits)
{
    // Traced: a 210 x 110 control loses 5 pixels on each side, leaving 200 x 100 at (5, 5), and
    // the fraction (0.5, 0.5) lands at 5 + 100 = 105 across and 5 + 50 = 55 down.
    const REC2 field = SCurveField(INNER);
    EXPECT_EQ(field.x, 5);
    EXPECT_EQ(field.w, 200);
    EXPECT_EQ(field.h, 100);
    const VEC2 place = SCurvePointPlace(field, VEC2F{0.5f, 0.5f});
    EXPECT_EQ(place.x, 105);
    EXPECT_EQ(place.y, 55);
    SArray<VEC2F> points;
    SetPoints(points, {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    // The hit box runs from 6 pixels before to 4 pixels after the point's place on both axes,
    // 99..109 across and 49..59 down around (105, 55); the misses sit one pixel outside each edge.
    for (VEC2 hit : {VEC2{99, 49}, VEC2{109, 59}, VEC2{104, 55}})
        EXPECT_EQ(SCurveFindPoint(points, field, hit.x, hit.y), 1);
    for (VEC2 miss : {VEC2{98, 49}, VEC2{110, 59}, VEC2{99, 60}, VEC2{99, 48}})
        EXPECT_EQ(SCurveFindPoint(points, field, miss.x, miss.y), -1);
    // The first point whose column holds the press decides: the one 30
    // pixels above hides the one under the pointer further along.
    SetPoints(points, {{0.0f, 0.0f}, {0.5f, 0.8f}, {0.52f, 0.5f}, {1.0f, 1.0f}});
    // Point 1 sits at column 105 and point 2 at 5 + 0.52 * 200 = 109. At x 104 only point 1's box
    // covers the column, so its rows decide and the press misses. At x 110 the press is past point
    // 1's box and inside point 2's.
    EXPECT_EQ(SCurveFindPoint(points, field, 104, 49), -1);
    EXPECT_EQ(SCurveFindPoint(points, field, 110, 49), 2);
}

TEST(CurveEditGeometry, OptionsFollowTheMode)
{
    // Modes 1 and 2 give the same bits, and an unknown mode such as 7 gives the same 0 as mode 0.
    EXPECT_EQ(SCurveOptionsForMode(0), 0u);
    EXPECT_EQ(SCurveOptionsForMode(1), 0xFu);
    EXPECT_EQ(SCurveOptionsForMode(2), 0xFu);
    EXPECT_EQ(SCurveOptionsForMode(3), 0x15u);
    EXPECT_EQ(SCurveOptionsForMode(7), 0u);
}

TEST(CurveEditGeometry, SmallControlsHaveAnInertFieldAndNothingDividesByZero)
{
    SArray<VEC2F> points;
    SetPoints(points, {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    int columns[4] = {0, 0, 0, 0};
    // Under 10 pixels the field has no negative size.
    const REC2 tiny = SCurveField(REC2{0, 0, 6, 3});
    EXPECT_EQ(tiny.w, 0);
    EXPECT_EQ(tiny.h, 0);
    EXPECT_FALSE(SCurveFieldUsable(tiny));
    // 11 x 11: a 1 x 1 field takes nothing.
    const REC2 one = SCurveField(REC2{0, 0, 11, 11});
    EXPECT_FALSE(SCurveFieldUsable(one));
    // An unusable field rejects hits and presses outright and clears the inserted flag, even
    // though the flag came in true.
    EXPECT_EQ(SCurveFindPoint(points, one, 5, 5), -1);
    bool inserted = true;
    EXPECT_EQ(SCurvePressOnCurve(points, columns, 2, one, VEC2{5, 5}, &inserted), -1);
    EXPECT_FALSE(inserted);
    // 12 x 12: a 2 x 2 field works with whole fractions.
    const REC2 two = SCurveField(REC2{0, 0, 12, 12});
    ASSERT_TRUE(SCurveFieldUsable(two));
    // All three pointers, including one far outside the control, must give finite fractions within
    // 0..1, and a drag with each must leave point 1 finite.
    for (VEC2 pointer : {VEC2{0, 0}, VEC2{6, 6}, VEC2{40, -40}})
    {
        const VEC2F f = SCurvePointerFraction(two, pointer);
        EXPECT_TRUE(std::isfinite(f.x) && f.x >= 0.0f && f.x <= 1.0f);
        EXPECT_TRUE(std::isfinite(f.y) && f.y >= 0.0f && f.y <= 1.0f);
        SCurveDragStep(points, 1, f, 0xF);
        EXPECT_TRUE(std::isfinite(points[1].x) && std::isfinite(points[1].y));
    }
    // After the drags, point 0 is still found by a press at (0, 1), inside the hit box that
    // reaches 6 pixels before its place.
    EXPECT_EQ(SCurveFindPoint(points, two, 0, 1), 0);
}

TEST(CurveEditGeometry, ACurveOfOnePointIsFixed)
{
    SArray<VEC2F> points;
    SetPoints(points, {{0.0f, 0.0f}});
    const REC2 field = SCurveField(INNER);
    int columns[201] = {};
    bool inserted = true;
    // With one point there is no segment to press on, no drag is accepted even in a mode that lets
    // an end move, nothing is removable, and the point stays put.
    EXPECT_EQ(SCurvePressOnCurve(points, columns, 201, field, VEC2{60, 5}, &inserted), -1);
    EXPECT_FALSE(SCurveDragStep(points, 0, VEC2F{0.0f, 0.7f}, SCurveOptionsForMode(1)));
    EXPECT_FALSE(SCurveRemovable(points, 0));
    ExpectPoint(points[0], 0.0f, 0.0f);
    SArray<VEC2F> none;
    // An empty array makes the drag report false.
    EXPECT_FALSE(SCurveDragStep(none, 0, VEC2F{0.5f, 0.5f}, 0xF));
}

namespace
{
// One table row: a mode, the starting points, the index to drag, pointer fractions applied in
// order, and the points expected after the last step.
struct DragCase
{
    int mode;
    std::vector<VEC2F> points;
    int dragged;
    std::vector<VEC2F> steps;
    std::vector<VEC2F> expected;
};

class CurveEditDrag : public testing::TestWithParam<DragCase>
{
};
}  // namespace

TEST_P(CurveEditDrag, StepsMoveWhatTheModeAllows)
{
    const DragCase& row = GetParam();
    SArray<VEC2F> points;
    for (const VEC2F& point : row.points)
        points.Add(point);
    // Steps are cumulative: each works on what the previous step left. The mode-1 rows rely on
    // this to show that an end keeps the edge it first moved along.
    for (const VEC2F& step : row.steps)
        SCurveDragStep(points, row.dragged, step, SCurveOptionsForMode(row.mode));
    // The count is checked first, so a row of the wrong length stops before the point-by-point
    // comparison.
    ASSERT_EQ(points.GetCount(), static_cast<int>(row.expected.size()));
    for (int i = 0; i < points.GetCount(); i++)
        ExpectPoint(points[i], row.expected[i].x, row.expected[i].y);
}

// Traced: in mode 0 an interior point's x is clamped to 0.1 inside its neighbours, so 0.02 becomes
// 0.1 and 0.97 becomes 1 - 0.1 = 0.9, while its y follows freely. In mode 1 the last point accepts
// (0.8, 1). In mode 3 a step on either end keeps that end's x and copies the new y to both ends.
INSTANTIATE_TEST_SUITE_P(
    Table, CurveEditDrag,
    testing::Values(
        // Mode 0: the end points stay; interior points follow within 0.1 of
        // their neighbours.
        DragCase{0, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, 0, {{0.3f, 0.6f}}, {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
        DragCase{0, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, 2, {{0.7f, 0.2f}}, {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
        DragCase{0, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, 1, {{0.3f, 0.7f}}, {{0, 0}, {0.3f, 0.7f}, {1, 1}}},
        DragCase{0, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, 1, {{0.02f, 0.7f}}, {{0, 0}, {0.1f, 0.7f}, {1, 1}}},
        DragCase{0, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, 1, {{0.97f, 0.1f}}, {{0, 0}, {0.9f, 0.1f}, {1, 1}}},
        // Mode 1: from the corner straight up the left edge ...
        DragCase{1, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, 0, {{0, 0.4f}}, {{0, 0.4f}, {0.5f, 0.5f}, {1, 1}}},
        // ... or along the bottom, where it then stays.
        DragCase{1, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, 0, {{0.2f, 0}, {0.3f, 0.6f}}, {{0.3f, 0}, {0.5f, 0.5f}, {1, 1}}},
        // Off the corner on the left edge it no longer moves sideways.
        DragCase{1, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, 0, {{0, 0.4f}, {0.2f, 0.6f}}, {{0, 0.6f}, {0.5f, 0.5f}, {1, 1}}},
        DragCase{1, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, 2, {{0.8f, 1}}, {{0, 0}, {0.5f, 0.5f}, {0.8f, 1}}},
        // Mode 3: either end moves up and down and takes the other along.
        DragCase{3, {{0, 0.2f}, {0.5f, 0.5f}, {1, 0.2f}}, 2, {{0.7f, 0.6f}}, {{0, 0.6f}, {0.5f, 0.5f}, {1, 0.6f}}},
        DragCase{3, {{0, 0.2f}, {0.5f, 0.5f}, {1, 0.2f}}, 0, {{0.5f, 0.3f}}, {{0, 0.3f}, {0.5f, 0.5f}, {1, 0.3f}}}));

TEST(CurveEditPress, OnTheCurveAWideGapTakesANewPointANarrowOneDragsItsRightPoint)
{
    const REC2 field = SCurveField(INNER);
    SCurve curve;
    SetPoints(curve.m_points, {{0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}});
    std::vector<int> table = Columns(curve, field);
    // Column 50 of the field is pixel 55. The table holds the curve's row in field coordinates, so
    // the press adds 5 to it, and the row must be non-negative to be used.
    const int row = table[50];
    ASSERT_GE(row, 0);
    bool inserted = false;
    // Halfway between x = 0 and x = 0.5.
    EXPECT_EQ(SCurvePressOnCurve(curve.m_points, table.data(), static_cast<int>(table.size()), field,
                                 VEC2{55, row + 5}, &inserted),
              1);
    EXPECT_TRUE(inserted);
    ASSERT_EQ(curve.m_points.GetCount(), 4);
    // The press fraction is the column over the field width less one: 50 / 199, about 0.251. The
    // gap from 0 to 0.5 is wide, so a new point goes in at index 1 with the curve's height.
    EXPECT_FLOAT_EQ(curve.m_points[1].x, 50.0f / 199.0f);
    EXPECT_NEAR(curve.m_points[1].y, 0.5f, 0.01f);

    SetPoints(curve.m_points, {{0.0f, 0.5f}, {0.5f, 0.5f}, {0.65f, 0.5f}, {1.0f, 0.5f}});
    table = Columns(curve, field);
    // Column 114 gives 114 / 199, about 0.573, between 0.5 and 0.65. That gap of 0.15 is narrow,
    // so the press picks point 2 to drag instead of inserting a point.
    EXPECT_EQ(SCurvePressOnCurve(curve.m_points, table.data(), static_cast<int>(table.size()), field,
                                 VEC2{119, table[114] + 5}, &inserted),
              2);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(curve.m_points.GetCount(), 4);
    // Off the curve, or left of its start, nothing.
    EXPECT_EQ(SCurvePressOnCurve(curve.m_points, table.data(), static_cast<int>(table.size()), field,
                                 VEC2{119, table[114] + 12}, &inserted),
              -1);
    EXPECT_EQ(SCurvePressOnCurve(curve.m_points, table.data(), static_cast<int>(table.size()), field,
                                 VEC2{2, 55}, &inserted),
              -1);
}

TEST(CurveEditPress, ANewPointKeepsItsDistanceFromTheLeftNeighbour)
{
    const REC2 field = SCurveField(INNER);
    SCurve curve;
    SetPoints(curve.m_points, {{0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}});
    std::vector<int> table = Columns(curve, field);
    bool inserted = false;
    // 0.03 right of the first point: placed at 0.1.
    EXPECT_EQ(SCurvePressOnCurve(curve.m_points, table.data(), static_cast<int>(table.size()), field,
                                 VEC2{11, table[6] + 5}, &inserted),
              1);
    EXPECT_TRUE(inserted);
    // Column 6 gives 6 / 199, about 0.03. The new point is moved to its left neighbour's 0 plus
    // 0.1, the same minimum gap the mode-0 drags keep.
    EXPECT_FLOAT_EQ(curve.m_points[1].x, 0.1f);
}

TEST(CurveEditPress, OnlyInteriorPointsAreRemovable)
{
    SArray<VEC2F> points;
    SetPoints(points, {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    // Only indices strictly between the two ends count; the first index, the last index and a
    // negative index are refused.
    EXPECT_FALSE(SCurveRemovable(points, 0));
    EXPECT_TRUE(SCurveRemovable(points, 1));
    EXPECT_FALSE(SCurveRemovable(points, 2));
    EXPECT_FALSE(SCurveRemovable(points, -1));
}

TEST(CurveEditHue, ColumnsRunThroughTheHuesAndTheBlurSmoothsThem)
{
    SImage image;
    // A width of 120 spread over 360 degrees of hue is 3 degrees per column, which puts hue 120 at
    // column 40.
    ASSERT_TRUE(SCurveHueImage(&image, 120, 40));
    EXPECT_EQ(image.GetWidth(), 120);
    const uint8_t* pixels = image.GetPixels();
    // Each pixel is four bytes, red first and alpha at channel 3, in rows of 120 pixels.
    auto at = [&](int x, int y, int channel) { return pixels[(static_cast<size_t>(y) * 120 + x) * 4 + channel]; };
    // Hue 0 on the left is reddish, hue 120 (column 40) greenish.
    EXPECT_GT(at(0, 20, 0), at(0, 20, 1));
    EXPECT_GT(at(40, 20, 1), at(40, 20, 0));
    EXPECT_EQ(at(60, 20, 3), 255);
    // Rows are alike: the picture varies only across.
    EXPECT_EQ(at(60, 0, 1), at(60, 39, 1));
    // A zero width fails and leaves the image with no pixels rather than keeping the earlier
    // picture.
    EXPECT_FALSE(SCurveHueImage(&image, 0, 40));
    EXPECT_EQ(image.GetPixels(), nullptr);
}
