#include "platform/SSpline.h"

#include <gtest/gtest.h>

namespace
{

SArray<VEC3F> Points(std::initializer_list<VEC3F> list)
{
    SArray<VEC3F> points;
    for (const VEC3F& p : list)
        points.Add(p);
    return points;
}

void ExpectPoint(const VEC3F& expected, const VEC3F& actual, float tolerance = 0.0f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST(SSpline, QuadraticOverFourPointsRunsFromFirstToLast)
{
    SSpline spline(3);
    spline.Clear();
    spline.SetPoints(Points({{10, 20, 0}, {40, 80, 1}, {90, 10, 2}, {120, 60, 3}}));
    const float knots[] = {0, 0, 0, 0.5f, 1, 1, 1};
    ASSERT_EQ(7, spline.m_knots.GetCount());
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(knots[i], spline.m_knots[i]);

    ExpectPoint({10, 20, 0}, spline.Evaluate(0.0f));
    ExpectPoint({120, 60, 3}, spline.Evaluate(1.0f));
    ExpectPoint({10, 20, 0}, spline.Evaluate(-3.0f));
    ExpectPoint({120, 60, 3}, spline.Evaluate(7.0f));
    // At the inner knot a quadratic B-spline meets the middle of its
    // middle control leg.
    ExpectPoint({65, 45, 1.5f}, spline.Evaluate(0.5f), 1e-4f);
    // The quadratic basis functions of this knot vector at t = 0.25 are
    // 0.25, 0.625 and 0.125.
    ExpectPoint({0.25f * 10 + 0.625f * 40 + 0.125f * 90, 0.25f * 20 + 0.625f * 80 + 0.125f * 10, 0.625f + 0.25f},
                spline.Evaluate(0.25f), 1e-4f);
}

TEST(SSpline, FewerPointsThanTheOrderStayEmpty)
{
    SSpline spline(3);
    spline.Clear();
    spline.SetPoints(Points({{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(0, spline.m_points.GetCount());
    ExpectPoint({0, 0, 0}, spline.Evaluate(0.0f));
    ExpectPoint({0, 0, 0}, spline.Evaluate(0.7f));
}

TEST(SSpline, LengthAndClear)
{
    SSpline spline(2);
    spline.Clear();
    // The root of the summed squared steps, sqrt(25 + 0 + 144) = 13, not
    // the polygon's length 5 + 0 + 12; z takes no part.
    spline.SetPoints(Points({{0, 0, 5}, {3, 4, 0}, {3, 4, 9}, {15, 4, 1}}));
    EXPECT_FLOAT_EQ(13.0f, spline.m_length);
    // Order 2 is the polygon itself.
    ExpectPoint({1.5f, 2.0f, 2.5f}, spline.Evaluate(1.0f / 6.0f), 1e-5f);
    spline.Clear();
    EXPECT_EQ(0.0f, spline.m_length);
    ExpectPoint({0, 0, 0}, spline.Evaluate(0.5f));
}

TEST(SSpline, DeBoorOfOnePointIsThePoint)
{
    const VEC3F point = {7, 8, 9};
    ExpectPoint(point, SSpline::DeBoor(0.3f, &point, 1, nullptr));
    const VEC3F line[2] = {{0, 0, 0}, {10, 20, 30}};
    const float knots[2] = {0.0f, 1.0f};
    ExpectPoint({2.5f, 5.0f, 7.5f}, SSpline::DeBoor(0.25f, line, 2, knots), 1e-5f);
}

}  // namespace
