#include "gui/list/SListModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/gui/list/ListModelSpy.h"

namespace
{
constexpr int LEFT = 37;
constexpr int UP = 38;
constexpr int RIGHT = 39;
constexpr int DOWN = 40;
constexpr int DEL = 46;
constexpr int SHIFT = 1;
constexpr int CTRL = 2;
constexpr int ALT = 4;

std::vector<ID> Selection(const SListModel& model)
{
    std::unique_ptr<SArray<ID>> ids(model.GetSelection());
    return std::vector<ID>(ids->begin(), ids->end());
}

// The tree every case starts from (identifiers in brackets, * expanded):
//   P [32] *
//     C1 [33] *
//       G1 [34]
//       G2 [35] *
//         K [36]
//     C2 [37]       collapsed
//       G3 [38]
//   Q [39]          collapsed
//     H1 [40]
//   R [41] *        no children
//   S [42]
struct KeyTree
{
    KeyTree()
    {
        const ID p = m.Add("P");
        const ID c1 = m.Add("C1", p);
        m.Add("G1", c1);
        const ID g2 = m.Add("G2", c1);
        m.Add("K", g2);
        const ID c2 = m.Add("C2", p);
        m.Add("G3", c2);
        const ID q = m.Add("Q");
        m.Add("H1", q);
        const ID r = m.Add("R");
        m.Add("S");
        for (ID id : {p, c1, g2, r})
            m.model.GetItem(id)->expanded = true;
        m.model.UpdateScroll();
    }
    SpiedModel m;
};
}  // namespace

// --- Row above and below ---------------------------------------------------------------------

namespace
{
struct NeighbourCase
{
    ID from;
    ID above;
    ID below;
};

class ListKeysNeighbours : public testing::TestWithParam<NeighbourCase>
{
};
}  // namespace

TEST_P(ListKeysNeighbours, RowAboveAndBelow)
{
    const NeighbourCase c = GetParam();
    KeyTree t;
    EXPECT_EQ(t.m.model.GetRowAbove(c.from), c.above);
    EXPECT_EQ(t.m.model.GetRowBelow(c.from), c.below);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListKeysNeighbours,
    testing::Values(
        // The first top-level row has nothing above; a first child has its parent.
        NeighbourCase{32, ID_NONE, 33}, NeighbourCase{33, 32, 34}, NeighbourCase{34, 33, 35},
        NeighbourCase{35, 34, 36},
        // Below the last row of a subtree: the next sibling of an ancestor.
        NeighbourCase{36, 35, 37},
        // Above: down through the expanded C1 and G2 to K.
        NeighbourCase{37, 36, 39},
        // A row under a collapsed parent still has its own neighbours.
        NeighbourCase{38, 37, 39},
        // Above Q: P's last child C2, collapsed, is the target.
        NeighbourCase{39, 37, 41}, NeighbourCase{40, 39, 41},
        // Above R: Q is collapsed. Above S: R is expanded but has no children.
        NeighbourCase{41, 39, 42}, NeighbourCase{42, 41, ID_NONE},
        // The root, selectors and missing rows have no neighbours.
        NeighbourCase{ID_ROOT, ID_NONE, ID_NONE}, NeighbourCase{ID_FIRST, ID_NONE, ID_NONE},
        NeighbourCase{99, ID_NONE, ID_NONE}));

TEST(ListKeysNeighbour, HiddenExpandedSiblingIsTheTargetItself)
{
    KeyTree t;
    // P expanded but not shown: Up from Q stops at P.
    t.m.model.GetItem(32)->shown = false;
    EXPECT_EQ(t.m.model.GetRowAbove(39), 32u);
}

// --- Keys ----------------------------------------------------------------------------------------

namespace
{
struct KeyCase
{
    const char* name;
    uint64_t options;
    ID focus;  // ID_NONE: nothing selected
    std::vector<ID> alsoSelected;
    int key;
    int modifiers;
    bool handled;
    ID focusAfter;
    std::vector<ID> selectionAfter;
};

class ListKeys : public testing::TestWithParam<KeyCase>
{
};
}  // namespace

TEST_P(ListKeys, SelectionAfterTheKey)
{
    const KeyCase& c = GetParam();
    KeyTree t;
    t.m.options = c.options;
    if (c.focus != ID_NONE)
        t.m.model.SelectItem(c.focus, false, false, false);
    for (ID id : c.alsoSelected)
        ASSERT_TRUE(t.m.model.AddToSelection(id));
    EXPECT_EQ(t.m.model.HandleKey(c.key, c.modifiers), c.handled);
    EXPECT_EQ(t.m.model.GetFocusId(), c.focusAfter);
    EXPECT_EQ(Selection(t.m.model), c.selectionAfter);
}

constexpr uint64_t MULTI = LIST_OPTION_MULTISEL;
const std::vector<ID> EVERY_ROW = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};

INSTANTIATE_TEST_SUITE_P(
    Table, ListKeys,
    testing::Values(
        KeyCase{"UpOnAFirstChildSelectsTheParent", 0, 33, {}, UP, 0, true, 32, {32}},
        KeyCase{"UpOnTheFirstRowDoesNothing", 0, 32, {}, UP, 0, false, 32, {32}},
        KeyCase{"UpWithoutAFocusSelectsTheFirstRow", 0, ID_NONE, {}, UP, 0, true, 32, {32}},
        KeyCase{"DownWithoutAFocusSelectsTheFirstRow", 0, ID_NONE, {}, DOWN, 0, true, 32, {32}},
        KeyCase{"DownFromACollapsedRowSkipsItsChildren", 0, 37, {}, DOWN, 0, true, 39, {39}},
        KeyCase{"DownAtTheEndDoesNothing", 0, 42, {}, DOWN, 0, false, 42, {42}},
        KeyCase{"ShiftDownAddsAndMovesTheFocus", MULTI, 32, {}, DOWN, SHIFT, true, 33, {32, 33}},
        KeyCase{"ShiftUpAddsAndMovesTheFocus", MULTI, 35, {}, UP, SHIFT, true, 34, {34, 35}},
        KeyCase{"ShiftCtrlDownSelectsAlone", MULTI, 32, {}, DOWN, SHIFT | CTRL, true, 33, {33}},
        KeyCase{"DownSelectsAloneInAMultipleSelection", MULTI, 32, {41}, DOWN, 0, true, 33, {33}},
        // Without multiple selection nothing can be added.
        KeyCase{"ShiftDownWithoutMultiselDoesNothing", 0, 32, {}, DOWN, SHIFT, true, 32, {32}},
        KeyCase{"NoSelIgnoresArrows", LIST_OPTION_NOSEL, 33, {}, UP, 0, false, 33, {33}},
        KeyCase{"CtrlAWithoutMultiselDoesNothing", 0, 33, {}, 'A', CTRL, false, 33, {33}},
        KeyCase{"CtrlASelectsEveryRow", MULTI, 35, {}, 'A', CTRL, true, 32, EVERY_ROW},
        KeyCase{"CtrlAWithoutAFocus", MULTI, ID_NONE, {}, 'A', CTRL, true, 32, EVERY_ROW},
        // Alt or Shift with A is neither select-all nor type-ahead.
        KeyCase{"AltAIsNoKey", MULTI, 33, {}, 'A', ALT, false, 33, {33}},
        KeyCase{"ShiftCtrlAIsNoKey", MULTI, 33, {}, 'A', SHIFT | CTRL, false, 33, {33}},
        // Type-ahead searches the focus row's siblings.
        KeyCase{"TypeAheadAmongTopLevelRows", 0, 32, {}, 'R', 0, true, 41, {41}},
        KeyCase{"TypeAheadAmongSiblings", 0, 33, {}, 'C', 0, true, 33, {33}},
        KeyCase{"TypeAheadFindsNothingOutsideTheLevel", 0, 34, {}, 'Q', 0, false, 34, {34}},
        KeyCase{"TypeAheadWithoutAFocusSearchesTheTopLevel", 0, ID_NONE, {}, 'S', 0, true, 42, {42}},
        KeyCase{"TypeAheadNeedsNoModifier", 0, 32, {}, 'R', SHIFT, false, 32, {32}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(ListKeysTypeAhead, RepeatedLetterDoesNotCycleAndIgnoresCase)
{
    SpiedModel m;
    m.Add("Apple");
    const ID banana = m.Add("banana");
    m.Add("Berry");
    for (int i = 0; i < 2; i++)
    {
        EXPECT_TRUE(m.model.HandleKey('B', 0));
        EXPECT_EQ(Selection(m.model), std::vector<ID>{banana});
    }
    // One notification: the second press finds the row already selected.
    EXPECT_EQ(m.spy.Codes(LIST_NOTIFY_SELECT).size(), 1u);
    EXPECT_EQ(m.spy.Codes(LIST_NOTIFY_SELECT)[0].a, 1);
}

TEST(ListKeysTypeAhead, RevealsTheFoundRow)
{
    KeyTree t;
    // H1 has the focus while its parent Q is collapsed.
    const ID ant = t.m.model.InsertItem("ant", 39, ID_LAST, ID_ROOT);
    t.m.model.SelectItem(40, false, false, false);
    ASSERT_EQ(t.m.spy.contentRows, 9);
    EXPECT_TRUE(t.m.model.HandleKey('A', 0));
    EXPECT_EQ(t.m.model.GetFocusId(), ant);
    EXPECT_TRUE(t.m.model.GetItem(39)->expanded);
    EXPECT_EQ(t.m.spy.contentRows, 11);
    const auto selects = t.m.spy.Codes(LIST_NOTIFY_SELECT);
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0].a, 1);
    EXPECT_EQ(selects[0].data.arg[0], static_cast<int64_t>(ant));
}

TEST(ListKeysExpand, LeftAndRightKeepTheFocusAndUpdateTheScrollRange)
{
    KeyTree t;
    EXPECT_EQ(t.m.spy.contentRows, 9);
    t.m.model.SelectItem(33, false, false, false);
    // Left on the focused child C1: collapsed, its expanded child G2 stays so.
    EXPECT_TRUE(t.m.model.HandleKey(LEFT, 0));
    EXPECT_FALSE(t.m.model.GetItem(33)->expanded);
    EXPECT_TRUE(t.m.model.GetItem(35)->expanded);
    EXPECT_EQ(t.m.model.GetFocusId(), 33u);
    EXPECT_EQ(t.m.spy.contentRows, 6);
    // Ctrl+Right opens C1 and every row below it.
    EXPECT_TRUE(t.m.model.HandleKey(RIGHT, CTRL));
    EXPECT_TRUE(t.m.model.GetItem(33)->expanded);
    EXPECT_TRUE(t.m.model.GetItem(34)->expanded);
    EXPECT_EQ(t.m.spy.contentRows, 9);
    // Ctrl+Left on P closes the whole subtree.
    t.m.model.SelectItem(32, false, false, false);
    EXPECT_TRUE(t.m.model.HandleKey(LEFT, CTRL));
    for (ID id : {32, 33, 35})
        EXPECT_FALSE(t.m.model.GetItem(id)->expanded) << id;
    EXPECT_EQ(t.m.spy.contentRows, 4);
    // Right on P alone opens P only.
    EXPECT_TRUE(t.m.model.HandleKey(RIGHT, 0));
    EXPECT_TRUE(t.m.model.GetItem(32)->expanded);
    EXPECT_FALSE(t.m.model.GetItem(33)->expanded);
    EXPECT_EQ(t.m.spy.contentRows, 6);
    // No expand notifications.
    EXPECT_TRUE(t.m.spy.Codes(4012).empty());

    t.m.options = LIST_OPTION_EXPANDDISABLE;
    EXPECT_FALSE(t.m.model.HandleKey(LEFT, 0));
    EXPECT_TRUE(t.m.model.GetItem(32)->expanded);
    t.m.options = 0;
    t.m.model.SelectItem(ID_NONE, false, false, false);
    EXPECT_FALSE(t.m.model.HandleKey(LEFT, 0));
}

TEST(ListKeysDelete, ParentAndChildSelectedAreBothDeleted)
{
    KeyTree t;
    t.m.options = LIST_OPTION_MULTISEL | LIST_OPTION_DELETABLE;
    t.m.model.SelectItem(34, false, false, false);
    ASSERT_TRUE(t.m.model.AddToSelection(33));
    ASSERT_TRUE(t.m.model.AddToSelection(41));
    t.m.spy.seen_.clear();
    EXPECT_TRUE(t.m.model.HandleKey(DEL, 0));
    // C1 went with its subtree (G1 among it), then R.
    for (ID id : {33, 34, 35, 36, 41})
        EXPECT_EQ(t.m.model.GetItem(id), nullptr) << id;
    EXPECT_EQ(t.m.model.GetItemCount(), 6);
    EXPECT_EQ(t.m.model.GetFocusId(), ID_NONE);
    std::vector<int64_t> deleted;
    for (const auto& seen : t.m.spy.Codes(LIST_NOTIFY_DELETE))
        deleted.push_back(seen.a);
    EXPECT_EQ(deleted, (std::vector<int64_t>{33, 34, 35, 36, 41}));
}

TEST(ListKeysDelete, NeedsTheOptionAndAFocus)
{
    KeyTree t;
    t.m.model.SelectItem(41, false, false, false);
    EXPECT_FALSE(t.m.model.HandleKey(DEL, 0));
    EXPECT_EQ(t.m.model.GetItemCount(), 11);
    t.m.options = LIST_OPTION_DELETABLE | LIST_OPTION_NOSEL;
    EXPECT_FALSE(t.m.model.HandleKey(DEL, 0));
    t.m.options = LIST_OPTION_DELETABLE;
    EXPECT_TRUE(t.m.model.HandleKey(DEL, 0));
    EXPECT_EQ(t.m.model.GetItemCount(), 10);
    EXPECT_FALSE(t.m.model.HandleKey(DEL, 0));
}
