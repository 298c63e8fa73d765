#include "platform/SCurve.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/SGpu.h"
#include "tests/platform/GpuTestPixels.h"
#include "tests/platform/PlatformTestSetup.h"

namespace
{
constexpr unsigned int RED = 0xFF0000FF;

void SetPoints(SCurve* curve, std::initializer_list<VEC2F> points)
{
    curve->m_points.SetCount(0);
    for (const VEC2F& p : points)
        curve->m_points.Add(p);
    ASSERT_TRUE(curve->Compute());
}

// Draws the curve into a black 128 x 96 target and reads it back.
TargetPixels DrawCurve(const SCurve& curve, const REC2& rect, int* lookUp)
{
    SGpu gpu;
    TargetPixels pixels;
    EXPECT_TRUE(gpu.CreateOffscreen(128, 96));
    if (!gpu.BeginDraw())
    {
        ADD_FAILURE() << "no frame";
        return pixels;
    }
    gpu.GetDeviceContext()->Clear(D2D1::ColorF(0, 0, 0, 1));
    curve.Draw(&gpu, RED, &rect, lookUp);
    EXPECT_TRUE(gpu.EndDraw());
    EXPECT_TRUE(ReadTargetPixels(gpu, &pixels));
    return pixels;
}

TEST(SCurveDraw, DiagonalRunsCornerToCornerAndFillsTheTable)
{
    StartPlatformForTests();
    ASSERT_TRUE(g_gpuApp->HasDevice());
    SCurve curve;
    SetPoints(&curve, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    const REC2 rect = {20, 10, 60, 60};
    std::vector<int> drawn(61, -7), traced(61, -7);
    const TargetPixels pixels = DrawCurve(curve, rect, drawn.data());
    ASSERT_EQ(128, pixels.width);
    curve.Trace(rect, traced.data(), nullptr);
    EXPECT_EQ(traced, drawn);

    // Every column of the rectangle is lit within a pixel of the diagonal
    // from its bottom-left to its top-right corner, in the curve's colour.
    for (int x = 1; x < 60; x++)
    {
        int lit = -1;
        for (int y = 0; y < 96; y++)
        {
            if (pixels.Red(rect.x + x, y) > 127)
            {
                lit = y;
                break;
            }
        }
        ASSERT_GE(lit, 0) << "column " << x;
        EXPECT_LE(std::abs(lit - (rect.y + 60 - x)), 1) << "column " << x;
        EXPECT_EQ(0, pixels.Blue(rect.x + x, lit));
    }
    // Nothing beside it: the corners off the diagonal and outside the
    // rectangle stay black.
    EXPECT_EQ(0, pixels.Red(rect.x + 5, rect.y + 5));
    EXPECT_EQ(0, pixels.Red(rect.x + 55, rect.y + 55));
    EXPECT_EQ(0, pixels.Red(rect.x + 70, rect.y + 5));
}

TEST(SCurveDraw, NothingWithoutARenderer)
{
    SCurve curve;
    SetPoints(&curve, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    const REC2 rect = {0, 0, 10, 10};
    std::vector<int> table(11, 7);
    curve.Draw(nullptr, RED, &rect, table.data());
    EXPECT_EQ(std::vector<int>(11, 7), table);
}

}  // namespace
