// Find, replace and go to line of the text editor, through the stock boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SAlloc.h"
#include "gui/GuiCodes.h"
#include "gui/controls/SGuiButton.h"
#include "gui/SGuiCell.h"
#include "gui/text/SGuiText.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/gui/text/TextTestSupport.h"

namespace
{
// This thread's shown toolkit windows with the caption. Only this thread's
// windows are asked for their caption: asking a window of another thread
// sends it a message, and the Direct3D layer keeps a window on a thread of
// its own that never answers one.
int CountWindows(const char* caption)
{
    struct Search
    {
        const char* caption;
        int count;
    } search = {caption, 0};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            Search* found = reinterpret_cast<Search*>(lParam);
            char title[64] = {};
            char className[64] = {};
            GetWindowTextA(hwnd, title, sizeof(title));
            GetClassNameA(hwnd, className, sizeof(className));
            if (IsWindowVisible(hwnd) && std::string(className) == GUI_CLASS_NAME && std::string(title) == found->caption)
                found->count++;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.count;
}

// The go-to-line answer the timer gives once the box runs its loop.
SGuiText* g_gotoText = nullptr;
const char* g_gotoValue = nullptr;
std::string g_gotoCaption;

// Set: the timer deletes the editor instead of answering.
bool g_deleteDuringGoto = false;

void CALLBACK AnswerGoto(HWND, UINT, UINT_PTR id, DWORD)
{
    SGuiBox* box = g_gotoText ? g_gotoText->m_gotoBox : nullptr;
    if (!box)
        return;
    KillTimer(nullptr, id);
    if (g_deleteDuringGoto)
    {
        SGuiCell* cell = g_gotoText->m_cell;
        cell->m_ctrls.RemoveAt(0);
        delete g_gotoText;
        g_gotoText = nullptr;
        return;
    }
    g_gotoCaption = box->m_caption.GetText();
    box->m_items[0]->SetCaption(g_gotoValue);
    PostMessageA(box->m_hwnd, WM_KEYDOWN, VK_RETURN, 1);
}

// An editor whose caret hook loads new text once armed: the owner's code
// lets the find box go while the box is handling its own OK.
class ReloadingText : public SGuiText
{
public:
    void OnCaretMoved() override
    {
        if (!m_reload)
            return;
        m_reload = false;
        SetText("reloaded");
    }
    bool m_reload = false;
};

// A window at (100, 100), 260 x 120, holding one editor.
class GuiTextFindTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const REC2 place = {100, 100, 260, 120};
        ASSERT_TRUE(window.Create("find", 0, &place, nullptr, 4, false));
        SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        cell->m_kind = GUI_CELL_CTRL;
        text = new ReloadingText;
        text->m_cell = cell;
        cell->m_ctrls.Add(text);
        ASSERT_TRUE(text->Create(TEXT_STYLE_EDIT));
        window.m_visible = true;
        ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
        window.UpdateLayout(nullptr, nullptr);
        PumpGuiMessages();
    }
    void TearDown() override
    {
        PumpGuiMessages();
        g_seen.clear();
    }
    SGuiText* Field(const char* name)
    {
        return text->m_findBox ? dynamic_cast<SGuiText*>(text->m_findBox->FindCtrlByName(name)) : nullptr;
    }
    // The box's OK button as a click reports it, then its deferred OK.
    void ClickOk()
    {
        SGuiBox* box = text->m_findBox;
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->m_ok, nullptr);
        box->OnCtrlEvent(box->m_ok, CTRL_NOTIFY_BUTTON_CLICK, 0, 0, nullptr);
        PumpGuiMessages();
    }
    void Goto(const char* value)
    {
        g_gotoText = text;
        g_gotoValue = value;
        g_gotoCaption.clear();
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerGoto);
        text->Goto();
        KillTimer(nullptr, timer);
        g_gotoText = nullptr;
    }

    ProbeGui window;
    ReloadingText* text = nullptr;
};
}  // namespace

TEST_F(GuiTextFindTest, FindClicksCycleThroughTheHitsAndWrap)
{
    text->SetText("ab x ab\nno\nxab");
    text->Find();
    ASSERT_NE(text->m_findBox, nullptr);
    EXPECT_EQ(1, CountWindows("Find"));
    SGuiText* field = Field("TEXT");
    ASSERT_NE(field, nullptr);
    field->SetText("AB");
    const char* const hits[] = {"0,0-0,2", "0,5-0,7", "2,1-2,3", "0,0-0,2"};
    for (const char* hit : hits)
    {
        ClickOk();
        EXPECT_EQ(hit, SelectionRange(*text));
    }
    EXPECT_EQ(SString("AB"), text->m_searchText);
    // OK hands the keyboard back to the editor; the box stays open.
    EXPECT_EQ(SGui::GetFocusCtrl(), text);
    EXPECT_EQ(1, CountWindows("Find"));

    // Match case from the box's check box.
    dynamic_cast<SGuiButton*>(text->m_findBox->FindCtrlByName("MATCHCASE"))->m_checked = true;
    ClickOk();
    EXPECT_EQ("0,0-0,2", SelectionRange(*text));
    EXPECT_TRUE(text->IsMatchCase());
}

TEST_F(GuiTextFindTest, AHitBeyondTheViewsWidthIsScrolledIntoView)
{
    std::string line(200, 'x');
    text->SetText((line + "needle").c_str());
    text->m_searchText = "needle";
    text->ShowFind(nullptr);
    ClickOk();
    ASSERT_EQ("0,200-0,206", SelectionRange(*text));
    window.Paint();
    EXPECT_GT(text->m_scrollX, 0);
}

TEST_F(GuiTextFindTest, APresetIsCutTo256Characters)
{
    const std::string selected(300, 'q');
    text->SetText(selected.c_str());
    text->SelectAll();
    text->Find();
    ASSERT_NE(Field("TEXT"), nullptr);
    EXPECT_EQ(256, text->m_searchText.GetLength());
    EXPECT_EQ(256, Field("TEXT")->GetCaption().GetLength());
    // An open box takes no new preset.
    text->SetSelectionRaw(0, 0, 0, 3, -1);
    text->Find();
    EXPECT_EQ(256, Field("TEXT")->GetCaption().GetLength());
}

TEST_F(GuiTextFindTest, FindWhileReplaceIsOpenSwapsTheBoxes)
{
    text->SetText("abc");
    text->Replace();
    EXPECT_EQ(1, CountWindows("Replace"));
    text->Find();
    PumpGuiMessages();
    EXPECT_EQ(0, CountWindows("Replace"));
    EXPECT_EQ(1, CountWindows("Find"));
    ASSERT_NE(text->m_findBox, nullptr);
    EXPECT_FALSE(text->m_findBox->m_replaceMode);

    // A read-only editor opens no Replace box.
    text->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_READONLY));
    text->Replace();
    EXPECT_FALSE(text->m_findBox->m_replaceMode);
}

TEST_F(GuiTextFindTest, ReplaceFromTheBoxIsOneSilentUndoStep)
{
    text->SetText("a b a\nb");
    text->m_searchText = "b";
    text->m_replaceText = "x\ty";
    text->Replace();
    ASSERT_NE(Field("REPLACE"), nullptr);
    EXPECT_EQ(SString("x\ty"), Field("REPLACE")->GetCaption());
    g_seen.clear();
    ClickOk();
    EXPECT_EQ("a x\ty a|b", Lines(*text));
    EXPECT_EQ("0,2-0,5", SelectionRange(*text));
    EXPECT_TRUE(text->GetSelection().caretAtStart);
    for (const SeenEvent& event : g_seen)
    {
        EXPECT_NE(CTRL_NOTIFY_TEXT_CHANGE, event.code);
        EXPECT_NE(GUI_NOTIFY_CHANGE, event.code);
    }
    text->Undo();
    EXPECT_EQ("a b a|b", Lines(*text));
}

TEST_F(GuiTextFindTest, LoadingTextLetsTheBoxGoEvenWhileItHandlesItsOk)
{
    SAllocSetFreedFill(true);
    text->SetText("abc abc");
    text->Find();
    ASSERT_NE(text->m_findBox, nullptr);
    text->SetText("new");
    EXPECT_EQ(nullptr, text->m_findBox);
    PumpGuiMessages();
    EXPECT_EQ(0, CountWindows("Find"));

    // The search moves the caret, and the hook loads text, which lets the
    // box go while its own OK is running: it goes once that returns.
    text->SetText("abc abc");
    text->ShowFind("abc");
    ASSERT_NE(text->m_findBox, nullptr);
    text->m_reload = true;
    ClickOk();
    EXPECT_EQ(nullptr, text->m_findBox);
    EXPECT_EQ("reloaded", Lines(*text));
    PumpGuiMessages();
    EXPECT_EQ(0, CountWindows("Find"));
    SAllocSetFreedFill(false);
}

TEST_F(GuiTextFindTest, GotoTakesOnlyALineOfTheText)
{
    text->SetText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    text->SetSelectionRaw(4, 1, -1, -1, -1);
    const struct
    {
        const char* value;
        const char* caret;
    } rows[] = {
        {"99999999999", "4,1"}, {"11", "4,1"}, {"-3", "4,1"}, {"10", "9,0"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.value);
        Goto(row.value);
        EXPECT_EQ("1 - 10", g_gotoCaption);
        EXPECT_EQ(row.caret, SelectionRange(*text));
        EXPECT_EQ(nullptr, text->m_gotoBox);
        EXPECT_EQ(SGui::GetFocusCtrl(), text);
    }
    EXPECT_EQ(STextModel::SCROLL_CENTER, text->m_scrollRequest);
}

TEST_F(GuiTextFindTest, BoxesThatCannotBeBuiltAreGivenUpQuietly)
{
    text->SetText("abc");
    // A window handle that no longer names a window: no box can be owned by it.
    HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    const HWND own = window.m_hwnd;
    window.m_hwnd = gone;
    text->Find();
    text->Replace();
    EXPECT_EQ(nullptr, text->m_findBox);
    // Nothing modal runs: the call returns at once.
    text->Goto();
    EXPECT_EQ(nullptr, text->m_gotoBox);
    window.m_hwnd = own;
    EXPECT_EQ(0, CountWindows("Find"));
    EXPECT_EQ(0, CountWindows("Goto"));
    EXPECT_EQ("0,0", SelectionRange(*text));
}

TEST_F(GuiTextFindTest, AnEditorDeletedWhileItsGotoBoxIsOpenIsNotTouchedAgain)
{
    SAllocSetFreedFill(true);
    text->SetText("a\nb");
    g_deleteDuringGoto = true;
    Goto("1");
    g_deleteDuringGoto = false;
    text = nullptr;
    EXPECT_EQ(0, CountWindows("1 - 2"));
    SAllocSetFreedFill(false);
}
