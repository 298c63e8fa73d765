/*
 * Tests in-place value editing in a two-column SGuiList property list. The fixture shows a window
 * whose only cell holds the list, draws it offscreen so the hit records exist, and opens an editor
 * the way a double click would. The EditOwner window records every notification code and the text
 * each edit-end carries. Its optional handler lets a test veto a notification or change the list
 * from inside it. Tests then drive the popup editor with keys, the real mouse or the colour-box
 * driver. They check the committed text, the notification counts, the focus and the list's editing
 * flag.
 */
#include "gui/list/SGuiListEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/SAlloc.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/text/SGuiText.h"
#include "gui/SMonitor.h"
#include "platform/SGpu.h"
#include "tests/gui/dialogs/ColorBoxDriver.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// The window's client rectangle, the offscreen surface and the list's cell all use this size, so
// hit-record coordinates match window coordinates one to one.
constexpr int WIDTH = 300;
constexpr int HEIGHT = 200;
// The cell type used by most cases: an integer value that may be edited.
constexpr uint64_t EDIT_INT = LIST_SUB_INT | LIST_SUB_EDITABLE;

// Pumps messages until the condition holds or two seconds have passed.
template <class F>
bool PumpUntil(F condition)
{
    // 200 rounds of 10 ms bound the wait at about two seconds. The condition is checked once more
    // after the loop, so a success on the last pump still counts.
    for (int i = 0; i < 200 && !condition(); i++)
    {
        PumpGuiMessages();
        Sleep(10);
    }
    return condition();
}

// Sends one mouse-button event at the current cursor position. dx and dy stay zero, so the pointer
// does not move; the flags choose press or release.
void MouseButton(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
}

// The list's window: records the list notifications; the test may answer
// them or act on the list from inside, as an application does.
class EditOwner : public SGui
{
public:
    // Codes below CTRL_NOTIFY_FIRST are not notifications and are ignored. For an edit-end, a
    // points to the edited cell, and its text is copied at that moment, before a handler can
    // change or free the row. A nonzero handler answer is what the tests use as a veto.
    int64_t OnCtrlEvent(SGuiBase*, int code, int64_t a, int64_t, void*) override
    {
        if (code < CTRL_NOTIFY_FIRST)
            return 0;
        codes.push_back(code);
        if (code == CTRL_NOTIFY_LIST_EDIT_END && a)
            endTexts.push_back(reinterpret_cast<SGuiListSub*>(a)->text.GetText());
        return handler ? handler(code) : 0;
    }
    // Counts how often the code was recorded since codes was last cleared.
    int Count(int code) const
    {
        int count = 0;
        for (int seen : codes)
            count += seen == code ? 1 : 0;
        return count;
    }
    // Every notification code in arrival order; tests clear it to count only what follows.
    std::vector<int> codes;
    // The cell text carried by each CTRL_NOTIFY_LIST_EDIT_END with a cell pointer, in order.
    std::vector<std::string> endTexts;
    // When set, its return value becomes the notification's answer; when empty, every notification
    // gets 0.
    std::function<int64_t(int code)> handler;
};

// A shown window whose only control is a two-column property list; the
// window draws offscreen so that the hit records are known.
class ListEdit : public testing::Test
{
protected:
    // The list gets its cell before Create and is entered in the window's serial map. InsertColumn
    // then adds the value column that ID_SECOND names. The layout event sizes the view before any
    // row is added. The window is shown without activation, so focus checks start from the test's
    // own calls.
    void SetUp() override
    {
        const REC2 rect = {200, 150, WIDTH, HEIGHT};
        ASSERT_TRUE(window.Create("edit", 0, &rect, nullptr, 4, false));
        ASSERT_TRUE(window.m_gpu.CreateOffscreen(WIDTH, HEIGHT));
        SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        cell->m_kind = GUI_CELL_CTRL;
        cell->m_rect = REC2{0, 0, WIDTH, HEIGHT};
        cell->m_localRect = REC2{0, 0, WIDTH, HEIGHT};
        list = new SGuiList;
        list->m_cell = cell;
        cell->m_ctrls.Add(list);
        window.m_serialMap.Add(list->m_serial, list);
        ASSERT_TRUE(list->Create(0));
        list->InsertColumn(nullptr, ID_LAST);
        list->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
        window.m_visible = true;
        ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
        PumpGuiMessages();
    }
    void TearDown() override
    {
        // Clears the focus control. Freed-block filling is also switched off here, in case a test
        // stopped on an assertion while it was on.
        window.SetFocusCtrl(nullptr, false);
        SAllocSetFreedFill(false);
    }

    // Fresh hit records, as the window's paint leaves them.
    void Draw()
    {
        // The paint font is set before Draw so the row geometry in the hit records matches what
        // the window's own paint would produce. The editor popups are placed from these records.
        ASSERT_TRUE(window.m_gpu.BeginDraw());
        REC2 inner = list->GetInnerRect();
        window.m_gpu.m_font = list->GetFont(false);
        list->Draw(&window.m_gpu, &inner);
        window.m_gpu.EndDraw();
    }

    // Adds a property row under the root named "name". The value goes into the second column, and
    // defaultText is what a reset writes back (the group-reset test expects "0").
    ID Value(uint64_t type, const char* value, const char* defaultText = "0")
    {
        return list->AddProperty(type, "name", value, defaultText, ID_ROOT);
    }
    // Null when the row has no value cell; Open checks for this.
    SGuiListSub* Cell(ID row) { return list->FindCell(row, ID_SECOND); }
    // The value column's text as std::string, so EXPECT_EQ compares contents rather than pointers.
    std::string Text(ID row) { return list->GetSubItemText(row, ID_SECOND).GetText(); }

    // Opens the row's value editor as a double click would.
    SGuiListPropertyGui* Open(ID row)
    {
        // The row is selected and drawn first, because the editor is placed from the cell's hit
        // record. The result is m_editor, which stays null when nothing pops up: Boolean toggles,
        // colour cells, vetoed or non-editable cells.
        list->SelectItem(row, false, false, false);
        Draw();
        SGuiListSub* cell = Cell(row);
        if (!cell)
            return nullptr;
        cell->BeginEdit();
        return list->m_editor;
    }
    // The key, as the window procedure hands it to the focused control.
    static void Key(SGui* popup, WPARAM key) { SendMessageA(popup->m_hwnd, WM_KEYDOWN, key, 1); }
    // Null-safe, so a test can assert that an editor is absent or hidden with one call.
    static bool Shown(const SGui* popup) { return popup && IsWindowVisible(popup->m_hwnd); }

    // The list's owner window; every list notification in these tests arrives here.
    EditOwner window;
    // Made by SetUp and added to the cell's controls; the test never deletes it.
    SGuiList* list = nullptr;
};
}  // namespace

// --- Text, number and Boolean cells --------------------------------------------------------

struct EditCommitCase
{
    // Test name suffix, used by the instantiation's name generator.
    const char* name;
    uint64_t type;
    bool byteRange;  // 0 .. 255, default 128
    // Text placed in the popup's editor before Enter.
    const char* entry;
    // The value column's text expected after the commit.
    const char* expected;
};

class ListEditCommits : public ListEdit, public testing::WithParamInterface<EditCommitCase>
{
};

TEST_P(ListEditCommits, EnterCommitsTheEntryAndGivesTheFocusBack)
{
    const EditCommitCase& c = GetParam();
    // The row starts at "5" with default "128". An entry outside the byte range falls back to that
    // default, as the table shows.
    const ID row = Value(c.type, "5", "128");
    if (c.byteRange)
        list->SetByteRange(row);
    // Out-of-range and empty cases show how the editor checks an entry before the commit.
    SGuiListPropertyGui* popup = Open(row);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->m_textEditor, nullptr);
    EXPECT_TRUE(Shown(popup));
    EXPECT_TRUE(list->m_editing);
    // Opening moves keyboard focus into the popup's text editor.
    EXPECT_EQ(SGui::GetFocusCtrl(), popup->m_textEditor);
    EXPECT_STREQ(popup->m_textEditor->GetCaption().GetText(), "5");
    popup->m_textEditor->SetCaption(c.entry);
    // Enter commits through the popup, sends one edit-end, hides the popup and gives focus back to
    // the list.
    Key(popup, VK_RETURN);
    EXPECT_EQ(Text(row), c.expected);
    EXPECT_EQ(window.Count(CTRL_NOTIFY_LIST_EDIT_END), 1);
    EXPECT_FALSE(Shown(popup));
    EXPECT_FALSE(list->m_editing);
    EXPECT_EQ(SGui::GetFocusCtrl(), list);
}

// Worked cases: "300" is above 255 and "-1" below 0, so both give the default "128". "99999999999"
// fits no 32-bit integer and gives "128" as well, while "12" is kept. An empty entry commits "0",
// or "0.0" for a float, not the row's default "128".
INSTANTIATE_TEST_SUITE_P(
    Table, ListEditCommits,
    testing::Values(EditCommitCase{"IntAboveTheRange", EDIT_INT, true, "300", "128"},
                    EditCommitCase{"IntBelowTheRange", EDIT_INT, true, "-1", "128"},
                    EditCommitCase{"IntTooLongForAnyInteger", EDIT_INT, true, "99999999999", "128"},
                    EditCommitCase{"IntInTheRange", EDIT_INT, true, "12", "12"},
                    EditCommitCase{"EmptyInt", EDIT_INT, false, "", "0"},
                    EditCommitCase{"EmptyFloat", LIST_SUB_FLOAT | LIST_SUB_EDITABLE, false, "", "0.0"},
                    EditCommitCase{"Text", LIST_SUB_TEXT | LIST_SUB_EDITABLE, false, "abc", "abc"},
                    // A password shows in clear in its editor and commits as typed.
                    EditCommitCase{"Password", LIST_SUB_PASSWORD | LIST_SUB_EDITABLE, false, "pw", "pw"}),
    [](const testing::TestParamInfo<EditCommitCase>& info) { return std::string(info.param.name); });

// A Boolean cell flips at once instead of opening a popup. "true" and "1" become "False", while
// "yes" is not read as true and becomes "True". With the edit-end vetoed, the owner still sees the
// proposed "False", but the cell keeps "True".
TEST_F(ListEdit, BooleanTogglesWithoutAPopupUnlessVetoed)
{
    const ID row = Value(LIST_SUB_BOOL | LIST_SUB_EDITABLE, "true");
    const std::vector<std::pair<const char*, const char*>> cases = {{"true", "False"}, {"1", "False"}, {"yes", "True"}};
    for (const auto& c : cases)
    {
        list->SetSubItemText(row, c.first, ID_SECOND);
        EXPECT_EQ(Open(row), nullptr);
        EXPECT_EQ(Text(row), c.second) << c.first;
        EXPECT_FALSE(list->m_editing);
    }
    // The handler answers 1 only to CTRL_NOTIFY_LIST_EDIT_END, so only the commit is refused.
    window.handler = [](int code) { return code == CTRL_NOTIFY_LIST_EDIT_END ? 1 : 0; };
    window.endTexts.clear();
    list->SetSubItemText(row, "True", ID_SECOND);
    Open(row);
    EXPECT_EQ(window.endTexts, std::vector<std::string>{"False"});
    EXPECT_EQ(Text(row), "True");
}

// Three ways nothing opens: the owner answers CTRL_NOTIFY_LIST_EDIT_BEGIN with 1, the cell is
// LIST_SUB_CUSTOM, or the cell lacks LIST_SUB_EDITABLE. In the last case not even the begin
// notification is sent.
TEST_F(ListEdit, VetoedStartOrCustomCellOpensNothing)
{
    const ID row = Value(EDIT_INT, "5");
    window.handler = [](int code) { return code == CTRL_NOTIFY_LIST_EDIT_BEGIN ? 1 : 0; };
    EXPECT_EQ(Open(row), nullptr);
    EXPECT_FALSE(list->m_editing);
    window.handler = nullptr;
    const ID custom = Value(LIST_SUB_CUSTOM | LIST_SUB_EDITABLE, "x");
    EXPECT_EQ(Open(custom), nullptr);
    EXPECT_FALSE(list->m_editing);
    // A cell that is not editable, in a list that is not, opens nothing either.
    const ID plain = Value(LIST_SUB_TEXT, "x");
    window.codes.clear();
    EXPECT_EQ(Open(plain), nullptr);
    EXPECT_EQ(window.Count(CTRL_NOTIFY_LIST_EDIT_BEGIN), 0);
}

TEST_F(ListEdit, EscLeavesTheValueAndLetsTheWheelScrollAgain)
{
    ID row = ID_NONE;
    // Thirty rows overflow a 200-pixel view, so showing the last one needs a scroll offset above
    // zero.
    for (int i = 0; i < 30; i++)
        row = Value(EDIT_INT, "5");
    list->EnsureVisible(row);
    const int bottom = list->m_scrollY;
    ASSERT_GT(bottom, 0);
    SGuiListPropertyGui* popup = Open(row);
    ASSERT_TRUE(Shown(popup));
    // While the popup is up the list ignores the wheel, so the offset stays put.
    list->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    EXPECT_EQ(list->m_scrollY, bottom);
    popup->m_textEditor->SetCaption("77");
    // Escape discards "77": the text stays "5" and no edit-end notification goes out.
    Key(popup, VK_ESCAPE);
    EXPECT_EQ(Text(row), "5");
    EXPECT_EQ(window.Count(CTRL_NOTIFY_LIST_EDIT_END), 0);
    EXPECT_FALSE(Shown(popup));
    EXPECT_EQ(SGui::GetFocusCtrl(), list);
    list->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    // Once editing ends the wheel works again: a is 0 here, and the offset drops by the list's
    // step of 4 rows.
    EXPECT_EQ(list->m_scrollY, bottom - 4);
}

TEST_F(ListEdit, ClickOnTheListWindowCommits)
{
    const ID row = Value(LIST_SUB_TEXT | LIST_SUB_EDITABLE, "old");
    for (int i = 0; i < 3; i++)
        Value(EDIT_INT, "5");
    SGuiListPropertyGui* popup = Open(row);
    ASSERT_TRUE(Shown(popup));
    popup->m_textEditor->SetCaption("new");
    // The click must reach an inactive window while the popup is in the foreground. The test waits
    // until the popup really holds the foreground.
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == popup->m_hwnd; }));
    // Below the edited row, on the list's window.
    VEC2 point = {100, 150};
    window.MapToScreen(&point);
    SetCursorPos(point.x, point.y);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    Sleep(30);
    MouseButton(MOUSEEVENTF_LEFTUP);
    // The click outside commits the typed text as Enter would, and the popup hides on its own.
    EXPECT_TRUE(PumpUntil([&] { return !Shown(popup); }));
    EXPECT_EQ(Text(row), "new");
    EXPECT_FALSE(list->m_editing);
}

// --- Choice lists ---------------------------------------------------------------------------------

TEST_F(ListEdit, ChoiceListOfTwentyOpensSixteenRowsHighWithAScrollbar)
{
    // Twenty choices, more than the 16 the popup shows at once, so its list needs a scrollbar.
    const ID row = Value(LIST_SUB_LIST | LIST_SUB_EDITABLE, "c3");
    SStringArray choices;
    for (int i = 0; i < 20; i++)
    {
        SString choice;
        choice.Format("c%d", i);
        choices.Insert(choice, -1);
    }
    list->SetSubItemValues(row, choices, ID_SECOND);
    SGuiListPropertyGui* popup = Open(row);
    ASSERT_NE(popup, nullptr);
    SGuiListProperty* choiceList = popup->m_choiceList;
    ASSERT_NE(choiceList, nullptr);
    EXPECT_EQ(choiceList->GetItemCount(), 20);
    EXPECT_EQ(choiceList->GetVisibleRowCount(true), 16);
    EXPECT_TRUE(choiceList->IsVScrollShown());
    RECT outer = {};
    GetWindowRect(popup->m_hwnd, &outer);
    // The popup's outer height is the height of 16 choice rows plus two pixels.
    EXPECT_EQ(outer.bottom - outer.top, choiceList->GetHeightForRows(16) + 2);
    // Below the cell, as wide as the value column.
    const SGuiListHit* hit = nullptr;
    for (const SGuiListHit* each : list->GetHits())
        hit = each->cell == Cell(row) ? each : hit;
    ASSERT_NE(hit, nullptr);
    VEC2 cellCorner = {hit->cellRect.x, hit->cellRect.y + hit->cellRect.h};
    window.MapToScreen(&cellCorner);
    // The popup's top-left corner sits on the cell's bottom-left corner in screen coordinates, and
    // its width equals the cell's.
    EXPECT_EQ(outer.top, cellCorner.y);
    EXPECT_EQ(outer.left, cellCorner.x);
    EXPECT_EQ(outer.right - outer.left, hit->cellRect.w);
    // The cell's choice is selected; another one is picked and committed.
    EXPECT_EQ(choiceList->GetSubItemText(choiceList->GetFocusId(), ID_ROOT), "c3");
    // ID_SECOND is the second choice, "c1". A release on the choice list returns -1 and commits
    // it.
    choiceList->SelectItem(ID_SECOND, false, true, true);
    EXPECT_EQ(choiceList->OnEvent(CTRL_EVENT_LUP, 0, 0, nullptr), -1);
    EXPECT_EQ(Text(row), "c1");
    EXPECT_FALSE(Shown(popup));
}

TEST_F(ListEdit, ChoiceTextNotAmongTheChoicesCommitsEmpty)
{
    // The cell text "other" matches neither choice, so no choice is focused.
    const ID row = Value(LIST_SUB_LIST | LIST_SUB_EDITABLE, "other");
    SStringArray choices;
    choices.Insert("a", -1);
    choices.Insert("b", -1);
    list->SetSubItemValues(row, choices, ID_SECOND);
    SGuiListPropertyGui* popup = Open(row);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->m_choiceList->GetFocusId(), ID_NONE);
    EXPECT_FALSE(popup->m_choiceList->IsVScrollShown());
    // Enter with nothing focused commits an empty text.
    Key(popup, VK_RETURN);
    EXPECT_EQ(Text(row), "");
    // Without choices nothing opens.
    list->SetSubItemValues(row, SStringArray(), ID_SECOND);
    list->SetSubItemText(row, "x", ID_SECOND);
    Open(row);
    EXPECT_FALSE(Shown(list->m_editor));
    EXPECT_FALSE(list->m_editing);
    EXPECT_EQ(Text(row), "x");
}

TEST_F(ListEdit, ChoiceListNearTheBottomOpensAboveInsideTheWorkArea)
{
    // Filled by SGetMonitorWorkArea with the work area of the window's monitor.
    REC2 area = {0, 0, 0, 0};
    SGetMonitorWorkArea(&area, window.m_hwnd);
    // The list's window ends at the bottom of the work area.
    SetWindowPos(window.m_hwnd, nullptr, area.x + 50, area.y + area.h - HEIGHT, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The eighth row, the last one, sits just above the bottom of the work area, so the popup has
    // no room below it.
    ID row = ID_NONE;
    for (int i = 0; i < 8; i++)
        row = Value(LIST_SUB_LIST | LIST_SUB_EDITABLE, "a");
    SStringArray choices;
    for (const char* choice : {"a", "b", "c", "d", "e", "f"})
        choices.Insert(choice, -1);
    list->SetSubItemValues(row, choices, ID_SECOND);
    SGuiListPropertyGui* popup = Open(row);
    ASSERT_NE(popup, nullptr);
    RECT outer = {};
    GetWindowRect(popup->m_hwnd, &outer);
    // The top of the eighth row is seven pitches down. The popup must end at or above it, start
    // inside the work area and be six choice rows tall plus two pixels.
    VEC2 cellTop = {0, 7 * list->GetPitch()};
    window.MapToScreen(&cellTop);
    EXPECT_LE(outer.bottom, cellTop.y);
    EXPECT_GE(outer.top, area.y);
    EXPECT_EQ(outer.bottom - outer.top, popup->m_choiceList->GetHeightForRows(6) + 2);
    Key(popup, VK_ESCAPE);
}

// --- Owners that change the rows while an edit ends -------------------------------------

TEST_F(ListEdit, OwnerThatRemovesEveryRowWhenTheEditEndsLeavesNoCrash)
{
    // Each case ends the edit while the owner empties the list inside the edit-end notification.
    struct Case
    {
        const char* name;
        bool veto;
        // The focus loss reaches the popup from outside its own messages, so
        // the popup goes at once.
        bool outside;
    };
    for (const Case& c : {Case{"enter", false, false}, Case{"vetoed enter", true, false},
                          Case{"focus loss from outside", false, true}})
    {
        const ID row = Value(EDIT_INT, "5");
        SGuiListPropertyGui* popup = Open(row);
        ASSERT_NE(popup, nullptr);
        const HWND handle = popup->m_hwnd;
        popup->m_textEditor->SetCaption("9");
        // Freed blocks are filled while the owner's handler frees rows, and filling is switched
        // back off before the checks.
        SAllocSetFreedFill(true);
        // Removes every row during the edit-end. With a veto it also refuses the commit; in both
        // cases the cell being edited is already gone.
        window.handler = [&](int code) {
            if (code != CTRL_NOTIFY_LIST_EDIT_END)
                return 0;
            list->RemoveAllItems();
            return c.veto ? 1 : 0;
        };
        // Calls the popup's control handler directly with a focus notification from its editor, as
        // a focus change from outside would.
        if (c.outside)
            popup->OnCtrlEvent(popup->m_textEditor, GUI_NOTIFY_FOCUS, 0, 0, nullptr);
        else
            Key(popup, VK_RETURN);
        SAllocSetFreedFill(false);
        window.handler = nullptr;
        // The popup went once its own message had returned.
        EXPECT_FALSE(IsWindow(handle)) << c.name;
        // The list forgets its editor and leaves editing mode, and focus returns to the list even
        // though no row is left.
        EXPECT_EQ(list->m_editor, nullptr) << c.name;
        EXPECT_EQ(list->GetItemCount(), 0) << c.name;
        EXPECT_FALSE(list->m_editing) << c.name;
        EXPECT_EQ(SGui::GetFocusCtrl(), list) << c.name;
    }
}

TEST_F(ListEdit, OwnerThatStartsANewEditOfTheCellWhenTheEditEndsLeavesNoCrash)
{
    // The owner opens a new edit of the same cell while the first one is still ending.
    const ID row = Value(EDIT_INT, "5");
    SGuiListPropertyGui* first = Open(row);
    ASSERT_NE(first, nullptr);
    const HWND firstHandle = first->m_hwnd;
    first->m_textEditor->SetCaption("9");
    SAllocSetFreedFill(true);
    // Guards the restart so the second editor's own end does not start a third.
    bool again = true;
    window.handler = [&](int code) {
        if (code == CTRL_NOTIFY_LIST_EDIT_END && again)
        {
            again = false;
            Cell(row)->BeginEdit();
        }
        return 0;
    };
    Key(first, VK_RETURN);
    SAllocSetFreedFill(false);
    window.handler = nullptr;
    // The first popup is destroyed and its "9" committed. The editor started inside the
    // notification stays shown, keeps editing on and holds the focus.
    EXPECT_FALSE(IsWindow(firstHandle));
    EXPECT_EQ(Text(row), "9");
    SGuiListPropertyGui* second = list->m_editor;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Shown(second));
    EXPECT_TRUE(list->m_editing);
    // The new editor keeps the focus.
    EXPECT_EQ(SGui::GetFocusCtrl(), second->m_textEditor);
    // Closes the second editor so TearDown starts from no popup.
    Key(second, VK_ESCAPE);
}

TEST_F(ListEdit, DeletingTheEditedRowClosesTheEditor)
{
    for (int i = 0; i < 30; i++)
        Value(EDIT_INT, "5");
    // The first row, so deleting the last row does not touch it.
    const ID row = list->GetItem(ID_FIRST)->id;
    SGuiListPropertyGui* popup = Open(row);
    ASSERT_NE(popup, nullptr);
    const HWND handle = popup->m_hwnd;
    // Deleting some other row keeps the same editor open.
    list->DeleteItem(list->GetItem(ID_LAST)->id, true);
    EXPECT_EQ(list->m_editor, popup);
    // Deleting the edited row destroys the popup and clears editing. The wheel then scrolls down
    // one step of 4 rows from the top.
    list->DeleteItem(row, true);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(list->m_editor, nullptr);
    EXPECT_FALSE(list->m_editing);
    list->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    EXPECT_EQ(list->m_scrollY, 4);
}

// --- Keys and the double click that start an edit -----------------------------------------

TEST_F(ListEdit, EnterOpensTheValueEditorAndActivates)
{
    // Multiple selection is allowed so the third case can select two rows.
    list->SetOption(LIST_OPTION_MULTISEL);
    const ID a = Value(EDIT_INT, "5");
    const ID b = Value(EDIT_INT, "6");
    Draw();
    struct Case
    {
        const char* name;
        bool twoSelected;
        bool disabled;
        bool opens;
        int activations;
    };
    // One selected row with an editable value: Enter activates and opens the editor. A disabled
    // value still activates but opens nothing. With two rows selected, Enter neither activates nor
    // opens.
    for (const Case& c : {Case{"one row", false, false, true, 1}, Case{"disabled value", false, true, false, 1},
                          Case{"two rows", true, false, false, 0}})
    {
        list->SetSubItemEnabled(a, !c.disabled, ID_SECOND);
        list->SelectItem(a, false, false, false);
        if (c.twoSelected)
        {
            ASSERT_TRUE(list->AddToSelection(b));
        }
        // WM_KEYDOWN goes to the window, which passes it to the focus control, so the list must
        // hold the focus.
        window.SetFocusCtrl(list, false);
        window.codes.clear();
        SendMessageA(window.m_hwnd, WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_EQ(window.Count(CTRL_NOTIFY_LIST_ACTIVATE), c.activations) << c.name;
        EXPECT_EQ(Shown(list->m_editor), c.opens) << c.name;
        if (list->m_editor)
            Key(list->m_editor, VK_ESCAPE);
    }
    // F2 edits the first column, which an editable list allows.
    list->SetOption(LIST_OPTION_EDITABLE);
    list->SelectItem(b, false, false, false);
    window.SetFocusCtrl(list, false);
    SendMessageA(window.m_hwnd, WM_KEYDOWN, VK_F2, 1);
    ASSERT_TRUE(Shown(list->m_editor));
    EXPECT_STREQ(list->m_editor->m_textEditor->GetCaption().GetText(), "name");
    Key(list->m_editor, VK_ESCAPE);
}

TEST_F(ListEdit, DoubleClickOnAValueOpensItsEditor)
{
    const ID row = Value(EDIT_INT, "5");
    Draw();
    // The only row's value cell is the last record drawn.
    const SGuiListHit* hit = list->GetHits()[list->GetHits().GetCount() - 1];
    ASSERT_EQ(hit->cell, Cell(row));
    VEC2 onValue = {hit->valueRect.x + 2, hit->valueRect.y + 2};
    // a carries a pointer to the point in control coordinates.
    list->OnEvent(CTRL_EVENT_LDBLCLK, reinterpret_cast<int64_t>(&onValue), 0, nullptr);
    // A double click on the value sends CTRL_NOTIFY_LIST_DBLCLK and also opens the editor.
    EXPECT_EQ(window.Count(CTRL_NOTIFY_LIST_DBLCLK), 1);
    ASSERT_TRUE(Shown(list->m_editor));
    Key(list->m_editor, VK_ESCAPE);
    // Below the rows only the notification goes out.
    VEC2 below = {100, 190};
    list->OnEvent(CTRL_EVENT_LDBLCLK, reinterpret_cast<int64_t>(&below), 0, nullptr);
    EXPECT_EQ(window.Count(CTRL_NOTIFY_LIST_DBLCLK), 2);
    EXPECT_FALSE(list->m_editing);
}

// --- Reset buttons ------------------------------------------------------------------------------

TEST_F(ListEdit, GroupResetButtonResetsOnlyItsOwnGroup)
{
    // Type 0 makes a group row with no value; a and b belong to G1, c to G2.
    const ID g1 = list->AddProperty(0, "G1", "", "", ID_ROOT);
    const ID a = list->AddProperty(EDIT_INT, "a", "5", "0", g1);
    const ID b = list->AddProperty(EDIT_INT, "b", "6", "0", g1);
    const ID g2 = list->AddProperty(0, "G2", "", "", ID_ROOT);
    const ID c = list->AddProperty(EDIT_INT, "c", "7", "0", g2);
    Draw();
    const SGuiListHit* group = nullptr;
    for (const SGuiListHit* hit : list->GetHits())
        group = hit->item->id == g1 ? hit : group;
    ASSERT_NE(group, nullptr);
    // A drawn group row has a reset button, so its rectangle has width.
    ASSERT_GT(group->resetRect.w, 0);
    VEC2 onReset = {group->resetRect.x + group->resetRect.w / 2, group->resetRect.y + group->resetRect.h / 2};
    // A press followed by a click in the reset button's middle, as a real click sends them.
    list->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&onReset), 0, nullptr);
    list->OnEvent(CTRL_EVENT_LCLICK, reinterpret_cast<int64_t>(&onReset), 0, nullptr);
    EXPECT_EQ(Text(a), "0");
    EXPECT_EQ(Text(b), "0");
    EXPECT_EQ(Text(c), "7");
    // Each reset value is reported through its own edit-end, in row order, with the defaults "0".
    EXPECT_EQ(window.endTexts, (std::vector<std::string>{"0", "0"}));
}

// --- Colour cells ------------------------------------------------------------------------

TEST_F(ListEdit, ColourCellTakesThePickersAnswer)
{
    using color_box_driver::ClickButton;
    using color_box_driver::PressIn;
    // One colour-box run: the cell type, its starting text, whether the box is confirmed, and the
    // text expected afterwards.
    struct Case
    {
        uint64_t type;
        const char* seed;
        bool ok;
        const char* committed;
    };
    // The plane's top-left is white; alpha is kept only in an alpha cell.
    const Case cases[] = {
        {LIST_SUB_COLOR, "ff0000", true, "ffffff"},
        {LIST_SUB_COLOR, "ff0000", false, "ff0000"},
        {LIST_SUB_COLORA, "0000ff80", true, "ffffff80"},
    };
    for (const Case& c : cases)
    {
        const ID row = Value(c.type | LIST_SUB_EDITABLE, c.seed);
        window.endTexts.clear();
        // The armed callback runs when the colour box comes up. It presses the "GRID" plane at 0,
        // 0 and then clicks OK or CANCEL by name.
        color_box_driver::Arm([&](SGuiBox* box) {
            PressIn(box, "GRID", 0, 0);
            ClickButton(box, c.ok ? "OK" : "CANCEL");
        });
        // A colour cell opens the modal box instead of a popup editor, so m_editor stays null. The
        // commit is sent as a single edit-end carrying the same text the cell ends with.
        EXPECT_EQ(Open(row), nullptr) << c.seed;
        // Each open is expected to leave Disarm returning true.
        EXPECT_TRUE(color_box_driver::Disarm());
        EXPECT_EQ(Text(row), c.committed) << c.seed;
        EXPECT_EQ(window.endTexts, std::vector<std::string>{c.committed}) << c.seed;
        EXPECT_FALSE(list->m_editing);
    }
}

// The owner empties the list while the colour box is still open, then confirms it.
TEST_F(ListEdit, OwnerThatRemovesEveryRowWhileThePickerIsOpenLeavesNoCrash)
{
    const ID row = Value(LIST_SUB_COLOR | LIST_SUB_EDITABLE, "00ff00");
    SAllocSetFreedFill(true);
    color_box_driver::Arm([&](SGuiBox* box) {
        list->RemoveAllItems();
        color_box_driver::ClickButton(box, "OK");
    });
    // No edit-end goes out for the removed cell, the row is gone and editing is off.
    Open(row);
    EXPECT_TRUE(color_box_driver::Disarm());
    SAllocSetFreedFill(false);
    EXPECT_EQ(list->GetItem(row), nullptr);
    EXPECT_EQ(window.Count(CTRL_NOTIFY_LIST_EDIT_END), 0);
    EXPECT_FALSE(list->m_editing);
}
