/*
 * Tests SGuiCombo inside a real bordered window. Build splits the root cell into a 24 pixel top
 * row that holds the combo and a second row below it, creates the combo with its popup list, lays
 * the window out, and maps the popup once so later focus requests on it hold. ComboOwner is that
 * window and collects the select notifications. The tests compare those records, the caption and
 * the popup's screen rectangle with the combo's cell. A parameterised suite checks the drop-down
 * height for several row counts, and a design-mode test goes through the JSON factory.
 */
#include "gui/menu/SGuiCombo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/SJsonObj.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SMonitor.h"
#include "tests/gui/GuiLayoutTestSupport.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/gui/menu/MenuTestInput.h"

namespace
{
struct Selection
{
    int64_t a;
    int64_t b;
};

// Records every CTRL_NOTIFY_COMBO_SELECT.
class ComboOwner : public SGui
{
public:
    int64_t OnCtrlEvent(SGuiBase*, int code, int64_t a, int64_t b, void*) override
    {
        // Returns 0 for every code. Only selections are kept, with a and b stored as sent.
        if (code == CTRL_NOTIFY_COMBO_SELECT)
            selections.push_back(Selection{a, b});
        return 0;
    }
    std::vector<Selection> selections;
};

REC2 WindowRect(HWND hwnd)
{
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    // Converts Win32 right and bottom edges to a width and height. The result is the outer
    // rectangle, border included.
    return REC2{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// A window with border and caption whose top row, 24 pixels high, holds
// the combo.
class GuiCombo : public testing::Test
{
protected:
    void Build(const REC2& place)
    {
        ASSERT_TRUE(window.Create("combo", GUI_STYLE_BORDER | GUI_STYLE_CAPTION, &place, nullptr, 4, false));
        SGuiCell* cell = window.m_root.Split(GUI_CELL_ROWS, 24, false, 0, -1);
        ASSERT_NE(cell, nullptr);
        window.m_root.Split(GUI_CELL_ROWS, -1, false, 0, -1);
        cell->m_kind = GUI_CELL_CTRL;
        combo = new SGuiCombo;
        combo->m_cell = cell;
        // The cell holds the combo in m_ctrls; the fixture keeps only a plain pointer and does not
        // delete it.
        cell->m_ctrls.Add(combo);
        ASSERT_TRUE(combo->Create(0));
        ASSERT_NE(combo->m_list, nullptr);
        window.m_visible = true;
        window.UpdateLayout(nullptr, nullptr);
        // The popup is mapped here, before any drop-down, so the key test's popup can take the
        // focus.
        MapOnce(combo->m_popup->m_hwnd);
    }

    void AddRows(int count)
    {
        for (int i = 0; i < count; i++)
        {
            SString text;
            text.Format("Row %d", i);
            combo->m_list->InsertItem(text, ID_ROOT, ID_LAST, ID_ROOT);
        }
    }

    // The combo's cell on the screen.
    REC2 CellOnScreen() const
    {
        const REC2& cell = combo->m_cell->m_rect;
        VEC2 corner = {cell.x, cell.y};
        // The cell rectangle is relative to the window. Only the corner is mapped to the screen,
        // so it can be compared with GetWindowRect results; the size stays the same.
        window.MapToScreen(&corner);
        return REC2{corner.x, corner.y, cell.w, cell.h};
    }

    // Both the combo's own flag and Win32 visibility must agree, so a popup that is only marked
    // visible does not count.
    bool PopupShown() const { return combo->m_popup->m_visible && IsWindowVisible(combo->m_popup->m_hwnd); }

    ComboOwner window;
    SGuiCombo* combo = nullptr;
};

struct RowsCase
{
    int rows;
    int shownRows;
    bool scrollBar;
};

class GuiComboRows : public GuiCombo, public testing::WithParamInterface<RowsCase>
{
};
}  // namespace

TEST_F(GuiCombo, CreateSetsColoursAndAHiddenPopup)
{
    Build(REC2{100, 100, 300, 200});
    EXPECT_EQ(combo->m_maxVisibleRows, 16);
    EXPECT_EQ(combo->m_backColor, 0x303030u);
    EXPECT_EQ(combo->m_textColor, 0xC0C0C0u);
    EXPECT_EQ(combo->m_popup->m_style, GUI_STYLE_BORDER | GUI_STYLE_TOOL | GUI_STYLE_TOPMOST);
    EXPECT_EQ(combo->m_popup->m_borderWidth, 1);
    EXPECT_TRUE(combo->m_list->m_vScroll);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(combo->GetTypeName(), SString("Combo"));
    SGuiCombo loose;
    // A combo outside any window and cell is refused by Create.
    EXPECT_FALSE(loose.Create(0));
}

TEST_P(GuiComboRows, DropsDownOnePixelBelowTheCellAtMostSixteenRowsHigh)
{
    Build(REC2{100, 100, 300, 200});
    AddRows(GetParam().rows);
    combo->DropDown();
    ASSERT_TRUE(PumpUntil([this] { return PopupShown(); }, 1000));
    const REC2 cell = CellOnScreen();
    const REC2 popup = WindowRect(combo->m_popup->m_hwnd);
    EXPECT_EQ(popup.x, cell.x);
    EXPECT_EQ(popup.y, cell.y + cell.h + 1);
    EXPECT_EQ(popup.w, cell.w);
    // The client height is the list height for min(rows, 16) rows, and never less than one row.
    EXPECT_EQ(combo->m_popup->GetClientSize().y, combo->m_list->GetHeightForRows(GetParam().shownRows));
    EXPECT_EQ(combo->m_list->IsVScrollShown(), GetParam().scrollBar);
    EXPECT_TRUE(combo->m_list->IsFocused());
}

INSTANTIATE_TEST_SUITE_P(Table, GuiComboRows,
                         testing::Values(RowsCase{40, 16, true}, RowsCase{0, 1, false}, RowsCase{3, 3, false}));

TEST_F(GuiCombo, KeysInTheOpenListChooseAndEscapeKeepsTheChoice)
{
    Build(REC2{100, 100, 300, 200});
    AddRows(5);
    // The owner window is made foreground first, or the popup may not get the keyboard focus.
    ASSERT_TRUE(BringForward(window.m_hwnd));
    combo->DropDown();
    ASSERT_TRUE(PumpUntil([this] { return PopupShown() && GetFocus() == combo->m_popup->m_hwnd; }, 1000));
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    // Each down press moves the focus row and notifies a selection. The list stays open, and b
    // holds the row index that ends up in the caption.
    ASSERT_TRUE(PumpUntil([this] { return window.selections.size() >= 2; }, 1000));
    const Selection last = window.selections.back();
    // a is 1 for a selection made by keys; the program-selection test below sees 0.
    EXPECT_EQ(last.a, 1);
    const SString caption = combo->GetCaption();
    EXPECT_EQ(caption, combo->m_list->GetSubItemText(combo->m_list->GetFocusId(), ID_ROOT));
    SString expected;
    expected.Format("Row %d", static_cast<int>(last.b));
    EXPECT_EQ(caption, expected);
    EXPECT_TRUE(PopupShown());

    const size_t seen = window.selections.size();
    // Escape closes the list, keeps the caption that was chosen and sends no further notification.
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([this] { return !PopupShown(); }, 1000));
    EXPECT_EQ(combo->GetCaption(), caption);
    EXPECT_EQ(window.selections.size(), seen);
}

TEST_F(GuiCombo, APopupWindowDestroyedFirstLeavesTheComboWithoutAList)
{
    Build(REC2{100, 100, 300, 200});
    AddRows(3);
    // As when the owner window goes: the popup's layout goes with its window.
    DestroyWindow(combo->m_popup->m_hwnd);
    // Destroying only the popup window clears m_list, and DropDown afterwards leaves the popup
    // hidden.
    EXPECT_EQ(combo->m_list, nullptr);
    combo->DropDown();
    EXPECT_FALSE(combo->m_popup->m_visible);
}

TEST_F(GuiCombo, ASelectionByTheProgramNotifiesWithoutTheUserFlag)
{
    Build(REC2{100, 100, 300, 200});
    AddRows(4);
    // ID_THIRD is the third row, "Row 2", whose index 2 appears in b.
    const ID third = combo->m_list->GetItem(ID_THIRD)->id;
    combo->m_list->SelectItem(third, false, false, true);
    // The notification arrives during SelectItem, so no pumping is needed before the check.
    ASSERT_EQ(window.selections.size(), 1u);
    EXPECT_EQ(window.selections[0].a, 0);
    EXPECT_EQ(window.selections[0].b, 2);
    EXPECT_EQ(combo->GetCaption(), SString("Row 2"));
}

TEST_F(GuiCombo, AComboAtTheBottomOfTheScreenOpensUpwardInsideTheWorkArea)
{
    Build(REC2{100, 100, 300, 100});
    REC2 area = {0, 0, 0, 0};
    SGetMonitorWorkArea(&area, window.m_hwnd);
    const REC2 outer = WindowRect(window.m_hwnd);
    // The bottom goes on the work area's bottom and the window reaches 40 pixels past the right
    // edge, so the popup must open upward and still stay inside.
    SetWindowPos(window.m_hwnd, nullptr, area.x + area.w - outer.w + 40, area.y + area.h - outer.h, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFor(50);
    AddRows(10);
    combo->DropDown();
    ASSERT_TRUE(PumpUntil([this] { return PopupShown(); }, 1000));
    const REC2 cell = CellOnScreen();
    const REC2 popup = WindowRect(combo->m_popup->m_hwnd);
    // Opened upward, the popup's bottom sits one pixel above the cell.
    EXPECT_EQ(popup.y + popup.h, cell.y - 1);
    EXPECT_GE(popup.x, area.x);
    EXPECT_LE(popup.x + popup.w, area.x + area.w);
    EXPECT_GE(popup.y, area.y);
}

TEST(GuiComboDesign, DesignModeBuildsNoPopupAndTheFactoryMakesCombos)
{
    SGui design;
    ASSERT_TRUE(design.Create("design", 0, nullptr, nullptr, 4, true));
    SGuiCell* cell = design.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    ASSERT_NE(cell, nullptr);
    // The caption in the object is not taken over; a design-mode combo has neither popup nor list.
    std::unique_ptr<SJsonObj> object = ParseObject("{\"type\":4407887,\"caption\":\"ignored\"}");
    SGuiCombo* combo = dynamic_cast<SGuiCombo*>(SGui::CreateCtrlFromJson(object.get(), cell, -1, &design, true));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->m_popup, nullptr);
    EXPECT_EQ(combo->m_list, nullptr);
    EXPECT_TRUE(combo->GetCaption().IsEmpty());
    // Called with neither popup nor list present; the test passes if it returns.
    combo->DropDown();
}
