/*
 * Drives SListModel's mouse handling, through MouseButton, UpdateHover and the value and row drag
 * checks, against hit records laid out as drawing would leave them. The ListMouse fixture adds one
 * record per listed row at a fixed pitch and maps a row and an x position to a point inside the
 * wanted part. It also reads back the notification codes the spy saw. Draw must run after the rows
 * exist and again whenever the listed rows change, since it clears every earlier record. The tests
 * check selection and focus after presses, actions on release, hover and hot rows, and when a
 * press marks a value or row drag.
 */
#include "gui/list/SListModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/gui/list/ListModelSpy.h"

namespace
{
// Modifier bits as MouseButton takes them, joined with | for Ctrl+Shift.
constexpr int SHIFT = 1;
constexpr int CTRL = 2;
// Vertical distance between the records Draw makes; each row rectangle is one pixel shorter than
// this, and each cell rectangle the full pitch.
constexpr int ROW_PITCH = 21;

// x of the parts every row's record has.
constexpr int AT_EXPAND = 5;
constexpr int AT_CHECK = 15;
constexpr int AT_ICON0 = 25;
constexpr int AT_ICON1 = 35;
// Inside the cell but past every part. Each constant above lies in its part's 10-pixel span, and
// AT_VALUE lies in the value area from x 100 to 149.
constexpr int AT_CELL = 60;
constexpr int AT_VALUE = 120;

std::vector<ID> Selection(const SListModel& model)
{
    // GetSelection's array is freed by unique_ptr here.
    std::unique_ptr<SArray<ID>> ids(model.GetSelection());
    return std::vector<ID>(ids->begin(), ids->end());
}

// A model whose rows have hit records as drawing leaves them: one record per
// listed row (first column), a pitch apart, with an expand icon, a check
// box, two icons and a value area.
class ListMouse : public testing::Test
{
protected:
    // Multiple selection by default; tests that need other options assign m.options afterwards.
    void SetUp() override { m.options = LIST_OPTION_MULTISEL; }

    // Records for the rows, top to bottom.
    void Draw(const std::vector<ID>& rows)
    {
        // Earlier records go first, so a redraw replaces them.
        m.model.ClearHits();
        drawn = rows;
        for (size_t i = 0; i < rows.size(); i++)
        {
            SGuiListItem* row = m.model.GetItem(rows[i]);
            const int y = static_cast<int>(i) * ROW_PITCH;
            SGuiListHit* hit = new SGuiListHit;
            hit->item = row;
            // ID_ROOT resolves to the first column, and the cell is created if the row lacks one.
            hit->cell = row->GetOrCreateSubItem(m.model.GetColumn(ID_ROOT));
            hit->rowRect = REC2{0, y, 200, ROW_PITCH - 1};
            hit->cellRect = REC2{0, y, 200, ROW_PITCH};
            hit->expandRect = REC2{0, y, 10, 20};
            hit->checkRect = REC2{10, y, 10, 20};
            hit->iconRects.Add(REC2{20, y, 10, 20});
            hit->iconRects.Add(REC2{30, y, 10, 20});
            hit->valueRect = REC2{100, y, 50, 20};
            m.model.AddHit(hit);
        }
    }

    VEC2 At(ID row, int x) const
    {
        for (size_t i = 0; i < drawn.size(); i++)
        {
            if (drawn[i] == row)
                return VEC2{x, static_cast<int>(i * ROW_PITCH + 5)};
        }
        // A row that was not drawn maps to a point no record covers.
        return VEC2{-1, -1};
    }

    void Press(ID row, int modifiers = 0, int button = 0)
    {
        // A press only, at a part-free place in the cell; no release follows.
        m.model.MouseButton(At(row, AT_CELL), button, true, modifiers);
    }
    // A release alone, without modifiers; the click actions in these tests happen on it.
    void Click(ID row, int x, int button = 0) { m.model.MouseButton(At(row, x), button, false, 0); }

    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const auto& seen : m.spy.seen_)
            codes.push_back(seen.code);
        return codes;
    }

    SpiedModel m;
    std::vector<ID> drawn;
};
}  // namespace

TEST_F(ListMouse, PressBelowTheRowsClearsTheSelectionOnce)
{
    const ID a = m.Add("a");
    Draw({a});
    Press(a);
    ASSERT_EQ(Selection(m.model), std::vector<ID>{a});
    m.spy.seen_.clear();
    // The one record ends at y 20, so y 63 hits nothing.
    const VEC2 below = {50, 3 * ROW_PITCH};
    m.model.MouseButton(below, 0, true, 0);
    EXPECT_EQ(Selection(m.model), std::vector<ID>{});
    ASSERT_EQ(Codes(), std::vector<int>{LIST_NOTIFY_SELECT});
    EXPECT_EQ(m.spy.seen_[0].a, 1);
    EXPECT_EQ(m.spy.seen_[0].data.arg[1], 0);
    // The selection is already empty, so a second press and a right-button release below the rows
    // send nothing.
    m.model.MouseButton(below, 0, true, 0);
    m.model.MouseButton(below, 1, false, 0);
    EXPECT_EQ(Codes(), std::vector<int>{LIST_NOTIFY_SELECT});
}

struct PressCase
{
    const char* name;
    uint64_t options;
    std::vector<int> alsoSelected;  // indices of rows 0..5 selected after the focus
    int focus;                      // index, -1 none
    int pressed;                    // index
    int modifiers;
    int button;
    std::vector<int> selectionAfter;
    int focusAfter;  // index, -1 none
};

class ListMousePress : public ListMouse, public testing::WithParamInterface<PressCase>
{
};

// Six top-level rows r0..r5.
TEST_P(ListMousePress, SelectionAfterThePress)
{
    const PressCase& c = GetParam();
    std::vector<ID> rows;
    for (int i = 0; i < 6; i++)
        rows.push_back(m.Add("r"));
    Draw(rows);
    m.options = c.options;
    // SelectItem makes the row the focus and the only selection; AddToSelection then adds the
    // other rows.
    if (c.focus >= 0)
        m.model.SelectItem(rows[c.focus], false, false, false);
    for (int i : c.alsoSelected)
        ASSERT_TRUE(m.model.AddToSelection(rows[i]));
    Press(rows[c.pressed], c.modifiers, c.button);
    std::vector<ID> expected;
    for (int i : c.selectionAfter)
        expected.push_back(rows[i]);
    EXPECT_EQ(Selection(m.model), expected);
    EXPECT_EQ(m.model.GetFocusId(), c.focusAfter < 0 ? ID_NONE : rows[c.focusAfter]);
}

constexpr uint64_t MULTI = LIST_OPTION_MULTISEL;

// Shift extends from the anchor to the pressed row and keeps the focus: with focus r3 and r1
// selected, Shift on r5 gives r1 to r5 and the focus stays on r3. Ctrl toggles the row and keeps
// the focus. A plain press on an unselected row, or any press without multiple selection, selects
// the row alone and makes it the focus. Ctrl+Shift and NOSEL leave everything as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, ListMousePress,
    testing::Values(
        PressCase{"PlainPressSelectsAlone", MULTI, {3}, 1, 4, 0, 0, {4}, 4},
        PressCase{"RightPressOnAnUnselectedRowSelectsItAlone", MULTI, {3}, 1, 4, 0, 1, {4}, 4},
        // A press on a selected row keeps the multiple selection.
        PressCase{"PressOnASelectedRowKeepsTheSelection", MULTI, {3}, 1, 3, 0, 1, {1, 3}, 1},
        PressCase{"CtrlTogglesOn", MULTI, {}, 1, 4, CTRL, 0, {1, 4}, 1},
        PressCase{"CtrlTogglesOff", MULTI, {4}, 1, 4, CTRL, 0, {1}, 1},
        PressCase{"ShiftAddsARangeForward", MULTI, {}, 1, 4, SHIFT, 0, {1, 2, 3, 4}, 1},
        PressCase{"ShiftAddsARangeBackward", MULTI, {}, 4, 2, SHIFT, 0, {2, 3, 4}, 4},
        // The anchor is the selected row that comes first.
        PressCase{"ShiftStartsAtTheFirstSelected", MULTI, {1}, 3, 5, SHIFT, 0, {1, 2, 3, 4, 5}, 3},
        PressCase{"ShiftWithoutAFocusDoesNothing", MULTI, {}, -1, 3, SHIFT, 0, {}, -1},
        PressCase{"CtrlShiftChangesNothing", MULTI, {}, 1, 4, SHIFT | CTRL, 0, {1}, 1},
        // Without multiple selection the modifiers do not matter.
        PressCase{"ShiftWithoutMultiselSelectsAlone", 0, {}, 1, 4, SHIFT, 0, {4}, 4},
        PressCase{"CtrlWithoutMultiselSelectsAlone", 0, {}, 1, 4, CTRL, 0, {4}, 4},
        PressCase{"NoSelSelectsNothing", LIST_OPTION_NOSEL, {}, 1, 4, 0, 0, {1}, 1}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST_F(ListMouse, ShiftClickAcrossLevelsStopsAtTheEndOfTheAnchorsLevel)
{
    const ID p = m.Add("p");
    const ID a = m.Add("a", p);
    const ID b = m.Add("b", p);
    const ID c = m.Add("c", p);
    const ID q = m.Add("q");
    const ID x = m.Add("x", q);
    m.model.ExpandItem(ID_ALL, true, false, false, true);
    Draw({p, a, b, c, q, x});
    m.model.SelectItem(b, false, false, false);
    // The range runs from b only to c, the last child of p, even though x lies further down.
    Press(x, SHIFT);
    EXPECT_EQ(Selection(m.model), (std::vector<ID>{b, c}));
    // Backwards from the anchor to the first sibling.
    m.model.SelectItem(c, false, false, false);
    Press(p, SHIFT);
    EXPECT_EQ(Selection(m.model), (std::vector<ID>{a, b, c}));
}

TEST_F(ListMouse, NoSelKeepsTheClickActions)
{
    m.options = LIST_OPTION_NOSEL;
    const ID parent = m.Add("parent");
    m.Add("child", parent);
    Draw({parent});
    // Only the parent is displayed while it is closed, and the child never gets a record.
    ASSERT_EQ(m.spy.contentRows, 1);
    // A press and release on the expand icon open the row even under NOSEL.
    m.model.MouseButton(At(parent, AT_EXPAND), 0, true, 0);
    Click(parent, AT_EXPAND);
    EXPECT_TRUE(m.model.GetItem(parent)->expanded);
    EXPECT_EQ(m.spy.contentRows, 2);
    Click(parent, AT_CHECK);
    EXPECT_EQ(m.model.GetItem(parent)->GetSubItem(ID_ROOT)->check, 1);
    Click(parent, AT_VALUE);
    EXPECT_EQ(Selection(m.model), std::vector<ID>{});
    // One notification per click, in click order.
    EXPECT_EQ(Codes(), (std::vector<int>{4012, 4013, 4015}));
    EXPECT_EQ(m.spy.seen_[0].a, reinterpret_cast<int64_t>(m.model.GetItem(parent)));
    EXPECT_EQ(m.spy.seen_[1].a, reinterpret_cast<int64_t>(m.model.GetItem(parent)->GetSubItem(ID_ROOT)));

    // A second click on the icon closes the row again; the option stops it.
    Click(parent, AT_EXPAND);
    EXPECT_FALSE(m.model.GetItem(parent)->expanded);
    EXPECT_EQ(m.spy.contentRows, 1);
    // Assigning replaces NOSEL as well; the expand click now changes nothing and sends nothing.
    m.options = LIST_OPTION_EXPANDDISABLE;
    m.spy.seen_.clear();
    Click(parent, AT_EXPAND);
    EXPECT_FALSE(m.model.GetItem(parent)->expanded);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(ListMouse, IconClickGivesTheButtonAndThePosition)
{
    const ID row = m.Add("row");
    Draw({row});
    // Icon 1 is released with button 1 and icon 0 with button 0; the icon notifications keep that
    // order.
    Click(row, AT_ICON1, 1);
    Click(row, AT_ICON0, 0);
    const auto icons = m.spy.Codes(4014);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].b, (1 << 16) | 1);
    EXPECT_EQ(icons[1].b, 0);
    // A click on the cell itself sends nothing; a disabled cell acts on nothing.
    m.spy.seen_.clear();
    Click(row, AT_CELL);
    m.model.SetSubItemEnabled(row, false, ID_ROOT);
    Click(row, AT_ICON0);
    Click(row, AT_VALUE);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(ListMouse, CheckClickGivesEverySelectedRowTheClickedRowsState)
{
    std::vector<ID> rows;
    for (int i = 0; i < 4; i++)
        rows.push_back(m.Add("r"));
    Draw(rows);
    // r0 and r2 are on, and r1, r0 and r2 are selected with r1 as the focus.
    m.model.SetSubItemCheck(rows[0], 1, ID_ROOT);
    m.model.SetSubItemCheck(rows[2], 1, ID_ROOT);
    m.model.SelectItem(rows[1], false, false, false);
    ASSERT_TRUE(m.model.AddToSelection(rows[0]));
    ASSERT_TRUE(m.model.AddToSelection(rows[2]));
    // r2 is on: every selected row goes off; r3 is not selected.
    m.model.SetSubItemCheck(rows[3], 1, ID_ROOT);
    Click(rows[2], AT_CHECK);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(m.model.GetItem(rows[i])->GetSubItem(ID_ROOT)->check, 0) << i;
    EXPECT_EQ(m.model.GetItem(rows[3])->GetSubItem(ID_ROOT)->check, 1);
    // With the focus alone only the clicked row changes.
    m.model.SelectItem(ID_NONE, false, false, false);
    m.model.SelectItem(rows[1], false, false, false);
    // r3 is not selected, so only it toggles, from 1 to 0; r1, the focus, stays at 0.
    Click(rows[3], AT_CHECK);
    EXPECT_EQ(m.model.GetItem(rows[3])->GetSubItem(ID_ROOT)->check, 0);
    EXPECT_EQ(m.model.GetItem(rows[1])->GetSubItem(ID_ROOT)->check, 0);
    EXPECT_EQ(m.spy.Codes(4013).size(), 2u);
}

TEST_F(ListMouse, OwnerDeletingThePressedRowEndsThePress)
{
    const ID a = m.Add("a");
    const ID b = m.Add("b");
    Draw({a, b});
    m.spy.handler = [&](const ListModelSpy::Seen& seen) {
        // The handler empties the list on the select notification that the press sends.
        if (seen.code == LIST_NOTIFY_SELECT && seen.data.arg[1] == 1)
            m.model.RemoveAllItems();
    };
    // The press on the check box selects; the owner empties the list.
    m.model.MouseButton(At(b, AT_CHECK), 0, true, 0);
    // With its row gone, the press on the check box does not go on.
    EXPECT_EQ(m.model.GetItemCount(), 0);
    EXPECT_EQ(m.spy.Codes(4013).size(), 0u);
}

TEST_F(ListMouse, HoverFollowsThePointerAndHighlightsWithTheOption)
{
    const ID a = m.Add("a");
    const ID b = m.Add("b");
    m.model.GetItem(b)->flags |= LIST_ITEM_NOSELECT;
    Draw({a, b});
    // Without LIST_OPTION_HIGHLIGHT the hover still tracks the part and the icon index, but no row
    // becomes hot.
    EXPECT_TRUE(m.model.UpdateHover(At(a, AT_ICON1)));
    EXPECT_EQ(m.model.m_hover.kind, LIST_HIT_ICON);
    EXPECT_EQ(m.model.m_hover.index, 1);
    EXPECT_EQ(m.model.m_hotId, ID_NONE);
    // The same icon: no change; another part of the row: a change.
    EXPECT_FALSE(m.model.UpdateHover(At(a, AT_ICON1)));
    EXPECT_TRUE(m.model.UpdateHover(At(a, AT_ICON0)));
    m.options |= LIST_OPTION_HIGHLIGHT;
    // Same point, but the option now makes a hot, which counts as a change.
    EXPECT_TRUE(m.model.UpdateHover(At(a, AT_ICON0)));
    EXPECT_EQ(m.model.m_hotId, a);
    // A row the user cannot select is not hot.
    EXPECT_TRUE(m.model.UpdateHover(At(b, AT_CELL)));
    EXPECT_EQ(m.model.m_hotId, ID_NONE);
    EXPECT_TRUE(m.model.UpdateHover(At(a, AT_CELL)));
    // A point outside every record clears both the hover and the hot row.
    EXPECT_TRUE(m.model.UpdateHover(VEC2{-1, -1}));
    EXPECT_EQ(m.model.m_hover.hit, nullptr);
    EXPECT_EQ(m.model.m_hotId, ID_NONE);
}

TEST_F(ListMouse, DeletedRowsAreNeitherHotNorTheDropTarget)
{
    m.options = LIST_OPTION_HIGHLIGHT;
    const ID parent = m.Add("parent");
    const ID child = m.Add("child", parent);
    const ID other = m.Add("other");
    m.model.ExpandItem(parent, true, false, false, true);
    Draw({parent, child, other});
    ASSERT_TRUE(m.model.UpdateHover(At(child, AT_CELL)));
    ASSERT_EQ(m.model.m_hotId, child);
    // m_dropId is set by hand, since no drag runs here.
    m.model.m_dropId = child;
    // Silently with the parent (the whole subtree at once), and one by one.
    m.model.DeleteItem(parent, false);
    EXPECT_EQ(m.model.m_hotId, ID_NONE);
    EXPECT_EQ(m.model.m_dropId, ID_NONE);
    const ID again = m.Add("again");
    const ID below = m.Add("below", again);
    // Hot on the child and drop on the row itself: a notified delete of the row clears both as
    // well.
    m.model.m_hotId = below;
    m.model.m_dropId = again;
    m.model.DeleteItem(again, true);
    EXPECT_EQ(m.model.m_hotId, ID_NONE);
    EXPECT_EQ(m.model.m_dropId, ID_NONE);
    // Other rows keep them.
    m.model.m_hotId = other;
    m.model.m_dropId = other;
    const ID third = m.Add("third");
    m.model.DeleteItem(third, true);
    EXPECT_EQ(m.model.m_hotId, other);
    EXPECT_EQ(m.model.m_dropId, other);
}

// --- Drags ---------------------------------------------------------------------------------

struct ValuePressCase
{
    const char* name;
    uint64_t flags;
    bool enabled;
    int x;
    bool pressed;
    bool marked;
};

class ListMouseValuePress : public ListMouse, public testing::WithParamInterface<ValuePressCase>
{
};

TEST_P(ListMouseValuePress, PressOnTheValueOfANumberMarksItForAValueDrag)
{
    const ValuePressCase& c = GetParam();
    const ID row = m.Add("12");
    m.model.SetSubItemFlags(row, c.flags, ID_ROOT);
    m.model.SetSubItemEnabled(row, c.enabled, ID_ROOT);
    Draw({row});
    // A value drag cell of an earlier press is forgotten by every button event.
    m.model.m_valueDragRow = row;
    m.model.m_valueDragColumn = m.model.GetColumn(ID_ROOT)->id;
    m.model.MouseButton(At(row, c.x), 0, c.pressed, 0);
    const SGuiListSub* cell = m.model.GetItem(row)->GetSubItem(ID_ROOT);
    // Only a press on the value area of an enabled, editable int or float cell marks it; any other
    // button event leaves no cell.
    EXPECT_EQ(m.model.GetValueDragCell(), c.marked ? cell : nullptr);
    if (!c.marked)
        return;
    const VEC2 start = At(row, c.x);
    // The press point is kept as the start of the drag.
    EXPECT_EQ(m.model.m_valueDragStart.x, start.x);
    // More than 6 pixels across, either way, and only while no drag runs.
    EXPECT_FALSE(m.model.ValueDragStarts(VEC2{start.x + 6, start.y + 30}));
    EXPECT_TRUE(m.model.ValueDragStarts(VEC2{start.x + 7, start.y}));
    EXPECT_TRUE(m.model.ValueDragStarts(VEC2{start.x - 7, start.y}));
    m.model.m_dragMode = LIST_DRAG_ITEM;
    EXPECT_FALSE(m.model.ValueDragStarts(VEC2{start.x + 7, start.y}));
}

constexpr uint64_t EDIT_INT = LIST_SUB_EDITABLE | LIST_SUB_INT;

INSTANTIATE_TEST_SUITE_P(
    Table, ListMouseValuePress,
    testing::Values(ValuePressCase{"Int", EDIT_INT, true, AT_VALUE, true, true},
                    ValuePressCase{"Float", LIST_SUB_EDITABLE | LIST_SUB_FLOAT, true, AT_VALUE, true, true},
                    ValuePressCase{"Text", LIST_SUB_EDITABLE | LIST_SUB_TEXT, true, AT_VALUE, true, false},
                    ValuePressCase{"IntNotEditable", LIST_SUB_INT, true, AT_VALUE, true, false},
                    ValuePressCase{"OutsideTheValue", EDIT_INT, true, AT_CELL, true, false},
                    ValuePressCase{"Disabled", EDIT_INT, false, AT_VALUE, true, false},
                    ValuePressCase{"Click", EDIT_INT, true, AT_VALUE, false, false}),
    [](const testing::TestParamInfo<ValuePressCase>& info) { return std::string(info.param.name); });

struct RowDragPressCase
{
    const char* name;
    uint64_t options;
    bool pressFocus;  // the press is on the focus row (else on another row)
    int x;
    int button;
    bool starts;
};

class ListMouseRowDragPress : public ListMouse, public testing::WithParamInterface<RowDragPressCase>
{
};

TEST_P(ListMouseRowDragPress, LeftPressOnTheFocusRowsTextMayStartARowDrag)
{
    const RowDragPressCase& c = GetParam();
    const ID a = m.Add("a");
    const ID b = m.Add("b");
    Draw({a, b});
    m.model.SelectItem(a, false, false, false);
    m.options = c.options;
    // MouseButton returns true when the press may start a row drag.
    EXPECT_EQ(m.model.MouseButton(At(c.pressFocus ? a : b, c.x), c.button, true, 0), c.starts);
}

constexpr uint64_t DRAG = LIST_OPTION_DRAG;

// Under NOSEL a press selects nothing, so only a press on the row that already holds the focus can
// start a drag. A press on the check box, or with the right button, never does.
INSTANTIATE_TEST_SUITE_P(
    Table, ListMouseRowDragPress,
    testing::Values(RowDragPressCase{"Text", DRAG, true, AT_CELL, 0, true},
                    RowDragPressCase{"Value", DRAG, true, AT_VALUE, 0, true},
                    // A press selects the row: it is the focus row by then.
                    RowDragPressCase{"AnotherRow", DRAG, false, AT_CELL, 0, true},
                    RowDragPressCase{"CheckBox", DRAG, true, AT_CHECK, 0, false},
                    RowDragPressCase{"RightButton", DRAG, true, AT_CELL, 1, false},
                    RowDragPressCase{"WithoutTheOption", 0, true, AT_CELL, 0, false},
                    RowDragPressCase{"NoSelOnTheFocusRow", DRAG | LIST_OPTION_NOSEL, true, AT_CELL, 0, true},
                    RowDragPressCase{"NoSelOnAnotherRow", DRAG | LIST_OPTION_NOSEL, false, AT_CELL, 0, false}),
    [](const testing::TestParamInfo<RowDragPressCase>& info) { return std::string(info.param.name); });
