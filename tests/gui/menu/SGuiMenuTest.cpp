/*
 * Tests SGuiMenu popups and bars in real windows using real input. SetUp builds a shown window
 * whose single column holds a MenuOwner control and a probe control. It fills the owner's main
 * menu with Cut, a More submenu, a disabled Other submenu and Copy; More holds Alpha, Beta and a
 * disabled Gamma. Each popup is mapped once as it is created, so it can take the foreground later.
 * Commands reach the owner's OnNotify with the item id in a and the issuing menu in b. The tests
 * check these together with popup rectangles, visibility and which control ends up focused.
 */
#include "gui/menu/SGuiMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/SAlloc.h"
#include "core/SJsonObj.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SMonitor.h"
#include "tests/gui/GuiLayoutTestSupport.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/gui/menu/MenuTestInput.h"

namespace
{
struct Command
{
    int64_t a;
    int64_t b;
};

// A control that owns a popup menu, as the editors do, and records the
// commands that reach its OnNotify.
class MenuOwner : public SGuiBase
{
public:
    // Draws nothing; only the notifications matter for these tests.
    void Draw(SGpu*, REC2*) override {}
    int64_t OnNotify(SGuiBase*, int code, int64_t a, int64_t b, void*) override
    {
        // Other notifications are ignored and answer 0.
        if (code != CTRL_NOTIFY_MENU_COMMAND)
            return 0;
        commands.push_back(Command{a, b});
        // May delete this control (and the handler with it): it runs from
        // a copy, and nothing is touched after it.
        if (onCommand)
        {
            const std::function<void()> handler = onCommand;
            handler();
        }
        return 0;
    }

    // The three menus are members, so they are destroyed with the control; the main menu's submenu
    // rows point at the other two.
    SGuiMenu menu;
    SGuiMenu submenu;
    SGuiMenu disabledSubmenu;
    std::vector<Command> commands;
    // Set by a test that wants to act on a command after it has been recorded.
    std::function<void()> onCommand;
};

REC2 WindowRect(HWND hwnd)
{
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    return REC2{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

REC2 WorkArea(HWND hwnd)
{
    REC2 area = {0, 0, 0, 0};
    SGetMonitorWorkArea(&area, hwnd);
    return area;
}

void ExpectInside(const REC2& rect, const REC2& area)
{
    EXPECT_GE(rect.x, area.x);
    EXPECT_GE(rect.y, area.y);
    EXPECT_LE(rect.x + rect.w, area.x + area.w);
    EXPECT_LE(rect.y + rect.h, area.y + area.h);
}

bool Shown(const SGuiMenu& menu)
{
    // A bar or a design-mode menu has no popup, so it never counts as shown.
    return menu.m_popup && menu.m_popup->m_visible && IsWindowVisible(menu.m_popup->m_hwnd);
}

// The screen point in the middle of a popup's row, left of its text.
POINT RowPoint(const SGuiMenu& menu, int row)
{
    const REC2 rect = WindowRect(menu.m_popup->m_hwnd);
    const int pitch = menu.m_list->GetPitch();
    // The 1 skips the popup's top border, then row times pitch plus half a pitch reaches the row's
    // middle; e.g. pitch 22 and row 3 give y = top + 1 + 66 + 11 = top + 78.
    return POINT{rect.x + 30, rect.y + 1 + row * pitch + pitch / 2};
}

// A shown owner window with border and caption, holding the menu's owner
// control and a second control; the owner control has the focus.
class GuiMenu : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared in both SetUp and TearDown, so records from one test never reach the next.
        g_seen.clear();
        const REC2 place = {200, 150, 400, 300};
        ASSERT_TRUE(window.Create("menus", GUI_STYLE_BORDER | GUI_STYLE_CAPTION, &place, nullptr, 4, false));
        SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        ASSERT_NE(cell, nullptr);
        cell->m_kind = GUI_CELL_CTRL;
        owner = new MenuOwner;
        owner->Create(0);
        owner->m_cell = cell;
        // The cell now holds the owner; tests that delete it take it out of m_ctrls first.
        cell->m_ctrls.Add(owner);
        other = AddProbe(&window);
        window.m_visible = true;
        window.UpdateLayout(nullptr, nullptr);

        // The menus are created only after owner exists, because SetUpMenu makes it their
        // m_parentCtrl.
        SetUpMenu(&owner->menu, 0);
        SetUpMenu(&owner->submenu, 0);
        SetUpMenu(&owner->disabledSubmenu, 0);
        ASSERT_TRUE(owner->menu.AddItem(101, "Cut", false));
        ASSERT_TRUE(owner->menu.AddSubMenu(110, &owner->submenu, "More"));
        ASSERT_TRUE(owner->menu.AddSubMenu(111, &owner->disabledSubmenu, "Other"));
        ASSERT_TRUE(owner->menu.AddItem(102, "Copy", false));
        // The Other row is disabled after it is added; the hover test relies on it opening
        // nothing.
        owner->menu.EnableItem(111, false);
        ASSERT_TRUE(owner->submenu.AddItem(201, "Alpha", false));
        ASSERT_TRUE(owner->submenu.AddItem(202, "Beta", false));
        ASSERT_TRUE(owner->submenu.AddItem(203, "Gamma", false));
        owner->submenu.EnableItem(203, false);
        ASSERT_TRUE(owner->disabledSubmenu.AddItem(301, "Delta", false));
    }

    void TearDown() override { g_seen.clear(); }

    void SetUpMenu(SGuiMenu* menu, uint64_t style)
    {
        menu->m_ownerWnd = window.m_hwnd;
        menu->m_parentCtrl = owner;
        ASSERT_TRUE(menu->Create(style));
        // Create can succeed without a popup window, as the bar and design-mode tests show, so
        // MapOnce runs only when one exists.
        if (menu->m_popup)
            MapOnce(menu->m_popup->m_hwnd);
    }

    // The window forward with the owner control focused, the menu open at
    // the middle of the window.
    void OpenMenu()
    {
        ASSERT_TRUE(BringForward(window.m_hwnd));
        window.SetFocusCtrl(owner, true);
        // The focus is confirmed on the owner first, so later checks that it comes back mean
        // something.
        ASSERT_EQ(SGui::GetFocusCtrl(), owner);
        const REC2 rect = WindowRect(window.m_hwnd);
        owner->menu.ShowPopup(rect.x + 100, rect.y + 60, nullptr);
        // Waits until the popup itself is the foreground window, not just visible.
        ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == owner->menu.m_popup->m_hwnd; }, 1000));
    }

    void HoverRow(const SGuiMenu& menu, int row)
    {
        const POINT point = RowPoint(menu, row);
        MoveMouseTo(point.x, point.y);
    }

    ProbeGui window;
    MenuOwner* owner = nullptr;
    ProbeCtrl* other = nullptr;
};
}  // namespace

TEST_F(GuiMenu, PopupRowsCarryTextCommandAndFlags)
{
    SGuiList* list = owner->menu.m_list;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(owner->menu.m_popup->m_style, GUI_STYLE_BORDER | GUI_STYLE_TOOL | GUI_STYLE_MENU);
    EXPECT_EQ(owner->menu.m_popup->m_borderWidth, 1);
    EXPECT_EQ(list->m_rowHeight, 22);
    ASSERT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(list->GetColumn(ID_FIRST)->width, 16);
    const ID sub = list->FindItemByInt(110, ID_SECOND, ID_ROOT);
    // A submenu row shows its caption, a tab and ">" in the second column. That cell's data points
    // to the submenu, and FindItemByInt locates rows by the command id held in that column.
    EXPECT_EQ(list->GetSubItemText(sub, ID_SECOND), SString("More\t>"));
    EXPECT_EQ(list->GetItem(sub)->GetSubItem(ID_SECOND)->data, &owner->submenu);
    // Disabling a row disables every cell of it.
    const SGuiListItem* other = list->GetItem(list->FindItemByInt(111, ID_SECOND, ID_ROOT));
    EXPECT_FALSE(other->GetSubItem(ID_FIRST)->enabled);
    EXPECT_FALSE(other->GetSubItem(ID_SECOND)->enabled);
    // A separator below the last row only.
    EXPECT_TRUE(owner->menu.AddSeparator());
    // AddSeparator flags the last row only, leaving the earlier rows' flags at 0.
    EXPECT_EQ(list->GetItem(ID_LAST)->flags, static_cast<uint64_t>(LIST_ITEM_SEPARATOR));
    EXPECT_EQ(list->GetItem(ID_FIRST)->flags, 0u);

    SGuiMenu empty;
    empty.m_ownerWnd = window.m_hwnd;
    // MENU_STYLE_NOICON gives the first column a width of 0, and MENU_STYLE_CHECK puts check boxes
    // in the second.
    ASSERT_TRUE(empty.Create(MENU_STYLE_CHECK | MENU_STYLE_NOICON));
    // With no rows there is nothing to put a separator under, so it fails.
    EXPECT_FALSE(empty.AddSeparator());
    EXPECT_EQ(empty.m_list->GetColumn(ID_FIRST)->width, 0);
    EXPECT_NE(empty.m_list->GetColumn(ID_SECOND)->flags & LIST_COL_CHECK, 0u);
    ASSERT_TRUE(empty.AddItem(7, "Ticked", true));
    // AddItem's third argument sets the row's check state to 1.
    EXPECT_EQ(empty.m_list->GetItem(ID_FIRST)->GetSubItem(ID_SECOND)->check, 1);
    // A second Create on a menu that already has its popup is refused.
    EXPECT_FALSE(empty.Create(0));
}

TEST_F(GuiMenu, ABarTakesNoRowsAndShowsNoPopup)
{
    SGuiMenu bar;
    ASSERT_TRUE(bar.Create(MENU_STYLE_BAR));
    EXPECT_EQ(bar.m_popup, nullptr);
    // A bar takes only submenu entries; plain items and separators are refused.
    EXPECT_FALSE(bar.AddItem(1, "Open", false));
    EXPECT_FALSE(bar.AddSeparator());
    EXPECT_TRUE(bar.AddSubMenu(1, &owner->menu, "File"));
    bar.EnableItem(1, false);
    // On a bar, EnableItem works by id on m_itemEnabled: id 1 is the entry at index 0.
    EXPECT_FALSE(bar.m_itemEnabled[0]);
    bar.ShowPopup(10, 10, nullptr);
    bar.CloseChain(true, true);
    // ShowPopup and CloseChain on a bar open nothing, so the entry's submenu stays hidden.
    EXPECT_FALSE(Shown(owner->menu));
    bar.RemoveAllItems();
    EXPECT_EQ(bar.m_itemIds.GetCount(), 0);
    EXPECT_EQ(bar.m_itemCaptions.GetCount(), 0);
}

TEST_F(GuiMenu, WidthGrowsForShortcutsSubmenusAndCheckBoxes)
{
    const char* text = "A rather long command text";
    SGuiMenu plain, checked, wide, narrow;
    SetUpMenu(&plain, 0);
    SetUpMenu(&checked, MENU_STYLE_CHECK);
    SetUpMenu(&wide, 0);
    SetUpMenu(&narrow, 0);
    plain.AddItem(1, text, false);
    checked.AddItem(1, text, false);
    wide.AddItem(1, text, false);
    // Narrower than the long row, so only the extra room differs.
    wide.AddSubMenu(2, nullptr, "");
    narrow.AddItem(1, "X", false);
    // The extras expected below are the ones asserted for SMenuPopupWidth: + 20 for check boxes, +
    // 32 for a submenu row or a tab shortcut, and at least 70 in all.
    const int base = plain.GetWidth();
    EXPECT_GT(base, 70);
    EXPECT_EQ(checked.GetWidth(), base + 20);
    EXPECT_EQ(wide.GetWidth(), base + 32);
    // "X" is so narrow that the 70 pixel floor decides the width.
    EXPECT_EQ(narrow.GetWidth(), 70);
}

TEST_F(GuiMenu, AContextMenuNearTheRightEdgeOpensLeftOfThePoint)
{
    ASSERT_TRUE(BringForward(window.m_hwnd));
    const REC2 area = WorkArea(window.m_hwnd);
    // Only 50 pixels are left to the right, so the popup opens left of the point with its right
    // edge on x.
    const int x = area.x + area.w - 50;
    owner->menu.ShowPopup(x, 100, nullptr);
    PumpFor(50);
    const REC2 rect = WindowRect(owner->menu.m_popup->m_hwnd);
    EXPECT_EQ(rect.x + rect.w, x);
    EXPECT_EQ(rect.y, 100);
    EXPECT_EQ(rect.w, owner->menu.GetWidth() + 2);
    // The outer rectangle adds the 1 pixel border on each side, hence + 2; the four rows are Cut,
    // More, Other and Copy.
    EXPECT_EQ(rect.h, owner->menu.m_list->GetHeightForRows(4) + 2);
    EXPECT_TRUE(Shown(owner->menu));
    owner->menu.CloseChain(true, true);
    EXPECT_FALSE(Shown(owner->menu));
}

TEST_F(GuiMenu, FortyRowsNearTheBottomRightStayInsideTheWorkArea)
{
    ASSERT_TRUE(BringForward(window.m_hwnd));
    SGuiMenu tall;
    SetUpMenu(&tall, 0);
    for (int i = 0; i < 40; i++)
        ASSERT_TRUE(tall.AddItem(500 + i, "Row", false));
    const REC2 area = WorkArea(window.m_hwnd);
    // A precondition: 40 rows are taller than the work area, so the popup has to be cut.
    ASSERT_GT(tall.m_list->GetHeightForRows(40), area.h);
    tall.ShowPopup(area.x + area.w - 10, area.y + area.h - 10, nullptr);
    PumpFor(50);
    const REC2 rect = WindowRect(tall.m_popup->m_hwnd);
    ExpectInside(rect, area);
    // Cut to exactly the work area's height and kept inside it.
    EXPECT_EQ(rect.h, area.h);
    tall.CloseChain(true, true);
}

TEST_F(GuiMenu, ClickingACommandClosesTheMenuNotifiesTheOwnerAndGivesTheFocusBack)
{
    OpenMenu();
    // Row 3 is Copy, id 102.
    const POINT copy = RowPoint(owner->menu, 3);
    ClickAt(copy.x, copy.y);
    ASSERT_TRUE(PumpUntil([this] { return !owner->commands.empty(); }, 1000));
    ASSERT_EQ(owner->commands.size(), 1u);
    EXPECT_EQ(owner->commands[0].a, 102);
    // b carries the issuing menu as a pointer value.
    EXPECT_EQ(owner->commands[0].b, reinterpret_cast<int64_t>(&owner->menu));
    EXPECT_FALSE(Shown(owner->menu));
    // The focus returns to the control that had it before the menu opened.
    EXPECT_EQ(SGui::GetFocusCtrl(), owner);
}

TEST_F(GuiMenu, AnOwnerDeletingTheOwningControlOnTheCommandLeavesNoCrash)
{
    OpenMenu();
    HWND popup = owner->menu.m_popup->m_hwnd;
    bool deleted = false;
    SGuiCell* cell = owner->m_cell;
    owner->onCommand = [&] {
        // The owner is taken out of the cell before it is deleted, so the cell keeps no pointer to
        // freed memory.
        cell->m_ctrls.RemoveAt(cell->m_ctrls.Find(owner));
        delete owner;
        owner = nullptr;
        deleted = true;
    };
    SAllocSetFreedFill(true);
    const POINT cut = RowPoint(owner->menu, 0);
    ClickAt(cut.x, cut.y);
    // The result is not asserted here; deleted is checked after more pumping, so trouble later in
    // the click's handling shows first.
    PumpUntil([&] { return deleted; }, 1000);
    PumpFor(100);
    SAllocSetFreedFill(false);
    EXPECT_TRUE(deleted);
    // The popup window went once its click was handled.
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(GuiMenu, DeletingTheFocusedControlWhileTheMenuIsOpenThenClickingElsewhere)
{
    ASSERT_TRUE(BringForward(window.m_hwnd));
    window.SetFocusCtrl(other, true);
    const REC2 rect = WindowRect(window.m_hwnd);
    owner->menu.ShowPopup(rect.x + 100, rect.y + 60, nullptr);
    ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == owner->menu.m_popup->m_hwnd; }, 1000));
    SGuiCell* cell = other->m_cell;
    cell->m_ctrls.RemoveAt(cell->m_ctrls.Find(other));
    // The deleted control is the one that was focused when the menu opened.
    delete other;
    // A click into the owner window, away from the menu.
    ClickAt(rect.x + rect.w - 20, rect.y + rect.h - 20);
    ASSERT_TRUE(PumpUntil([this] { return !Shown(owner->menu); }, 1000));
    // The focus is not handed back to the deleted control.
    EXPECT_NE(SGui::GetFocusCtrl(), static_cast<SGuiBase*>(other));
    // A click outside the menu closes the chain without a command.
    EXPECT_TRUE(owner->commands.empty());
}

// Win32 destroys owned windows before their owner: the popups' layouts go
// first, then the menus with the owner window's controls.
TEST_F(GuiMenu, OwnerWindowDestroyedWithOpenPopupsLeavesNoDanglingList)
{
    OpenMenu();
    HoverRow(owner->menu, 1);
    ASSERT_TRUE(PumpUntil([this] { return Shown(owner->submenu); }, 1000));
    DestroyWindow(owner->submenu.m_popup->m_hwnd);
    // Destroying the submenu's popup window first, as Win32 does with owned windows, clears that
    // menu's m_list.
    EXPECT_EQ(owner->submenu.m_list, nullptr);
    SAllocSetFreedFill(true);
    DestroyWindow(window.m_hwnd);
    SAllocSetFreedFill(false);
    // Destroying the owner window then takes its controls and their menus with it, and clears
    // m_hwnd.
    EXPECT_EQ(window.m_hwnd, nullptr);
}

TEST_F(GuiMenu, HoveringSubmenuRowsOpensAndClosesSubmenus)
{
    OpenMenu();
    const REC2 parent = WindowRect(owner->menu.m_popup->m_hwnd);
    const int pitch = owner->menu.m_list->GetPitch();
    HoverRow(owner->menu, 1);
    ASSERT_TRUE(PumpUntil([this] { return Shown(owner->submenu); }, 1000));
    const REC2 sub = WindowRect(owner->submenu.m_popup->m_hwnd);
    // The submenu overlaps the parent's right border by 1 pixel and starts one pitch below the
    // parent's top, at row 1, which holds More.
    EXPECT_EQ(sub.x, parent.x + parent.w - 1);
    EXPECT_EQ(sub.y, parent.y + pitch);
    // Parent and child point to each other while the submenu is open; closing clears m_openChild.
    EXPECT_EQ(owner->menu.m_openChild, &owner->submenu);
    EXPECT_EQ(owner->submenu.m_parentMenu, &owner->menu);

    // A plain row closes it.
    HoverRow(owner->menu, 3);
    EXPECT_TRUE(PumpUntil([this] { return !Shown(owner->submenu); }, 1000));
    EXPECT_EQ(owner->menu.m_openChild, nullptr);

    // A disabled submenu row opens nothing, and closes an open submenu.
    HoverRow(owner->menu, 1);
    ASSERT_TRUE(PumpUntil([this] { return Shown(owner->submenu); }, 1000));
    HoverRow(owner->menu, 2);
    EXPECT_TRUE(PumpUntil([this] { return !Shown(owner->submenu); }, 1000));
    PumpFor(100);
    EXPECT_FALSE(Shown(owner->disabledSubmenu));
    EXPECT_TRUE(Shown(owner->menu));
    owner->menu.CloseChain(true, true);
}

TEST_F(GuiMenu, ASubmenuOpensAtItsRowAsDrawnWhenTheListIsScrolled)
{
    SGuiMenu tall;
    SetUpMenu(&tall, 0);
    for (int i = 0; i < 40; i++)
        ASSERT_TRUE(tall.AddSubMenu(500 + i, &owner->submenu, "Row"));
    ASSERT_TRUE(BringForward(window.m_hwnd));
    const REC2 area = WorkArea(window.m_hwnd);
    tall.ShowPopup(area.x + 20, area.y + 20, nullptr);
    PumpFor(50);
    // Three rows down by the wheel, then the first row drawn.
    tall.m_list->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    // A precondition: the wheel really scrolled the list.
    ASSERT_GT(tall.m_list->m_scrollY, 0);
    tall.m_popup->Redraw();
    const REC2 parent = WindowRect(tall.m_popup->m_hwnd);
    HoverRow(tall, 0);
    ASSERT_TRUE(PumpUntil([&] { return Shown(owner->submenu); }, 1000));
    // The submenu follows the row as drawn after scrolling: hovering the top visible row opens it
    // level with the parent's top.
    EXPECT_EQ(WindowRect(owner->submenu.m_popup->m_hwnd).y, parent.y);
    tall.CloseChain(true, true);
    // Closing the chain from the root also hides the open submenu.
    EXPECT_FALSE(Shown(owner->submenu));
}

TEST_F(GuiMenu, ClicksOnSubmenuRowsDoNothingAndASubmenuCommandClosesTheChain)
{
    OpenMenu();
    const POINT more = RowPoint(owner->menu, 1);
    ClickAt(more.x, more.y);
    ASSERT_TRUE(PumpUntil([this] { return Shown(owner->submenu); }, 1000));
    EXPECT_TRUE(Shown(owner->menu));
    // Clicking a submenu row opens it as hovering does and sends no command.
    EXPECT_TRUE(owner->commands.empty());

    const POINT beta = RowPoint(owner->submenu, 1);
    ClickAt(beta.x, beta.y);
    ASSERT_TRUE(PumpUntil([this] { return !owner->commands.empty(); }, 1000));
    EXPECT_EQ(owner->commands[0].a, 202);
    // b is the submenu that issued the command, not the root menu.
    EXPECT_EQ(owner->commands[0].b, reinterpret_cast<int64_t>(&owner->submenu));
    EXPECT_FALSE(Shown(owner->submenu));
    EXPECT_FALSE(Shown(owner->menu));
    // A submenu command closes both levels and gives the focus back to the owner.
    EXPECT_EQ(SGui::GetFocusCtrl(), owner);
}

TEST_F(GuiMenu, AClickIntoAnotherWindowClosesTheChainButNotIntoTheSubmenu)
{
    ProbeGui elsewhere;
    const REC2 place = {700, 150, 200, 150};
    ASSERT_TRUE(elsewhere.Create("elsewhere", GUI_STYLE_BORDER, &place, nullptr, 4, false));
    elsewhere.m_visible = true;
    // Shown without activation, so the owner window can still be brought forward by OpenMenu.
    ShowWindow(elsewhere.m_hwnd, SW_SHOWNOACTIVATE);
    OpenMenu();
    HoverRow(owner->menu, 1);
    ASSERT_TRUE(PumpUntil([this] { return Shown(owner->submenu); }, 1000));

    // Gamma is disabled: the click lands in the submenu's window only.
    const POINT gamma = RowPoint(owner->submenu, 2);
    ClickAt(gamma.x, gamma.y);
    // A fixed pump, since nothing is expected to change.
    PumpFor(200);
    EXPECT_TRUE(Shown(owner->menu));
    EXPECT_TRUE(Shown(owner->submenu));

    const REC2 target = WindowRect(elsewhere.m_hwnd);
    ClickAt(target.x + target.w / 2, target.y + target.h / 2);
    // A click in another window closes the whole chain, sends no command, and the owner keeps the
    // focus.
    ASSERT_TRUE(PumpUntil([this] { return !Shown(owner->menu); }, 1000));
    EXPECT_FALSE(Shown(owner->submenu));
    EXPECT_EQ(SGui::GetFocusCtrl(), owner);
    EXPECT_TRUE(owner->commands.empty());
}

TEST_F(GuiMenu, MovingAlongABarSwitchesTheOpenMenu)
{
    ProbeGui barWindow;
    const REC2 place = {200, 500, 300, 40};
    ASSERT_TRUE(barWindow.Create("bar", GUI_STYLE_BORDER, &place, nullptr, 4, false));
    // The bar fills the window's root cell directly, with no split.
    SGuiCell* cell = &barWindow.m_root;
    cell->m_kind = GUI_CELL_CTRL;
    SGuiMenu* bar = new SGuiMenu;
    bar->m_cell = cell;
    // The cell holds the heap-allocated bar; its entries open the fixture's submenus.
    cell->m_ctrls.Add(bar);
    ASSERT_TRUE(bar->Create(MENU_STYLE_BAR));
    ASSERT_TRUE(bar->AddSubMenu(1, &owner->submenu, "File"));
    ASSERT_TRUE(bar->AddSubMenu(2, &owner->disabledSubmenu, "Edit"));
    barWindow.m_visible = true;
    ASSERT_TRUE(BringForward(barWindow.m_hwnd));
    barWindow.UpdateLayout(nullptr, nullptr);
    barWindow.Redraw();
    // The item rectangles are read only after layout and a redraw; this checks that the second
    // entry got a width.
    ASSERT_GT(bar->m_itemRects[1].w, 0);

    auto screenPoint = [&](int item) {
        const REC2& r = bar->m_itemRects[item];
        // m_itemRects are relative to the bar's cell, so the cell position is added before mapping
        // to the screen.
        VEC2 point = {cell->m_rect.x + r.x + r.w / 2, cell->m_rect.y + r.y + r.h / 2};
        barWindow.MapToScreen(&point);
        return point;
    };
    const VEC2 file = screenPoint(0);
    ClickAt(file.x, file.y);
    ASSERT_TRUE(PumpUntil([this] { return Shown(owner->submenu); }, 1000));
    const VEC2 edit = screenPoint(1);
    MoveMouseTo(edit.x, edit.y);
    // With one menu open from the bar, moving over another entry switches menus without a click.
    // The disabled submenu is an enabled entry on this bar, so it opens.
    ASSERT_TRUE(PumpUntil([this] { return Shown(owner->disabledSubmenu); }, 1000));
    EXPECT_FALSE(Shown(owner->submenu));
    // m_hotItem follows the pointer: index 1 is Edit.
    EXPECT_EQ(bar->m_hotItem, 1);
    // Below the item, at its left edge.
    VEC2 corner = {cell->m_rect.x + bar->m_itemRects[1].x, cell->m_rect.y + bar->m_itemRects[1].h};
    barWindow.MapToScreen(&corner);
    const REC2 opened = WindowRect(owner->disabledSubmenu.m_popup->m_hwnd);
    EXPECT_EQ(opened.x, corner.x);
    EXPECT_EQ(opened.y, corner.y);
    // Closing from the open menu hides it before the bar window goes.
    owner->disabledSubmenu.CloseChain(true, true);
}

TEST(GuiMenuDesign, DesignModeBuildsNoPopupWindows)
{
    ProbeGui design;
    ASSERT_TRUE(design.Create("design", 0, nullptr, nullptr, 4, true));
    SGuiMenu menu;
    menu.m_ownerWnd = design.m_hwnd;
    ASSERT_TRUE(menu.Create(0));
    EXPECT_EQ(menu.m_popup, nullptr);
    EXPECT_EQ(menu.m_list, nullptr);
    EXPECT_FALSE(menu.AddItem(1, "Cut", false));
    EXPECT_FALSE(menu.AddSubMenu(2, nullptr, "More"));
    EXPECT_FALSE(menu.AddSeparator());
    // With neither popup nor list, ShowPopup is called only to see that it returns.
    menu.ShowPopup(10, 10, nullptr);

    // The factory's samples: a bar gets three entries, a popup none.
    SGuiCell* cell = design.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    ASSERT_NE(cell, nullptr);
    // The object with style 1 comes back as a bar holding the three sample captions; the one
    // without a style comes back as a popup with neither window nor list.
    std::unique_ptr<SJsonObj> barObject = ParseObject("{\"type\":5066325,\"style\":1}");
    SGuiMenu* bar = dynamic_cast<SGuiMenu*>(SGui::CreateCtrlFromJson(barObject.get(), cell, -1, &design, true));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->m_itemCaptions.GetCount(), 3);
    EXPECT_EQ(*bar->m_itemCaptions[0], SString("FILE"));
    EXPECT_EQ(*bar->m_itemCaptions[1], SString("EDIT"));
    EXPECT_EQ(*bar->m_itemCaptions[2], SString("HELP"));
    std::unique_ptr<SJsonObj> popupObject = ParseObject("{\"type\":5066325}");
    SGuiMenu* popup = dynamic_cast<SGuiMenu*>(SGui::CreateCtrlFromJson(popupObject.get(), cell, -1, &design, true));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->m_popup, nullptr);
    EXPECT_EQ(popup->m_list, nullptr);
}
