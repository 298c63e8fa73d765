/*
 * Tests SGuiCell's tree editing (Split, AddPage, RemoveSubCell and SetPage), its searches, and the
 * JSON saving and loading of split sizes. Most cells are built free-standing with null constructor
 * arguments and hold probe controls attached by AddCtrl; the page-focus test uses a real window.
 * The per-sub-cell arrays m_sizes, m_sizers, m_minSizes and m_pageFocus are checked to grow and
 * shrink together with m_cells.
 */
#include "gui/SGuiCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/SJsonObj.h"
#include "gui/GuiCodes.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// A cell outside any window holding count probe controls.
ProbeCtrl* AddCtrl(SGuiCell* cell)
{
    // Each call adds one created control, makes the cell a control cell and points the control's
    // m_cell back at it.
    ProbeCtrl* ctrl = new ProbeCtrl;
    ctrl->Create(0);
    ctrl->m_cell = cell;
    cell->m_kind = GUI_CELL_CTRL;
    cell->m_ctrls.Add(ctrl);
    return ctrl;
}

// A root split into columns of the sizes, each a leaf, with sizer flags.
void SplitColumns(SGuiCell* root, const std::vector<int>& sizes, const std::vector<bool>& sizers)
{
    // sizes and sizers must be the same length; every entry is appended with minimum 0.
    for (size_t i = 0; i < sizes.size(); i++)
        root->Split(GUI_CELL_COLS, sizes[i], sizers[i], 0, -1);
}

std::vector<int> Sizes(const SGuiCell& cell)
{
    return std::vector<int>(cell.m_sizes.begin(), cell.m_sizes.end());
}
}  // namespace

// --- Split -----------------------------------------------------------------------

struct SplitRefusal
{
    // initialKind is the kind the cell is given before the refused split.
    const char* what;
    int initialKind;  // GUI_CELL_NONE, GUI_CELL_CTRL (without controls), COLS with two sub-cells, PAGE
    int kind;
};

class CellSplitRefusal : public testing::TestWithParam<SplitRefusal>
{
};

TEST_P(CellSplitRefusal, GivesNullAndLeavesTheCell)
{
    const SplitRefusal& row = GetParam();
    SGuiCell cell(nullptr, nullptr, nullptr);
    if (row.initialKind == GUI_CELL_COLS)
    {
        cell.Split(GUI_CELL_COLS, 10, false, 0, -1);
        cell.Split(GUI_CELL_COLS, 20, false, 0, -1);
    }
    else if (row.initialKind == GUI_CELL_PAGE)
    {
        cell.AddPage();
    }
    else
    {
        cell.m_kind = row.initialKind;
    }
    const int cells = cell.m_cells.GetCount();
    // A refused split returns null and leaves the kind and the number of sub-cells as they were.
    EXPECT_EQ(cell.Split(row.kind, -1, false, 0, -1), nullptr) << row.what;
    EXPECT_EQ(cell.m_kind, row.initialKind) << row.what;
    EXPECT_EQ(cell.m_cells.GetCount(), cells) << row.what;
}

// Neither a control kind nor a page kind can come from Split. A page cell cannot be split, a cell
// with two sub-cells cannot change direction, and a control cell with no controls is refused.
INSTANTIATE_TEST_SUITE_P(Table, CellSplitRefusal,
                         testing::Values(SplitRefusal{"control kind", GUI_CELL_NONE, GUI_CELL_CTRL},
                                         SplitRefusal{"page kind", GUI_CELL_NONE, GUI_CELL_PAGE},
                                         SplitRefusal{"page cell", GUI_CELL_PAGE, GUI_CELL_COLS},
                                         SplitRefusal{"direction of two sub-cells", GUI_CELL_COLS, GUI_CELL_ROWS},
                                         SplitRefusal{"control cell without controls", GUI_CELL_CTRL,
                                                      GUI_CELL_ROWS}));

// The first split of an empty cell moves its colour down to the new sub-cell and resets its own
// colour to the default.
TEST(CellSplit, EmptyCellHandsItsColourToTheFirstSubCell)
{
    SGuiCell cell(nullptr, nullptr, nullptr);
    cell.m_color = 0x101010;
    SGuiCell* sub = cell.Split(GUI_CELL_ROWS, 40, false, 0, -1);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(cell.m_kind, GUI_CELL_ROWS);
    EXPECT_EQ(cell.m_color, GUI_DEFAULT_COLOR);
    EXPECT_EQ(sub->m_color, 0x101010u);
    EXPECT_EQ(sub->m_parent, &cell);
    EXPECT_EQ(Sizes(cell), std::vector<int>{40});
    // A second split keeps the first sub-cell's colour where it is.
    SGuiCell* second = cell.Split(GUI_CELL_ROWS, -1, false, 0, -1);
    EXPECT_EQ(second->m_color, GUI_DEFAULT_COLOR);
    EXPECT_EQ(cell.m_cells[0], sub);
}

// Splitting a control cell moves every control, in order, into the new first sub-cell and repoints
// each m_cell. The sub-cell's current index restarts at 0, the border mask becomes all sides, and
// index 5, past the end, still gives the only sub-cell.
TEST(CellSplit, ControlCellMovesItsControlsWithTheFirstCurrent)
{
    SGuiCell cell(nullptr, nullptr, nullptr);
    ProbeCtrl* ctrls[3] = {AddCtrl(&cell), AddCtrl(&cell), AddCtrl(&cell)};
    cell.m_currentCtrl = 1;
    cell.m_color = 0x202020;
    cell.m_borderMask = GUI_CELL_LEFT;
    SGuiCell* sub = cell.Split(GUI_CELL_COLS, -1, false, 0, 5);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(cell.m_kind, GUI_CELL_COLS);
    EXPECT_EQ(cell.m_color, GUI_DEFAULT_COLOR);
    EXPECT_EQ(cell.m_borderMask, static_cast<uint32_t>(GUI_CELL_ALL_SIDES));
    EXPECT_TRUE(cell.m_ctrls.IsEmpty());
    EXPECT_EQ(sub->m_kind, GUI_CELL_CTRL);
    EXPECT_EQ(sub->m_currentCtrl, 0);
    ASSERT_EQ(sub->m_ctrls.GetCount(), 3);
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(sub->m_ctrls[i], ctrls[i]);
        EXPECT_EQ(ctrls[i]->m_cell, sub);
    }
}

// With a single sub-cell the direction may still change, unlike the two-sub-cell refusal above.
TEST(CellSplit, OneSubCellMayChangeDirection)
{
    SGuiCell cell(nullptr, nullptr, nullptr);
    cell.Split(GUI_CELL_COLS, -1, false, 0, -1);
    ASSERT_NE(cell.Split(GUI_CELL_ROWS, -1, false, 0, -1), nullptr);
    EXPECT_EQ(cell.m_kind, GUI_CELL_ROWS);
    EXPECT_EQ(cell.m_cells.GetCount(), 2);
}

struct SplitEntry
{
    bool sizer;
    int minSize;
    int index;
    int storedMin;
    int position;  // where the new sub-cell lands among three
};

class CellSplitEntry : public testing::TestWithParam<SplitEntry>
{
};

// Each case starts from two sub-cells of sizes 1 and 2, then inserts a third of size 9.
TEST_P(CellSplitEntry, StoresTheMinimumOnlyWithASizerAndPlacesByIndex)
{
    const SplitEntry& row = GetParam();
    SGuiCell cell(nullptr, nullptr, nullptr);
    cell.Split(GUI_CELL_COLS, 1, false, 0, -1);
    cell.Split(GUI_CELL_COLS, 2, false, 0, -1);
    SGuiCell* sub = cell.Split(GUI_CELL_COLS, 9, row.sizer, row.minSize, row.index);
    ASSERT_EQ(cell.m_cells.GetCount(), 3);
    EXPECT_EQ(cell.m_cells[row.position], sub);
    EXPECT_EQ(cell.m_sizes[row.position], 9);
    EXPECT_EQ(cell.m_sizers[row.position], row.sizer);
    EXPECT_EQ(cell.m_minSizes[row.position], row.storedMin);
    // m_pageFocus gets one entry per sub-cell as well.
    EXPECT_EQ(cell.m_pageFocus.GetCount(), 3);
}

// The minimum is kept only beside a sizer, and a negative one is stored as 0. Index -1 or 7, past
// the end, appends at position 2; index 0 inserts in front and index 1 in the middle.
INSTANTIATE_TEST_SUITE_P(Table, CellSplitEntry,
                         testing::Values(SplitEntry{false, 100, -1, 0, 2}, SplitEntry{true, -5, -1, 0, 2},
                                         SplitEntry{true, 30, 7, 30, 2}, SplitEntry{true, 30, 0, 30, 0},
                                         SplitEntry{false, 0, 1, 0, 1}, SplitEntry{false, 0, 2, 0, 2}));

// --- Pages and removal ---------------------------------------------------------

TEST(CellPages, AddPageOnlyOnEmptyOrPageCells)
{
    // Unlike Split, AddPage keeps the cell's own colour; pages are stored with size -1, and adding
    // a page leaves page 0 current.
    SGuiCell cell(nullptr, nullptr, nullptr);
    cell.m_color = 0x123456;
    ASSERT_NE(cell.AddPage(), nullptr);
    EXPECT_EQ(cell.m_kind, GUI_CELL_PAGE);
    EXPECT_EQ(cell.m_color, 0x123456u);
    ASSERT_NE(cell.AddPage(), nullptr);
    EXPECT_EQ(Sizes(cell), (std::vector<int>{-1, -1}));
    EXPECT_EQ(cell.m_currentPage, 0);

    SGuiCell split(nullptr, nullptr, nullptr);
    split.Split(GUI_CELL_ROWS, -1, false, 0, -1);
    EXPECT_EQ(split.AddPage(), nullptr);
    SGuiCell ctrls(nullptr, nullptr, nullptr);
    AddCtrl(&ctrls);
    EXPECT_EQ(ctrls.AddPage(), nullptr);
}

TEST(CellPages, RemovingTheLastSubCellLeavesAnEmptyCell)
{
    SGuiCell cell(nullptr, nullptr, nullptr);
    cell.m_color = 0x101010;
    cell.Split(GUI_CELL_COLS, 50, true, 10, -1);
    cell.Split(GUI_CELL_COLS, 60, false, 0, -1);
    // Out-of-range indices 2 and -1 are ignored. Removing index 0 drops that entry from every
    // parallel array, leaving only size 60.
    cell.RemoveSubCell(2);
    cell.RemoveSubCell(-1);
    EXPECT_EQ(cell.m_cells.GetCount(), 2);
    cell.RemoveSubCell(0);
    EXPECT_EQ(Sizes(cell), std::vector<int>{60});
    EXPECT_EQ(cell.m_sizers.GetCount(), 1);
    EXPECT_EQ(cell.m_minSizes.GetCount(), 1);
    EXPECT_EQ(cell.m_pageFocus.GetCount(), 1);
    // Removing the last sub-cell makes the cell empty again, with kind NONE and the default
    // colour.
    cell.RemoveSubCell(0);
    EXPECT_EQ(cell.m_kind, GUI_CELL_NONE);
    EXPECT_EQ(cell.m_color, GUI_DEFAULT_COLOR);
    EXPECT_TRUE(cell.m_cells.IsEmpty());
}

TEST(CellPages, SetPageClampsTheIndex)
{
    SGuiCell cell(nullptr, nullptr, nullptr);
    for (int i = 0; i < 3; i++)
        cell.AddPage();
    // Indices are clamped into 0 to 2 rather than refused.
    cell.SetPage(10);
    EXPECT_EQ(cell.m_currentPage, 2);
    cell.SetPage(-1);
    EXPECT_EQ(cell.m_currentPage, 0);
    cell.SetPage(1);
    EXPECT_EQ(cell.m_currentPage, 1);
}

TEST(CellPages, PagesCarryTheFocusThatWasInsideThem)
{
    // Switching away from a page that holds the focus drops it. Switching back restores the
    // control that page last had, and a focus outside the pages is left alone. GetFocusCtrl is
    // static, so the test clears the focus at the end.
    ProbeGui window;
    ASSERT_TRUE(window.Create("pages", 0, nullptr, nullptr, 4, false));
    SGuiCell* pages = window.m_root.Split(GUI_CELL_ROWS, -1, false, 0, -1);
    SGuiCell* other = window.m_root.Split(GUI_CELL_ROWS, -1, false, 0, -1);
    SGuiCell* first = pages->AddPage();
    SGuiCell* second = pages->AddPage();
    ProbeCtrl* inFirst = AddProbe(&window, first);
    ProbeCtrl* inSecond = AddProbe(&window, second);
    ProbeCtrl* outside = AddProbe(&window, other);

    window.SetFocusCtrl(inFirst, true);
    pages->SetPage(1);
    // The second page remembers nothing yet: the focus leaves with the page.
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);
    window.SetFocusCtrl(inSecond, true);
    pages->SetPage(0);
    EXPECT_EQ(SGui::GetFocusCtrl(), inFirst);
    pages->SetPage(1);
    EXPECT_EQ(SGui::GetFocusCtrl(), inSecond);

    window.SetFocusCtrl(outside, true);
    pages->SetPage(0);
    EXPECT_EQ(SGui::GetFocusCtrl(), outside);
    window.SetFocusCtrl(nullptr, false);
}

// --- Searching ------------------------------------------------------------------------

TEST(CellSearch, FirstLeafLooksThroughEveryPage)
{
    // FindFirstLeaf searches every page, not only the current one: it finds the leaf on page 0
    // while page 1 is shown.
    SGuiCell cell(nullptr, nullptr, nullptr);
    SGuiCell* first = cell.AddPage();
    SGuiCell* leaf = first->Split(GUI_CELL_ROWS, -1, false, 0, -1);
    cell.AddPage();
    cell.m_currentPage = 1;
    EXPECT_EQ(cell.FindFirstLeaf(), leaf);
    EXPECT_EQ(leaf->FindFirstLeaf(), leaf);
    EXPECT_EQ(leaf->GetIndexInParent(), 0);
    // A cell with no parent gives -1.
    EXPECT_EQ(cell.GetIndexInParent(), -1);
}

TEST(CellSearch, ContainsOnlyWhatIsShown)
{
    // Only the current page counts, and within a control cell only its current control; null is
    // never contained.
    SGuiCell cell(nullptr, nullptr, nullptr);
    SGuiCell* page0 = cell.AddPage();
    SGuiCell* page1 = cell.AddPage();
    ProbeCtrl* current = AddCtrl(page0);
    ProbeCtrl* hidden = AddCtrl(page0);
    ProbeCtrl* onOtherPage = AddCtrl(page1);
    EXPECT_TRUE(cell.ContainsCtrl(current));
    EXPECT_FALSE(cell.ContainsCtrl(hidden));
    EXPECT_FALSE(cell.ContainsCtrl(onOtherPage));
    EXPECT_FALSE(cell.ContainsCtrl(nullptr));
    cell.m_currentPage = 1;
    EXPECT_TRUE(cell.ContainsCtrl(onOtherPage));
    SGuiCell empty(nullptr, nullptr, nullptr);
    EXPECT_FALSE(empty.ContainsCtrl(current));
}

TEST(CellSearch, CollectsHostedControlFirstThenEveryPageDepthFirst)
{
    // The hosted control comes first, then sub-cells depth first, with every control of a cell and
    // every page, shown or not.
    SGuiCell cell(nullptr, nullptr, nullptr);
    SGuiCell* left = cell.Split(GUI_CELL_COLS, -1, false, 0, -1);
    SGuiCell* right = cell.Split(GUI_CELL_COLS, -1, false, 0, -1);
    SGuiCell* page0 = right->AddPage();
    SGuiCell* page1 = right->AddPage();
    ProbeCtrl* a = AddCtrl(left);
    ProbeCtrl* b = AddCtrl(left);
    ProbeCtrl* c = AddCtrl(page0);
    ProbeCtrl* d = AddCtrl(page1);
    ProbeCtrl* hosted = new ProbeCtrl;
    cell.m_hostedCtrl = hosted;
    SArray<SGuiBase*> found;
    cell.CollectCtrls(&found);
    const std::vector<SGuiBase*> expected = {hosted, a, b, c, d};
    EXPECT_EQ(std::vector<SGuiBase*>(found.begin(), found.end()), expected);
}

// --- Sizes -----------------------------------------------------------------------------

TEST(CellSizes, SaveWritesSizesAndOneObjectPerSubCell)
{
    // Leaves save as empty objects, one per sub-cell, under "c"; a null target returns false.
    SGuiCell root(nullptr, nullptr, nullptr);
    SplitColumns(&root, {200, -1, 300}, {false, false, false});
    SJsonObj saved;
    ASSERT_TRUE(root.SaveSizes(&saved));
    EXPECT_STREQ(saved.GetCompactText().GetText(), "{\"s\":[200,-1,300],\"c\":[{},{},{}]}");
    EXPECT_FALSE(root.SaveSizes(nullptr));
    // ResetSizes copies the stored sizes into m_workSizes.
    root.ResetSizes();
    EXPECT_EQ(std::vector<int>(root.m_workSizes.begin(), root.m_workSizes.end()),
              (std::vector<int>{200, -1, 300}));
}

struct LoadCase
{
    const char* what;
    const char* json;
    bool result;
    std::vector<int> sizes;
};

class CellLoadSizes : public testing::TestWithParam<LoadCase>
{
};

// The one sizer sits between sub-cells 0 and 1, so only their sizes can be loaded; sub-cell 2
// keeps 300.
TEST_P(CellLoadSizes, ReplacesOnlySizesBesideASizer)
{
    const LoadCase& row = GetParam();
    SGuiCell root(nullptr, nullptr, nullptr);
    SplitColumns(&root, {200, -1, 300}, {true, false, false});
    SJsonObj object;
    ASSERT_TRUE(object.Parse(row.json)) << row.what;
    EXPECT_EQ(root.LoadSizes(&object), row.result) << row.what;
    EXPECT_EQ(Sizes(root), row.sizes) << row.what;
}

// A wrong count refuses the whole load, and text beside a sizer loads as 0. With one "c" object
// for three sub-cells the load fails, yet sizes 1 and 2 were already taken in. Non-array "s" and
// "c" are skipped and the load still succeeds.
INSTANTIATE_TEST_SUITE_P(
    Table, CellLoadSizes,
    testing::Values(LoadCase{"beside the sizer", "{\"s\":[250,-1,280]}", true, {250, -1, 300}},
                    LoadCase{"count mismatch", "{\"s\":[250,-1]}", false, {200, -1, 300}},
                    LoadCase{"text next to a sizer", "{\"s\":[250,\"x\",280]}", true, {250, 0, 300}},
                    LoadCase{"sub-cell count mismatch keeps the sizes", "{\"s\":[1,2,3],\"c\":[{}]}", false,
                             {1, 2, 300}},
                    LoadCase{"no arrays", "{\"s\":5,\"c\":\"x\"}", true, {200, -1, 300}}));

TEST(CellSizes, LoadGoesDownIntoObjectsOnly)
{
    SGuiCell root(nullptr, nullptr, nullptr);
    SGuiCell* left = root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    SGuiCell* right = root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    SplitColumns(left, {10, 20}, {true, false});
    SplitColumns(right, {30, 40}, {true, false});
    SJsonObj object;
    // The second "c" entry, 7, is not an object, so the right cell keeps its sizes while the left
    // one loads 11 and 21.
    ASSERT_TRUE(object.Parse("{\"c\":[{\"s\":[11,21]},7]}"));
    EXPECT_TRUE(root.LoadSizes(&object));
    EXPECT_EQ(Sizes(*left), (std::vector<int>{11, 21}));
    EXPECT_EQ(Sizes(*right), (std::vector<int>{30, 40}));
    EXPECT_FALSE(root.LoadSizes(nullptr));
}
