#include "platform/SCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

void SetPoints(SCurve* curve, std::initializer_list<VEC2F> points)
{
    curve->m_points.SetCount(0);
    for (const VEC2F& p : points)
        curve->m_points.Add(p);
}

struct Line
{
    int x0, y0, x1, y1;
};

std::vector<int> Table(const SCurve& curve, const REC2& rect, std::vector<Line>* lines = nullptr)
{
    std::vector<int> table(static_cast<size_t>(rect.w) + 1, -7);
    curve.Trace(rect, table.data(), [lines](int x0, int y0, int x1, int y1) {
        if (lines)
            lines->push_back({x0, y0, x1, y1});
    });
    return table;
}

TEST(SCurve, ComputeNeedsTwoPoints)
{
    SCurve curve;
    EXPECT_FALSE(curve.Compute());
    SetPoints(&curve, {{0.5f, 0.5f}});
    EXPECT_FALSE(curve.Compute());
    EXPECT_EQ(0, curve.m_first.GetCount());
    EXPECT_EQ(0, curve.m_second.GetCount());
    const VEC2F zero = curve.Evaluate(0, 0.5f);
    EXPECT_EQ(0.0f, zero.x);
    EXPECT_EQ(0.0f, zero.y);
}

TEST(SCurve, TwoPointsMakeAStraightSegment)
{
    SCurve curve;
    SetPoints(&curve, {{0.1f, 0.2f}, {0.7f, 0.5f}});
    ASSERT_TRUE(curve.Compute());
    ASSERT_EQ(1, curve.m_first.GetCount());
    EXPECT_NEAR(0.3f, curve.m_first[0].x, 1e-6f);
    EXPECT_NEAR(0.3f, curve.m_first[0].y, 1e-6f);
    EXPECT_NEAR(0.5f, curve.m_second[0].x, 1e-6f);
    EXPECT_NEAR(0.4f, curve.m_second[0].y, 1e-6f);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        const VEC2F p = curve.Evaluate(0, t);
        EXPECT_NEAR(0.1f + 0.6f * t, p.x, 1e-6f) << t;
        EXPECT_NEAR(0.2f + 0.3f * t, p.y, 1e-6f) << t;
    }
}

TEST(SCurve, SegmentsPassThePointsAndJoinSmoothly)
{
    SCurve curve;
    SetPoints(&curve, {{0.0f, 0.1f}, {0.3f, 0.8f}, {0.55f, 0.4f}, {0.8f, 0.6f}, {1.0f, 0.0f}});
    ASSERT_TRUE(curve.Compute());
    const int segments = curve.m_points.GetCount() - 1;
    ASSERT_EQ(segments, curve.m_first.GetCount());
    for (int i = 0; i < segments; i++)
    {
        const VEC2F start = curve.Evaluate(i, 0.0f);
        const VEC2F end = curve.Evaluate(i, 1.0f);
        EXPECT_NEAR(curve.m_points[i].x, start.x, 1e-6f);
        EXPECT_NEAR(curve.m_points[i].y, start.y, 1e-6f);
        EXPECT_NEAR(curve.m_points[i + 1].x, end.x, 1e-6f);
        EXPECT_NEAR(curve.m_points[i + 1].y, end.y, 1e-6f);
    }
    // At each inner point the derivatives of both sides agree: the first
    // 3 (p - second[i - 1]) = 3 (first[i] - p), the second
    // 6 (first[i - 1] - 2 second[i - 1] + p) = 6 (p - 2 first[i] + second[i]).
    for (int i = 1; i < segments; i++)
    {
        const VEC2F p = curve.m_points[i];
        const VEC2F a1 = curve.m_first[i - 1], a2 = curve.m_second[i - 1];
        const VEC2F b1 = curve.m_first[i], b2 = curve.m_second[i];
        EXPECT_NEAR(p.x - a2.x, b1.x - p.x, 1e-5f) << i;
        EXPECT_NEAR(p.y - a2.y, b1.y - p.y, 1e-5f) << i;
        EXPECT_NEAR(a1.x - 2 * a2.x + p.x, p.x - 2 * b1.x + b2.x, 1e-5f) << i;
        EXPECT_NEAR(a1.y - 2 * a2.y + p.y, p.y - 2 * b1.y + b2.y, 1e-5f) << i;
    }
    // Out-of-range segments and parameters are clamped.
    const VEC2F last = curve.Evaluate(99, 5.0f);
    EXPECT_NEAR(1.0f, last.x, 1e-6f);
    EXPECT_NEAR(0.0f, last.y, 1e-6f);
}

TEST(SCurve, StaleControlPointsAreNotRead)
{
    SCurve curve;
    SetPoints(&curve, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    ASSERT_TRUE(curve.Compute());
    curve.m_points.Add(VEC2F{0.5f, 0.5f});
    curve.m_points.Add(VEC2F{0.7f, 0.5f});
    const VEC2F p = curve.Evaluate(2, 0.5f);
    EXPECT_EQ(0.0f, p.x);
    EXPECT_EQ(0.0f, p.y);
    std::vector<int> table = Table(curve, REC2{0, 0, 10, 10});
    EXPECT_EQ(std::vector<int>(11, -1), table);
}

TEST(SCurve, DiagonalLookUpTable)
{
    SCurve curve;
    SetPoints(&curve, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    ASSERT_TRUE(curve.Compute());
    std::vector<Line> lines;
    const std::vector<int> table = Table(curve, REC2{30, 40, 100, 100}, &lines);
    EXPECT_EQ(100, table[0]);
    EXPECT_EQ(0, table[100]);
    for (int x = 0; x <= 100; x++)
        EXPECT_LE(std::abs(table[x] - (100 - x)), 1) << "column " << x;
    // One line per sample, the first from the first point's own position,
    // in coordinates offset by the rectangle's origin.
    ASSERT_EQ(101u, lines.size());
    EXPECT_EQ(30, lines[0].x0);
    EXPECT_EQ(140, lines[0].y0);
    EXPECT_EQ(130, lines.back().x1);
    EXPECT_EQ(40, lines.back().y1);
    for (size_t i = 1; i < lines.size(); i++)
    {
        EXPECT_EQ(lines[i - 1].x1, lines[i].x0);
        EXPECT_EQ(lines[i - 1].y1, lines[i].y0);
    }
}

TEST(SCurve, LookUpTableGapsAndMargins)
{
    // Three points from x = 0.2: column 0 stays -1, columns after the last
    // sample repeat its row, and every column in between gets a row.
    SCurve curve;
    SetPoints(&curve, {{0.2f, 0.5f}, {0.4f, 0.9f}, {0.6f, 0.25f}});
    ASSERT_TRUE(curve.Compute());
    const std::vector<int> table = Table(curve, REC2{0, 0, 50, 20});
    for (int x = 0; x < 10; x++)
        EXPECT_EQ(-1, table[x]) << x;
    for (int x = 10; x <= 30; x++)
        EXPECT_TRUE(table[x] >= 0 && table[x] <= 20) << x;
    EXPECT_EQ(15, table[30]) << "row of y = 0.25";
    for (int x = 31; x <= 50; x++)
        EXPECT_EQ(table[30], table[x]) << x;
}

TEST(SCurve, ColumnlessAndLeftwardSegments)
{
    SCurve curve;
    // The first segment lies within one column: one sample at its start.
    // The second runs leftwards and is skipped.
    SetPoints(&curve, {{0.5f, 0.2f}, {0.505f, 0.8f}, {0.25f, 0.5f}, {0.75f, 0.5f}});
    ASSERT_TRUE(curve.Compute());
    std::vector<Line> lines;
    const std::vector<int> table = Table(curve, REC2{0, 0, 100, 10}, &lines);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(50, lines[0].x1);
    EXPECT_EQ(8, lines[0].y1);
    EXPECT_EQ(25, lines[1].x0) << "the third segment starts from its own first point";
    EXPECT_EQ(1u + 51u, lines.size()) << "one sample per column of the third segment, and its end";
    EXPECT_EQ(5, table[75]);
}

TEST(SCurve, PointsOutsideTheRectangleStayOutOfTheTable)
{
    // The table has w + 1 entries; samples beyond them are drawn but not
    // recorded (the sanitizers watch the table's bounds).
    SCurve curve;
    SetPoints(&curve, {{-0.5f, 0.5f}, {1.5f, 0.5f}});
    ASSERT_TRUE(curve.Compute());
    std::vector<Line> lines;
    std::vector<int> table(11, 0);
    curve.Trace(REC2{0, 0, 10, 10}, table.data(), [&lines](int x0, int y0, int x1, int y1) {
        lines.push_back({x0, y0, x1, y1});
    });
    EXPECT_EQ(11u, lines.size());
    // Samples land on columns -5, -3, (-0.99 truncated to) 0, 1, 3, ..., 15:
    // only those inside the table are recorded, and the rest of the table
    // repeats them.
    for (int x = 0; x <= 10; x++)
        EXPECT_EQ(5, table[x]) << x;

    table.assign(1, 3);
    curve.Trace(REC2{0, 0, 0, 10}, table.data(), nullptr);
    EXPECT_EQ(3, table[0]) << "a rectangle without columns does nothing";
}

}  // namespace
