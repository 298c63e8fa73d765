/*
 * Tests the one shared tooltip window, g_tooltip. SShowTooltip places it at a screen point, sizes
 * it to its label's text and keeps it inside the owner's work area, and each call replaces the
 * window before it. Controls also drive it: a press hides it, entering a control shows that
 * control's tip below it only when the owner is in the foreground, a thumbnail grid shows the
 * hovered tile's tip, and setting a tip from layout JSON hides it. The fixture creates an owner
 * window and reads its work area in SetUp, then deletes g_tooltip in TearDown so that each test
 * starts without a tooltip.
 */
#include "gui/controls/SGuiTip.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/GuiCodes.h"
#include "gui/controls/SGuiButton.h"
#include "gui/SGuiCell.h"
#include "gui/text/SGuiText.h"
#include "gui/controls/SGuiThumbnail.h"
#include "gui/SMonitor.h"
#include "platform/SFont.h"
#include "tests/gui/GuiLayoutTestSupport.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// Gives the window's rectangle in screen coordinates; if GetWindowRect fails the rect stays
// zeroed, so a bad handle shows up as wrong coordinates rather than indeterminate values.
RECT WindowRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

class GuiTooltip : public testing::Test
{
protected:
    void SetUp() override
    {
        const REC2 rect = {100, 100, 300, 200};
        ASSERT_TRUE(owner.Create("owner", 0, &rect, nullptr, 4, false));
        // The work area of the owner's monitor is the clamp bound that the edge test checks
        // against; a zero width there would make those expectations meaningless.
        SGetMonitorWorkArea(&area, owner.m_hwnd);
        ASSERT_GT(area.w, 0);
    }
    void TearDown() override
    {
        // g_tooltip is a global that outlives each test, so it is deleted and nulled here to keep
        // one test's window out of the next.
        delete g_tooltip;
        g_tooltip = nullptr;
    }

    ProbeGui owner;
    REC2 area = {0, 0, 0, 0};
};
}  // namespace

TEST_F(GuiTooltip, ShowsTheTextInALabelAtThePoint)
{
    ASSERT_TRUE(SShowTooltip(&owner, 200, 150, "Install the product"));
    ASSERT_NE(g_tooltip, nullptr);
    EXPECT_TRUE(g_tooltip->m_visible);
    EXPECT_TRUE(IsWindowVisible(g_tooltip->m_hwnd));
    // Not activated: the owner's work goes on.
    EXPECT_NE(GetForegroundWindow(), g_tooltip->m_hwnd);
    EXPECT_EQ(g_tooltip->m_style, GUI_STYLE_BORDER | GUI_STYLE_TOOL | GUI_STYLE_TOPMOST);
    const RECT rect = WindowRect(g_tooltip->m_hwnd);
    EXPECT_EQ(rect.left, 200);
    EXPECT_EQ(rect.top, 150);
    // The text's extent plus 5, inside a one-pixel border.
    const VEC2 extent = g_fonts[0].Measure("Install the product");
    // The width is extent.x plus 5 of padding plus 2 for the one-pixel border on both sides; the
    // label's own cell width excludes the border.
    EXPECT_EQ(rect.right - rect.left, extent.x + 5 + 2);
    EXPECT_EQ(rect.bottom - rect.top, extent.y + 5 + 2);
    SGuiText* label = g_tooltip->GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetCaption(), SString("Install the product"));
    EXPECT_EQ(label->m_backColor, 0xE1E1E1u);
    EXPECT_EQ(label->m_textColor, 0x606060u);
    EXPECT_EQ(label->m_cell->m_localRect.w, extent.x + 5);
}

TEST_F(GuiTooltip, StaysInsideTheWorkArea)
{
    // At the right and bottom edges of the screen: moved back so that the
    // whole window, border included, ends at the work area's edge.
    ASSERT_TRUE(SShowTooltip(&owner, area.x + area.w - 2, area.y + area.h - 1, "Update"));
    RECT rect = WindowRect(g_tooltip->m_hwnd);
    EXPECT_EQ(rect.right, area.x + area.w);
    EXPECT_EQ(rect.bottom, area.y + area.h);
    ASSERT_TRUE(SShowTooltip(&owner, area.x - 50, area.y - 50, "Update"));
    rect = WindowRect(g_tooltip->m_hwnd);
    EXPECT_EQ(rect.left, area.x);
    EXPECT_EQ(rect.top, area.y);
}

TEST_F(GuiTooltip, EachCallReplacesTheWindow)
{
    ASSERT_TRUE(SShowTooltip(&owner, 10, 10, "first"));
    const HWND first = g_tooltip->m_hwnd;
    ASSERT_TRUE(SShowTooltip(&owner, 10, 10, "second"));
    // The earlier window is destroyed, not reused.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(g_tooltip->GetLabel()->GetCaption(), SString("second"));
    // Without an owner the call fails.
    EXPECT_FALSE(SShowTooltip(nullptr, 10, 10, "no owner"));
}

TEST_F(GuiTooltip, APressOnAControlWithATipHidesIt)
{
    // The button is wired into the split cell by hand: its cell pointer, the cell's control list,
    // then Create.
    SGuiCell* cell = owner.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    cell->m_kind = GUI_CELL_CTRL;
    SGuiButton* button = new SGuiButton;
    button->m_cell = cell;
    cell->m_ctrls.Add(button);
    button->Create(0);
    button->m_tooltip = "Install";
    ASSERT_TRUE(SShowTooltip(&owner, 10, 10, "Install"));
    VEC2 point = {1, 1};
    // The event's parameter carries a pointer to the press point, cast to int64_t.
    button->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&point), 0, nullptr);
    EXPECT_FALSE(g_tooltip->m_visible);
    EXPECT_FALSE(IsWindowVisible(g_tooltip->m_hwnd));
}

TEST_F(GuiTooltip, EnteringAControlShowsItsTipOnlyInTheForegroundWindow)
{
    SGuiCell* cell = owner.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    cell->m_kind = GUI_CELL_CTRL;
    cell->m_rect = REC2{20, 30, 80, 24};
    cell->m_localRect = REC2{0, 0, 80, 24};
    ProbeCtrl* ctrl = AddProbe(&owner, cell);
    ctrl->m_tooltip = "Launch";
    owner.m_visible = true;
    ShowWindow(owner.m_hwnd, SW_SHOW);
    SetForegroundWindow(owner.m_hwnd);
    PumpGuiMessages();
    // Skipped rather than failed, because the foreground cannot be forced on every window manager.
    if (GetForegroundWindow() != owner.m_hwnd)
        GTEST_SKIP() << "the window manager keeps the foreground elsewhere";
    ctrl->OnEvent(CTRL_EVENT_ENTER, 0, 0, nullptr);
    ASSERT_NE(g_tooltip, nullptr);
    EXPECT_TRUE(g_tooltip->m_visible);
    // Below the control's bottom-left corner.
    VEC2 corner = {20, 30 + 24};
    owner.MapToScreen(&corner);
    const RECT rect = WindowRect(g_tooltip->m_hwnd);
    EXPECT_EQ(rect.left, corner.x);
    EXPECT_EQ(rect.top, corner.y);
    EXPECT_EQ(g_tooltip->GetLabel()->GetCaption(), SString("Launch"));
    ctrl->OnEvent(CTRL_EVENT_LEAVE, 0, 0, nullptr);
    EXPECT_FALSE(g_tooltip->m_visible);

    // Another window in the foreground: no tooltip.
    delete g_tooltip;
    g_tooltip = nullptr;
    ProbeGui other;
    ASSERT_TRUE(other.Create("other", 0, nullptr, nullptr, 4, false));
    other.m_visible = true;
    ShowWindow(other.m_hwnd, SW_SHOW);
    SetForegroundWindow(other.m_hwnd);
    PumpGuiMessages();
    ctrl->OnEvent(CTRL_EVENT_ENTER, 0, 0, nullptr);
    EXPECT_EQ(g_tooltip, nullptr);
}

TEST_F(GuiTooltip, GridShowsTheHoveredTilesTipBelowItAndHidesItOffTiles)
{
    // The grid is drawn once before any mouse move, onto an offscreen target, so the mouse events
    // below run against drawn tiles.
    ASSERT_TRUE(owner.m_gpu.CreateOffscreen(240, 200));
    SGuiCell* cell = owner.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    cell->m_kind = GUI_CELL_CTRL;
    cell->m_rect = REC2{10, 20, 240, 200};
    cell->m_localRect = REC2{0, 0, 240, 200};
    SGuiThumbnail* grid = new SGuiThumbnail;
    grid->m_cell = cell;
    cell->m_ctrls.Add(grid);
    ASSERT_TRUE(grid->Create(0));
    grid->SetOption(THUMBNAIL_OPTION_HIGHLIGHT);
    grid->SetTileSize(100, 60);
    grid->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
    const ID a = grid->AddItem(nullptr, "A", ID_LAST);
    grid->AddItem(nullptr, "B", ID_LAST);
    grid->FindItem(a)->tooltip = "Tile A";
    ASSERT_TRUE(owner.m_gpu.BeginDraw());
    REC2 inner = grid->GetInnerRect();
    grid->Draw(&owner.m_gpu, &inner);
    owner.m_gpu.EndDraw();

    VEC2 point = {50, 30};
    grid->OnEvent(CTRL_EVENT_MOVE_MOUSE, reinterpret_cast<int64_t>(&point), 0, nullptr);
    ASSERT_NE(g_tooltip, nullptr);
    EXPECT_TRUE(g_tooltip->m_visible);
    EXPECT_EQ(g_tooltip->GetLabel()->GetCaption(), SString("Tile A"));
    // The hit rectangle's bottom-left plus one pixel down, from the cell's corner.
    VEC2 expected = {10 + 4, 20 + 4 + 60 + 1};
    owner.MapToScreen(&expected);
    const RECT rect = WindowRect(g_tooltip->m_hwnd);
    EXPECT_EQ(rect.left, expected.x);
    EXPECT_EQ(rect.top, expected.y);
    // Moving inside the same tile shows nothing new; a tile without a tip
    // shows nothing; the gap hides it.
    const HWND shown = g_tooltip->m_hwnd;
    // 60,40 is still inside tile A; 150,30 is in tile B, which has no tip, so the window stays the
    // same and visible; 106,30 is in the gap between tiles and hides it.
    point = {60, 40};
    grid->OnEvent(CTRL_EVENT_MOVE_MOUSE, reinterpret_cast<int64_t>(&point), 0, nullptr);
    EXPECT_EQ(g_tooltip->m_hwnd, shown);
    point = {150, 30};
    grid->OnEvent(CTRL_EVENT_MOVE_MOUSE, reinterpret_cast<int64_t>(&point), 0, nullptr);
    EXPECT_EQ(g_tooltip->m_hwnd, shown);
    EXPECT_TRUE(g_tooltip->m_visible);
    point = {106, 30};
    grid->OnEvent(CTRL_EVENT_MOVE_MOUSE, reinterpret_cast<int64_t>(&point), 0, nullptr);
    EXPECT_FALSE(g_tooltip->m_visible);
}

TEST_F(GuiTooltip, SettingAControlsTipFromItsLayoutHidesTheTooltip)
{
    ASSERT_TRUE(SShowTooltip(&owner, 10, 10, "shown"));
    SGuiCell* cell = owner.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    // The layout object gives a control type number and a tip string.
    std::unique_ptr<SJsonObj> object = ParseObject("{\"type\":4346958,\"tip\":\"Install\"}");
    SGuiBase* built = SGui::CreateCtrlFromJson(object.get(), cell, -1, &owner, false);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->m_tooltip, SString("Install"));
    // Building a control with a tip hides the tooltip shown at the start of this test.
    EXPECT_FALSE(g_tooltip->m_visible);
    EXPECT_FALSE(IsWindowVisible(g_tooltip->m_hwnd));
}
