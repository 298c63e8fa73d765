/*
 * Checks SGuiList's drawing, hit testing, keyboard, mouse, drag and notification behaviour.
 * GuiList places a 240 by 200 list in one control cell of a window with an offscreen renderer. It
 * draws a frame as the window paint does and reads the pixels back, so tests compare colours at
 * fixed coordinates and read the hit records Draw leaves per drawn cell. ListOwner records
 * notification codes and keeps the last select data, context point and first argument.
 * GuiListRealDrag instead shows a topmost foreground window and drives the real mouse, with a
 * DragRecorder owner that logs cursors and value-step texts. The last tests build a list from JSON
 * and use the stock list dialog.
 */
#include "gui/list/SGuiList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/SAlloc.h"
#include "core/SJsonObj.h"
#include "gui/GuiCodes.h"
#include "gui/dialogs/SGuiBox.h"
#include "gui/SGuiCell.h"
#include "gui/text/SGuiText.h"
#include "gui/controls/SGuiTip.h"
#include "platform/SCursor.h"
#include "platform/SGpu.h"
#include "platform/SImage.h"
#include "platform/SWndApp.h"
#include "tests/gui/GuiLayoutTestSupport.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/platform/HeldKeys.h"

namespace
{
// Colours in the 0xBBGGRR order that RgbAt returns. ROW equals the list's m_colorRow, as the first
// test checks.
constexpr uint32_t BACK = 0x3C3C3C;
constexpr uint32_t ROW = 0x464646;
constexpr uint32_t SELECTED = 0x91603D;
constexpr uint32_t TREE = 0x707070;

// Pixels are 4 bytes each in rows of GetWidth pixels. Bytes 0, 1 and 2 are packed from low to high
// and alpha is dropped, which is the order FillImage writes.
uint32_t RgbAt(const SImage& image, int x, int y)
{
    const uint8_t* rgba = image.GetPixels() + (static_cast<size_t>(y) * image.GetWidth() + x) * 4;
    return rgba[0] | (rgba[1] << 8) | (rgba[2] << 16);
}

// A picture in one opaque colour (0xBBGGRR).
void FillImage(SImage* image, int w, int h, uint32_t colour)
{
    // 32 bits per pixel with alpha 0xFF. Each channel is taken from colour the same way RgbAt puts
    // it back together.
    ASSERT_TRUE(image->Create(w, h, 32));
    for (int i = 0; i < w * h; i++)
    {
        uint8_t* pixel = image->GetPixels() + i * 4;
        pixel[0] = colour & 0xFF;
        pixel[1] = (colour >> 8) & 0xFF;
        pixel[2] = (colour >> 16) & 0xFF;
        pixel[3] = 0xFF;
    }
}

// Counts the pixels in the rectangle that differ from the colour.
int CountOther(const SImage& image, REC2 rect, uint32_t colour)
{
    // Scans every pixel of the rectangle. A zero result means the area holds nothing but that
    // colour, for example no text was drawn there.
    int count = 0;
    for (int y = rect.y; y < rect.y + rect.h; y++)
        for (int x = rect.x; x < rect.x + rect.w; x++)
            count += RgbAt(image, x, y) != colour ? 1 : 0;
    return count;
}

class ListOwner : public SGui
{
public:
    // Only notification codes are recorded. For a select, data holds a LISTCTRL_NOTIFY that is
    // copied out; for a context notification, a points to the pointer position. lastA keeps the
    // first argument of the latest notification. Every notification is answered 0, so this owner
    // never vetoes.
    int64_t OnCtrlEvent(SGuiBase*, int code, int64_t a, int64_t, void* data) override
    {
        if (code >= CTRL_NOTIFY_FIRST)
        {
            codes.push_back(code);
            if (code == CTRL_NOTIFY_LIST_SELECT && data)
                lastSelect = *static_cast<LISTCTRL_NOTIFY*>(data);
            if (code == CTRL_NOTIFY_LIST_CONTEXT && a)
                contextPoint = *reinterpret_cast<const VEC2*>(a);
            lastA = a;
        }
        return 0;
    }
    std::vector<int> codes;
    LISTCTRL_NOTIFY lastSelect = {};
    VEC2 contextPoint = {-1, -1};
    int64_t lastA = 0;
};

// A list of 240 x 200 in the window's (offscreen) renderer.
class GuiList : public testing::Test
{
protected:
    // The window is made without a rectangle, so the cell gets its 240 by 200 rectangles directly.
    // The layout event after Create derives the view size from them. Unlike the drag fixture, the
    // window is never shown.
    void SetUp() override
    {
        ASSERT_TRUE(window.Create("list", 0, nullptr, nullptr, 4, false)) << "CreateWindowEx: error " << GetLastError();
        ASSERT_TRUE(window.m_gpu.CreateOffscreen(240, 200));
        SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        cell->m_kind = GUI_CELL_CTRL;
        cell->m_rect = REC2{0, 0, 240, 200};
        cell->m_localRect = REC2{0, 0, 240, 200};
        list = new SGuiList;
        list->m_cell = cell;
        cell->m_ctrls.Add(list);
        ASSERT_TRUE(list->Create(0));
        list->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
    }

    // Appends a row under parent and returns its id. The tests rely on ids being handed out in
    // order from ID_USER, so the first row is ID_USER.
    ID Add(const char* text, ID parent = ID_ROOT) { return list->InsertItem(text, parent, ID_LAST, ID_ROOT); }

    // One frame as the window's paint draws the control; the picture read back.
    void DrawFrame(SImage* image)
    {
        // The paint font is set before Draw so text widths and row geometry match the window's own
        // paint. The picture is captured only after EndDraw.
        ASSERT_TRUE(window.m_gpu.BeginDraw());
        REC2 inner = list->GetInnerRect();
        window.m_gpu.m_font = list->GetFont(false);
        list->Draw(&window.m_gpu, &inner);
        window.m_gpu.EndDraw();
        ASSERT_TRUE(window.m_gpu.CaptureToImage(image, nullptr));
    }

    // Matches both the row id and the column object, so a row's other cells are skipped. Null when
    // the row was not drawn in the last frame.
    const SGuiListHit* HitOf(ID row, int column = 0) const
    {
        for (const SGuiListHit* hit : list->GetHits())
        {
            if (hit->item->id == row && hit->cell->column == list->m_columns[column])
                return hit;
        }
        return nullptr;
    }

    // Gives the list an image list of two 16 x 16 red and green pictures.
    void GiveImages()
    {
        // Index 0 is red and index 1 green, in RgbAt's order. Icon indices in the cells refer to
        // these positions.
        list->m_images = new SArray<SSurface*>;
        for (uint32_t colour : {0x0000FFu, 0x00FF00u})
        {
            SImage image;
            FillImage(&image, 16, 16, colour);
            list->m_images->Add(window.m_gpu.CreateSurfaceCopy(&image));
        }
    }

    ListOwner window;
    SGuiList* list = nullptr;
};
}  // namespace

// Create sets a vertical scroll step of 4 rows, no horizontal step and a pitch of 21 pixels.
TEST_F(GuiList, CreateSetsScrollStepsColoursAndOneColumn)
{
    EXPECT_EQ(list->GetTypeName(), "List");
    EXPECT_EQ(list->m_typeCode, CTRL_TYPE_LST);
    EXPECT_EQ(list->m_scrollStepX, 0);
    EXPECT_EQ(list->m_scrollStepY, 4);
    EXPECT_EQ(list->m_colorRow, ROW);
    EXPECT_EQ(list->m_colorCheckFrame, 0x101010u);
    ASSERT_EQ(list->GetColumnCount(), 1);
    EXPECT_EQ(list->GetColumn(ID_FIRST)->id, ID_USER);
    EXPECT_EQ(list->GetPitch(), 21);
    // The view is counted in whole rows down.
    EXPECT_EQ(list->m_viewWidth, 240);
    // 200 / 21 is 9 whole rows, so a partly shown tenth row does not count.
    EXPECT_EQ(list->m_viewHeight, 200 / 21);
    for (int i = 0; i < 12; i++)
        Add("row");
    // Content height is counted in rows, so twelve rows give 12.
    EXPECT_EQ(list->m_contentHeight, 12);
    EXPECT_EQ(list->m_contentWidth, 240);
    // Shrinking the content to 10 rows with a view of 9 clamps the offset from 5 to 10 - 9 = 1.
    list->m_scrollY = 5;
    list->SetContentSize(240, 10);
    EXPECT_EQ(list->m_scrollY, 1);
}

TEST_F(GuiList, RowsArePitchApartWithTheBackColourBetween)
{
    const ID first = Add("first");
    Add("second");
    SImage image;
    DrawFrame(&image);
    // Each row fills pixels 0 to 19 of its pitch. Pixel 20 is the row line in the back colour, and
    // the next row starts at 21.
    EXPECT_EQ(RgbAt(image, 200, 0), ROW);
    EXPECT_EQ(RgbAt(image, 200, 19), ROW);
    EXPECT_EQ(RgbAt(image, 200, 20), BACK);
    EXPECT_EQ(RgbAt(image, 200, 21), ROW);
    EXPECT_EQ(RgbAt(image, 200, 40), ROW);
    EXPECT_EQ(RgbAt(image, 200, 41), BACK);
    EXPECT_EQ(RgbAt(image, 200, 100), BACK);
    const SGuiListHit* hit = HitOf(first);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->cellRect.h, 21);
    ASSERT_EQ(list->GetHits().GetCount(), 2);
    EXPECT_EQ(list->GetHits()[1]->rowRect.y, 21);

    // Without row lines a selected row's line takes the selection colour.
    list->SetOption(LIST_OPTION_NOROWLINES);
    list->SelectItem(first, false, false, false);
    DrawFrame(&image);
    EXPECT_EQ(RgbAt(image, 200, 10), SELECTED);
    EXPECT_EQ(RgbAt(image, 200, 20), SELECTED);
    EXPECT_EQ(RgbAt(image, 200, 41), ROW);
}

TEST_F(GuiList, ColumnHeaderAndSecondColumnWithoutCells)
{
    // The header takes the first pitch of the view, so the first row starts at y 21.
    list->SetOption(LIST_OPTION_COLHEADER);
    list->InsertColumn(nullptr, ID_LAST);
    // ID_ALL gives every column the same title.
    list->SetColumnText("Title", ID_ALL);
    const ID row = Add("one");
    list->SelectItem(row, false, false, false);
    SImage image;
    DrawFrame(&image);
    // The header fills the first row; the row follows one pitch lower, and
    // its second column (no cell) still shows the selection.
    EXPECT_EQ(RgbAt(image, 2, 2), 0x505050u);
    EXPECT_EQ(RgbAt(image, 119, 10), 0x505050u);
    EXPECT_EQ(RgbAt(image, 120, 10), BACK);
    EXPECT_EQ(RgbAt(image, 2, 23), SELECTED);
    EXPECT_EQ(RgbAt(image, 230, 23), SELECTED);
    // Only the first column has a cell, so the row leaves one hit record.
    EXPECT_EQ(list->GetHits().GetCount(), 1);
}

TEST_F(GuiList, TreeLinesAndExpandIconsOfADeepRow)
{
    list->SetOption(LIST_OPTION_EXPANDICON | LIST_OPTION_TREELINES);
    const ID parent = Add("parent");
    const ID child = Add("child", parent);
    const ID deep = Add("deep", child);
    Add("next", parent);
    // Expands deep and, through its arguments, the rows above it, so all four rows show.
    list->ExpandItem(deep, true, false, true, true);
    SImage image;
    DrawFrame(&image);
    // Rows: parent 0, child 21, deep 42, next 63.
    const SGuiListHit* hit = HitOf(deep);
    ASSERT_NE(hit, nullptr);
    // Each tree level indents by 12 pixels: the child's expand slot is at x 14 and the deep row's
    // at 26. The tree lines run at the slot centres, x 8 for level 0 and x 20 for level 1.
    EXPECT_EQ(hit->expandRect.x, 26);
    EXPECT_EQ(hit->expandRect.w, 12);
    EXPECT_EQ(HitOf(child)->expandRect.x, 14);
    // The deep row is the last child: its line at x 20 stops at mid-row
    // (52) and turns right.
    EXPECT_EQ(RgbAt(image, 20, 43), TREE);
    EXPECT_EQ(RgbAt(image, 20, 51), TREE);
    EXPECT_EQ(RgbAt(image, 20, 58), ROW);
    EXPECT_EQ(RgbAt(image, 27, 52), TREE);
    // The child has a next sibling: its line at x 8 runs through its row
    // and the row line, and on through the deep row for the level above.
    EXPECT_EQ(RgbAt(image, 8, 22), TREE);
    EXPECT_EQ(RgbAt(image, 8, 41), TREE);
    EXPECT_EQ(RgbAt(image, 8, 58), TREE);
    // The last child of the parent ends at its middle.
    EXPECT_EQ(RgbAt(image, 8, 70), TREE);
    EXPECT_EQ(RgbAt(image, 8, 80), ROW);
    // The deep row has no children: a dot in the middle of its slot; the
    // expanded child shows a minus.
    EXPECT_EQ(RgbAt(image, 32, 53), TREE);
    // The expanded child's minus sign is tested at its middle (x 21, y 31) in the sign's colour.
    // Just outside it, at (19, 29), the row colour shows.
    EXPECT_EQ(RgbAt(image, 21, 31), 0xE0E0E0u);
    EXPECT_EQ(RgbAt(image, 19, 29), ROW);
}

TEST_F(GuiList, TabSplitsTheTextToBothEdges)
{
    // The part after the tab is drawn against the right edge of the value area.
    Add("Name\tCtrl+N");
    SImage image;
    DrawFrame(&image);
    const SGuiListHit* hit = HitOf(ID_USER);
    ASSERT_NE(hit, nullptr);
    const REC2 value = hit->valueRect;
    // The value area spans x 2 to 238, a 2-pixel margin on each side of the 240-pixel list.
    EXPECT_EQ(value.x, 2);
    EXPECT_EQ(value.x + value.w, 238);
    EXPECT_GT(CountOther(image, REC2{value.x, 2, 40, 16}, ROW), 0);
    // The band from x 80 to 160 between the two parts is empty.
    EXPECT_EQ(CountOther(image, REC2{80, 0, 80, 20}, ROW), 0);
    EXPECT_GT(CountOther(image, REC2{value.x + value.w - 15, 2, 15, 16}, ROW), 0);
}

TEST_F(GuiList, ColourSwatchesOfValueCells)
{
    // "F00" is not a six-digit colour; its swatch is expected to be black.
    const ID red = Add("FF0000");
    const ID bad = Add("F00");
    const ID alpha = Add("00FF0080");
    // ID_FIRST is the list's only column, so each row's text becomes a colour value.
    list->SetSubItemFlags(red, LIST_SUB_EDITABLE | LIST_SUB_COLOR, ID_FIRST);
    list->SetSubItemFlags(bad, LIST_SUB_EDITABLE | LIST_SUB_COLOR, ID_FIRST);
    list->SetSubItemFlags(alpha, LIST_SUB_EDITABLE | LIST_SUB_COLORA, ID_FIRST);
    SImage image;
    DrawFrame(&image);
    // The swatch: the content's left square (x 2, 20 high) less 2 pixels.
    EXPECT_EQ(RgbAt(image, 12, 10), 0x0000FFu);
    EXPECT_EQ(RgbAt(image, 12, 31), 0x000000u);
    EXPECT_EQ(RgbAt(image, 12, 52), 0x00FF00u);
    EXPECT_EQ(RgbAt(image, 3, 10), ROW);
    // The value text starts at x 23, after the swatch's square.
    EXPECT_EQ(HitOf(red)->valueRect.x, 23);
}

TEST_F(GuiList, IconsOutsideTheImageListLeaveTheirSlotEmpty)
{
    GiveImages();
    const ID row = Add("");
    SGuiListSub* cell = list->GetItem(row)->GetSubItem(ID_FIRST);
    // Index 99 is beyond the two images and -1 is negative; 0 and 1 draw red and green.
    cell->icons.Add(0);
    cell->icons.Add(99);
    cell->icons.Add(-1);
    cell->icons.Add(1);
    SImage image;
    DrawFrame(&image);
    const SGuiListHit* hit = HitOf(row);
    ASSERT_NE(hit, nullptr);
    // Every listed index gets a record, including the out-of-range ones.
    ASSERT_EQ(hit->iconRects.GetCount(), 4);
    // The first slot starts a pixel left of the content and is one wider.
    EXPECT_EQ(hit->iconRects[0].x, 1);
    EXPECT_EQ(hit->iconRects[0].w, 17);
    // Slots are 18 pixels apart: the first at x 1, the second at x 19.
    EXPECT_EQ(hit->iconRects[1].x, 19);
    EXPECT_EQ(RgbAt(image, 9, 10), 0x0000FFu);
    EXPECT_EQ(CountOther(image, REC2{19, 0, 17, 20}, ROW), 0);
    EXPECT_EQ(CountOther(image, REC2{37, 0, 17, 20}, ROW), 0);
    EXPECT_EQ(RgbAt(image, 63, 10), 0x00FF00u);
    // 99 took its room, -1 did not.
    EXPECT_EQ(hit->valueRect.x, 2 + 3 * 18);
}

namespace
{
struct PartCase
{
    // Control coordinates of the tested point.
    VEC2 point;
    // The LIST_HIT_* part HitTest is expected to report there.
    int kind;
    // Icon position within the cell for LIST_HIT_ICON, otherwise -1.
    int index;
};

class GuiListParts : public GuiList, public testing::WithParamInterface<PartCase>
{
};
}  // namespace

// A property row with an expand icon, a check box, an icon and a reset
// button, as one drawn frame leaves it: expand 2..13, check 16..31, icon
// 34..49, value 52..219, reset 222..237.
TEST_P(GuiListParts, HitTestGivesThePartUnderThePoint)
{
    // With the check column, expand icon, icon and reset button all present, each part's rectangle
    // is known.
    GiveImages();
    list->SetOption(LIST_OPTION_EXPANDICON);
    list->GetColumn(ID_FIRST)->flags = LIST_COL_CHECK;
    const ID row = Add("property");
    Add("below");
    // Makes the cell a property, which gives it the reset button on the right.
    list->SetSubItemProperty(row, ID_FIRST);
    list->GetItem(row)->GetSubItem(ID_FIRST)->icons.Add(1);
    SImage image;
    DrawFrame(&image);
    const SGuiListHit* hit = HitOf(row);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->resetRect.x, 222);
    // The value spans 52 to 219, so its width is 168.
    EXPECT_EQ(hit->valueRect.w, 168);

    LISTCTRL_HITINFO info;
    // Reads the last frame's hit records; the hit, kind and index come back in info.
    list->HitTest(info, GetParam().point);
    ASSERT_NE(info.hit, nullptr);
    EXPECT_EQ(info.hit->item->id, row);
    EXPECT_EQ(info.kind, GetParam().kind);
    EXPECT_EQ(info.index, GetParam().index);
}

// Point (1, 10) lies left of the expand slot and (100, 20) on the row line. Both count as the cell
// itself.
INSTANTIATE_TEST_SUITE_P(Table, GuiListParts,
                         testing::Values(PartCase{{5, 5}, LIST_HIT_EXPAND, -1}, PartCase{{20, 10}, LIST_HIT_CHECK, -1},
                                         PartCase{{40, 10}, LIST_HIT_ICON, 0},
                                         PartCase{{100, 10}, LIST_HIT_VALUE, -1},
                                         PartCase{{230, 10}, LIST_HIT_RESET, -1}, PartCase{{1, 10}, LIST_HIT_CELL, -1},
                                         // The row line under the cell belongs to it.
                                         PartCase{{100, 20}, LIST_HIT_CELL, -1}));

TEST_F(GuiList, HoveredResetButtonIsOutlinedAndMarksTheRowLines)
{
    const ID row = Add("property");
    Add("below");
    list->SetSubItemProperty(row, ID_FIRST);
    SImage image;
    DrawFrame(&image);
    // Before any hover, the row line under the property is the back colour.
    EXPECT_EQ(RgbAt(image, 100, 20), BACK);
    // Writing the hover state directly makes the next draw take the reset button as hovered,
    // without a mouse move.
    LISTCTRL_HITINFO& hover = list->m_hover;
    ASSERT_TRUE(list->HitTest(hover, VEC2{230, 10}));
    ASSERT_EQ(hover.kind, LIST_HIT_RESET);
    DrawFrame(&image);
    // Reset button 222..237: its outline from y 3 to 17 in the text colour,
    // and the row line below across the whole list (dotted; solid under
    // Wine, which ignores stroke styles).
    EXPECT_EQ(RgbAt(image, 222, 10), 0xC0C0C0u);
    EXPECT_EQ(RgbAt(image, 237, 10), 0xC0C0C0u);
    EXPECT_EQ(RgbAt(image, 229, 3), 0xC0C0C0u);
    EXPECT_EQ(RgbAt(image, 229, 1), ROW);
    // While the reset button is hovered, the row line below is drawn in another colour across the
    // list.
    EXPECT_NE(RgbAt(image, 100, 20), BACK);
    // The cross itself is drawn between.
    EXPECT_GT(CountOther(image, REC2{224, 4, 12, 12}, ROW), 0);
}

TEST_F(GuiList, RowHeaderColumnAndMarkupRuns)
{
    // LIST_OPTION_TAG turns on markup in cell texts; the header column shows headerText.
    list->SetOption(LIST_OPTION_ROWHEADER | LIST_OPTION_TAG);
    const ID row = Add("Size <#FF4040big>");
    list->GetItem(row)->headerText = "#1";
    SImage image;
    DrawFrame(&image);
    // The row header is 50 wide, then the back colour, then the row.
    EXPECT_EQ(RgbAt(image, 1, 1), 0x505050u);
    // The row header is 50 pixels wide, then one back-colour pixel at x 50, then the row from x
    // 51.
    EXPECT_EQ(RgbAt(image, 50, 10), BACK);
    EXPECT_EQ(RgbAt(image, 52, 1), ROW);
    const SGuiListHit* hit = HitOf(row);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->cellRect.x, 51);
    // Some pixels of the second run are red, none of the first run's.
    int reddish = 0;
    for (int y = 0; y < 20; y++)
    {
        for (int x = 51; x < 200; x++)
        {
            const uint32_t c = RgbAt(image, x, y);
            const int r = c & 0xFF;
            const int g = (c >> 8) & 0xFF;
            reddish += r > 0x90 && g < 0x70 ? 1 : 0;
        }
    }
    EXPECT_GT(reddish, 0);
}

TEST_F(GuiList, RowsBelowTheViewAndAboveTheScrollPositionLeaveNoRecords)
{
    // Thirty rows and an offset of 10 rows put row ID_USER + 10 at the top.
    for (int i = 0; i < 30; i++)
        Add("row");
    list->m_scrollY = 10;
    SImage image;
    DrawFrame(&image);
    // Ten rows fit (the tenth partly): ID_USER + 10 is the first drawn.
    ASSERT_EQ(list->GetHits().GetCount(), 10);
    EXPECT_EQ(list->GetHits()[0]->item->id, ID_USER + 10);
    EXPECT_EQ(list->GetHits()[0]->rowRect.y, 0);
    // Deleting any row is expected to drop every hit record until the next draw, even for a row
    // that was drawn.
    list->DeleteItem(ID_USER + 12, false);
    EXPECT_EQ(list->GetHits().GetCount(), 0);
}

TEST_F(GuiList, DeleteNotifiesTheOwner)
{
    const ID a = Add("a");
    // Selecting with notification on sends the first select; lastSelect.arg[0] holds the row.
    list->SelectItem(a, false, true, true);
    EXPECT_EQ(window.lastSelect.arg[0], static_cast<int64_t>(a));
    EXPECT_TRUE(list->DeleteItem(a, true));
    // The delete adds a second select notification before the delete notification, whose first
    // argument is the deleted row's id.
    EXPECT_EQ(window.codes, (std::vector<int>{CTRL_NOTIFY_LIST_SELECT, CTRL_NOTIFY_LIST_SELECT,
                                              CTRL_NOTIFY_LIST_DELETE}));
    EXPECT_EQ(window.lastA, static_cast<int64_t>(a));
}

// --- Keyboard and wheel ------------------------------------------------------------------

namespace
{
// The tree of the keyboard cases, every row expanded:
//   Apple [32]
//     Apple pie [33]
//     Apple tart [34]
//   Banana [35]
//   Berry [36]
struct ListKeyCase
{
    const char* name;
    uint64_t options;
    // Keys held down for real while the keys are sent.
    std::vector<WORD> modifiers;
    // Row selected before the keys, or ID_NONE for none.
    ID focus;
    // Added to the selection after the focus row.
    std::vector<ID> alsoSelected;
    std::vector<WORD> keys;
    ID focusAfter;
    std::vector<ID> selectionAfter;
    // How many CTRL_NOTIFY_LIST_SELECT the keys cause.
    int selectNotifications;
};

class GuiListKeys : public GuiList, public testing::WithParamInterface<ListKeyCase>
{
};

std::vector<ID> SelectionOf(const SGuiList* list)
{
    // GetSelection returns a new array that the caller deletes; unique_ptr does that here.
    std::unique_ptr<SArray<ID>> ids(list->GetSelection());
    return std::vector<ID>(ids->begin(), ids->end());
}
}  // namespace

TEST_P(GuiListKeys, KeysSentToTheWindowReachTheFocusedList)
{
    const ListKeyCase& c = GetParam();
    const ID apple = Add("Apple");
    Add("Apple pie", apple);
    Add("Apple tart", apple);
    Add("Banana");
    Add("Berry");
    // Expands Apple so all five rows are visible and key moves can reach its children.
    list->ExpandItem(apple, true, false, false, true);
    list->SetOption(c.options);
    if (c.focus != ID_NONE)
        list->SelectItem(c.focus, false, false, false);
    for (ID id : c.alsoSelected)
        ASSERT_TRUE(list->AddToSelection(id));
    // The window hands WM_KEYDOWN to its focus control, so the list must have it.
    window.SetFocusCtrl(list, false);
    window.codes.clear();
    {
        // HeldKeys presses the modifiers for real so the list reads them as down. They are
        // released at the end of the block, before the checks.
        HeldKeys held(c.modifiers);
        ASSERT_TRUE(held.Held());
        for (WORD key : c.keys)
            SendMessageA(window.m_hwnd, WM_KEYDOWN, key, 1);
    }
    EXPECT_EQ(list->GetFocusId(), c.focusAfter);
    EXPECT_EQ(SelectionOf(list), c.selectionAfter);
    int selects = 0;
    for (int code : window.codes)
        selects += code == CTRL_NOTIFY_LIST_SELECT ? 1 : 0;
    EXPECT_EQ(selects, c.selectNotifications);
    window.SetFocusCtrl(nullptr, false);
}

// Ids follow the tree above: Apple 32, pie 33, tart 34, Banana 35, Berry 36. From Berry, 'B' goes
// to Banana, and a second 'B' stays there with no further notification. Ctrl+A selects all five
// rows with one notification each and focuses the first row.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiListKeys,
    testing::Values(
        ListKeyCase{"DownSelectsTheFirstRow", 0, {}, ID_NONE, {}, {VK_DOWN}, 32, {32}, 1},
        ListKeyCase{"UpOnAFirstChildSelectsItsParent", 0, {}, 33, {}, {VK_UP}, 32, {32}, 1},
        ListKeyCase{"UpOnTheFirstRowDoesNothing", 0, {}, 32, {}, {VK_UP}, 32, {32}, 0},
        ListKeyCase{"BTwiceSelectsBananaBothTimes", 0, {}, 36, {}, {'B', 'B'}, 35, {35}, 1},
        ListKeyCase{"ShiftDownAddsTheRow", LIST_OPTION_MULTISEL, {VK_SHIFT}, 34, {}, {VK_DOWN}, 35, {34, 35}, 1},
        ListKeyCase{"ShiftCtrlDownSelectsItAlone", LIST_OPTION_MULTISEL, {VK_SHIFT, VK_CONTROL}, 34, {},
                    {VK_DOWN}, 35, {35}, 1},
        ListKeyCase{"CtrlASelectsEveryRow", LIST_OPTION_MULTISEL, {VK_CONTROL}, 35, {}, {'A'}, 32,
                    {32, 33, 34, 35, 36}, 5},
        ListKeyCase{"CtrlAWithoutMultiselDoesNothing", 0, {VK_CONTROL}, 35, {}, {'A'}, 35, {35}, 0},
        // Ctrl with Alt is not Ctrl: neither select-all nor type-ahead.
        ListKeyCase{"CtrlAltAIsNoKey", LIST_OPTION_MULTISEL, {VK_CONTROL, VK_MENU}, 35, {}, {'A'}, 35, {35}, 0},
        ListKeyCase{"ShiftBIsNoTypeAhead", 0, {VK_SHIFT}, 32, {}, {'B'}, 32, {32}, 0}),
    [](const testing::TestParamInfo<ListKeyCase>& info) { return std::string(info.param.name); });

TEST_F(GuiList, DeleteKeyRemovesAParentAndItsSelectedChild)
{
    // LIST_OPTION_DELETABLE lets the Delete key remove selected rows.
    list->SetOption(LIST_OPTION_MULTISEL | LIST_OPTION_DELETABLE);
    const ID parent = Add("parent");
    const ID child = Add("child", parent);
    const ID other = Add("other");
    list->ExpandItem(parent, true, false, false, true);
    list->SelectItem(child, false, false, false);
    ASSERT_TRUE(list->AddToSelection(parent));
    window.SetFocusCtrl(list, false);
    window.codes.clear();
    SendMessageA(window.m_hwnd, WM_KEYDOWN, VK_DELETE, 1);
    // Both selected rows go; the child goes with its parent, and one row is left showing.
    EXPECT_EQ(list->GetItem(parent), nullptr);
    EXPECT_EQ(list->GetItem(child), nullptr);
    EXPECT_NE(list->GetItem(other), nullptr);
    EXPECT_EQ(list->m_contentHeight, 1);
    // The selection cleared once, then the parent and the child deleted.
    EXPECT_EQ(window.codes, (std::vector<int>{CTRL_NOTIFY_LIST_SELECT, CTRL_NOTIFY_LIST_DELETE,
                                              CTRL_NOTIFY_LIST_DELETE}));
    window.SetFocusCtrl(nullptr, false);
}

TEST_F(GuiList, LeftCollapsesTheFocusedRowAndKeepsTheFocus)
{
    const ID parent = Add("parent");
    const ID child = Add("child", parent);
    Add("grandchild", child);
    // Expands the parent and, through the arguments, its child, so three rows show.
    list->ExpandItem(parent, true, true, false, true);
    ASSERT_EQ(list->m_contentHeight, 3);
    list->SelectItem(child, false, false, false);
    window.SetFocusCtrl(list, false);
    // Left collapses the focused child but keeps the focus on it; the grandchild's row is gone
    // from the view.
    SendMessageA(window.m_hwnd, WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_FALSE(list->GetItem(child)->expanded);
    EXPECT_EQ(list->GetFocusId(), child);
    EXPECT_EQ(list->m_contentHeight, 2);
    window.SetFocusCtrl(nullptr, false);
}

TEST_F(GuiList, ViewHeightIsInWholeRows)
{
    // A 100-pixel cell holds 100 / 21 = 4 whole rows.
    list->m_cell->m_localRect.h = 100;
    list->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
    ASSERT_EQ(list->GetPitch(), 21);
    EXPECT_EQ(list->m_viewHeight, 4);
}

TEST_F(GuiList, WheelScrollsFourRowsWithinTheContent)
{
    // 30 rows in a view of 9.
    for (int i = 0; i < 30; i++)
        Add("row");
    // With 30 rows and a view of 9, the highest offset is 30 - 9 = 21.
    ASSERT_EQ(list->m_viewHeight, 9);
    // a = 1 scrolls down and a = 0 scrolls up, by the step of 4 rows.
    list->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    EXPECT_EQ(list->m_scrollY, 4);
    for (int i = 0; i < 10; i++)
        list->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    // One notch gives 4; ten more would reach 44 but stop at 21. One notch up then gives 17.
    EXPECT_EQ(list->m_scrollY, 21);
    list->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    EXPECT_EQ(list->m_scrollY, 17);
    // Not while a cell is being edited, nor with the option.
    list->m_editing = true;
    list->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    EXPECT_EQ(list->m_scrollY, 17);
    list->m_editing = false;
    list->SetOption(LIST_OPTION_NOWHEEL);
    list->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    EXPECT_EQ(list->m_scrollY, 17);
    list->SetOption(0);
    // Ten notches up would go below zero and stop at 0.
    for (int i = 0; i < 10; i++)
        list->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    EXPECT_EQ(list->m_scrollY, 0);

    // A list shorter than its view stays at the top.
    list->RemoveAllItems();
    for (int i = 0; i < 3; i++)
        Add("row");
    // With 3 rows in a view of 9 there is no range, so both offsets stay 0.
    list->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    EXPECT_EQ(list->m_scrollY, 0);
    EXPECT_EQ(list->m_scrollX, 0);
}

// --- Mouse ---------------------------------------------------------------------------------

TEST_F(GuiList, PressBelowTheRowsTakesTheFocusAndClearsTheSelectionOnce)
{
    const ID a = Add("a");
    Add("b");
    SImage image;
    DrawFrame(&image);
    VEC2 onA = {100, 10};
    // A press on a row takes the keyboard focus and focuses that row.
    list->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&onA), 0, nullptr);
    EXPECT_EQ(SGui::GetFocusCtrl(), list);
    EXPECT_EQ(list->GetFocusId(), a);
    window.codes.clear();
    // Two rows end at y 42, so y 150 is below every row.
    VEC2 below = {100, 150};
    list->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&below), 0, nullptr);
    list->OnEvent(CTRL_EVENT_LCLICK, reinterpret_cast<int64_t>(&below), 0, nullptr);
    EXPECT_EQ(list->GetFocusId(), ID_NONE);
    list->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&below), 0, nullptr);
    // The press below clears the selection, and the click and the second press add no further
    // notification.
    EXPECT_EQ(window.codes, std::vector<int>{CTRL_NOTIFY_LIST_SELECT});
    window.SetFocusCtrl(nullptr, false);

    // With LIST_OPTION_NOFOCUS a press selects but leaves the focus alone.
    list->SetOption(LIST_OPTION_NOFOCUS);
    list->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&onA), 0, nullptr);
    EXPECT_EQ(list->GetFocusId(), a);
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);
}

TEST_F(GuiList, RightPressSelectsTheRowBeforeTheContextNotification)
{
    list->SetOption(LIST_OPTION_MULTISEL);
    const ID a = Add("a");
    const ID b = Add("b");
    const ID c = Add("c");
    // Starts with a and c selected.
    list->SelectItem(a, false, false, false);
    ASSERT_TRUE(list->AddToSelection(c));
    SImage image;
    DrawFrame(&image);
    window.codes.clear();
    VEC2 onB = {100, 30};
    // A right press on b replaces the selection with b alone. The click then sends the value-click
    // and the context notification with the press point.
    list->OnEvent(CTRL_EVENT_RDOWN, reinterpret_cast<int64_t>(&onB), 0, nullptr);
    list->OnEvent(CTRL_EVENT_RCLICK, reinterpret_cast<int64_t>(&onB), 0, nullptr);
    EXPECT_EQ(SelectionOf(list), std::vector<ID>{b});
    // The text of a plain row is its value area.
    EXPECT_EQ(window.codes, (std::vector<int>{CTRL_NOTIFY_LIST_SELECT, CTRL_NOTIFY_LIST_VALUE_CLICK,
                                              CTRL_NOTIFY_LIST_CONTEXT}));
    EXPECT_EQ(window.contextPoint.x, 100);
    EXPECT_EQ(window.contextPoint.y, 30);
    window.SetFocusCtrl(nullptr, false);
}

TEST_F(GuiList, ShiftPressWithTheRealKeyAddsARange)
{
    list->SetOption(LIST_OPTION_MULTISEL);
    std::vector<ID> rows;
    for (int i = 0; i < 5; i++)
        rows.push_back(Add("row"));
    list->SelectItem(rows[1], false, false, false);
    SImage image;
    DrawFrame(&image);
    // Middle of the fourth row: three pitches down plus 5.
    VEC2 onFourth = {100, 3 * 21 + 5};
    {
        // The list reads the real Shift state, so a flag in the event would not do.
        HeldKeys held({VK_SHIFT});
        ASSERT_TRUE(held.Held());
        list->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&onFourth), 0, nullptr);
    }
    // Shift extends from the focused rows[1] through rows[3] and leaves the focus on rows[1].
    EXPECT_EQ(SelectionOf(list), (std::vector<ID>{rows[1], rows[2], rows[3]}));
    EXPECT_EQ(list->GetFocusId(), rows[1]);
    // The same press without Shift selects the row alone.
    list->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&onFourth), 0, nullptr);
    list->SelectItem(ID_NONE, false, false, false);
    list->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&onFourth), 0, nullptr);
    EXPECT_EQ(SelectionOf(list), std::vector<ID>{rows[3]});
    window.SetFocusCtrl(nullptr, false);
}

TEST_F(GuiList, IconTipShowsOnceAndHidesElsewhere)
{
    GiveImages();
    // Away from the screen's edges, which would move the tooltip.
    SetWindowPos(window.m_hwnd, nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The option is expected to make mouse moves mark the hot row, which the test then checks.
    list->SetOption(LIST_OPTION_HIGHLIGHT);
    const ID row = Add("row");
    SGuiListSub* cell = list->GetItem(row)->GetSubItem(ID_FIRST);
    cell->icons.Add(0);
    cell->icons.Add(1);
    cell->iconTips.Insert("red", -1);
    // The second icon's tip is empty.
    cell->iconTips.Insert("", -1);
    SImage image;
    DrawFrame(&image);
    const SGuiListHit* hit = HitOf(row);
    ASSERT_NE(hit, nullptr);
    ASSERT_EQ(hit->iconRects.GetCount(), 2);
    VEC2 onRed = {hit->iconRects[0].x + 4, 8};
    // Moving onto the red icon marks the row hot and shows the shared tooltip with that icon's
    // tip.
    list->OnEvent(CTRL_EVENT_MOVE_MOUSE, reinterpret_cast<int64_t>(&onRed), 0, nullptr);
    EXPECT_EQ(list->m_hotId, row);
    ASSERT_NE(g_tooltip, nullptr);
    EXPECT_TRUE(g_tooltip->m_visible);
    ASSERT_NE(g_tooltip->GetLabel(), nullptr);
    EXPECT_EQ(g_tooltip->GetLabel()->GetCaption(), SString("red"));
    // Below the icon's bottom-left corner, 2 pixels further left.
    VEC2 corner = {hit->iconRects[0].x - 2, hit->iconRects[0].y + hit->iconRects[0].h};
    window.MapToScreen(&corner);
    RECT placed = {};
    GetWindowRect(g_tooltip->m_hwnd, &placed);
    EXPECT_EQ(placed.left, static_cast<LONG>(corner.x));
    EXPECT_EQ(placed.top, static_cast<LONG>(corner.y));
    // Moving over the same icon keeps the window (a new one would be made).
    const HWND shown = g_tooltip->m_hwnd;
    VEC2 stillRed = {onRed.x + 1, onRed.y + 1};
    list->OnEvent(CTRL_EVENT_MOVE_MOUSE, reinterpret_cast<int64_t>(&stillRed), 0, nullptr);
    EXPECT_EQ(g_tooltip->m_hwnd, shown);
    // An icon with an empty tip leaves the tooltip as it is; the text hides it.
    VEC2 onGreen = {hit->iconRects[1].x + 4, 8};
    list->OnEvent(CTRL_EVENT_MOVE_MOUSE, reinterpret_cast<int64_t>(&onGreen), 0, nullptr);
    EXPECT_TRUE(g_tooltip->m_visible);
    VEC2 onText = {150, 8};
    // A move over the text, with no icon under it, hides the tooltip.
    list->OnEvent(CTRL_EVENT_MOVE_MOUSE, reinterpret_cast<int64_t>(&onText), 0, nullptr);
    EXPECT_FALSE(g_tooltip->m_visible);
    // Leaving clears the hot row and the hover record.
    list->OnEvent(CTRL_EVENT_LEAVE, 0, 0, nullptr);
    EXPECT_EQ(list->m_hotId, ID_NONE);
    EXPECT_EQ(list->m_hover.hit, nullptr);
}

// --- Drag notifications --------------------------------------------------------------------

namespace
{
// A parent control that counts the list's notifications.
class NotifiedParent : public SGuiBase
{
public:
    void Draw(SGpu*, REC2*) override {}
    // Answers 1 to every notification; the drag test checks that this answer is ignored.
    int64_t OnNotify(SGuiBase*, int code, int64_t, int64_t, void*) override
    {
        codes.push_back(code);
        return 1;
    }
    std::vector<int> codes;
};

// An owner that answers the drag notifications as told and keeps their data.
class DragOwner : public ListOwner
{
public:
    // Lets the base record the code first. It copies the LISTCTRL_NOTIFY of each drag
    // notification, and answers 1, a refusal, only to the code in refuse.
    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override
    {
        ListOwner::OnCtrlEvent(ctrl, code, a, b, data);
        if (code >= CTRL_NOTIFY_LIST_DRAG_BEGIN && code <= CTRL_NOTIFY_LIST_DRAG_CANCEL && data)
            seen.push_back(*static_cast<LISTCTRL_NOTIFY*>(data));
        return code == refuse ? 1 : 0;
    }
    // 0 matches no notification, so by default nothing is refused.
    int refuse = 0;
    // Copies of the drag notifications' data, in order.
    std::vector<LISTCTRL_NOTIFY> seen;
};
}  // namespace

TEST(GuiListDrag, NotificationsGoToTheOwnerThenTheParentAndTheOwnerDecides)
{
    DragOwner window;
    ASSERT_TRUE(window.Create("drag", 0, nullptr, nullptr, 4, false));
    SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    cell->m_kind = GUI_CELL_CTRL;
    SGuiList* list = new SGuiList;
    list->m_cell = cell;
    cell->m_ctrls.Add(list);
    ASSERT_TRUE(list->Create(0));
    NotifiedParent parent;
    // With a parent control set, each notification reaches both the owner and the parent.
    list->m_parentCtrl = &parent;
    const ID a = list->InsertItem("a", ID_ROOT, ID_LAST, ID_ROOT);
    const ID b = list->InsertItem("b", ID_ROOT, ID_LAST, ID_ROOT);
    SGuiListItem* rowA = list->GetItem(a);
    SGuiListItem* rowB = list->GetItem(b);
    // The parent answers 1 each time: only the owner's answer counts.
    EXPECT_TRUE(list->OnBeginDrag(rowA));
    // The drag-over data is {dragged, target, 1, 0, 7, 0}: the two rows, the two flags as 0 or 1,
    // and the 7 passed in.
    EXPECT_TRUE(list->OnCanDrop(rowA, rowB, true, false, 7));
    EXPECT_TRUE(list->OnDrop(rowA, rowB, false, true, 0));
    // The id passed last ends up in arg[5] of the dropped notification.
    list->OnDropped(rowA, rowB, false, true, 0, a);
    list->OnDragCancel(rowA);
    EXPECT_EQ(parent.codes, (std::vector<int>{CTRL_NOTIFY_LIST_DRAG_BEGIN, CTRL_NOTIFY_LIST_DRAG_OVER,
                                              CTRL_NOTIFY_LIST_DROP, CTRL_NOTIFY_LIST_DROPPED,
                                              CTRL_NOTIFY_LIST_DRAG_CANCEL}));
    // The owner sees the same five codes in the same order as the parent.
    EXPECT_EQ(window.codes, parent.codes);
    ASSERT_EQ(window.seen.size(), 5u);
    EXPECT_EQ(window.seen[0].arg[0], static_cast<int64_t>(a));
    EXPECT_EQ(window.seen[0].arg[1], 0);
    const int64_t over[] = {static_cast<int64_t>(a), static_cast<int64_t>(b), 1, 0, 7, 0};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(window.seen[1].arg[i], over[i]) << i;
    EXPECT_EQ(window.seen[2].arg[3], 1);
    EXPECT_EQ(window.seen[3].arg[5], static_cast<int64_t>(a));
    EXPECT_EQ(window.seen[4].arg[0], static_cast<int64_t>(a));

    // Each of begin, over and drop fails when the owner refuses that code, whatever the parent
    // answers.
    for (int code : {CTRL_NOTIFY_LIST_DRAG_BEGIN, CTRL_NOTIFY_LIST_DRAG_OVER, CTRL_NOTIFY_LIST_DROP})
    {
        window.refuse = code;
        const bool agreed = code == CTRL_NOTIFY_LIST_DRAG_BEGIN ? list->OnBeginDrag(rowA)
                            : code == CTRL_NOTIFY_LIST_DRAG_OVER ? list->OnCanDrop(rowA, rowB, false, false, 0)
                                                                 : list->OnDrop(rowA, rowB, false, false, 0);
        EXPECT_FALSE(agreed) << code;
    }
    // The test expects CompareItems to return -1 for a before b with these arguments.
    EXPECT_EQ(list->CompareItems(rowA, rowB, ID_ROOT, 0, 1), -1);
    list->m_parentCtrl = nullptr;
}

// --- Drags with the real mouse ---------------------------------------------------------------

namespace
{
// An owner that also keeps, per drag-over, the window's cursor of that
// moment (set by the move before), and per value step the cell's text; it
// may act on the list in a handler.
class DragRecorder : public DragOwner
{
public:
    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override
    {
        // m_cursor still holds what the previous move set, since the base handler runs afterwards.
        if (code == CTRL_NOTIFY_LIST_DRAG_OVER)
            cursors.push_back(m_cursor);
        // a points to the cell whose value a drag step changes; its text is taken as the owner
        // sees it.
        if (code == CTRL_NOTIFY_LIST_EDIT_END && a)
            stepTexts.push_back(reinterpret_cast<SGuiListSub*>(a)->text.GetText());
        // The base's answer is returned unchanged, so refuse still decides.
        const int64_t answer = DragOwner::OnCtrlEvent(ctrl, code, a, b, data);
        // Runs after the base has recorded, so a handler that changes the list does not hide the
        // notification.
        if (action)
            action(code);
        return answer;
    }
    // m_cursor at each drag-over, in order.
    std::vector<HCURSOR> cursors;
    // Cell text at each edit-end during a value drag.
    std::vector<std::string> stepTexts;
    // Optional hook run on every event, for tests that act on the list mid-drag.
    std::function<void(int code)> action;
};

HCURSOR CursorOf(int type)
{
    // The handle of the shared cursor of that type, for comparison with m_cursor.
    return g_cursors[type]->GetHandle();
}

// A list in a shown, topmost window in the foreground (the button state
// reaches only the foreground window's thread), dragged on with the real
// mouse.
class GuiListRealDrag : public testing::Test
{
protected:
    void SetUp() override
    {
        // Window placed at (100, 100) with size 400 by 240.
        const REC2 place = {100, 100, 400, 240};
        ASSERT_TRUE(window.Create("list drag", GUI_STYLE_TOPMOST, &place, nullptr, 4, false));
        SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        cell->m_kind = GUI_CELL_CTRL;
        list = new SGuiList;
        list->m_cell = cell;
        cell->m_ctrls.Add(list);
        ASSERT_TRUE(list->Create(0));
        window.m_visible = true;
        ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
        // Up to 50 tries of 20 ms to bring the window to the foreground, checked by the assertion
        // after.
        for (int i = 0; i < 50 && GetForegroundWindow() != window.m_hwnd; i++)
        {
            SetForegroundWindow(window.m_hwnd);
            PumpGuiMessages();
            Sleep(20);
        }
        ASSERT_EQ(GetForegroundWindow(), window.m_hwnd);
        // Lays out the cells so the list's cell gets its rectangle before any paint.
        window.UpdateLayout(nullptr, nullptr);
    }
    void TearDown() override { window.SetFocusCtrl(nullptr, false); }

    ID Add(const char* text, ID parent = ID_ROOT) { return list->InsertItem(text, parent, ID_LAST, ID_ROOT); }

    // Paints until the rows have their hit records.
    void Paint()
    {
        // Clears the records first, so the wait below sees only a paint made after the rows were
        // added.
        list->ClearHits();
        window.Invalidate();
        // Waits up to about one second, 200 pumps of 5 ms, for the window's paint to leave
        // records.
        for (int i = 0; i < 200 && list->GetHits().IsEmpty(); i++)
        {
            PumpGuiMessages();
            Sleep(5);
        }
        ASSERT_FALSE(list->GetHits().IsEmpty());
    }

    const SGuiListHit* HitOf(ID row) const
    {
        for (const SGuiListHit* hit : list->GetHits())
        {
            if (hit->item->id == row)
                return hit;
        }
        return nullptr;
    }

    // The middle of a rectangle of the control, shifted across by dx.
    VEC2 Middle(const REC2& rect, int dx = 0) const { return VEC2{rect.x + rect.w / 2 + dx, rect.y + rect.h / 2}; }

    // Adds the cell's offset within the window, then maps to the screen, so a point in control
    // coordinates lands on the same pixel.
    POINT Screen(VEC2 point) const
    {
        VEC2 at = {list->m_cell->m_rect.x + point.x, list->m_cell->m_rect.y + point.y};
        window.MapToScreen(&at);
        return POINT{at.x, at.y};
    }

    // Presses at the point, moves through the path (each point one move)
    // and releases; points in control coordinates.
    void Drag(VEC2 from, const std::vector<VEC2>& path)
    {
        const POINT start = Screen(from);
        SetCursorPos(start.x, start.y);
        // Waits until the window sees the list as hovered, so the press reaches it.
        for (int i = 0; i < 50 && window.m_hoverCtrl != list; i++)
        {
            PumpGuiMessages();
            Sleep(10);
        }
        ASSERT_EQ(window.m_hoverCtrl, list);
        std::vector<POINT> screen;
        for (const VEC2& point : path)
            screen.push_back(Screen(point));
        // Presses, moves through each screen point and releases with the real mouse, pumping
        // messages in between.
        DragWithRealMouse(&window, list, screen, DragLoop::Messages);
        // Pumps a little longer so the release's notifications are handled before the checks.
        for (int i = 0; i < 20; i++)
        {
            PumpGuiMessages();
            Sleep(5);
        }
    }

    // A row drag with modifier keys held: the real left button gives the
    // list its capture, the keys go down after it (the press is a pointer
    // event after which Wine reads the X server's keymap again), and the
    // moves (points in control coordinates) and the release reach the list
    // as the capture delivers them, without moving the pointer.
    void DragHolding(ID row, const std::vector<VEC2>& path, const std::vector<WORD>& keys)
    {
        const POINT start = Screen(Middle(HitOf(row)->cellRect));
        SetCursorPos(start.x, start.y);
        for (int i = 0; i < 50 && window.m_hoverCtrl != list; i++)
        {
            PumpGuiMessages();
            Sleep(10);
        }
        ASSERT_EQ(window.m_hoverCtrl, list);
        // The press goes in through SendInput; the list enters the row-drag mode only once its
        // message is handled, hence the wait of up to 3 s.
        SendLeft(false);
        for (int i = 0; i < 300 && list->m_dragMode != LIST_DRAG_ITEM; i++)
        {
            PumpGuiMessages();
            Sleep(10);
        }
        ASSERT_EQ(list->m_dragMode, LIST_DRAG_ITEM);
        {
            // After the press, which may set the keys back as well.
            HeldKeys held(keys);
            ASSERT_TRUE(held.Held());
            for (VEC2 point : path)
                list->OnEvent(CTRL_EVENT_CAPTURE_MOVE, reinterpret_cast<int64_t>(&point), 0, nullptr);
            list->OnEvent(CTRL_EVENT_CAPTURE_UP, 0, 0, nullptr);
        }
        // The real button must still be released, or the system would keep it down for later
        // tests.
        SendLeft(true);
        // Waits up to 3 s for the application window to let the capture go.
        for (int i = 0; i < 300 && g_appWnd->m_captureWnd; i++)
        {
            PumpGuiMessages();
            Sleep(10);
        }
    }

    static void SendLeft(bool up)
    {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        // One left-button event with no move.
        input.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
        SendInput(1, &input, sizeof(input));
    }

    // The drag notifications the owner got, in order.
    std::vector<int> DragCodes() const
    {
        // Keeps only codes in the drag range, from begin to cancel, in order.
        std::vector<int> codes;
        for (int code : window.codes)
        {
            if (code >= CTRL_NOTIFY_LIST_DRAG_BEGIN && code <= CTRL_NOTIFY_LIST_DRAG_CANCEL)
                codes.push_back(code);
        }
        return codes;
    }

    std::vector<ID> ChildrenOf(ID parent) const
    {
        std::vector<ID> ids;
        // Direct children in their current order, which a drop changes.
        for (const SGuiListItem* child : list->GetItem(parent)->children)
            ids.push_back(child->id);
        return ids;
    }

    DragRecorder window;
    SGuiList* list = nullptr;
};
}  // namespace

TEST_F(GuiListRealDrag, RowDroppedOnItsOwnDescendantIsRefused)
{
    list->SetOption(LIST_OPTION_DRAG);
    const ID parent = Add("parent");
    const ID child = Add("child", parent);
    const ID other = Add("other");
    list->ExpandItem(parent, true, false, false, true);
    Paint();
    const VEC2 onChild = Middle(HitOf(child)->cellRect);
    // Presses on the parent, moves onto its own child and a little further, then releases there.
    Drag(Middle(HitOf(parent)->cellRect), {onChild, VEC2{onChild.x + 3, onChild.y}});
    const std::vector<int> codes = DragCodes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), CTRL_NOTIFY_LIST_DRAG_BEGIN);
    EXPECT_EQ(codes.back(), CTRL_NOTIFY_LIST_DRAG_CANCEL);
    // A drop onto a descendant is never offered to the owner, and the drag ends in a cancel.
    for (int code : codes)
    {
        EXPECT_NE(code, CTRL_NOTIFY_LIST_DROP);
        EXPECT_NE(code, CTRL_NOTIFY_LIST_DROPPED);
    }
    // The move over the child showed the "no" cursor; the release restored it.
    EXPECT_NE(std::find(window.cursors.begin(), window.cursors.end(), CursorOf(CURSOR_NO)), window.cursors.end());
    // After the release the window's cursor is back to null, and the tree is unchanged.
    EXPECT_EQ(window.m_cursor, nullptr);
    EXPECT_EQ(ChildrenOf(ID_ROOT), (std::vector<ID>{parent, other}));
    EXPECT_EQ(ChildrenOf(parent), std::vector<ID>{child});
}

TEST_F(GuiListRealDrag, PressAndReleaseOnTheFocusRowBeginsAndCancels)
{
    list->SetOption(LIST_OPTION_DRAG);
    const ID a = Add("a");
    Add("b");
    list->SelectItem(a, false, false, false);
    Paint();
    // No moves: press and release on the same row.
    Drag(Middle(HitOf(a)->cellRect), {});
    const std::vector<int> codes = DragCodes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.front(), CTRL_NOTIFY_LIST_DRAG_BEGIN);
    EXPECT_EQ(codes.back(), CTRL_NOTIFY_LIST_DRAG_CANCEL);
    // The cancel names the pressed row.
    EXPECT_EQ(window.seen.back().arg[0], static_cast<int64_t>(a));
    EXPECT_EQ(list->m_dragMode, LIST_DRAG_NONE);
}

namespace
{
struct RootDropCase
{
    const char* name;
    // Keys held during the moves and the release.
    std::vector<WORD> keys;
    int dragged;  // index of a, b, c
    // Expected top-level order, as indices into a, b, c.
    std::vector<int> order;
    int last;  // the last drag notification
};

class GuiListRootDrop : public GuiListRealDrag, public testing::WithParamInterface<RootDropCase>
{
};
}  // namespace

TEST_P(GuiListRootDrop, ReleasedBelowTheRowsTargetsTheTopLevel)
{
    const RootDropCase& c = GetParam();
    list->SetOption(LIST_OPTION_DRAG);
    const ID rows[] = {Add("a"), Add("b"), Add("c")};
    Paint();
    // Both moves are 60 and 70 pixels below the last row, on empty list area.
    const REC2 last = HitOf(rows[2])->rowRect;
    DragHolding(rows[c.dragged], {VEC2{last.x + 40, last.y + 60}, VEC2{last.x + 45, last.y + 70}}, c.keys);
    std::vector<ID> expected;
    for (int i : c.order)
        expected.push_back(rows[i]);
    EXPECT_EQ(ChildrenOf(ID_ROOT), expected);
    const std::vector<int> codes = DragCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), c.last);
    // A drop notification goes out in every case, also where the drag ends in a cancel.
    EXPECT_NE(std::find(codes.begin(), codes.end(), CTRL_NOTIFY_LIST_DROP), codes.end());
    ASSERT_FALSE(window.seen.empty());
    EXPECT_EQ(window.seen.back().arg[0], static_cast<int64_t>(rows[c.dragged]));
    // When a row moved, the dropped data names ID_ROOT as the target and the moved row in arg[5].
    if (c.last == CTRL_NOTIFY_LIST_DROPPED)
    {
        EXPECT_EQ(window.seen.back().arg[1], static_cast<int64_t>(ID_ROOT));
        EXPECT_EQ(window.seen.back().arg[5], static_cast<int64_t>(rows[c.dragged]));
    }
}

// Worked cases: with Ctrl, c moves to the front, giving c, a, b; with Ctrl and Shift, a moves to
// the end, giving b, c, a. Without Ctrl the drop below the rows would place the row beside the
// root, which has no siblings, so the drag is cancelled.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiListRootDrop,
    testing::Values(RootDropCase{"CtrlMovesToTheFront", {VK_CONTROL}, 2, {2, 0, 1}, CTRL_NOTIFY_LIST_DROPPED},
                    RootDropCase{"CtrlShiftMovesToTheEnd", {VK_CONTROL, VK_SHIFT}, 0, {1, 2, 0},
                                 CTRL_NOTIFY_LIST_DROPPED},
                    // The root has no siblings.
                    RootDropCase{"WithoutCtrlNothingMoves", {}, 2, {0, 1, 2}, CTRL_NOTIFY_LIST_DRAG_CANCEL}),
    [](const testing::TestParamInfo<RootDropCase>& info) { return std::string(info.param.name); });

TEST_F(GuiListRealDrag, DropIntoACollapsedRowShrinksTheScrollRangeAtOnce)
{
    list->SetOption(LIST_OPTION_DRAG);
    const ID a = Add("a");
    const ID b = Add("b");
    Add("b1", b);
    Add("c");
    // b is collapsed, so b1 is hidden and three rows show.
    ASSERT_FALSE(list->GetItem(b)->expanded);
    ASSERT_EQ(list->m_contentHeight, 3);
    Paint();
    const VEC2 onB = Middle(HitOf(b)->cellRect);
    // With Ctrl, dropping a onto b makes a a child of b. The collapsed b hides it, leaving two
    // rows at once.
    DragHolding(a, {onB, VEC2{onB.x + 3, onB.y}}, {VK_CONTROL});
    ASSERT_EQ(list->GetItem(a)->parent, list->GetItem(b));
    EXPECT_EQ(list->m_contentHeight, 2);
}

TEST_F(GuiListRealDrag, DraggedRowDeletedWhileDraggingLetsTheCaptureGoWithoutACancel)
{
    list->SetOption(LIST_OPTION_DRAG);
    const ID a = Add("a");
    const ID b = Add("b");
    Paint();
    // On the first drag-over the owner deletes the dragged row, which ends the drag.
    window.action = [&](int code) {
        if (code == CTRL_NOTIFY_LIST_DRAG_OVER && list->GetItem(a))
            list->DeleteItem(a, false);
    };
    const VEC2 onB = Middle(HitOf(b)->cellRect);
    DragHolding(a, {onB, VEC2{onB.x + 3, onB.y}}, {});
    // Only begin and over are sent; no cancel follows for a row that no longer exists, and the
    // drag mode is back to none.
    EXPECT_EQ(DragCodes(), (std::vector<int>{CTRL_NOTIFY_LIST_DRAG_BEGIN, CTRL_NOTIFY_LIST_DRAG_OVER}));
    EXPECT_EQ(list->m_dragMode, LIST_DRAG_NONE);
    EXPECT_EQ(ChildrenOf(ID_ROOT), std::vector<ID>{b});
}

// --- Value drags ---

namespace
{
struct ValueDragCase
{
    const char* name;
    // Starting cell text.
    const char* text;
    bool ranged;  // 0 to 100, step 5
    std::vector<int> moves;  // pointer x offsets from the press, one move each
    // The owner refuses each step's edit-end.
    bool veto;
    std::vector<std::string> steps;  // the text at each CTRL_NOTIFY_LIST_EDIT_END
    // The cell's text after the release.
    const char* final;
};

class GuiListValueDrag : public GuiListRealDrag, public testing::WithParamInterface<ValueDragCase>
{
};
}  // namespace

TEST_P(GuiListValueDrag, NumberFollowsThePointerAcross)
{
    const ValueDragCase& c = GetParam();
    const ID row = Add(c.text);
    // Integer cells take a value drag from a press on the value.
    list->SetSubItemFlags(row, LIST_SUB_EDITABLE | LIST_SUB_INT, ID_ROOT);
    if (c.ranged)
    {
        // Step 5 within 0 to 100; the list takes the range through the row's range field.
        SGuiListRangeInt* range = new SGuiListRangeInt;
        range->min = 0;
        range->max = 100;
        range->step = 5;
        list->GetItem(row)->range = range;
    }
    // The veto applies to every step's edit-end.
    if (c.veto)
        window.refuse = CTRL_NOTIFY_LIST_EDIT_END;
    Paint();
    const REC2 value = HitOf(row)->valueRect;
    ASSERT_GT(value.w, 0);
    // From the left of the value area, so every move stays inside the list.
    const VEC2 from = {value.x + 4, value.y + value.h / 2};
    std::vector<VEC2> path;
    for (int dx : c.moves)
        path.push_back(VEC2{from.x + dx, from.y});
    Drag(from, path);
    // Under load an extra pointer move was seen to repeat a step that had
    // already reached the limit; the values the owner sees, in order, are
    // what counts.
    std::vector<std::string> steps = window.stepTexts;
    // Collapses runs of the same text, so a repeated step counts once.
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(list->GetSubItemText(row, ID_ROOT), SString(c.final));
    // The release restored the window's cursor.
    EXPECT_NE(window.m_cursor, CursorOf(CURSOR_SIZEWE));
    EXPECT_EQ(list->m_dragMode, LIST_DRAG_NONE);
}

// Worked case: the move of 8 pixels starts the drag; the next 10 pixels add 5 steps of 5, so 10
// becomes 35. The last 50 pixels would add 125 and are held at 100. "2147483640" gains past the
// 32-bit top and stops at 2147483647. With the veto the owner sees "35" but the text stays "10".
INSTANTIATE_TEST_SUITE_P(
    Table, GuiListValueDrag,
    testing::Values(
        // 8 pixels start the drag; then 10 pixels are 5 steps of 5, and 50
        // more would pass the maximum.
        ValueDragCase{"StepsOfTheRangeClampedToMax", "10", true, {8, 18, 68}, false, {"35", "100"}, "100"},
        ValueDragCase{"StopsAtThe32BitTop", "2147483640", false, {8, 28}, false, {"2147483647"}, "2147483647"},
        ValueDragCase{"VetoedStepKeepsTheText", "10", true, {8, 18}, true, {"35"}, "10"}),
    [](const testing::TestParamInfo<ValueDragCase>& info) { return std::string(info.param.name); });

TEST_F(GuiListRealDrag, OwnerRemovingEveryRowInAValueStepEndsTheDrag)
{
    // Freed blocks are filled while the owner frees the row, and filling is switched back off
    // before the checks.
    SAllocSetFreedFill(true);
    const ID row = Add("10");
    list->SetSubItemFlags(row, LIST_SUB_EDITABLE | LIST_SUB_INT, ID_ROOT);
    // The owner empties the list and vetoes: nothing may write to the
    // freed cell.
    window.refuse = CTRL_NOTIFY_LIST_EDIT_END;
    window.action = [&](int code) {
        if (code == CTRL_NOTIFY_LIST_EDIT_END)
            list->RemoveAllItems();
    };
    Paint();
    const REC2 value = HitOf(row)->valueRect;
    const VEC2 from = {value.x + 4, value.y + value.h / 2};
    // Three moves: the first starts the drag, the second makes the one step whose handler empties
    // the list.
    Drag(from, {VEC2{from.x + 8, from.y}, VEC2{from.x + 18, from.y}, VEC2{from.x + 28, from.y}});
    SAllocSetFreedFill(false);
    // Only one step reaches the owner; the drag then ends with the list empty and the capture
    // released.
    EXPECT_EQ(window.stepTexts.size(), 1u);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->m_dragMode, LIST_DRAG_NONE);
    EXPECT_NE(window.m_cursor, CursorOf(CURSOR_SIZEWE));
    EXPECT_FALSE(g_appWnd->m_captureWnd && g_appWnd->m_captureCtrl == list);
}

TEST_F(GuiListRealDrag, LostCaptureEndsAValueDragAndRestoresTheCursor)
{
    const ID row = Add("10");
    list->SetSubItemFlags(row, LIST_SUB_EDITABLE | LIST_SUB_INT, ID_ROOT);
    // A running value drag, as the press and the first moves leave it.
    list->m_valueDragRow = row;
    list->m_valueDragColumn = list->GetColumn(ID_ROOT)->id;
    list->m_dragMode = LIST_DRAG_VALUE;
    POINT pointer = {0, 0};
    GetCursorPos(&pointer);
    list->m_valueDragStart = VEC2{pointer.x, pointer.y};
    VEC2 point = {10, 10};
    // A capture move in value-drag mode sets the horizontal-resize cursor.
    list->OnEvent(CTRL_EVENT_CAPTURE_MOVE, reinterpret_cast<int64_t>(&point), 0, nullptr);
    ASSERT_EQ(window.m_cursor, CursorOf(CURSOR_SIZEWE));
    // Losing the capture ends the drag, restores the cursor and leaves no value-drag cell.
    list->OnEvent(CTRL_EVENT_CAPTURE_LOST, reinterpret_cast<int64_t>(&point), 0, nullptr);
    EXPECT_NE(window.m_cursor, CursorOf(CURSOR_SIZEWE));
    EXPECT_EQ(list->m_dragMode, LIST_DRAG_NONE);
    EXPECT_EQ(list->GetValueDragCell(), nullptr);
}

// --- Built from a layout --------------------------------------------------------------

TEST_F(GuiList, EditModeBuildsTheSampleTree)
{
    // The type number is used as it stands; the test expects it to build an SGuiList.
    std::unique_ptr<SJsonObj> object = ParseObject("{\"type\":5002068,\"option\":2}");
    // The last argument true builds the control as in edit mode, which fills in a sample tree with
    // two columns.
    SGuiBase* built = SGui::CreateCtrlFromJson(object.get(), list->m_cell, 0, &window, true);
    ASSERT_NE(built, nullptr);
    SGuiList* sample = dynamic_cast<SGuiList*>(built);
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(sample->GetColumnCount(), 2);
    EXPECT_EQ(sample->GetColumn(ID_FIRST)->title, "Col 1");
    EXPECT_EQ(sample->GetColumn(ID_SECOND)->title, "Col 2");
    EXPECT_EQ(sample->GetColumn(ID_SECOND)->width, -1);
    std::vector<SString> texts;
    // Walks every visible row in display order from the root.
    for (const SGuiListItem* row = sample->GetRoot()->GetNextVisible(false); row; row = row->GetNextVisible(false))
        texts.push_back(row->GetSubItem(ID_FIRST)->text);
    const std::vector<SString> expected = {"Parent", "Child 1", "Child 2", "Parent 1", "Child", "Parent 2",
                                           "Child",  "Child",   "Child 3"};
    EXPECT_EQ(texts, expected);
    const SGuiListItem* parent = sample->GetItem(ID_FIRST);
    EXPECT_EQ(parent->headerText, "#1");
    EXPECT_TRUE(parent->expanded);
    EXPECT_FALSE(parent->children[2]->expanded);
    EXPECT_TRUE(parent->children[3]->expanded);
    EXPECT_TRUE(parent->children[3]->children[0]->expanded);
    // Displayed: all but the child of Parent 1.
    EXPECT_EQ(sample->m_contentHeight, 8);

    std::unique_ptr<SJsonObj> plain = ParseObject("{\"type\":5002068}");
    // Without edit mode the same type builds an empty list.
    built = SGui::CreateCtrlFromJson(plain.get(), sample->m_cell, 0, &window, false);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(static_cast<SGuiList*>(built)->GetItemCount(), 0);
}

// --- The stock list box -------------------------------------------------------------------

TEST(GuiListBox, SelectionEnablesOkAndGivesTheText)
{
    SGuiBox box;
    ASSERT_TRUE(box.Create(BOX_TYPE_LIST, "Pick", nullptr));
    // The dialog's list is found by its control name.
    SGuiList* list = dynamic_cast<SGuiList*>(box.FindCtrlByName("LIST"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(box.m_ok, nullptr);
    // OK starts disabled, since nothing is selected.
    EXPECT_FALSE(box.m_ok->m_enabled);
    list->InsertItem("alpha", ID_ROOT, ID_LAST, ID_ROOT);
    const ID beta = list->InsertItem("beta", ID_ROOT, ID_LAST, ID_ROOT);
    // Index 2 reads the list's focused text, empty while nothing is focused.
    EXPECT_EQ(box.GetItemText(2), "");
    // A text that matches no row selects nothing and leaves OK disabled. "beta" selects that row
    // and enables OK.
    box.SetItemText("gamma", 2);
    EXPECT_FALSE(box.m_ok->m_enabled);
    box.SetItemText("beta", 2);
    EXPECT_EQ(list->GetFocusId(), beta);
    EXPECT_TRUE(box.m_ok->m_enabled);
    EXPECT_EQ(box.GetItemText(2), "beta");
    // Clearing the selection with notification disables OK again.
    list->SelectItem(ID_NONE, false, true, true);
    EXPECT_FALSE(box.m_ok->m_enabled);
}

TEST(GuiListBox, EnterWithoutASelectionDoesNothing)
{
    SGuiBox box;
    ASSERT_TRUE(box.Create(BOX_TYPE_LIST, "Pick", nullptr));
    // Enter with no selection neither makes the box modal nor posts GUI_MSG_BOX_OK to it.
    box.OnEvent(GUI_EVENT_KEYDOWN, VK_RETURN, 0, nullptr);
    EXPECT_FALSE(box.m_modal);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, box.m_hwnd, GUI_MSG_BOX_OK, GUI_MSG_BOX_OK, PM_REMOVE));
}
