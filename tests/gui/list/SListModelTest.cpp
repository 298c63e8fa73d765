/*
 * Exercises SListModel through SpiedModel, whose spy records each notification and supplies the
 * view's font height, cell size and scroll bars. The tests cover how selectors and plain
 * identifiers resolve to rows and columns, and where inserts and moves place rows. They check how
 * expansion and the kept row count drive the scroll range, and in what order deletion runs and
 * notifies, including handlers that delete rows while a deletion is running. Hit records are built
 * by hand and given to AddHit, because no drawing runs here, and HitTest then maps a point to a
 * part of a cell.
 */
#include "gui/list/SListModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/gui/list/ListModelSpy.h"

namespace
{
// Every row reachable from the root, in display order (collapsed ones too).
std::vector<ID> Reachable(const SListModel& model)
{
    // The walk starts after the root, so the root itself is never listed.
    std::vector<ID> ids;
    for (const SGuiListItem* row = model.GetRoot()->GetNextVisible(false); row; row = row->GetNextVisible(false))
        ids.push_back(row->id);
    return ids;
}

std::vector<int> Widths(const SListModel& model, int available)
{
    // UpdateColumnWidths hands back a new array that unique_ptr frees here; a null result, as with
    // no columns, gives an empty vector.
    std::unique_ptr<SArray<int>> widths(model.UpdateColumnWidths(available));
    std::vector<int> result;
    if (widths)
        result.assign(widths->begin(), widths->end());
    return result;
}
}  // namespace

// --- Identifiers and selectors ------------------------------------------------------------

TEST(ListModelIds, CountersStartAtUserAndRestartOnlyAfterRemoveAll)
{
    SpiedModel m;
    ASSERT_EQ(m.model.GetColumnCount(), 1);
    EXPECT_EQ(m.model.GetColumn(ID_FIRST)->id, ID_USER);
    // Rows and columns count separately: the first added column gets 33 while the first added row
    // still gets 32.
    EXPECT_EQ(m.model.InsertColumn(nullptr, ID_LAST), 33u);
    EXPECT_EQ(m.Add("a"), 32u);
    EXPECT_EQ(m.Add("b"), 33u);
    // Deleting row 33 does not free its identifier, so the next row gets 34.
    m.model.DeleteItem(33, false);
    EXPECT_EQ(m.Add("c"), 34u);
    // Only RemoveAllItems restarts the row counter and only RemoveAllColumns the column counter,
    // both back at 32.
    m.model.RemoveAllItems();
    EXPECT_EQ(m.Add("d"), 32u);
    m.model.RemoveAllColumns();
    EXPECT_EQ(m.model.InsertColumn(nullptr, ID_LAST), 32u);
}

struct SelectorCase
{
    ID selector;
    int rowIndex;     // index among the root's children, -1 none, -2 the root
    int columnIndex;  // -1 none
};

class ListModelSelectors : public testing::TestWithParam<SelectorCase>
{
};

// Three rows and two columns.
TEST_P(ListModelSelectors, ResolveRowsAndColumns)
{
    const SelectorCase c = GetParam();
    SpiedModel m;
    m.model.InsertColumn(nullptr, ID_LAST);
    // The rows get 32, 33 and 34 and the columns 32 and 33, so among the plain numbers in the
    // table only 33 names both a row and a column.
    const ID rows[] = {m.Add("r0"), m.Add("r1"), m.Add("r2")};
    SGuiListItem* row = m.model.GetItem(c.selector);
    if (c.rowIndex == -1)
        EXPECT_EQ(row, nullptr);
    else if (c.rowIndex == -2)
        EXPECT_EQ(row, m.model.GetRoot());
    else
        EXPECT_EQ(row, m.model.GetItem(rows[c.rowIndex]));
    SGuiListCol* column = m.model.GetColumn(c.selector);
    if (c.columnIndex < 0)
        EXPECT_EQ(column, nullptr);
    else
        EXPECT_EQ(column, m.model.m_columns[c.columnIndex]);
}

// Ordinals pick by position, so ID_THIRD finds a row but no third column. ID_LAST picks the last
// row and column, ID_ROOT gives the root row and the first column, and ID_ALL and ID_NONE resolve
// to nothing. A plain number resolves only as an identifier: 33 is the second row and the second
// column, while 6, 30 and 40 match nothing.
INSTANTIATE_TEST_SUITE_P(Table, ListModelSelectors,
                         testing::Values(SelectorCase{ID_ROOT, -2, 0}, SelectorCase{ID_FIRST, 0, 0},
                                         SelectorCase{ID_SECOND, 1, 1}, SelectorCase{ID_THIRD, 2, -1},
                                         SelectorCase{ID_LAST, 2, 1}, SelectorCase{ID_ALL, -1, -1},
                                         SelectorCase{ID_NONE, -1, -1}, SelectorCase{6, -1, -1},
                                         SelectorCase{30, -1, -1}, SelectorCase{33, 1, 1},
                                         SelectorCase{40, -1, -1}));

TEST(ListModelIds, InsertPositions)
{
    SpiedModel m;
    const ID parent = m.Add("parent");
    // ID_SECOND under a row without children appends.
    const ID a = m.model.InsertItem("a", parent, ID_SECOND, ID_ROOT);
    // Ordinals insert before the child at that place, and an identifier inserts right after that
    // child. Traced: a gives [a], b gives [b, a], c appends to give [b, a, c], d after b gives [b,
    // d, a, c], and e at the third place gives [b, d, e, a, c].
    const ID b = m.model.InsertItem("b", parent, ID_FIRST, ID_ROOT);
    // A position naming a row that is not a child of the parent appends.
    const ID c = m.model.InsertItem("c", parent, parent, ID_ROOT);
    const ID d = m.model.InsertItem("d", parent, b, ID_ROOT);
    const ID e = m.model.InsertItem("e", parent, ID_THIRD, ID_ROOT);
    const SGuiListItem* row = m.model.GetItem(parent);
    ASSERT_EQ(row->children.GetCount(), 5);
    const ID expected[] = {b, d, e, a, c};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(row->children[i]->id, expected[i]) << i;
    // No parent, no column: nothing.
    EXPECT_EQ(m.model.InsertItem("x", 99, ID_LAST, ID_ROOT), ID_NONE);
    // The fourth argument selects the column; with one column ID_SECOND names none, so no row is
    // inserted.
    EXPECT_EQ(m.model.InsertItem("x", ID_ROOT, ID_LAST, ID_SECOND), ID_NONE);
    EXPECT_EQ(m.model.InsertItemCopy(nullptr, ID_ROOT, ID_LAST), ID_NONE);

    // Columns: ID_ROOT goes after the first, an identifier after that column.
    const ID c33 = m.model.InsertColumn(nullptr, ID_ROOT);
    const ID c34 = m.model.InsertColumn(nullptr, ID_FIRST);
    const ID c35 = m.model.InsertColumn(nullptr, 32);
    const ID c36 = m.model.InsertColumn(nullptr, 77);
    // Columns start as [32]. ID_ROOT gives [32, 33], ID_FIRST puts 34 in front, 32 puts 35 right
    // after column 32, and the unknown 77 appends 36.
    const ID order[] = {c34, 32, c35, c33, c36};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(m.model.m_columns[i]->id, order[i]) << i;
}

TEST(ListModelIds, CellSettersResolveRowsAndColumns)
{
    SpiedModel m;
    const ID row = m.Add("row");
    // With one column ID_SECOND names no column, so the row keeps only the cell it got when added.
    m.model.SetSubItemText(row, "x", ID_SECOND);
    EXPECT_EQ(m.model.GetItem(row)->cells.GetCount(), 1);
    m.model.InsertColumn(nullptr, ID_LAST);
    m.model.SetSubItemText(row, "x", ID_SECOND);
    EXPECT_EQ(m.model.GetSubItemText(row, ID_SECOND), "x");
    // ID_THIRD with two columns names nothing.
    m.model.SetSubItemText(row, "y", ID_THIRD);
    EXPECT_EQ(m.model.GetItem(row)->cells.GetCount(), 2);
    EXPECT_EQ(m.model.GetItem(row)->GetSubItem(ID_THIRD), nullptr);

    const ID child = m.Add("child", row);
    // ID_ALL for both arguments fills every column of every row, nested rows included, but gives
    // the root no cells; the root gets a cell only when named with ID_ROOT.
    m.model.SetSubItemText(ID_ALL, "all", ID_ALL);
    for (ID id : {row, child})
    {
        EXPECT_EQ(m.model.GetSubItemText(id, ID_FIRST), "all");
        EXPECT_EQ(m.model.GetSubItemText(id, ID_LAST), "all");
    }
    EXPECT_EQ(m.model.GetRoot()->cells.GetCount(), 0);
    // An unknown row reads as empty text.
    EXPECT_EQ(m.model.GetSubItemText(99, ID_FIRST), "");
    m.model.SetSubItemText(ID_ROOT, "root", ID_FIRST);
    EXPECT_EQ(m.model.GetSubItemText(ID_ROOT, ID_FIRST), "root");
}

TEST(ListModelIds, RemoveAllColumnsDropsCellsHitsAndHover)
{
    SpiedModel m;
    const ID row = m.Add("row");
    // The record goes to AddHit and is not freed by the test; its rectangle covers the point (5,
    // 5) used for the hover.
    SGuiListHit* hit = new SGuiListHit;
    hit->item = m.model.GetItem(row);
    hit->cell = hit->item->GetSubItem(ID_FIRST);
    hit->rowRect = hit->cellRect = REC2{0, 0, 100, 20};
    m.model.AddHit(hit);
    ASSERT_TRUE(m.model.HitTest(m.model.m_hover, VEC2{5, 5}));
    // Cells, hit records and the hover all refer to columns, so removing every column drops all
    // three.
    m.model.RemoveAllColumns();
    EXPECT_EQ(m.model.GetItem(row)->cells.GetCount(), 0);
    EXPECT_EQ(m.model.GetHits().GetCount(), 0);
    EXPECT_EQ(m.model.m_hover.hit, nullptr);
}

// --- Tree ------------------------------------------------------------------------------------

TEST(ListModelTree, MoveIntoOwnSubtreeIsRefused)
{
    SpiedModel m;
    const ID a = m.Add("A");
    const ID child = m.Add("child", a);
    const ID grandchild = m.Add("grandchild", child);
    const ID b = m.Add("B");
    // The third argument makes the row a child of the target and the fourth puts it last, or after
    // the target. Each call here would place A inside its own subtree, on itself, beside the root
    // (which has no parent) or by an unknown row, so each returns ID_NONE and sends no move.
    EXPECT_EQ(m.model.MoveItem(a, grandchild, true, false), ID_NONE);
    EXPECT_EQ(m.model.MoveItem(a, grandchild, false, true), ID_NONE);
    EXPECT_EQ(m.model.MoveItem(a, a, true, false), ID_NONE);
    EXPECT_EQ(m.model.MoveItem(a, ID_ROOT, false, false), ID_NONE);
    EXPECT_EQ(m.model.MoveItem(a, 99, true, false), ID_NONE);
    EXPECT_TRUE(m.spy.Codes(LIST_NOTIFY_MOVE).empty());
    EXPECT_EQ(Reachable(m.model), (std::vector<ID>{a, child, grandchild, b}));
}

TEST(ListModelTree, MoveAsFirstOrLastChildAndBesideATarget)
{
    SpiedModel m;
    const ID a = m.Add("A");
    const ID b = m.Add("B");
    const ID b1 = m.Add("B1", b);
    // As first child of B, A comes before B1.
    EXPECT_EQ(m.model.MoveItem(a, b, true, false), a);
    EXPECT_EQ(Reachable(m.model), (std::vector<ID>{b, a, b1}));
    // As last child, A follows B1.
    EXPECT_EQ(m.model.MoveItem(a, b, true, true), a);
    EXPECT_EQ(Reachable(m.model), (std::vector<ID>{b, b1, a}));
    EXPECT_EQ(m.model.GetItem(a)->parent, m.model.GetItem(b));
    // Beside B and not last, A goes before B at B's level, back under the root.
    EXPECT_EQ(m.model.MoveItem(a, b, false, false), a);
    EXPECT_EQ(Reachable(m.model), (std::vector<ID>{a, b, b1}));
    EXPECT_EQ(m.model.GetItem(a)->parent, m.model.GetRoot());
    // Beside B1 and last, A goes after B1, which puts it under B again.
    EXPECT_EQ(m.model.MoveItem(a, b1, false, true), a);
    EXPECT_EQ(Reachable(m.model), (std::vector<ID>{b, b1, a}));
    const auto moves = m.spy.Codes(LIST_NOTIFY_MOVE);
    ASSERT_EQ(moves.size(), 4u);
    // The last move's payload starts with the moved row and the target, then 0 and 1, matching the
    // two flags of that call.
    const int64_t expected[8] = {a, b1, 0, 1, 0, a, 0, 0};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(moves[3].data.arg[i], expected[i]) << i;
    // A and B1 are now siblings under B.
    EXPECT_EQ(m.model.GetPrevSibling(a), b1);
    EXPECT_EQ(m.model.GetPrevSibling(b1), ID_NONE);
    EXPECT_EQ(m.model.GetPrevSibling(ID_ROOT), ID_NONE);
}

TEST(ListModelTree, VisibleIndexUnderACollapsedParent)
{
    SpiedModel m;
    const ID a = m.Add("A");
    const ID b = m.Add("B", a);
    bool found = false;
    // With true the walk does not enter collapsed A, so B is not found and 0 comes back. With
    // false A counts as 0 and B as 1.
    EXPECT_EQ(m.model.GetVisibleIndex(b, true, nullptr, &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(m.model.GetVisibleIndex(b, false, nullptr, &found), 1);
    EXPECT_TRUE(found);
    // The root has no visible index, and neither has an identifier in an empty model.
    EXPECT_EQ(m.model.GetVisibleIndex(ID_ROOT, false, nullptr, nullptr), -1);
    SpiedModel empty;
    EXPECT_EQ(empty.model.GetVisibleIndex(40, false, nullptr, nullptr), -1);
}

TEST(ListModelTree, EnsureVisibleScrollsByWholeRows)
{
    // Pitch 21; 100 pixels hold four whole rows and part of a fifth.
    SpiedModel m;
    m.spy.view.cellHeight = 100;
    for (int i = 0; i < 10; i++)
        m.Add("row");
    // The rows are 32 to 41. Four rows take 4 × 21 = 84 pixels, leaving 16 for part of the fifth,
    // which counts only when partial rows are asked for.
    EXPECT_EQ(m.model.GetVisibleRowCount(true), 4);
    EXPECT_EQ(m.model.GetVisibleRowCount(false), 5);
    EXPECT_FALSE(m.model.EnsureVisible(ID_FIRST));
    // The partly visible fifth row counts as visible.
    EXPECT_FALSE(m.model.EnsureVisible(36));
    // The sixth, entirely below, becomes the last whole row.
    EXPECT_TRUE(m.model.EnsureVisible(37));
    // scrollY counts rows: starting at row index 2 (identifier 34) shows 34 to 37 whole.
    EXPECT_EQ(m.spy.view.scrollY, 2);
    // Row 33 lies above the top, so it becomes the first row, at scroll 1.
    EXPECT_TRUE(m.model.EnsureVisible(33));
    EXPECT_EQ(m.spy.view.scrollY, 1);
}

TEST(ListModelTree, ExpandItem)
{
    SpiedModel m;
    const ID a = m.Add("A");
    const ID b = m.Add("B", a);
    const ID c = m.Add("C", b);
    // The root cannot be expanded and an unknown row is refused. The third argument recurses into
    // the children and the fourth opens the parents. Before any expansion only A is displayed.
    EXPECT_FALSE(m.model.ExpandItem(ID_ROOT, true, true, true, true));
    EXPECT_FALSE(m.model.ExpandItem(99, true, false, false, true));
    EXPECT_EQ(m.spy.contentRows, 1);
    // Parents: B and A open, the chain stops below the root.
    EXPECT_TRUE(m.model.ExpandItem(c, true, false, true, true));
    EXPECT_TRUE(m.model.GetItem(a)->expanded);
    EXPECT_TRUE(m.model.GetItem(b)->expanded);
    EXPECT_EQ(m.spy.contentRows, 3);
    const int calls = m.spy.contentCalls;
    // A is already open, so the call returns false and the scroll range is not recomputed.
    EXPECT_FALSE(m.model.ExpandItem(a, true, false, false, true));
    EXPECT_EQ(m.spy.contentCalls, calls);
    // Closing A with the third argument closes B and C as well.
    EXPECT_TRUE(m.model.ExpandItem(a, false, true, false, true));
    EXPECT_FALSE(m.model.GetItem(c)->expanded || m.model.GetItem(b)->expanded);
    EXPECT_EQ(m.spy.contentRows, 1);
    // ID_ALL opens every row, so A, B and C are displayed again.
    EXPECT_TRUE(m.model.ExpandItem(ID_ALL, true, false, false, true));
    EXPECT_EQ(m.spy.contentRows, 3);
}

// --- Scroll range and geometry -------------------------------------------------------------------

TEST(ListModelScroll, PitchFromRowHeightIconSizeAndFont)
{
    SpiedModel m;
    m.spy.view.fontLineHeight = 18.0f;
    // A fractional line height rounds up before the 3 is added: 18 gives 21, and 18.2 gives 19 + 3
    // = 22.
    EXPECT_EQ(m.model.GetPitch(), 21);
    m.spy.view.fontLineHeight = 18.2f;
    EXPECT_EQ(m.model.GetPitch(), 22);
    m.model.m_iconSize = 24;
    // An icon taller than the text sets the height instead: 24 + 3 = 27.
    EXPECT_EQ(m.model.GetPitch(), 27);
    EXPECT_EQ(m.model.GetHeightForRows(2), 54);
    m.spy.view.hScrollShown = true;
    // Two rows take 2 × 27 = 54, and a shown horizontal scroll bar adds 8.
    EXPECT_EQ(m.model.GetHeightForRows(2), 62);
}

TEST(ListModelScroll, ColumnWidthsShareTheFreeWidth)
{
    SpiedModel m;
    // Two flexible columns now; an odd pixel of the free width goes to the first one.
    m.model.InsertColumn(nullptr, ID_LAST);
    // 101 free pixels after the column line.
    EXPECT_EQ(Widths(m.model, 102), (std::vector<int>{51, 50}));
    SGuiListCol fixed;
    fixed.width = 100;
    // A fixed column of 100 goes first. With three columns and two lines, 50 pixels leave 50 − 100
    // − 2 = −52, so each flexible column gets −26.
    m.model.InsertColumn(&fixed, ID_FIRST);
    // Fixed columns wider than the space: the flexible ones go negative.
    EXPECT_EQ(Widths(m.model, 50), (std::vector<int>{100, -26, -26}));
    // A negative width counts as none: 0 − 100 − 2 = −102, which gives −51 each.
    EXPECT_EQ(Widths(m.model, -40), (std::vector<int>{100, -51, -51}));
    m.options = LIST_OPTION_ROWHEADER;
    // With a row header, 353 pixels leave exactly 100 for each flexible column.
    EXPECT_EQ(Widths(m.model, 353), (std::vector<int>{100, 100, 100}));
    m.model.RemoveAllColumns();
    // Without columns, UpdateColumnWidths gives nothing.
    EXPECT_TRUE(Widths(m.model, 100).empty());
}

TEST(ListModelScroll, ContentSizeCountsDisplayedRowsAndTheHeader)
{
    SpiedModel m;
    m.spy.view.cellWidth = 300;
    m.model.InsertColumn(nullptr, ID_LAST);
    const ID a = m.Add("A");
    const ID hidden = m.Add("hidden");
    m.Add("A1", a);
    // Adding rows updates the range at once: A and hidden are displayed, and A1 sits under
    // collapsed A.
    EXPECT_EQ(m.spy.contentWidth, 300);
    EXPECT_EQ(m.spy.contentRows, 2);
    // Changing shown directly updates nothing until UpdateScroll runs.
    m.model.GetItem(hidden)->shown = false;
    m.model.UpdateScroll();
    EXPECT_EQ(m.spy.contentRows, 1);
    m.model.ExpandItem(a, true, false, false, true);
    EXPECT_EQ(m.spy.contentRows, 2);
    // A column header counts as one more row.
    m.options = LIST_OPTION_COLHEADER;
    m.model.UpdateScroll();
    EXPECT_EQ(m.spy.contentRows, 3);
    m.spy.view.vScrollShown = true;
    m.model.UpdateScroll();
    // A shown vertical scroll bar takes 8 pixels of the width.
    EXPECT_EQ(m.spy.contentWidth, 292);
    // With m_autoUpdate off, adding B leaves the range as it was until the next UpdateScroll.
    m.model.m_autoUpdate = false;
    m.Add("B");
    EXPECT_EQ(m.spy.contentRows, 3);
    m.model.m_autoUpdate = true;
    m.model.UpdateScroll();
    EXPECT_EQ(m.spy.contentRows, 4);
}

// Adding and deleting rows keeps the displayed count without a walk; the
// result must equal a full count at every step.
TEST(ListModelScroll, KeptRowCountMatchesAFullCount)
{
    SpiedModel m;
    const ID a = m.Add("A");
    const ID closed = m.Add("closed");
    const ID hidden = m.Add("hidden");
    m.model.ExpandItem(a, true, false, false, true);
    m.model.GetItem(hidden)->shown = false;
    m.model.UpdateScroll();
    std::vector<ID> added;
    // New rows go under an open row, a closed one, a hidden one and the root; only those under A
    // and the root are displayed.
    for (ID parent : {a, closed, hidden, ID_ROOT, a})
        added.push_back(m.Add("x", parent));
    // The count kept by the adds must equal the count a fresh UpdateScroll makes.
    const int kept = m.spy.contentRows;
    m.model.UpdateScroll();
    EXPECT_EQ(m.spy.contentRows, kept);
    for (ID id : added)
    {
        m.model.DeleteItem(id, false);
        const int afterDelete = m.spy.contentRows;
        m.model.UpdateScroll();
        EXPECT_EQ(m.spy.contentRows, afterDelete) << id;
    }
    // Deleting A takes its subtree. Only closed is still displayed, since hidden is not shown.
    m.model.DeleteItem(a, false);
    EXPECT_EQ(m.spy.contentRows, 1);
}

// --- Deletion and notifications ------------------------------------------------------------------

TEST(ListModelDelete, AllRowsNotifyParentsFirstAndDeleteChildrenFirst)
{
    SpiedModel m;
    const ID a = m.Add("A");
    const ID a1 = m.Add("A1", a);
    const ID a1a = m.Add("A1a", a1);
    const ID a2 = m.Add("A2", a);
    const ID b = m.Add("B");
    std::vector<bool> childrenGone;
    // The handler runs on A2's delete notification and records whether A1 and A1a are already gone
    // while A still exists.
    m.spy.handler = [&](const ListModelSpy::Seen& seen) {
        if (seen.a == static_cast<int64_t>(a2))
            childrenGone.push_back(!m.model.GetItem(a1) && !m.model.GetItem(a1a) && m.model.GetItem(a));
    };
    EXPECT_TRUE(m.model.DeleteItem(ID_ALL, true));
    std::vector<int64_t> order;
    for (const auto& seen : m.spy.Codes(LIST_NOTIFY_DELETE))
        order.push_back(seen.a);
    // Notifications come in display order, parents first.
    EXPECT_EQ(order, (std::vector<int64_t>{a, a1, a1a, a2, b}));
    // A1's subtree is gone before A2 is notified, while A still exists at that point.
    EXPECT_EQ(childrenGone, std::vector<bool>{true});
    EXPECT_EQ(m.model.GetItemCount(), 0);
    // Deleting a row that no longer exists fails.
    EXPECT_FALSE(m.model.DeleteItem(a, true));
}

TEST(ListModelDelete, SelectedRowClearsTheSelectionFirst)
{
    SpiedModel m;
    const ID a = m.Add("A");
    m.Add("B");
    m.model.SelectItem(a, false, false, false);
    // A silent delete of the selected row still sends one select notification, whose checked
    // values are all 0, and clears the focus. No delete notification follows.
    EXPECT_TRUE(m.model.DeleteItem(a, false));
    const auto selects = m.spy.Codes(LIST_NOTIFY_SELECT);
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0].a, 0);
    EXPECT_EQ(selects[0].data.arg[0], 0);
    EXPECT_EQ(selects[0].data.arg[1], 0);
    EXPECT_EQ(m.model.GetFocusId(), ID_NONE);
    EXPECT_TRUE(m.spy.Codes(LIST_NOTIFY_DELETE).empty());
}

// Without notifications the rows may go at once; a selected row among them
// still clears the selection with its one notification first.
TEST(ListModelDelete, SilentDeletionOfEveryRow)
{
    for (bool selected : {false, true})
    {
        SCOPED_TRACE(selected);
        SpiedModel m;
        const ID a = m.Add("A");
        const ID a1 = m.Add("A1", a);
        const ID deep = m.Add("deep", a1);
        m.Add("B");
        // Every row is open, so the hover record and the selection can reach the deepest row.
        m.model.ExpandItem(ID_ALL, true, false, false, true);
        if (selected)
            m.model.SelectItem(deep, false, false, false);
        SGuiListHit* hit = new SGuiListHit;
        hit->item = m.model.GetItem(deep);
        hit->cell = hit->item->GetSubItem(ID_FIRST);
        hit->rowRect = hit->cellRect = REC2{0, 0, 100, 20};
        m.model.AddHit(hit);
        ASSERT_TRUE(m.model.HitTest(m.model.m_hover, VEC2{5, 5}));
        // All rows go at once: the hover on deep is dropped and the displayed count falls to 0.
        EXPECT_TRUE(m.model.DeleteItem(ID_ALL, false));
        EXPECT_EQ(m.model.GetItemCount(), 0);
        EXPECT_EQ(m.model.GetRoot()->children.GetCount(), 0);
        EXPECT_EQ(m.model.m_hover.hit, nullptr);
        EXPECT_EQ(m.spy.contentRows, 0);
        EXPECT_TRUE(m.spy.Codes(LIST_NOTIFY_DELETE).empty());
        const auto selects = m.spy.Codes(LIST_NOTIFY_SELECT);
        ASSERT_EQ(selects.size(), selected ? 1u : 0u);
        if (selected)
        {
            EXPECT_EQ(selects[0].a, 0);
        }
        // Four rows were added before, so ID_USER + 4 shows that deleting with ID_ALL does not
        // restart the row counter.
        EXPECT_EQ(m.Add("again"), ID_USER + 4);
        EXPECT_EQ(m.model.GetItem(ID_FIRST)->GetSubItem(ID_FIRST)->text, "again");
    }
}

// Handlers that delete the row being deleted, or its parent, while the
// deletion still runs: the list looks the row up again after each
// notification (the sanitizers catch a use after free).
struct HandlerCase
{
    const char* name;
    int code;
    bool deleteParent;
};

class ListModelDeleteHandlers : public testing::TestWithParam<HandlerCase>
{
};

TEST_P(ListModelDeleteHandlers, HandlerDeletesRowsDuringDeletion)
{
    const HandlerCase c = GetParam();
    SpiedModel m;
    const ID parent = m.Add("parent");
    const ID child = m.Add("child", parent);
    m.Add("grandchild", child);
    const ID other = m.Add("other");
    // Only in the select cases is the child selected, so its deletion sends a select notification
    // first.
    if (c.code == LIST_NOTIFY_SELECT)
        m.model.SelectItem(child, false, false, false);
    // The handler deletes on the first matching notification: any select, or the delete
    // notification for the child itself.
    m.spy.handler = [&](const ListModelSpy::Seen& seen) {
        if (seen.code == c.code && (c.code != LIST_NOTIFY_DELETE || seen.a == static_cast<int64_t>(child)))
            m.model.DeleteItem(c.deleteParent ? parent : child, false);
    };
    EXPECT_TRUE(m.model.DeleteItem(child, true));
    EXPECT_EQ(m.model.GetItem(child), nullptr);
    EXPECT_EQ(m.model.GetItem(parent) == nullptr, c.deleteParent);
    EXPECT_NE(m.model.GetItem(other), nullptr);
    // What is left is parent and other, or other alone.
    EXPECT_EQ(m.model.GetItemCount(), c.deleteParent ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Table, ListModelDeleteHandlers,
                         testing::Values(HandlerCase{"DeleteSameRow", LIST_NOTIFY_DELETE, false},
                                         HandlerCase{"DeleteParent", LIST_NOTIFY_DELETE, true},
                                         HandlerCase{"SelectDeletesSameRow", LIST_NOTIFY_SELECT, false},
                                         HandlerCase{"SelectDeletesParent", LIST_NOTIFY_SELECT, true}),
                         [](const testing::TestParamInfo<HandlerCase>& info) { return info.param.name; });

TEST(ListModelDelete, HandlerDeletingTheParentStopsDeleteChildren)
{
    SpiedModel m;
    const ID parent = m.Add("parent");
    m.Add("one", parent);
    m.Add("two", parent);
    // The first delete notification removes the parent, and with it the remaining children.
    m.spy.handler = [&](const ListModelSpy::Seen& seen) {
        if (seen.code == LIST_NOTIFY_DELETE)
            m.model.DeleteItem(parent, false);
    };
    // DeleteChildren still reports success after its parent vanished partway through.
    EXPECT_TRUE(m.model.DeleteChildren(parent, true));
    EXPECT_EQ(m.model.GetItemCount(), 0);
    // An unknown parent fails.
    EXPECT_FALSE(m.model.DeleteChildren(99, true));
}

TEST(ListModelDelete, DeletionDropsHitRecordsAndAHoverOnTheRow)
{
    SpiedModel m;
    const ID a = m.Add("A");
    const ID b = m.Add("B");
    for (ID id : {a, b})
    {
        SGuiListHit* hit = new SGuiListHit;
        hit->item = m.model.GetItem(id);
        hit->cell = hit->item->GetSubItem(ID_FIRST);
        // A's record covers y 0 to 19 and B's y 21 to 40, so (5, 5) hits A and (5, 25) hits B.
        hit->rowRect = hit->cellRect = REC2{0, id == a ? 0 : 21, 100, 20};
        m.model.AddHit(hit);
    }
    LISTCTRL_HITINFO mine;
    ASSERT_TRUE(m.model.HitTest(m.model.m_hover, VEC2{5, 5}));
    ASSERT_TRUE(m.model.HitTest(mine, VEC2{5, 25}));
    m.model.DeleteItem(a, false);
    // Deleting any row drops every hit record, not just A's, along with the hover on A.
    EXPECT_EQ(m.model.GetHits().GetCount(), 0);
    EXPECT_EQ(m.model.m_hover.hit, nullptr);
    // A caller's own copy is the caller's: it still describes B.
    ASSERT_NE(mine.hit, nullptr);
    EXPECT_EQ(mine.hit->item, m.model.GetItem(b));
    // Nothing is hit once the records are gone.
    EXPECT_TRUE(m.model.HitTest(mine, VEC2{5, 25}));
    EXPECT_EQ(mine.hit, nullptr);
    // A second call with the same empty result reports no change.
    EXPECT_FALSE(m.model.HitTest(mine, VEC2{5, 25}));
}

// --- Hit testing ---------------------------------------------------------------------------------

namespace
{
struct HitCase
{
    VEC2 point;
    int kind;
    int index;
    int record;  // 0 the first cell, 1 the second, -1 none
};

class ListModelHitTest : public testing::TestWithParam<HitCase>
{
};
}  // namespace

// Two cells of one row (pitch 21, h 20): the first from x 0 to 99 with a
// check box, an expand icon, two icons, a value area and a reset button; the
// second from 101 to 200.
TEST_P(ListModelHitTest, KindOfThePointedPart)
{
    const HitCase c = GetParam();
    SpiedModel m;
    m.model.InsertColumn(nullptr, ID_LAST);
    const ID row = m.Add("row");
    m.model.SetSubItemText(row, "v", ID_SECOND);
    SGuiListItem* item = m.model.GetItem(row);
    SGuiListHit* first = new SGuiListHit;
    first->item = item;
    first->cell = item->GetSubItem(ID_FIRST);
    first->rowRect = REC2{0, 0, 201, 20};
    // A rectangle {x, y, w, h} covers x to x + w − 1, as the first cell {0, 0, 100, 21} covers x 0
    // to 99. The first row rectangle spans both cells, and each cell rectangle is one pixel taller
    // than its row rectangle.
    first->cellRect = REC2{0, 0, 100, 21};
    first->expandRect = REC2{2, 0, 12, 20};
    first->checkRect = REC2{16, 0, 16, 20};
    first->iconRects.Add(REC2{34, 0, 16, 20});
    first->iconRects.Add(REC2{52, 0, 16, 20});
    first->valueRect = REC2{70, 0, 10, 20};
    first->resetRect = REC2{82, 0, 16, 20};
    m.model.AddHit(first);
    SGuiListHit* second = new SGuiListHit;
    second->item = item;
    second->cell = item->GetSubItem(ID_SECOND);
    second->rowRect = REC2{101, 0, 100, 20};
    second->cellRect = REC2{101, 0, 100, 21};
    second->valueRect = REC2{103, 0, 96, 20};
    m.model.AddHit(second);

    LISTCTRL_HITINFO info;
    const bool changed = m.model.HitTest(info, c.point);
    // A fresh info holds no hit, so any record or kind found counts as a change.
    EXPECT_EQ(changed, c.record >= 0 || c.kind != 0);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.index, c.index);
    if (c.record < 0)
    {
        EXPECT_EQ(info.hit, nullptr);
        return;
    }
    ASSERT_NE(info.hit, nullptr);
    EXPECT_EQ(info.hit->cell, c.record == 0 ? first->cell : second->cell);
    EXPECT_EQ(info.hit->iconRects.GetCount(), c.record == 0 ? 2 : 0);
    // The same place again changes nothing.
    EXPECT_FALSE(m.model.HitTest(info, c.point));
}

// (67, 19) is the last pixel of the second icon, at 52 + 16 − 1 and 0 + 20 − 1. (1, 3) is in the
// cell before any part. (100, 3) lies between the cells but inside the first row rectangle. y 21
// and x 201 lie past every rectangle, giving kind 0, index −1 and no record.
INSTANTIATE_TEST_SUITE_P(
    Table, ListModelHitTest,
    testing::Values(HitCase{{5, 5}, LIST_HIT_EXPAND, -1, 0}, HitCase{{20, 10}, LIST_HIT_CHECK, -1, 0},
                    HitCase{{40, 10}, LIST_HIT_ICON, 0, 0}, HitCase{{67, 19}, LIST_HIT_ICON, 1, 0},
                    HitCase{{75, 3}, LIST_HIT_VALUE, -1, 0}, HitCase{{90, 3}, LIST_HIT_RESET, -1, 0},
                    HitCase{{1, 3}, LIST_HIT_CELL, -1, 0}, HitCase{{100, 3}, LIST_HIT_ROW, -1, 0},
                    // The row line under the cell still hits the cell.
                    HitCase{{75, 20}, LIST_HIT_CELL, -1, 0}, HitCase{{150, 20}, LIST_HIT_CELL, -1, 1},
                    HitCase{{150, 5}, LIST_HIT_VALUE, -1, 1}, HitCase{{150, 21}, 0, -1, -1},
                    HitCase{{201, 5}, 0, -1, -1}));
