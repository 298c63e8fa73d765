/*
 * Tests the curve editor control inside a real window. It covers the creation colours, how layout
 * sizes the field, the column table and the mode options, left presses that insert, right presses
 * that remove, a drag with the real mouse, and the hue background. Each test lays out and paints
 * before pressing, because the paint fills the column table that presses read. Presses go straight
 * to OnEvent, while the drag goes through the system mouse and needs the window in front. Edits
 * report CTRL_NOTIFY_CURVE_CHANGE and end with CTRL_NOTIFY_CURVE_DONE.
 */
#include "gui/controls/SGuiCurve.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "platform/SGpu.h"
#include "platform/SSurface.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/gui/menu/MenuTestInput.h"
#include "tests/platform/GpuTestPixels.h"

namespace
{
std::vector<int> CurveNotifications()
{
    // Only the two curve codes are kept, in order, so other window traffic does not disturb the
    // comparisons.
    std::vector<int> codes;
    for (const SeenEvent& event : g_seen)
        if (event.code == CTRL_NOTIFY_CURVE_CHANGE || event.code == CTRL_NOTIFY_CURVE_DONE)
            codes.push_back(event.code);
    return codes;
}

void SetPoints(SGuiCurve* curve, std::initializer_list<VEC2F> points)
{
    curve->m_curve.m_points.Free();
    for (const VEC2F& point : points)
        curve->m_curve.m_points.Add(point);
    // Compute runs on the new points before any layout or paint uses them.
    curve->m_curve.Compute();
}

// A shown window at (100, 100) whose whole client (210 x 110) is one curve
// editor: a 200 x 100 field at (5, 5).
class GuiCurveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const REC2 place = {100, 100, 210, 110};
        ASSERT_TRUE(window.Create("curve", GUI_STYLE_TOPMOST, &place, nullptr, 4, false));
        // The curve and its cell are linked both ways before Create, the same way the button tests
        // set up a control.
        SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        cell->m_kind = GUI_CELL_CTRL;
        curve = new SGuiCurve;
        curve->m_cell = cell;
        cell->m_ctrls.Add(curve);
        ASSERT_TRUE(curve->Create(0));
    }
    void TearDown() override { g_seen.clear(); }
    void Show()
    {
        window.m_visible = true;
        // The window is shown without activating it; the drag test brings it forward separately.
        ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
        PumpGuiMessages();
        Layout();
    }
    void Layout()
    {
        window.UpdateLayout(nullptr, nullptr);
        // A paint fills the column table.
        window.Paint();
        // Events raised by the layout and the paint are dropped, so each test sees only what its
        // own presses cause.
        g_seen.clear();
    }
    void Press(int code, VEC2 point) { curve->OnEvent(code, reinterpret_cast<int64_t>(&point), 0, nullptr); }

    ProbeGui window;
    SGuiCurve* curve = nullptr;
};
}  // namespace

TEST_F(GuiCurveTest, CreateAndLayoutFollowTheMode)
{
    EXPECT_EQ(curve->GetTypeName(), SString("Curve"));
    EXPECT_EQ(curve->m_backColor, 0x282828u);
    EXPECT_EQ(curve->m_curveColor, 0xA0A0A0u);
    // Layout replaces the low five option bits with the mode's bits and keeps the rest, so 0xFF
    // with mode 1 becomes 0xE0 | 0xF = 0xEF.
    curve->SetOption(0xFF);
    curve->m_mode = 1;
    Layout();
    EXPECT_EQ(curve->m_option, 0xEFu);
    const REC2 inner = curve->GetInnerRect();
    ASSERT_GT(inner.w, 150);
    // The field is the inner size less 10, the column table is one entry longer than the field
    // width, and the row step is one eighth of the field height.
    EXPECT_EQ(curve->m_fieldWidth, inner.w - 10);
    EXPECT_EQ(curve->m_fieldHeight, inner.h - 10);
    EXPECT_EQ(curve->m_columnCount, inner.w - 9);
    EXPECT_FLOAT_EQ(curve->m_rowStep, static_cast<float>(inner.h - 10) / 8.0f);
    curve->m_mode = 3;
    Layout();
    EXPECT_EQ(curve->m_option & 0x1F, 0x15u);
    // In mode 3 layout builds a background surface as wide as the field.
    ASSERT_NE(curve->m_backgroundSurface, nullptr);
    EXPECT_EQ(curve->m_backgroundSurface->GetWidth(), inner.w - 10);
    // The window drops its resources: the surface and the table go.
    curve->FreeResources();
    EXPECT_EQ(curve->m_backgroundSurface, nullptr);
    EXPECT_EQ(curve->m_columns, nullptr);
}

TEST_F(GuiCurveTest, APressOnTheCurveInsertsAPointAndReportsTheEdit)
{
    SetPoints(curve, {{0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}});
    Show();
    ASSERT_NE(curve->m_columns, nullptr);
    const int row = curve->m_columns[50];
    ASSERT_GE(row, 0);
    // The button is not held: the drag ends at once.
    Press(CTRL_EVENT_LDOWN, VEC2{55, row + 5});
    EXPECT_EQ(curve->m_curve.m_points.GetCount(), 4);
    // Even a single press reports both the change and the end of the edit.
    EXPECT_EQ(CurveNotifications(), (std::vector<int>{CTRL_NOTIFY_CURVE_CHANGE, CTRL_NOTIFY_CURVE_DONE}));
    g_seen.clear();
    // Off the curve nothing happens.
    Press(CTRL_EVENT_LDOWN, VEC2{150, row + 20});
    EXPECT_EQ(curve->m_curve.m_points.GetCount(), 4);
    EXPECT_TRUE(CurveNotifications().empty());
}

TEST_F(GuiCurveTest, ARightPressRemovesInteriorPointsOnly)
{
    SetPoints(curve, {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    Show();
    // The press at (2, 99) is left of the field, so no point is found. The press at (100, 50)
    // falls in the hit box of the interior point placed at (105, 55) and removes it.
    Press(CTRL_EVENT_RDOWN, VEC2{2, 99});
    EXPECT_EQ(curve->m_curve.m_points.GetCount(), 3);
    EXPECT_TRUE(CurveNotifications().empty());
    Press(CTRL_EVENT_RDOWN, VEC2{100, 50});
    EXPECT_EQ(curve->m_curve.m_points.GetCount(), 2);
    EXPECT_EQ(CurveNotifications(), (std::vector<int>{CTRL_NOTIFY_CURVE_CHANGE, CTRL_NOTIFY_CURVE_DONE}));
}

TEST_F(GuiCurveTest, SmallControlsTakeNoPresses)
{
    SetPoints(curve, {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    // Client sizes of 11, 12 and 4 leave fields of at most two pixels. Layout must still keep the
    // width non-negative and at least one column, and presses along the diagonal must not add or
    // remove points.
    for (int size : {11, 12, 4})
    {
        window.SetClientSize(size, size);
        Layout();
        EXPECT_GE(curve->m_fieldWidth, 0);
        EXPECT_GE(curve->m_columnCount, 1);
        for (int x = 0; x < size; x++)
        {
            Press(CTRL_EVENT_LDOWN, VEC2{x, x});
            Press(CTRL_EVENT_RDOWN, VEC2{x, x});
        }
        EXPECT_EQ(curve->m_curve.m_points.GetCount(), 3);
    }
}

TEST_F(GuiCurveTest, DraggingBetweenClosePointsMovesTheRightOne)
{
    SetPoints(curve, {{0.0f, 0.5f}, {0.5f, 0.5f}, {0.65f, 0.5f}, {1.0f, 0.5f}});
    Show();
    // The button's state reaches only the foreground window's thread.
    ASSERT_TRUE(BringForward(window.m_hwnd));
    Layout();
    const int row = curve->m_columns[114];
    ASSERT_GE(row, 0);
    VEC2 from = {119, row + 5};
    VEC2 to = {119, 25};
    // The real mouse works in screen coordinates, so both ends of the drag are mapped from client
    // coordinates.
    window.MapToScreen(&from);
    window.MapToScreen(&to);
    MoveMouseTo(from.x, from.y);
    // Waits up to 1000 for the window to see the pointer over the control, so that the press of
    // the drag lands on it.
    ASSERT_TRUE(PumpUntil([&] { return window.m_hoverCtrl == curve; }, 1000));
    g_seen.clear();
    DragWithRealMouse(&window, curve, {POINT{to.x, to.y}}, DragLoop::Polling);
    PumpGuiMessages();
    ASSERT_EQ(curve->m_curve.m_points.GetCount(), 4);
    // Kept 0.1 right of its left neighbour, at the pointer's height.
    const REC2 field = {5, 5, curve->m_fieldWidth, curve->m_fieldHeight};
    // The press at 114 / 199, about 0.573, grabbed point 2. Its x is held at 0.5 + 0.1 = 0.6 from
    // point 1, while its y follows the pointer.
    EXPECT_FLOAT_EQ(curve->m_curve.m_points[2].x, 0.6f);
    EXPECT_FLOAT_EQ(curve->m_curve.m_points[2].y, SCurvePointerFraction(field, VEC2{119, 25}).y);
    EXPECT_FLOAT_EQ(curve->m_curve.m_points[1].y, 0.5f);
    // One change per move, then a last change and the end.
    const std::vector<int> codes = CurveNotifications();
    // The number of moves the system delivers varies, so only a range is required.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_LE(codes.size(), 6u);
    EXPECT_EQ(codes.back(), CTRL_NOTIFY_CURVE_DONE);
    EXPECT_EQ(codes[codes.size() - 2], CTRL_NOTIFY_CURVE_CHANGE);
}

TEST_F(GuiCurveTest, TheHueBackgroundShowsThroughInModeThree)
{
    SetPoints(curve, {{0.0f, 0.9f}, {1.0f, 0.9f}});
    curve->m_mode = 3;
    Show();
    window.Paint();
    window.Paint();
    TargetPixels target;
    ASSERT_TRUE(ReadTargetPixels(window.m_gpu, &target));
    // Away from the grid lines and the curve: reddish at the left, greenish
    // a third of the way across, not the back colour.
    const int originX = window.m_clientOriginX + curve->m_cell->m_rect.x;
    const int originY = window.m_clientOriginY + curve->m_cell->m_rect.y;
    // Field column 8, column 67 (about a third of 200) and row 70 are chosen clear of the curve
    // drawn at height 0.9.
    const int left = originX + 5 + 8;
    const int greenX = originX + 5 + 67;
    const int y = originY + 5 + 70;
    EXPECT_GT(target.Red(left, y), target.Green(left, y));
    EXPECT_GT(target.Green(greenX, y), target.Red(greenX, y));
    // 0x28 is each channel of the 0x282828 back colour set by Create.
    EXPECT_NE(target.Red(greenX, y), 0x28);
    // Outside the field the back colour remains.
    EXPECT_EQ(target.Red(originX + 2, originY + 50), 0x28);
}
