/*
 * Tests SRectFromEdges, which turns two corners given in any order into a position and a
 * non-negative size, and SGetMonitorWorkArea, which fills a rectangle with the work area of a
 * window's monitor and returns the same pointer.
 */
#include "gui/SMonitor.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/gui/GuiTestSetup.h"

struct EdgesCase
{
    long left, top, right, bottom;
    REC2 expected;
};

class MonitorEdges : public testing::TestWithParam<EdgesCase>
{
};

TEST_P(MonitorEdges, NormalisedToPositionAndSize)
{
    const EdgesCase& row = GetParam();
    const REC2 rect = SRectFromEdges(row.left, row.top, row.right, row.bottom);
    EXPECT_EQ(rect.x, row.expected.x);
    EXPECT_EQ(rect.y, row.expected.y);
    EXPECT_EQ(rect.w, row.expected.w);
    EXPECT_EQ(rect.h, row.expected.h);
}

INSTANTIATE_TEST_SUITE_P(Table, MonitorEdges,
                         testing::Values(EdgesCase{0, 0, 1920, 1040, {0, 0, 1920, 1040}},
                                         EdgesCase{1920, 1040, 0, 0, {0, 0, 1920, 1040}},
                                         EdgesCase{-1280, 10, 0, 800, {-1280, 10, 1280, 790}},
                                         // A distance beyond the int range counts as 0.
                                         EdgesCase{INT_MIN, 0, INT_MAX, 5, {INT_MIN, 0, 0, 5}}));

TEST(Monitor, WorkAreaOfAWindowIsItsMonitorsWorkArea)
{
    HWND window = CreateWindowExA(0, "STATIC", "area", WS_POPUP, 10, 10, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RECT expected = {};
    // One screen under Xvfb: the monitor's work area is the system one.
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &expected, 0));
    // Non-zero start values show that the call overwrites every field.
    REC2 area = {1, 2, 3, 4};
    EXPECT_EQ(SGetMonitorWorkArea(&area, window), &area);
    EXPECT_EQ(area.x, expected.left);
    EXPECT_EQ(area.y, expected.top);
    EXPECT_EQ(area.w, expected.right - expected.left);
    EXPECT_EQ(area.h, expected.bottom - expected.top);
    DestroyWindow(window);
}
