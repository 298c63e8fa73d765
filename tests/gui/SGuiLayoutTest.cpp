/*
 * Tests the layout engine of SGui by building windows from JSON text and reading the resulting
 * cell tree. The helpers Window, Entry, Split and CtrlCell compose that text, and Build parses it
 * and creates the window, failing on refusal. Cases cover sub-cell rectangles, a nested shortfall
 * laid out again, page cells, design-mode margins, layout event order, hit tests for controls and
 * sizers, and sizer drags. Further cases cover a save and load round trip, refused input that must
 * leave the window cleared, bounds on file values, centring on a parent, build events, the name
 * and identifier maps, and design-mode renumbering. g_seen from the support header records events
 * and is cleared after use so other tests start empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SJsonArray.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiPage.h"
#include "tests/gui/GuiLayoutTestSupport.h"

namespace
{
// Compares field by field so a failure names the coordinate that differs.
void ExpectRect(const REC2& actual, const REC2& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.w, expected.w);
    EXPECT_EQ(actual.h, expected.h);
}

// A layout object of a window with this client size and root cell.
std::string Window(int width, int height, const std::string& root)
{
    // For example, Window(300, 600, R) gives {"width":300,"height":600,"root":R}; the keys are the
    // client size and the root cell.
    return "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) + ",\"root\":" + root +
           "}";
}

// Sub-cell entry keys.
std::string Entry(int size, const std::string& cell, bool sizer = false, int minSize = 0)
{
    // Keys come out in the order size, sizer, minSize, cell, the order the saved text is checked
    // against; a size of -1 makes the entry flexible.
    return "{\"size\":" + std::to_string(size) + ",\"sizer\":" + (sizer ? "true" : "false") +
           ",\"minSize\":" + std::to_string(minSize) + ",\"cell\":" + cell + "}";
}

std::string Split(int kind, const std::vector<std::string>& entries)
{
    // The kind number becomes "type"; entries are joined with commas, the first without a leading
    // one.
    std::string text = "{\"type\":" + std::to_string(kind) + ",\"cells\":[";
    for (size_t i = 0; i < entries.size(); i++)
        text += (i ? "," : "") + entries[i];
    return text + "]}";
}

// A cell of type 0 with no sub-cells and no controls.
const std::string EMPTY = "{\"type\":0}";

// A control cell with one hook-built control of the type.
std::string CtrlCell(uint32_t type, const std::string& keys = "")
{
    // Extra keys follow the control's type after a comma, which is left out when keys is empty so
    // the object stays valid JSON.
    return "{\"type\":1,\"ctrls\":[{\"type\":" + std::to_string(type) + (keys.empty() ? "" : "," + keys) + "}]}";
}

// Builds the window from the text; fails the test when it is refused.
void Build(SGui* window, const std::string& text, HWND parent = nullptr)
{
    // ParseObject's result is handed to CreateFromLayout without a null check; a null object is
    // itself refused.
    std::unique_ptr<SJsonObj> layout = ParseObject(text.c_str());
    // The text is streamed into the failure message, and a failing ASSERT leaves only this helper.
    ASSERT_TRUE(window->CreateFromLayout(layout.get(), parent, false)) << text;
}
}  // namespace

// --- Engine ------------------------------------------------------------------------

struct EngineCase
{
    // Labels the case in the SCOPED_TRACE of each rectangle check and in the count check's
    // message.
    const char* name;
    int width;
    int height;
    std::string root;
    std::vector<REC2> rects;  // the root's sub-cells
};

class GuiLayoutEngine : public testing::TestWithParam<EngineCase>
{
};

TEST_P(GuiLayoutEngine, SubCellRectangles)
{
    const EngineCase& row = GetParam();
    HookGui window;
    Build(&window, Window(row.width, row.height, row.root));
    ASSERT_EQ(window.m_root.m_cells.GetCount(), static_cast<int>(row.rects.size())) << row.name;
    for (size_t i = 0; i < row.rects.size(); i++)
    {
        SCOPED_TRACE(row.name);
        ExpectRect(window.m_root.m_cells[static_cast<int>(i)]->m_rect, row.rects[i]);
    }
}

// Traced through the 1-pixel gap: 600 rows hold 60 + 1 + 518 + 1 + 20. Columns of 101 leave 100
// for two flexible cells, 50 each, the second at 51. Columns of 102 leave 101, so 51 and 50, the
// second at 52. A 40 minimum overruns 100 and reaches x 121. A sizer gap of 5 leaves 195 at x 105.
// Only a captioned check box followed by an empty cell takes the gap, ending at 101.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiLayoutEngine,
    testing::Values(
        EngineCase{"rows with one flexible", 300, 600,
                   Split(GUI_CELL_ROWS, {Entry(60, EMPTY), Entry(-1, EMPTY), Entry(20, EMPTY)}),
                   {{0, 0, 300, 60}, {0, 61, 300, 518}, {0, 580, 300, 20}}},
        EngineCase{"two flexible in 101", 101, 50, Split(GUI_CELL_COLS, {Entry(-1, EMPTY), Entry(-1, EMPTY)}),
                   {{0, 0, 50, 50}, {51, 0, 50, 50}}},
        EngineCase{"two flexible in 102", 102, 50, Split(GUI_CELL_COLS, {Entry(-1, EMPTY), Entry(-1, EMPTY)}),
                   {{0, 0, 51, 50}, {52, 0, 50, 50}}},
        EngineCase{"flexible held at its minimum", 100, 50,
                   Split(GUI_CELL_COLS, {Entry(80, EMPTY), Entry(-1, EMPTY, false, 40)}),
                   {{0, 0, 80, 50}, {81, 0, 40, 50}}},
        EngineCase{"sizer gap", 300, 50, Split(GUI_CELL_COLS, {Entry(100, EMPTY, true), Entry(-1, EMPTY)}),
                   {{0, 0, 100, 50}, {105, 0, 195, 50}}},
        // A captioned check box before an empty cell takes the gap too.
        EngineCase{"check box widened", 300, 50,
                   Split(GUI_CELL_COLS, {Entry(100, CtrlCell(CTRL_TYPE_BTN, "\"style\":2,\"caption\":\"On\"")),
                                         Entry(-1, EMPTY)}),
                   {{0, 0, 101, 50}, {101, 0, 199, 50}}},
        EngineCase{"check box without caption", 300, 50,
                   Split(GUI_CELL_COLS, {Entry(100, CtrlCell(CTRL_TYPE_BTN, "\"style\":2")), Entry(-1, EMPTY)}),
                   {{0, 0, 100, 50}, {101, 0, 199, 50}}},
        EngineCase{"plain button", 300, 50,
                   Split(GUI_CELL_COLS, {Entry(100, CtrlCell(CTRL_TYPE_BTN, "\"caption\":\"On\"")), Entry(-1, EMPTY)}),
                   {{0, 0, 100, 50}, {101, 0, 199, 50}}},
        EngineCase{"check box before a control cell", 300, 50,
                   Split(GUI_CELL_COLS, {Entry(100, CtrlCell(CTRL_TYPE_BTN, "\"style\":2,\"caption\":\"On\"")),
                                         Entry(-1, CtrlCell(CTRL_TYPE_USR))}),
                   {{0, 0, 100, 50}, {101, 0, 199, 50}}}));

// The root splits 300 into 150 and 149. A, needing 180, is widened to 180, and its flexible
// neighbour shrinks to 300 - 181 = 119 at x 181.
TEST(GuiLayoutEngine, ANestedShortfallWidensItsSameKindAncestorAndLaysOutAgain)
{
    HookGui window;
    // A needs 100 + 1 + 79 = 180 pixels; the first pass gives it 150.
    const std::string a = Split(GUI_CELL_COLS, {Entry(100, EMPTY), Entry(79, EMPTY)});
    Build(&window, Window(300, 40, Split(GUI_CELL_COLS, {Entry(-1, a), Entry(-1, EMPTY)})));
    SGuiCell* cellA = window.m_root.m_cells[0];
    ExpectRect(cellA->m_rect, {0, 0, 180, 40});
    ExpectRect(window.m_root.m_cells[1]->m_rect, {181, 0, 119, 40});
    ExpectRect(cellA->m_cells[0]->m_rect, {0, 0, 100, 40});
    ExpectRect(cellA->m_cells[1]->m_rect, {101, 0, 79, 40});
    // Configured sizes stay as they were: only the pass adjusted them.
    EXPECT_EQ(window.m_root.m_sizes[0], -1);
}

namespace
{
// Records the pages the window made.
class PagedGui : public HookGui
{
public:
    // Only index 1 gets a page object, so the test can tell a page-backed entry from one without.
    SGuiPage* CreatePage(SGuiCell*, int index) override { return index == 1 ? &m_page : nullptr; }
    SGuiPage m_page;
};
}  // namespace

// A type 4 cell lays out only its current page at its full rectangle. The other page stays at zero
// size and its leaves are kept out of m_leafCells.
TEST(GuiLayoutEngine, APageCellLaysOutAndListsOnlyItsCurrentPage)
{
    PagedGui window;
    const std::string pages = "{\"type\":4,\"cells\":[" + Entry(0, CtrlCell(CTRL_TYPE_USR)) + "," +
                              Entry(0, Split(GUI_CELL_ROWS, {Entry(-1, CtrlCell(CTRL_TYPE_USR))})) + "]}";
    Build(&window, Window(200, 100, pages));
    SGuiCell* first = window.m_root.m_cells[0];
    SGuiCell* second = window.m_root.m_cells[1];
    ExpectRect(first->m_rect, {0, 0, 200, 100});
    ExpectRect(second->m_rect, {0, 0, 0, 0});
    ASSERT_EQ(window.m_leafCells.GetCount(), 1);
    EXPECT_EQ(window.m_leafCells[0], first);
    EXPECT_EQ(window.m_pageCells.GetCount(), 1);
    ASSERT_EQ(window.m_pages.GetCount(), 1);
    // The page list points at the page cell itself, the root here, not at the entry that has the
    // page.
    EXPECT_EQ(window.m_pages[0]->m_cell, &window.m_root);
    EXPECT_EQ(second->m_page, &window.m_page);

    // Set by hand so the next pass can show that a page no longer current is left untouched rather
    // than laid out again.
    first->m_rect = REC2{1, 2, 3, 4};
    window.m_root.m_currentPage = 1;
    ASSERT_TRUE(window.UpdateLayout(nullptr, nullptr));
    ExpectRect(first->m_rect, {1, 2, 3, 4});
    ExpectRect(second->m_rect, {0, 0, 200, 100});
    ASSERT_EQ(window.m_leafCells.GetCount(), 1);
    EXPECT_EQ(window.m_leafCells[0], second->m_cells[0]);
    // After the switch, the second page's row split becomes the one split cell, and its control
    // cell becomes the one leaf.
    EXPECT_EQ(window.m_splitCells.GetCount(), 1);
}

// A design canvas of 400 x 300 yields a root 8 narrower and 26 shorter, 392 x 274. The sub-cells
// are then inset by 2 on every side, so height 274 - 4 = 270 and the last one ends at 390.
TEST(GuiLayoutEngine, DesignModeLaysOutTheCanvasLessItsMargins)
{
    HookGui window;
    // The final true opens the window in design mode, which the later layout passes depend on.
    ASSERT_TRUE(window.Create("design", 0, nullptr, nullptr, 4, true));
    std::unique_ptr<SJsonObj> layout = ParseObject(
        Window(100, 100, Split(GUI_CELL_COLS, {Entry(-1, EMPTY), Entry(-1, EMPTY)})).c_str());
    ASSERT_TRUE(window.LoadLayout(layout.get(), nullptr, false));
    window.m_designWidth = 400;
    window.m_designHeight = 300;
    ASSERT_TRUE(window.UpdateLayout(nullptr, nullptr));
    ExpectRect(window.m_root.m_rect, {0, 0, 392, 274});
    // The design gap of 2 around the sub-cells and the plain gap between.
    EXPECT_EQ(window.m_root.m_cells[0]->m_rect.x, 2);
    EXPECT_EQ(window.m_root.m_cells[0]->m_rect.y, 2);
    EXPECT_EQ(window.m_root.m_cells[0]->m_rect.h, 270);
    const REC2 last = window.m_root.m_cells[1]->m_rect;
    EXPECT_EQ(last.x + last.w, 392 - 2);
}

// Each control hears CTRL_EVENT_LAYOUT and its owner then gets GUI_NOTIFY_LAYOUT, control by
// control in list order rather than all events of one kind first.
TEST(GuiLayoutEngine, EveryControlOfAVisibleLeafHearsOfTheLayoutThenItsOwner)
{
    HookGui window;
    const std::string two = "{\"type\":1,\"ctrls\":[{\"type\":" + std::to_string(CTRL_TYPE_USR) +
                            "},{\"type\":" + std::to_string(CTRL_TYPE_USR) + "}]}";
    Build(&window, Window(100, 100, two));
    SGuiBase* first = window.m_root.m_ctrls[0];
    SGuiBase* second = window.m_root.m_ctrls[1];
    g_seen.clear();
    ASSERT_TRUE(window.UpdateLayout(nullptr, nullptr));
    ASSERT_EQ(g_seen.size(), 4u);
    const int codes[] = {CTRL_EVENT_LAYOUT, GUI_NOTIFY_LAYOUT, CTRL_EVENT_LAYOUT, GUI_NOTIFY_LAYOUT};
    const SGuiBase* senders[] = {first, first, second, second};
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(g_seen[i].code, codes[i]);
        EXPECT_EQ(g_seen[i].sender, senders[i]);
    }
    g_seen.clear();
}

// At width 201 the gap leaves 200, so the control cell covers x 0 to 99 and y 0 to 49. x 100 is
// the gap, x 150 lies in the empty cell, and y 50 is below the window.
TEST(GuiLayoutEngine, FindCtrlAtTakesTheCurrentControlOfTheCellUnderThePoint)
{
    HookGui window;
    Build(&window, Window(201, 50, Split(GUI_CELL_COLS, {Entry(100, CtrlCell(CTRL_TYPE_USR)), Entry(-1, EMPTY)})));
    SGuiCell* cell = window.m_root.m_cells[0];
    EXPECT_EQ(window.FindCtrlAt(0, 0), cell->m_ctrls[0]);
    EXPECT_EQ(window.FindCtrlAt(99, 49), cell->m_ctrls[0]);
    EXPECT_EQ(window.FindCtrlAt(100, 0), nullptr);
    EXPECT_EQ(window.FindCtrlAt(150, 10), nullptr);
    EXPECT_EQ(window.FindCtrlAt(50, 50), nullptr);
    // A current index the layout editor left out of range hits nothing.
    cell->m_currentCtrl = 3;
    EXPECT_EQ(window.FindCtrlAt(0, 0), nullptr);
    // Restored so the cell is left with a valid index.
    cell->m_currentCtrl = 0;
}

// --- Sizers ---------------------------------------------------------------------------

TEST(GuiLayoutSizer, EveryPixelOfTheGapAndNoOtherFindsTheSizer)
{
    // The sizer gap spans x 100 to 104, the five pixels after the 100-wide cell; the loop also
    // probes five pixels on either side.
    HookGui window;
    Build(&window, Window(300, 40, Split(GUI_CELL_COLS, {Entry(100, EMPTY, true), Entry(-1, EMPTY)})));
    for (int x = 95; x <= 110; x++)
    {
        SGuiCell* cell = nullptr;
        int index = -1;
        const bool inGap = x >= 100 && x < 105;
        EXPECT_EQ(window.FindSizerAt(x, 20, &cell, &index), inGap) << x;
        if (inGap)
        {
            EXPECT_EQ(cell, &window.m_root);
            EXPECT_EQ(index, 0);
        }
    }
    // y 40 lies below the 40-high window. Null out-pointers are accepted when nothing is found.
    EXPECT_FALSE(window.FindSizerAt(102, 40, nullptr, nullptr));
}

namespace
{
// Starts a drag of the root's first sizer as if the pointer had been
// offset pixels to the right of where it is now.
void StartDrag(SGui* window, int offset)
{
    // The pointer is read before the drag state is set, so DragSizer sees a step of minus offset.
    // An offset of 160 is a move 160 pixels to the left.
    const VEC2 pointer = window->GetMousePos();
    window->m_sizerCell = &window->m_root;
    window->m_sizerIndex = 0;
    window->m_sizerLastX = pointer.x + offset;
    window->m_sizerLastY = pointer.y;
}
}  // namespace

// A step of -160 would leave 40, below the minimum of 50, so the drag is refused and 200 stays. A
// step of -150 reaches 50 exactly, and the flexible neighbour gets 501 - 50 - 5 = 446.
TEST(GuiLayoutSizer, ADragStopsAtTheMinimumAndKeepsAFlexibleNeighbourFlexible)
{
    HookGui window;
    Build(&window, Window(501, 40, Split(GUI_CELL_COLS, {Entry(200, EMPTY, true, 50), Entry(-1, EMPTY)})));
    StartDrag(&window, 160);
    window.DragSizer();
    EXPECT_EQ(window.m_root.m_sizes[0], 200);
    EXPECT_EQ(window.m_root.m_cells[0]->m_rect.w, 200);
    StartDrag(&window, 150);
    window.DragSizer();
    EXPECT_EQ(window.m_root.m_sizes[0], 50);
    EXPECT_EQ(window.m_root.m_sizes[1], -1);
    EXPECT_EQ(window.m_root.m_cells[0]->m_rect.w, 50);
    EXPECT_EQ(window.m_root.m_cells[1]->m_rect.w, 446);
}

TEST(GuiLayoutSizer, DraggingBetweenTwoFlexibleCellsFixesTheFirst)
{
    HookGui window;
    // 305 less the 5-pixel sizer gap leaves 300, so each flexible cell starts at 150.
    Build(&window, Window(305, 40, Split(GUI_CELL_COLS, {Entry(-1, EMPTY, true), Entry(-1, EMPTY)})));
    EXPECT_EQ(window.m_root.m_cells[0]->m_rect.w, 150);
    // An offset of -10 is a step of +10: the first cell is fixed at 160, and the second keeps -1
    // and takes 305 - 160 - 5 = 140.
    StartDrag(&window, -10);
    window.DragSizer();
    EXPECT_EQ(window.m_root.m_sizes[0], 160);
    EXPECT_EQ(window.m_root.m_sizes[1], -1);
    EXPECT_EQ(window.m_root.m_cells[1]->m_rect.w, 140);
}

// --- Format ----------------------------------------------------------------------------

TEST(GuiLayoutFormat, LoadAndSaveTwiceGiveTheSameText)
{
    // Unknown keys in a control object and a caption with a backslash-n
    // pair must come back as they were written.
    const std::string button = CtrlCell(
        CTRL_TYPE_BTN, "\"id\":40,\"name\":\"ok\",\"caption\":\"A\\\\nB\",\"future\":{\"x\":[1,2]},\"tip\":\"t\"");
    // Root type 2 carries a colour and a noLeft flag. Its first entry is a 120-wide sizer with
    // minimum 30, and its second an empty cell with its own colour and flags.
    const std::string root =
        "{\"type\":2,\"color\":4278190080,\"noLeft\":true,\"cells\":[" + Entry(120, button, true, 30) + "," +
        Entry(-1, "{\"type\":0,\"color\":255,\"noTop\":true,\"noBottom\":true}") + "]}";
    const std::string text = "{\"width\":320,\"height\":200,\"minWidth\":100,\"style\":0,\"caption\":\"Main\","
                             "\"root\":" + root + "}";
    HookGui first;
    Build(&first, text);
    SGuiBase* ctrl = first.m_root.m_cells[0]->m_ctrls[0];
    // Loading turns the escaped backslash-n into CR LF, while saving must restore the escape and
    // keep the unknown "future" key in place.
    EXPECT_STREQ(ctrl->m_caption.GetText(), "A\r\nB");
    const SString saved = SavedText(first);
    EXPECT_NE(std::string(saved.GetText()).find("\"caption\":\"A\\\\nB\",\"future\":{\"x\":[1,2]}"),
              std::string::npos)
        << saved.GetText();
    EXPECT_NE(std::string(saved.GetText()).find("\"color\":4278190080,\"noLeft\":true,\"cells\""), std::string::npos)
        << saved.GetText();

    HookGui second;
    Build(&second, saved.GetText());
    // Saving what was loaded from a saved text must reproduce it exactly, so the format reaches a
    // fixed point after one pass.
    EXPECT_STREQ(SavedText(second).GetText(), saved.GetText());
}

TEST(GuiLayoutFormat, TheWriterKeepsTheKeyOrder)
{
    HookGui window;
    // A control cell with an empty ctrls array builds no controls.
    Build(&window, Window(100, 50, Split(GUI_CELL_ROWS, {Entry(-1, "{\"type\":1,\"ctrls\":[]}")})));
    SJsonObj cell;
    ASSERT_TRUE(window.SaveLayout(&cell, &window.m_root));
    // A control cell that built nothing was saved as an empty cell.
    EXPECT_STREQ(cell.GetCompactText().GetText(),
                 "{\"type\":3,\"color\":0,\"cells\":[{\"size\":-1,\"sizer\":false,\"minSize\":0,"
                 "\"cell\":{\"type\":0,\"color\":0}}]}");
    SJsonObj whole;
    ASSERT_TRUE(window.SaveLayout(&whole));
    // An rfind from position 0 that returns 0 checks that the text starts with the given keys:
    // version first, then the window keys in fixed order.
    EXPECT_EQ(std::string(whole.GetCompactText().GetText()).rfind("{\"version\":1,\"width\":100,\"height\":50,"
                                                                  "\"minWidth\":0,\"minHeight\":0,\"maxWidth\":0,"
                                                                  "\"maxHeight\":0,\"style\":0,\"caption\":\"\","
                                                                  "\"root\":{\"type\":3",
                                                                  0),
              0u)
        << whole.GetCompactText().GetText();
    EXPECT_FALSE(window.SaveLayout(nullptr));
}

TEST(GuiLayoutFormat, ControlCellsThatBuildNothingBecomeEmpty)
{
    HookGui window;
    // Type 1234, the bare number 7 and an unregistered MakeCtrlType code each build nothing.
    const std::string unknown = "{\"type\":1,\"ctrls\":[{\"type\":1234},7,{\"type\":" +
                                std::to_string(MakeCtrlType('X', 'Y', 'Z')) + "}]}";
    Build(&window, Window(100, 50, Split(GUI_CELL_ROWS, {Entry(-1, unknown)})));
    SGuiCell* cell = window.m_root.m_cells[0];
    EXPECT_EQ(cell->m_kind, GUI_CELL_NONE);
    EXPECT_TRUE(cell->m_ctrls.IsEmpty());
    EXPECT_EQ(window.FindCtrlAt(10, 10), nullptr);
    // The emptied cell still counts as a leaf.
    ASSERT_EQ(window.m_leafCells.GetCount(), 1);
}

struct BrokenCase
{
    // Labels the case in the failure messages of both load attempts.
    const char* name;
    std::string text;
};

class GuiLayoutBroken : public testing::TestWithParam<BrokenCase>
{
};

TEST_P(GuiLayoutBroken, ClearsTheWindowAndAnswersFalse)
{
    const BrokenCase& row = GetParam();
    HookGui window;
    // A control with identifier 40 and name "old" lets the test check that a refused load also
    // empties the lookup maps.
    Build(&window, Window(100, 50, CtrlCell(CTRL_TYPE_USR, "\"id\":40,\"name\":\"old\"")));
    ASSERT_NE(window.FindCtrl(40), nullptr);
    std::unique_ptr<SJsonObj> layout = ParseObject(row.text.c_str());
    EXPECT_FALSE(window.LoadLayout(layout.get(), nullptr, false)) << row.name;
    EXPECT_EQ(window.m_root.m_kind, GUI_CELL_NONE);
    EXPECT_TRUE(window.m_root.m_ctrls.IsEmpty());
    EXPECT_TRUE(window.m_root.m_cells.IsEmpty());
    EXPECT_EQ(window.FindCtrl(40), nullptr);
    EXPECT_EQ(window.FindCtrlByName("old"), nullptr);
    EXPECT_TRUE(window.m_leafCells.IsEmpty());

    HookGui fresh;
    EXPECT_FALSE(fresh.CreateFromLayout(layout.get(), nullptr, false)) << row.name;
    // The window handle exists even though the layout was refused, so creation comes before
    // reading the root.
    EXPECT_NE(fresh.m_hwnd, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuiLayoutBroken,
    testing::Values(BrokenCase{"no root", "{\"width\":100}"}, BrokenCase{"root not an object", "{\"root\":[]}"},
                    BrokenCase{"control cell without ctrls", Window(100, 50, "{\"type\":1}")},
                    BrokenCase{"entry without cell",
                               Window(100, 50, "{\"type\":2,\"cells\":[" + Entry(-1, EMPTY) + ",{\"size\":4}]}")}));

TEST(GuiLayoutFormat, NoObjectIsRefused)
{
    HookGui window;
    // A null object is refused before any window is made, so m_hwnd stays null.
    EXPECT_FALSE(window.CreateFromLayout(nullptr, nullptr, false));
    EXPECT_EQ(window.m_hwnd, nullptr);
    EXPECT_FALSE(window.LoadLayout(nullptr, nullptr, false));
}

TEST(GuiLayoutFormat, AZeroWidthOpensAtEightHundredBySixHundred)
{
    HookGui window;
    Build(&window, "{\"width\":0,\"root\":{\"type\":0}}");
    // A zero width in the file opens the client area at 800 x 600, and the root is laid out to
    // that width.
    const VEC2 size = window.GetClientSize();
    EXPECT_EQ(size.x, 800);
    EXPECT_EQ(size.y, 600);
    EXPECT_EQ(window.m_root.m_rect.w, 800);
}

TEST(GuiLayoutFormat, SizesAndLimitsFromTheFileAreBounded)
{
    HookGui window;
    // Window limits are clamped to 0 through 32767. Entry sizes are clamped to 32767, and any
    // negative size becomes the flexible -1. Minimum sizes are clamped to 0 through 32767.
    const std::string text = "{\"width\":200,\"height\":100,\"minWidth\":-5,\"maxWidth\":99999,\"maxHeight\":"
                             "9000000000,\"root\":" +
                             Split(GUI_CELL_COLS, {Entry(99999, EMPTY, true, -8), Entry(-40, EMPTY, false, 70000)}) +
                             "}";
    Build(&window, text);
    EXPECT_EQ(window.m_minWidth, 0);
    EXPECT_EQ(window.m_maxWidth, 32767);
    EXPECT_EQ(window.m_maxHeight, 32767);
    EXPECT_EQ(window.m_root.m_sizes[0], 32767);
    EXPECT_EQ(window.m_root.m_sizes[1], -1);
    EXPECT_EQ(window.m_root.m_minSizes[0], 0);
    EXPECT_EQ(window.m_root.m_minSizes[1], 32767);
}

TEST(GuiLayoutFormat, AWindowIsCentredOnItsParentWindow)
{
    ProbeGui parent;
    const REC2 rect = {100, 100, 400, 300};
    ASSERT_TRUE(parent.Create("parent", 0, &rect, nullptr, 4, false));
    HookGui window;
    Build(&window, "{\"width\":200,\"height\":101,\"caption\":\"Child\",\"root\":{\"type\":0}}", parent.m_hwnd);
    RECT placed = {};
    GetWindowRect(window.m_hwnd, &placed);
    // Parent at 100 with width 400: 400 / 2 + 100 - 200 / 2 = 200.
    EXPECT_EQ(placed.left, 200);
    // 300 / 2 + 100 - (101 >> 1)
    EXPECT_EQ(placed.top, 200);
    char text[16] = {};
    GetWindowTextA(window.m_hwnd, text, sizeof(text));
    EXPECT_STREQ(text, "Child");
}

TEST(GuiLayoutFormat, BuildingSendsLayoutThenPagesThenReadyAndShowsNothing)
{
    class Page : public SGuiPage
    {
    public:
        // Logs code -1 with the page as sender, so page creation can be told from window events in
        // g_seen.
        void OnCreate() override { g_seen.push_back(SeenEvent{-1, 0, this, nullptr, nullptr}); }
    };
    class Window : public HookGui
    {
    public:
        // The layout has two entries, so index is 0 or 1.
        SGuiPage* CreatePage(SGuiCell*, int index) override { return &m_pages2[index]; }
        Page m_pages2[2];
    } window;
    g_seen.clear();
    Build(&window, "{\"root\":{\"type\":4,\"cells\":[" + Entry(0, EMPTY) + "," + Entry(0, EMPTY) + "]}}");
    // Placing the window moves it, which the window procedure reports on its
    // own; the building steps are what this test follows.
    std::vector<int> codes;
    std::vector<const void*> senders;
    for (const SeenEvent& seen : g_seen)
    {
        if (seen.code == GUI_EVENT_MOVE)
            continue;
        codes.push_back(seen.code);
        senders.push_back(seen.sender);
    }
    // Creation, then layout, then each page's OnCreate in index order, then ready; the window is
    // still hidden afterwards.
    ASSERT_EQ(codes, (std::vector<int>{GUI_EVENT_CREATE, GUI_EVENT_LAYOUT, -1, -1, GUI_EVENT_READY}));
    EXPECT_EQ(senders[2], &window.m_pages2[0]);
    EXPECT_EQ(senders[3], &window.m_pages2[1]);
    EXPECT_FALSE(IsWindowVisible(window.m_hwnd));
    g_seen.clear();
}

// --- Maps -----------------------------------------------------------------------------------

TEST(GuiLayoutMaps, TheFirstControlInTreeOrderWinsANameOrIdentifier)
{
    HookGui window;
    const std::string usr = std::to_string(CTRL_TYPE_USR);
    // The two controls share identifier 50, and their names differ only in case.
    const std::string cell = "{\"type\":1,\"ctrls\":[{\"type\":" + usr + ",\"id\":50,\"name\":\"same\"},{\"type\":" +
                             usr + ",\"id\":50,\"name\":\"Same\"}]}";
    const std::string later = CtrlCell(CTRL_TYPE_USR, "\"id\":51");
    Build(&window, Window(200, 50, Split(GUI_CELL_COLS, {Entry(-1, cell), Entry(-1, later)})));
    SGuiCell* first = window.m_root.m_cells[0];
    EXPECT_EQ(window.FindCtrlByName("same"), first->m_ctrls[0]);
    EXPECT_EQ(window.FindCtrlByName("Same"), first->m_ctrls[1]);
    EXPECT_EQ(window.FindCtrlByName("SAME"), nullptr);
    EXPECT_EQ(window.FindCtrl(50), first->m_ctrls[0]);
    EXPECT_EQ(window.FindCtrl(51), window.m_root.m_cells[1]->m_ctrls[0]);
    // A control without a name is found under the empty one.
    EXPECT_EQ(window.FindCtrlByName(""), window.m_root.m_cells[1]->m_ctrls[0]);
}

TEST(GuiLayoutMaps, AReplacedControlsSuccessorIsFoundAndADeletedOneIsNot)
{
    HookGui window;
    Build(&window, Window(100, 50, CtrlCell(CTRL_TYPE_USR, "\"id\":40,\"name\":\"edit\"")));
    SGuiBase* old = window.FindCtrl(40);
    ASSERT_NE(old, nullptr);
    bool oldGone = false;
    // The flag lets the test see whether the old control was destroyed.
    static_cast<ProbeCtrl*>(old)->m_destroyed = &oldGone;
    std::unique_ptr<SJsonObj> object =
        ParseObject(("{\"type\":" + std::to_string(CTRL_TYPE_USR) + ",\"id\":40,\"name\":\"edit\"}").c_str());
    // Creating at index 0 of the root replaces the control already there: the old one is
    // destroyed, the count stays 1, and both maps move to the successor.
    SGuiBase* successor = SGui::CreateCtrlFromJson(object.get(), &window.m_root, 0, &window, false);
    ASSERT_NE(successor, nullptr);
    EXPECT_TRUE(oldGone);
    EXPECT_EQ(window.m_root.m_ctrls.GetCount(), 1);
    EXPECT_EQ(window.FindCtrl(40), successor);
    EXPECT_EQ(window.FindCtrlByName("edit"), successor);

    // Removing the control from the cell and deleting it must also drop it from both maps.
    window.m_root.m_ctrls.RemoveAt(0);
    delete successor;
    EXPECT_EQ(window.FindCtrl(40), nullptr);
    EXPECT_EQ(window.FindCtrlByName("edit"), nullptr);
}

TEST(GuiLayoutDesign, ControlsWithoutAnIdentifierOfTheirOwnAreRenumbered)
{
    HookGui window;
    ASSERT_TRUE(window.Create("design", 0, nullptr, nullptr, 4, true));
    const std::string usr = std::to_string(CTRL_TYPE_USR);
    const std::string cell = "{\"type\":1,\"ctrls\":[{\"type\":" + usr + ",\"id\":5},{\"type\":" + usr +
                             ",\"id\":40},{\"type\":" + usr + ",\"id\":40}]}";
    std::unique_ptr<SJsonObj> layout = ParseObject(Window(100, 50, cell).c_str());
    ASSERT_TRUE(window.LoadLayout(layout.get(), nullptr, false));
    // In design mode the 5 and the second 40 get ID_USER and ID_USER + 1 in order, while the first
    // 40 keeps its number. Each control's m_layout object is rewritten to match.
    const ID expected[] = {ID_USER, 40, ID_USER + 1};
    ASSERT_EQ(window.m_root.m_ctrls.GetCount(), 3);
    for (int i = 0; i < 3; i++)
    {
        SGuiBase* ctrl = window.m_root.m_ctrls[i];
        EXPECT_EQ(ctrl->m_id, expected[i]);
        ASSERT_EQ(ctrl->m_layout->kind, JSON_KIND_OBJECT);
        EXPECT_EQ(static_cast<SJsonObj*>(ctrl->m_layout)->ReadInt("id"), static_cast<int64_t>(expected[i]));
    }
    // Outside design mode identifiers stay as written.
    HookGui plain;
    Build(&plain, Window(100, 50, cell));
    EXPECT_EQ(plain.m_root.m_ctrls[0]->m_id, 5u);
    EXPECT_EQ(plain.m_root.m_ctrls[2]->m_id, 40u);
}

TEST(GuiLayoutFormat, ACellObjectLoadsIntoItsCellAlone)
{
    PagedGui window;
    const std::string pages = "{\"type\":4,\"cells\":[" + Entry(0, EMPTY) + "," + Entry(0, EMPTY) + "]}";
    Build(&window, Window(200, 100, Split(GUI_CELL_COLS, {Entry(-1, pages), Entry(-1, CtrlCell(CTRL_TYPE_USR))})));
    ASSERT_EQ(window.m_pageCells.GetCount(), 1);
    ASSERT_EQ(window.m_pages.GetCount(), 1);
    SGuiCell* first = window.m_root.m_cells[0];
    // Points the sizer state into the subtree about to be replaced, so the test can see it
    // cleared.
    window.m_sizerCell = first->m_cells[1];
    std::unique_ptr<SJsonObj> replacement = ParseObject(CtrlCell(CTRL_TYPE_BTN, "\"id\":60").c_str());
    // Loading a cell object into first replaces only that subtree, which becomes a control cell
    // with the button.
    ASSERT_TRUE(window.LoadLayout(replacement.get(), first, false));
    EXPECT_EQ(first->m_kind, GUI_CELL_CTRL);
    ASSERT_EQ(first->m_ctrls.GetCount(), 1);
    EXPECT_EQ(first->m_ctrls[0]->m_id, 60u);
    // The page cell and its page left the tree, and with them every
    // pointer to them; the other cell kept its control.
    EXPECT_TRUE(window.m_pageCells.IsEmpty());
    EXPECT_TRUE(window.m_pages.IsEmpty());
    EXPECT_EQ(window.m_sizerCell, nullptr);
    EXPECT_EQ(window.m_root.m_cells[1]->m_ctrls.GetCount(), 1);
    ASSERT_TRUE(window.UpdateLayout(nullptr, nullptr));
    // A fresh layout pass places the new button so that it is found under the point.
    EXPECT_EQ(window.FindCtrlAt(10, 10), first->m_ctrls[0]);
}
