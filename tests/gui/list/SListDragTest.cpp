/*
 * Tests how SListModel steps a number during a value drag, tracks the dragged cell as rows and
 * columns go away, and judges drop targets for row drags. The parameter tables call SteppedNumber
 * directly with the cell text, its type flags, an optional range and a signed step count. The
 * ListDrag fixture builds a small tree in a SpiedModel and sets the drag fields by hand, as a
 * press and a move would. It then calls StepValueDrag, EndValueDrag, SetDropTarget, JudgeDrop and
 * CanDropOnRelease. The spy records owner notifications and can refuse one or run a handler inside
 * it, which the veto and rebuild tests depend on.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "gui/list/SListModel.h"
#include "tests/gui/list/ListModelSpy.h"

namespace
{
// Modifier bits as SetDropTarget takes them; the drop table combines them with |.
constexpr int SHIFT = 1;
constexpr int CTRL = 2;
// Notification code the tests count through the spy; its first argument is compared with the
// address of the dragged cell.
constexpr int EDIT_END = 4017;

// One stepping case; min, max and step only matter when ranged is true, because otherwise no range
// pointer is passed.
struct StepCase
{
    const char* name;
    uint64_t flags;
    const char* text;
    bool ranged;
    int32_t min, max, step;
    // Signed number of steps; with a range each step is range.step, so "10" with step 5 and 5
    // steps gives 10 + 25 = 35.
    int steps;
    const char* expected;
};

class ListDragSteps : public testing::TestWithParam<StepCase>
{
};
}  // namespace

TEST_P(ListDragSteps, NumberMovesByTheStepsWithinItsRange)
{
    const StepCase& c = GetParam();
    SGuiListRangeInt range;
    range.min = c.min;
    range.max = c.max;
    range.step = c.step;
    // A null range means no range at all, not an empty one; the unranged cases step by one, so "7"
    // with -3 steps gives 4.
    const SString text = SListModel::SteppedNumber(c.text, c.flags, c.ranged ? &range : nullptr, c.steps);
    EXPECT_STREQ(text.GetText(), c.expected);
}

// Bounds that leave the range open, so only the 32-bit limits clamp; 2147483647 steps of
// 2147483647 far exceed int32 and end at 2147483647.
constexpr int32_t NO_MIN = LIST_RANGE_NO_MIN;
constexpr int32_t NO_MAX = LIST_RANGE_NO_MAX;

// Clamping happens after stepping: "90" + 5 * 5 = 115 becomes 100. Float steps use the range step
// too: -0.5 + 2 * -2 = -4.5. Float results keep one decimal, as in "99.0".
INSTANTIATE_TEST_SUITE_P(
    Table, ListDragSteps,
    testing::Values(
        StepCase{"IntStepsOfTheRange", LIST_SUB_INT, "10", true, 0, 100, 5, 5, "35"},
        StepCase{"IntClampedToMax", LIST_SUB_INT, "90", true, 0, 100, 5, 5, "100"},
        StepCase{"IntClampedToMin", LIST_SUB_INT, "3", true, 0, 100, 1, -5, "0"},
        StepCase{"IntWithoutARangeStepsByOne", LIST_SUB_INT, "7", false, 0, 0, 0, -3, "4"},
        StepCase{"IntLeadingNumberOnly", LIST_SUB_INT, "  -7abc", false, 0, 0, 0, 1, "-6"},
        StepCase{"IntOfNoNumber", LIST_SUB_INT, "", false, 0, 0, 0, 3, "3"},
        // Past the 32-bit limits: computed in 64 bits, then clamped.
        StepCase{"IntStopsAtTheTopWithoutARange", LIST_SUB_INT, "2147483640", false, 0, 0, 0, 10, "2147483647"},
        StepCase{"IntStopsAtTheBottomWithoutARange", LIST_SUB_INT, "-2147483640", false, 0, 0, 0, -10,
                 "-2147483648"},
        StepCase{"IntHugeStepsOfAHugeStep", LIST_SUB_INT, "0", true, NO_MIN, NO_MAX, 2147483647, 2147483647,
                 "2147483647"},
        StepCase{"IntHugeNegativeSteps", LIST_SUB_INT, "0", true, NO_MIN, NO_MAX, 2147483647, -2147483647,
                 "-2147483647"},
        StepCase{"FloatWithoutARange", LIST_SUB_FLOAT, "1.5", false, 0, 0, 0, 2, "3.5"},
        StepCase{"FloatLeadingNumberWithExponent", LIST_SUB_FLOAT, "1e2x", false, 0, 0, 0, -1, "99.0"},
        StepCase{"FloatClampedToTheRange", LIST_SUB_FLOAT, "250.5", true, 0, 255, 1, 10, "255.0"},
        StepCase{"FloatStepOfTheRange", LIST_SUB_FLOAT, "-.5", true, -10, 10, 2, -2, "-4.5"},
        StepCase{"FloatOfNoNumber", LIST_SUB_FLOAT, "abc", false, 0, 0, 0, 0, "0.0"}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// A float beyond the float range gives the text of FLT_MAX, not infinity; "9e38" is finite as text
// but above FLT_MAX and is clamped too.
TEST(ListDragStepsFloat, TooLargeANumberStaysFinite)
{
    SString largest;
    // The expected text comes from SetFloat so the comparison follows SString's own float format.
    largest.SetFloat(FLT_MAX);
    EXPECT_EQ(SListModel::SteppedNumber("1e999", LIST_SUB_FLOAT, nullptr, 1), largest);
    EXPECT_EQ(SListModel::SteppedNumber("9e38", LIST_SUB_FLOAT, nullptr, 1), largest);
    SString lowest;
    lowest.SetFloat(-FLT_MAX);
    EXPECT_EQ(SListModel::SteppedNumber("-1e999", LIST_SUB_FLOAT, nullptr, -1), lowest);
}

namespace
{
// A property-like list: rows a (with child a1, which has a11) and b, and an
// INT cell in the first column of b that a value drag holds.
class ListDrag : public testing::Test
{
protected:
    // b's text "40" is the number a drag starts from; the flags on its first column make it an
    // editable INT cell.
    void SetUp() override
    {
        a = m.Add("a");
        a1 = m.Add("a1", a);
        a11 = m.Add("a11", a1);
        b = m.Add("40");
        m.model.SetSubItemFlags(b, LIST_SUB_EDITABLE | LIST_SUB_INT, ID_ROOT);
    }

    // The value drag holds b's cell, as a press and a move leave it.
    void HoldValue(ID row)
    {
        // The row and column pick the cell, and the drag mode marks the drag as running;
        // GetValueDragCell needs the row and column.
        m.model.m_valueDragRow = row;
        m.model.m_valueDragColumn = m.model.GetColumn(ID_ROOT)->id;
        m.model.m_dragMode = LIST_DRAG_VALUE;
    }

    SString TextOf(ID row) const { return m.model.GetSubItemText(row, ID_ROOT); }

    SpiedModel m;
    ID a = ID_NONE, a1 = ID_NONE, a11 = ID_NONE, b = ID_NONE;
};
}  // namespace

// Stepping 3 from 40 writes 43 and reports the cell once. When the owner refuses, the text stays
// 43 but the notification is still sent, so the count reaches 2.
TEST_F(ListDrag, EachStepTellsTheOwnerWhoMayVetoIt)
{
    HoldValue(b);
    m.model.StepValueDrag(3);
    EXPECT_EQ(TextOf(b), SString("43"));
    const auto ends = m.spy.Codes(EDIT_END);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].a, reinterpret_cast<int64_t>(m.model.GetItem(b)->GetSubItem(ID_ROOT)));
    m.spy.refuseCode = EDIT_END;
    m.model.StepValueDrag(-10);
    EXPECT_EQ(TextOf(b), SString("43"));
    EXPECT_EQ(m.spy.Codes(EDIT_END).size(), 2u);
    // Without a cell nothing happens.
    m.model.EndValueDrag();
    // After EndValueDrag there is no cell, so no notification is sent and the count stays 2.
    m.model.StepValueDrag(1);
    EXPECT_EQ(m.spy.Codes(EDIT_END).size(), 2u);
}

// The owner clears every row during the step and adds four new ones, the last of which gets b's
// identifier. The drag must end without writing to that new row, so its text stays "b's
// identifier".
TEST_F(ListDrag, OwnerRemovingEveryRowInTheStepEndsTheDrag)
{
    HoldValue(b);
    m.spy.refuseCode = EDIT_END;
    m.spy.handler = [&](const ListModelSpy::Seen& seen) {
        if (seen.code == EDIT_END)
        {
            m.model.RemoveAllItems();
            // A new row under the old identifier is not the dragged cell.
            m.Add("new");
            m.Add("row");
            m.Add("under");
            m.Add("b's identifier");
        }
    };
    m.model.StepValueDrag(1);
    EXPECT_EQ(m.model.m_dragMode, LIST_DRAG_NONE);
    EXPECT_EQ(m.model.GetValueDragCell(), nullptr);
    EXPECT_EQ(m.spy.valueDragEnds, 1);
    EXPECT_EQ(TextOf(b), SString("b's identifier"));
}

// Each row of the table deletes something and says whether the drag on a11 ends; ending resets the
// mode and the row and sends exactly one drag-end to the spy.
TEST_F(ListDrag, DeletingTheDraggedCellEndsTheValueDrag)
{
    // Rows a, a1 below a, a11 below a1 (the dragged cell's row) and other.
    struct Deletion
    {
        const char* name;
        void (*apply)(SListModel& model, const ID* rows);
        bool ends;
    };
    const Deletion deletions[] = {
        {"the row", [](SListModel& model, const ID* rows) { model.DeleteItem(rows[2], true); }, true},
        {"an ancestor, notified", [](SListModel& model, const ID* rows) { model.DeleteItem(rows[0], true); }, true},
        {"an ancestor, silently", [](SListModel& model, const ID* rows) { model.DeleteItem(rows[0], false); }, true},
        {"every row", [](SListModel& model, const ID*) { model.RemoveAllItems(); }, true},
        {"every column", [](SListModel& model, const ID*) { model.RemoveAllColumns(); }, true},
        {"another row", [](SListModel& model, const ID* rows) { model.DeleteItem(rows[3], true); }, false},
    };
    // A fresh model per case, so an ended drag or a spy count cannot carry over to the next case.
    for (const Deletion& deletion : deletions)
    {
        SpiedModel fresh;
        ID rows[4];
        rows[0] = fresh.Add("a");
        rows[1] = fresh.Add("a1", rows[0]);
        rows[2] = fresh.Add("a11", rows[1]);
        rows[3] = fresh.Add("other");
        fresh.model.m_valueDragRow = rows[2];
        fresh.model.m_valueDragColumn = fresh.model.GetColumn(ID_ROOT)->id;
        fresh.model.m_dragMode = LIST_DRAG_VALUE;
        deletion.apply(fresh.model, rows);
        EXPECT_EQ(fresh.model.m_dragMode, deletion.ends ? LIST_DRAG_NONE : LIST_DRAG_VALUE) << deletion.name;
        EXPECT_EQ(fresh.model.m_valueDragRow, deletion.ends ? ID_NONE : rows[2]) << deletion.name;
        EXPECT_EQ(fresh.spy.valueDragEnds, deletion.ends ? 1 : 0) << deletion.name;
    }
    // A pressed cell without a running drag is only forgotten.
    m.model.m_valueDragRow = b;
    m.model.m_valueDragColumn = m.model.GetColumn(ID_ROOT)->id;
    m.model.DeleteItem(b, false);
    EXPECT_EQ(m.model.GetValueDragCell(), nullptr);
    EXPECT_EQ(m.spy.valueDragEnds, 0);
}

namespace
{
// One drop case: judgement is what JudgeDrop must return, and asChild and after are the flags that
// SetDropTarget must set.
struct DropCase
{
    const char* name;
    int hot;  // index into a, a1, a11, b; -1 no row
    int modifiers;
    bool ownerAgrees;
    int judgement;
    int dropAfter;  // index of the target kept, -1 none, -2 the root
    bool asChild;
    bool after;
};

// Reuses the ListDrag tree, so the hot index picks among a, a1, a11 and b.
class ListDropRules : public ListDrag, public testing::WithParamInterface<DropCase>
{
};
}  // namespace

// Row a is dragged.
TEST_P(ListDropRules, TargetFollowsTheHotRowAndTheModifiers)
{
    const DropCase& c = GetParam();
    const ID rows[] = {a, a1, a11, b};
    m.model.m_dragId = a;
    // A hot index of -1 means no row is under the pointer.
    m.model.m_hotId = c.hot >= 0 ? rows[c.hot] : ID_NONE;
    m.model.SetDropTarget(c.modifiers);
    EXPECT_EQ(m.model.m_dropAsChild, c.asChild);
    EXPECT_EQ(m.model.m_dropAfter, c.after);
    EXPECT_EQ(m.model.JudgeDrop(c.ownerAgrees), c.judgement);
    // Maps dropAfter to an identifier: -2 is the root, which the NoRowIsTheTopLevel case expects
    // when there is no hot row.
    const ID expected = c.dropAfter >= 0 ? rows[c.dropAfter] : (c.dropAfter == -2 ? ID_ROOT : ID_NONE);
    EXPECT_EQ(m.model.m_dropId, expected);
    // A refused drop or a drop on itself also clears the hot row.
    if (c.judgement != LIST_DROP_ALLOWED)
    {
        EXPECT_EQ(m.model.m_hotId, ID_NONE);
    }
    // Release may drop only when the judgement was LIST_DROP_ALLOWED.
    EXPECT_EQ(m.model.CanDropOnRelease(), c.judgement == LIST_DROP_ALLOWED);
}

// CTRL sets asChild and SHIFT sets after. a1 and a11 lie below the dragged a, so dropping there is
// refused. Dropping a on itself gives LIST_DROP_SELF whether or not the owner agrees.
INSTANTIATE_TEST_SUITE_P(
    Table, ListDropRules,
    testing::Values(DropCase{"OnAnotherRow", 3, 0, true, LIST_DROP_ALLOWED, 3, false, false},
                    DropCase{"AsChildAfter", 3, CTRL | SHIFT, true, LIST_DROP_ALLOWED, 3, true, true},
                    DropCase{"NoRowIsTheTopLevel", -1, CTRL, true, LIST_DROP_ALLOWED, -2, true, false},
                    DropCase{"OwnerRefuses", 3, 0, false, LIST_DROP_REFUSED, -1, false, false},
                    DropCase{"OnAChild", 1, 0, true, LIST_DROP_REFUSED, -1, false, false},
                    DropCase{"OnAGrandchild", 2, CTRL, true, LIST_DROP_REFUSED, -1, true, false},
                    DropCase{"OnItself", 0, 0, true, LIST_DROP_SELF, -1, false, false},
                    DropCase{"OnItselfRefused", 0, 0, false, LIST_DROP_SELF, -1, false, false}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// With a drop target set, release still fails once the dragged row a1 is deleted.
TEST_F(ListDrag, ReleaseDropsOnlyWhileTheDraggedRowExists)
{
    m.model.m_dragId = a1;
    m.model.m_dropId = b;
    EXPECT_TRUE(m.model.CanDropOnRelease());
    m.model.DeleteItem(a1, false);
    EXPECT_FALSE(m.model.CanDropOnRelease());
}
