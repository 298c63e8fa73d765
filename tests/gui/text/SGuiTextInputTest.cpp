// The text editor's events: keys, typing with its notifications, the mouse
// with its loops, the wheel, the caret and the context menu's commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SClipboard.h"
#include "tests/core/ClipboardWhenFree.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/text/SGuiText.h"
#include "platform/SModifierKeys.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/gui/menu/MenuTestInput.h"
#include "tests/gui/text/TextTestSupport.h"
#include "tests/platform/HeldKeys.h"

namespace
{
// The codes seen in order, with a of the text notifications that carry one.
std::vector<std::string> Notifications()
{
    std::vector<std::string> seen;
    for (const SeenEvent& event : g_seen)
    {
        // Only the two codes that carry a value and the two change codes are kept, and every other
        // event in g_seen is skipped, so the expected rows below list nothing else. A character
        // notification's value is the byte typed, so '.' appears as 46.
        if (event.code == CTRL_NOTIFY_TEXT_CHAR || event.code == CTRL_NOTIFY_TEXT_AUTOCOMPLETE)
            seen.push_back(std::to_string(event.code) + ":" + std::to_string(event.a));
        else if (event.code == CTRL_NOTIFY_TEXT_CHANGE || event.code == GUI_NOTIFY_CHANGE)
            seen.push_back(std::to_string(event.code));
    }
    return seen;
}

// A shown window at (100, 100) whose whole client (300 x 160) is one editor.
class GuiTextInputTest : public testing::Test
{
protected:
    // The control is given its cell before Create, and the window is shown and its messages pumped
    // before the first layout and paint run.
    void SetUp() override
    {
        const REC2 place = {100, 100, 300, 160};
        ASSERT_TRUE(window.Create("input", GUI_STYLE_TOPMOST, &place, nullptr, 4, false));
        SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        cell->m_kind = GUI_CELL_CTRL;
        text = new SGuiText;
        text->m_cell = cell;
        cell->m_ctrls.Add(text);
        ASSERT_TRUE(text->Create(TEXT_STYLE_EDIT));
        window.m_visible = true;
        ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
        PumpGuiMessages();
        Layout();
    }
    void TearDown() override { g_seen.clear(); }
    // Lays out and paints the window, then drops whatever the layout and the paint reported, so
    // each test starts counting from an empty g_seen.
    void Layout()
    {
        window.UpdateLayout(nullptr, nullptr);
        window.Paint();
        g_seen.clear();
    }
    // Sends a bare event with only its first argument set, and passes the editor's return value
    // back.
    int64_t Send(int code, int64_t a) { return text->OnEvent(code, a, 0, nullptr); }
    // The point travels as the address of a local copy that lives only for this call, so the event
    // must read it before it returns.
    void Press(int code, VEC2 point) { text->OnEvent(code, reinterpret_cast<int64_t>(&point), 0, nullptr); }
    // A point inside the character cell at the position, nearer its left
    // edge, in control coordinates.
    VEC2 PointOf(int line, int column)
    {
        // Starts at the position's top-left pixel, then moves a quarter of the average character
        // width right and half a line down. With a width of 8 and a line height of 16 that is 2
        // pixels right and 8 down, well before the cell's middle, so a nearest-boundary hit test
        // rounds to the position itself and not to the next one.
        VEC2 point;
        text->GetPointFromPos(&point, line, column);
        point.x += static_cast<int>(text->GetFont(false)->GetAverageCharWidth() / 4);
        point.y += static_cast<int>(text->GetLineHeight() / 2);
        return point;
    }
    // Brings the window forward: the button state reaches only the
    // foreground window's thread.
    void Foreground()
    {
        // Up to 50 tries 20 ms apart, about one second, before the assertion gives up.
        for (int i = 0; i < 50 && GetForegroundWindow() != window.m_hwnd; i++)
        {
            SetForegroundWindow(window.m_hwnd);
            PumpGuiMessages();
            Sleep(20);
        }
        ASSERT_EQ(GetForegroundWindow(), window.m_hwnd);
        // A further 300 ms or so of pumping lets the activation messages settle before any real
        // input is sent.
        for (int i = 0; i < 15; i++)
        {
            PumpGuiMessages();
            Sleep(20);
        }
    }
    // Puts the real pointer over the control point and waits for the hover.
    void PointAt(VEC2 point)
    {
        // Control coordinates are relative to the cell, so the cell's origin is added before the
        // window maps the point to the screen.
        VEC2 screen = {text->m_cell->m_rect.x + point.x, text->m_cell->m_rect.y + point.y};
        window.MapToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        // Waits at most 30 rounds of 10 ms. It does not fail by itself, so callers check
        // m_hoverCtrl afterwards.
        for (int i = 0; i < 30 && window.m_hoverCtrl != text; i++)
        {
            PumpGuiMessages();
            Sleep(10);
        }
    }
    // The same mapping as PointAt without moving the pointer, returned as a screen POINT for the
    // drag and click helpers.
    POINT ScreenOf(VEC2 point)
    {
        VEC2 screen = {text->m_cell->m_rect.x + point.x, text->m_cell->m_rect.y + point.y};
        window.MapToScreen(&screen);
        return POINT{screen.x, screen.y};
    }

    ProbeGui window;
    SGuiText* text = nullptr;
};
}  // namespace

TEST_F(GuiTextInputTest, TypingNotifiesTheOwnerAfterTheFilters)
{
    // Each row sets its option, empties the text and types the bytes, then checks the lines and
    // the notifications. An accepted byte gives its character notification and then the change
    // pair. A refused byte can still give the character notification alone, as the control
    // characters and Enter show, or nothing at all, as '.' and 'a' under the integer filter and
    // every byte of the read-only row show.
    const struct
    {
        const char* name;
        uint32_t option;
        std::vector<int> bytes;
        const char* lines;
        std::vector<std::string> seen;
    } rows[] = {
        {"a trigger character", 0, {'.'}, ".", {"4029:46", "4026", "3001", "4027:46"}},
        {"integer filter first", 0xC00, {'1', '-', '-', '.', 'a'}, "1--",
         {"4029:49", "4026", "3001", "4029:45", "4026", "3001", "4029:45", "4026", "3001"}},
        {"high bytes arrive negative", 0, {200}, "\xC8", {"4029:-56", "4026", "3001"}},
        {"control characters are told, then dropped", 0, {9, 8}, "", {"4029:9", "4029:8"}},
        {"Enter in a single line", 0x4, {13}, "", {"4029:13"}},
        {"read-only", 0x2, {'x'}, "", {}},
    };
    // The byte 200 is stored in the text as 0xC8 but notified as -56, that is 200 - 256, its
    // signed character value.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The option is set before the text is emptied, so each row starts under its own option,
        // and g_seen is cleared afterwards so the loading is not counted.
        text->SetTextOption(row.option);
        text->SetText("");
        g_seen.clear();
        for (int byte : row.bytes)
            Send(CTRL_EVENT_CHAR, byte);
        EXPECT_EQ(row.lines, Lines(*text));
        EXPECT_EQ(row.seen, Notifications());
    }
}

TEST_F(GuiTextInputTest, TabKeysKeepTheirUndoRecordsTrue)
{
    text->SetText("l0\nl1\nabcd\nefgh\nl4");
    text->SetSelectionRaw(3, 0, 2, 3, -1);
    Send(CTRL_EVENT_KEYDOWN, VK_TAB);
    EXPECT_EQ("l0|l1|\tabcd|efgh|l4", Lines(*text));
    text->Undo();
    EXPECT_EQ("l0|l1|abcd|efgh|l4", Lines(*text));

    // Shift+Tab that removes nothing sends nothing and leaves no record:
    // the next Undo takes back the edit before it.
    text->SetSelectionRaw(0, 2, -1, -1, -1);
    Send(CTRL_EVENT_CHAR, 'x');
    text->SetSelectionRaw(0, 0, 2, 1, -1);
    g_seen.clear();
    {
        // Shift is held in the real keyboard state for this scope only; the event itself carries
        // just the key code.
        HeldKeys shift({VK_SHIFT});
        ASSERT_TRUE(shift.Held());
        Send(CTRL_EVENT_KEYDOWN, VK_TAB);
    }
    EXPECT_TRUE(Notifications().empty());
    EXPECT_EQ("l0x|l1|abcd|efgh|l4", Lines(*text));
    text->Undo();
    EXPECT_EQ("l0|l1|abcd|efgh|l4", Lines(*text));
}

TEST_F(GuiTextInputTest, CtrlEnterWithTheBreakTag)
{
    text->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_BRTAG));
    text->SetText("");
    {
        HeldKeys ctrl({VK_CONTROL});
        ASSERT_TRUE(ctrl.Held());
        // With Ctrl held, Enter inserts the tag and then a line break as two undo steps: the first
        // Undo leaves the tag and the second empties the text.
        Send(CTRL_EVENT_KEYDOWN, VK_RETURN);
        // Its character is not typed again.
        Send(CTRL_EVENT_CHAR, 13);
    }
    EXPECT_EQ("<br>|", Lines(*text));
    // One character notification for the 13 and one change pair, although two undo steps were
    // made.
    EXPECT_EQ((std::vector<std::string>{"4029:13", "4026", "3001"}), Notifications());
    text->Undo();
    EXPECT_EQ("<br>", Lines(*text));
    text->Undo();
    EXPECT_EQ("", Lines(*text));

    // A single line takes the tag alone, and no change is told for it.
    text->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_BRTAG | TEXT_OPTION_SINGLELINE));
    text->SetText("");
    g_seen.clear();
    {
        HeldKeys ctrl({VK_CONTROL});
        // Only the tag is inserted. The character notification is still sent, but without the
        // change pair.
        Send(CTRL_EVENT_KEYDOWN, VK_RETURN);
    }
    EXPECT_EQ("<br>", Lines(*text));
    EXPECT_EQ((std::vector<std::string>{"4029:13"}), Notifications());
}

TEST_F(GuiTextInputTest, KeysMoveTheCaretAndAskForItsView)
{
    text->SetText("ab\n\tfoo\nlast");
    // Cleared, so that the request seen next is the one End itself makes.
    text->m_scrollRequest = STextModel::SCROLL_NONE;
    Send(CTRL_EVENT_KEYDOWN, VK_END);
    EXPECT_EQ("0,2", SelectionRange(*text));
    EXPECT_EQ(STextModel::SCROLL_CARET, text->m_scrollRequest);
    Send(CTRL_EVENT_KEYDOWN, VK_DOWN);
    // On a line that starts with a TAB, Home stops after the TAB at column 1, and Backspace there
    // removes the TAB.
    Send(CTRL_EVENT_KEYDOWN, VK_HOME);
    EXPECT_EQ("1,1", SelectionRange(*text));
    Send(CTRL_EVENT_KEYDOWN, VK_BACK);
    EXPECT_EQ("ab|foo|last", Lines(*text));
    // F3 finds the next hit and centres its line.
    text->m_searchText = "AS";
    Send(CTRL_EVENT_KEYDOWN, VK_F3);
    EXPECT_EQ("2,1-2,3", SelectionRange(*text));
    EXPECT_EQ(STextModel::SCROLL_CENTER, text->m_scrollRequest);
}

TEST_F(GuiTextInputTest, ContextMenuCommandsRunTheEditOperations)
{
    text->SetText("one two");
    text->SetSelectionRaw(0, 3, 0, 0, -1);
    // Each command arrives as a menu-command notification from no source, with the id as its first
    // value.
    auto command = [this](int64_t id) { text->OnNotify(nullptr, CTRL_NOTIFY_MENU_COMMAND, id, 0, nullptr); };
    // As the expectations trace it: 1002 copies "one", 1001 cuts it, 1000 undoes the cut, 1003
    // pastes "X" at the caret, 1004 deletes the character after it and 1005 selects all seven
    // characters.
    command(1002);
    EXPECT_EQ(SString("one"), GetClipboardTextWhenFree());
    command(1001);
    EXPECT_EQ(" two", Lines(*text));
    command(1000);
    EXPECT_EQ("one two", Lines(*text));
    ASSERT_TRUE(SetClipboardTextWhenFree("X"));
    text->SetSelectionRaw(0, 0, -1, -1, -1);
    command(1003);
    EXPECT_EQ("Xone two", Lines(*text));
    command(1004);
    EXPECT_EQ("Xne two", Lines(*text));
    command(1005);
    EXPECT_EQ("0,0-0,7", SelectionRange(*text));
    // Other notifications and commands change nothing.
    text->OnNotify(nullptr, CTRL_NOTIFY_BUTTON_CLICK, 1003, 0, nullptr);
    // A button click that carries a command id pastes nothing, and the unknown id 1006 changes
    // nothing either.
    command(1006);
    EXPECT_EQ("Xne two", Lines(*text));
}

TEST_F(GuiTextInputTest, RightClickOpensTheContextMenuWhosePasteRowPastes)
{
    // The menu is built when the editor is created, before any right click.
    SGuiMenu& menu = text->m_contextMenu;
    ASSERT_NE(menu.m_popup, nullptr);
    ASSERT_NE(menu.m_list, nullptr);
    std::vector<std::string> rows;
    // Each row's text comes from its second sub-item: the caption and the shortcut joined by a
    // TAB.
    for (SGuiListItem* row : menu.m_list->GetItem(ID_ROOT)->children)
        rows.push_back(menu.m_list->GetSubItemText(row->id, ID_SECOND).GetText());
    EXPECT_EQ(rows, (std::vector<std::string>{"Undo\tCtrl+Z", "Cut\tCtrl+X", "Copy\tCtrl+C", "Paste\tCtrl+V",
                                              "Delete\tDel", "Select All\tCtrl+A"}));
    // The separators follow Undo and Delete.
    std::vector<std::string> separated;
    for (SGuiListItem* row : menu.m_list->GetItem(ID_ROOT)->children)
    {
        if (row->flags & LIST_ITEM_SEPARATOR)
            separated.push_back(menu.m_list->GetSubItemText(row->id, ID_SECOND).GetText());
    }
    EXPECT_EQ(separated, (std::vector<std::string>{"Undo\tCtrl+Z", "Delete\tDel"}));

    text->SetText("one two");
    text->SetSelectionRaw(0, 0, -1, -1, -1);
    ASSERT_TRUE(SetClipboardTextWhenFree("X"));
    MapOnce(menu.m_popup->m_hwnd);
    ASSERT_TRUE(BringForward(window.m_hwnd));
    const VEC2 point = PointOf(0, 4);
    // The popup opens at the click's screen point moved 4 pixels up and 4 left, as the checks
    // below require.
    Press(CTRL_EVENT_RCLICK, point);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(menu.m_popup->m_hwnd) != FALSE; }, 1000));
    RECT shown = {};
    GetWindowRect(menu.m_popup->m_hwnd, &shown);
    const POINT click = ScreenOf(point);
    EXPECT_EQ(shown.left, click.x - 4);
    EXPECT_EQ(shown.top, click.y - 4);

    // The Paste row, clicked for real: the command comes back to the editor
    // though the menu sits in no cell.
    const SGuiListHit* paste = nullptr;
    // The row's hit rectangle is relative to the list's cell, so the cell's origin is added, and
    // the popup then maps the point to the screen, 30 pixels in from the row's left and halfway
    // down it.
    for (const SGuiListHit* hit : menu.m_list->GetHits())
    {
        if (hit->item && menu.m_list->GetSubItemText(hit->item->id, ID_SECOND) == "Paste\tCtrl+V")
            paste = hit;
    }
    ASSERT_NE(paste, nullptr);
    VEC2 target = {menu.m_list->m_cell->m_rect.x + paste->rowRect.x + 30,
                   menu.m_list->m_cell->m_rect.y + paste->rowRect.y + paste->rowRect.h / 2};
    menu.m_popup->MapToScreen(&target);
    ClickAt(target.x, target.y);
    // The command comes back through the message loop, so the test pumps for up to one second
    // until the paste shows.
    EXPECT_TRUE(PumpUntil([&] { return Lines(*text) == "Xone two"; }, 1000));
    EXPECT_FALSE(IsWindowVisible(menu.m_popup->m_hwnd));
}

TEST(GuiTextContextMenu, AnEditorInADesignWindowHasNoMenuWindow)
{
    ProbeGui design;
    // The last Create argument marks a design window. Its editor gets no popup, and its menu takes
    // no items.
    ASSERT_TRUE(design.Create("design", 0, nullptr, nullptr, 4, true));
    SGuiCell* cell = design.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    cell->m_kind = GUI_CELL_CTRL;
    SGuiText* text = new SGuiText;
    text->m_cell = cell;
    cell->m_ctrls.Add(text);
    ASSERT_TRUE(text->Create(TEXT_STYLE_EDIT));
    EXPECT_EQ(text->m_contextMenu.m_popup, nullptr);
    EXPECT_FALSE(text->m_contextMenu.AddItem(1000, "Undo", false));
}

TEST_F(GuiTextInputTest, StaticEditorsTakeOnlyTheWheel)
{
    std::string many;
    for (int i = 0; i < 60; i++)
        many += "line\n";
    text->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_STATIC));
    text->SetText(many.c_str());
    Layout();
    // A static editor ignores keys, typed characters and left presses: it moves no caret and takes
    // no focus.
    Send(CTRL_EVENT_KEYDOWN, VK_DOWN);
    Send(CTRL_EVENT_CHAR, 'x');
    Press(CTRL_EVENT_LDOWN, PointOf(2, 1));
    EXPECT_EQ("0,0", SelectionRange(*text));
    EXPECT_NE(SGui::GetFocusCtrl(), text);
    Send(CTRL_EVENT_WHEEL, 1);
    EXPECT_EQ(5, text->m_scrollY);
    Send(CTRL_EVENT_WHEEL, 0);
    Send(CTRL_EVENT_WHEEL, 0);
    EXPECT_EQ(0, text->m_scrollY);
    // A disabled editor takes not even the wheel.
    text->Enable(false);
    Send(CTRL_EVENT_WHEEL, 1);
    EXPECT_EQ(0, text->m_scrollY);
}

TEST_F(GuiTextInputTest, FocusStartsTheCaretAndFontsSizeIt)
{
    text->SetText("abc");
    // Focus starts the caret one line high and 1 pixel wide, and makes the editor the window's
    // caret control.
    window.SetFocusCtrl(text, true);
    EXPECT_TRUE(text->m_caretActive);
    EXPECT_EQ(window.m_caretCtrl, text);
    EXPECT_EQ(static_cast<int>(text->GetLineHeight()), text->m_caretHeight);
    EXPECT_EQ(1, text->m_caretWidth);
    text->m_caretColor = 0x123456;
    // New fonts reset the caret colour to the default value and give the caret the new font's line
    // height, while it stays active.
    text->SetFonts(&g_fonts[0], &g_fonts[1]);
    EXPECT_EQ(GUI_DEFAULT_COLOR, text->m_caretColor);
    EXPECT_EQ(static_cast<int>(g_fonts[0].GetLineHeight()), text->m_caretHeight);
    EXPECT_TRUE(text->m_caretActive);
    window.SetFocusCtrl(nullptr, true);
    EXPECT_FALSE(text->m_caretActive);
}

TEST_F(GuiTextInputTest, LayoutAndCaptionEvents)
{
    text->SetText("a\nbbbbbbbbbb\nc");
    // The layout event measures the content in characters and lines: the longest line holds 10
    // characters and there are 3 lines. The view size is the number of visible lines and columns.
    Send(CTRL_EVENT_LAYOUT, 0);
    EXPECT_EQ(10, text->m_contentWidth);
    EXPECT_EQ(3, text->m_contentHeight);
    EXPECT_EQ(text->GetVisibleLines(), text->m_viewHeight);
    EXPECT_EQ(text->GetVisibleColumns(), text->m_viewWidth);
    text->m_caption = "x\ny";
    // The caption event moves m_caption into the text, splitting it at the line break, and leaves
    // the caption empty.
    Send(CTRL_EVENT_CAPTION, 0);
    EXPECT_EQ("x|y", Lines(*text));
    EXPECT_TRUE(text->m_caption.IsEmpty());
}

TEST_F(GuiTextInputTest, RightPressInsideTheSelectionKeepsIt)
{
    text->SetText("one two three\nfour");
    text->SetSelectionRaw(0, 8, 0, 4, -1);
    // The press at column 5 falls inside columns 4 to 8, so the selection stays and only the focus
    // moves to the editor.
    Press(CTRL_EVENT_RDOWN, PointOf(0, 5));
    EXPECT_EQ("0,4-0,8", SelectionRange(*text));
    EXPECT_EQ(SGui::GetFocusCtrl(), text);
    // A press outside the selection drops the selection and puts the caret at the press.
    Press(CTRL_EVENT_RDOWN, PointOf(1, 1));
    EXPECT_EQ("1,1", SelectionRange(*text));
    // Outside the text area nothing moves.
    Press(CTRL_EVENT_RDOWN, VEC2{-5, 3});
    EXPECT_EQ("1,1", SelectionRange(*text));
}

TEST_F(GuiTextInputTest, DoubleClickSelectsTheWordAtTheCaret)
{
    text->SetText("foo bar");
    text->SetSelectionRaw(0, 5, -1, -1, -1);
    // The double click selects "bar", columns 4 to 7, with the caret at its end.
    Press(CTRL_EVENT_LDBLCLK, PointOf(0, 5));
    EXPECT_EQ("0,4-0,7", SelectionRange(*text));
    EXPECT_FALSE(text->GetSelection().caretAtStart);
}

TEST_F(GuiTextInputTest, GutterPressWithoutFontMetricsDoesNotDivide)
{
    text->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_LINENUMBER));
    text->SetFonts(nullptr, nullptr);  // own fonts never made: no metrics
    text->SetText("abc\ndef");
    Layout();
    ASSERT_GT(text->m_gutter.w, 0);
    Press(CTRL_EVENT_LDOWN, VEC2{1, 0});
    EXPECT_EQ("0,0-0,3", SelectionRange(*text));
    Press(CTRL_EVENT_LDOWN, VEC2{1, 1});
    EXPECT_EQ("1,0-1,3", SelectionRange(*text));
    Press(CTRL_EVENT_LDOWN, VEC2{1, 90});
    EXPECT_EQ("1,0-1,3", SelectionRange(*text));
}

TEST_F(GuiTextInputTest, DragBelowTheTextScrollsAndSelectsToTheLastVisibleLine)
{
    std::string many;
    for (int i = 0; i < 80; i++)
        many += "line " + std::to_string(i) + "\n";
    text->SetText(many.c_str());
    // Room below the text area inside the window: outside it Wine resets
    // the button to the display's state.
    text->m_marginBottom = 50;
    Layout();
    Foreground();
    const VEC2 press = PointOf(2, 1);
    const POINT below = ScreenOf(VEC2{press.x, text->m_textArea.y + text->m_textArea.h + 10});
    PointAt(press);
    ASSERT_EQ(window.m_hoverCtrl, text);
    DragWithRealMouse(&window, text, {below, below}, DragLoop::Polling);
    EXPECT_GT(text->m_scrollY, 0);
    // The drag scrolls the view, and the selection's end stops on the last line counted as
    // visible, a partly shown line included.
    const int lastVisible = text->m_scrollY + text->GetVisibleLinesCeil() - 1;
    const STextSelection& selection = text->GetSelection();
    EXPECT_EQ(2, selection.startLine);
    EXPECT_EQ(1, selection.startColumn);
    EXPECT_EQ(lastVisible, selection.endLine);
}

TEST_F(GuiTextInputTest, GutterDragSelectsWholeLines)
{
    text->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_LINENUMBER));
    text->SetText("aa\nbbb\ncccc\nd\ne");
    Layout();
    Foreground();
    const int half = static_cast<int>(text->GetLineHeight() / 2);
    const VEC2 press = {1, static_cast<int>(text->GetLineHeight()) + half};
    PointAt(press);
    ASSERT_EQ(window.m_hoverCtrl, text);
    const POINT third = ScreenOf(VEC2{1, static_cast<int>(3 * text->GetLineHeight()) + half});
    DragWithRealMouse(&window, text, {third}, DragLoop::Polling);
    EXPECT_EQ("1,0-3,1", SelectionRange(*text));
    EXPECT_TRUE(text->GetSelection().caretAtStart);
}
