#include "editors/graph/SGraphView.h"

#include <gtest/gtest.h>

#include <cmath>

// Toward the user the zoom shrinks by a tenth a turn down to 0.1 and stays
// there; away from the user 0.9 steps to about 0.99 and only then to 1.0.
TEST(GraphViewTest, WheelZoomSteps)
{
    float zoom = 1.0f;
    const float expected[] = {0.9f, 0.81f, 0.729f};
    for (float e : expected)
    {
        zoom = SGraphNextZoom(zoom, true);
        EXPECT_NEAR(zoom, e, 1e-5);
    }
    int turns = 3;
    while (zoom > GRAPH_ZOOM_MIN)
    {
        zoom = SGraphNextZoom(zoom, true);
        turns++;
        ASSERT_LT(turns, 100);
    }
    EXPECT_EQ(turns, 22);
    EXPECT_EQ(SGraphNextZoom(zoom, true), GRAPH_ZOOM_MIN);

    zoom = SGraphNextZoom(0.9f, false);
    EXPECT_GT(zoom, 0.989f);
    EXPECT_LT(zoom, 0.991f);
    EXPECT_EQ(SGraphNextZoom(zoom, false), 1.0f);
    EXPECT_EQ(SGraphNextZoom(1.0f, false), 1.0f);
}

// Zooming about a point moves the offset by the difference of the two board
// points, which keeps the board point under the pointer within a pixel.
TEST(GraphViewTest, ZoomKeepsTheBoardPointUnderThePointer)
{
    for (int px : {0, 37, 250, 799})
    {
        float zoom = 1.0f;
        int offset = -30;
        const float target = static_cast<float>(SGraphToBoard(px, zoom, offset));
        for (int turn = 0; turn < 30; turn++)
        {
            const float next = SGraphNextZoom(zoom, turn < 20);
            offset += static_cast<int>(px / next) - static_cast<int>(px / zoom);
            zoom = next;
            // The point the pointer shows, in board units at this zoom.
            const float shown = px / zoom - offset;
            EXPECT_LE(std::fabs(shown - target) * zoom, 1.0f) << px << " turn " << turn;
        }
    }
}

TEST(GraphViewTest, BoardPointsAndGridRemainders)
{
    EXPECT_EQ(SGraphToBoard(50, 0.5f, 0), 100);
    EXPECT_EQ(SGraphToBoard(-5, 0.5f, 0), -10);
    EXPECT_EQ(SGraphToBoard(7, 0.3f, 10), 13);  // 23.33 truncated, less 10
    struct Row
    {
        int d;
        int grid;
        int remainder;
    };
    for (const Row& row : {Row{13, 8, 5}, Row{-13, 8, -5}, Row{13, 0, 0}, Row{13, -4, 0}, Row{7, 1, 0}})
        EXPECT_EQ(SGraphGridRemainder(row.d, row.grid), row.remainder) << row.d << " " << row.grid;
}

// The free end of a pending link at a zoom: with the offset added back it is
// about the pointer's control position, (last + offset) x zoom.
TEST(GraphViewTest, PendingLinkEnd)
{
    struct Row
    {
        int last;
        float zoom;
        int offset;
        int end;
    };
    for (const Row& row : {Row{100, 1.0f, 7, 100}, Row{100, 0.5f, 0, 50}, Row{100, 0.5f, 10, 44}, Row{-100, 0.5f, 0, -50},
                           Row{1000, 0.25f, -20, 264}})
        EXPECT_EQ(SGraphPendingLinkEnd(row.last, row.zoom, row.offset), row.end) << row.last << " " << row.zoom;
}
