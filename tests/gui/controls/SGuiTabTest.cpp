/*
 * Tests a tab strip control: adding, removing and moving tabs, its colours on creation, clicks on
 * the scroll arrows and close button, right presses, image indexes with no matching entry, the
 * factory sample, and a drag made with the real mouse. TabOwner is the owning window and records
 * each CTRL_NOTIFY_TAB_SELECT it receives. AddTabStrip builds a strip inside a split cell of that
 * window, and Order reads the captions back in display order. Tests that notify through a window
 * clear TabOwner::selections before the step they check, and most of them clear the shared g_seen
 * before they end.
 */
#include "gui/controls/SGuiTab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "platform/SCursor.h"
#include "platform/SGpu.h"
#include "platform/SImage.h"
#include "platform/SModifierKeys.h"
#include "tests/gui/GuiLayoutTestSupport.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// A window that records the a and b of every CTRL_NOTIFY_TAB_SELECT.
class TabOwner : public ProbeGui
{
public:
    // The selection is recorded before the call is forwarded, so ProbeGui's own handling still
    // runs for every code.
    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override
    {
        if (code == CTRL_NOTIFY_TAB_SELECT)
            selections.push_back({a, b});
        return ProbeGui::OnCtrlEvent(ctrl, code, a, b, data);
    }
    // The b of each selection, checking a.
    std::vector<int64_t> Selections(int64_t a = 1) const
    {
        // Returns only the b values. Each a is expected to equal the given value: 1 by default,
        // while the factory sample passes 0.
        std::vector<int64_t> seen;
        for (const auto& selection : selections)
        {
            EXPECT_EQ(selection.first, a);
            seen.push_back(selection.second);
        }
        return seen;
    }
    std::vector<std::pair<int64_t, int64_t>> selections;
};

// The tabs' captions in display order.
std::vector<std::string> Order(const SGuiTab& strip)
{
    std::vector<std::string> captions;
    // Item index order is display order, so this reads the strip from left to right.
    for (int i = 0; i < strip.GetCount(); i++)
        captions.push_back(strip.m_strip.GetItem(i)->caption.GetText());
    return captions;
}

// A tab strip that notes, at each paint, whether the left button was down
// and in which order the tabs stood.
class RecordingTab : public SGuiTab
{
public:
    void Draw(SGpu* gpu, REC2* rect) override
    {
        // The state is captured before the base class draws, so it matches what this paint shows.
        // SIsLeftButtonDown reads the real button, which lets the drag test prove that the strip
        // repainted while the button was held.
        paints.push_back({SIsLeftButtonDown(), Order(*this)});
        SGuiTab::Draw(gpu, rect);
    }
    struct Paint
    {
        bool buttonDown;
        std::vector<std::string> order;
    };
    std::vector<Paint> paints;
};

// Tabs captioned "1" .. "n": tab k has the identifier 31 + k.
template <class T = SGuiTab>
T* AddTabStrip(SGui* window, int tabs, uint64_t option, int kind = GUI_CELL_COLS, int size = -1)
{
    // The cell becomes a control cell with a 300 x 24 local rectangle, giving the strip a width to
    // lay tabs out in.
    SGuiCell* cell = window->m_root.Split(kind, size, false, 0, -1);
    cell->m_kind = GUI_CELL_CTRL;
    cell->m_localRect = REC2{0, 0, 300, 24};
    T* strip = new T;
    strip->m_cell = cell;
    cell->m_ctrls.Add(strip);
    // Create runs before SetOption and AddTab. UpdateButtons runs last and places the arrow and
    // close rectangles that the click test aims at.
    strip->Create(0);
    strip->SetOption(option);
    for (int i = 1; i <= tabs; i++)
        strip->AddTab(nullptr, std::to_string(i).c_str(), ID_LAST);
    strip->UpdateButtons();
    return strip;
}

// Mirrors the identifiers given by AddTabStrip. For example, TAB(2) is 33 and TAB(4) is 35.
constexpr ID TAB(int k)
{
    return static_cast<ID>(31 + k);
}

enum
{
    OP_ADD,
    OP_REMOVE,
    OP_MOVE,
};

struct TabOpCase
{
    int tabs;
    ID current;
    int op;
    // ID_FIRST, ID_LAST and ID_NONE are used here as well as real tab identifiers.
    ID first;   // add: position; remove: the tab; move: the moved tab
    ID second;  // move: the target
    std::vector<std::string> order;
    ID newCurrent;
    std::vector<int64_t> selections;
};

class GuiTabOps : public testing::TestWithParam<TabOpCase>
{
};
}  // namespace

TEST_P(GuiTabOps, OrderCurrentTabAndNotifications)
{
    const TabOpCase& row = GetParam();
    TabOwner window;
    ASSERT_TRUE(window.Create("tabs", 0, nullptr, nullptr, 4, false));
    SGuiTab* strip = AddTabStrip(&window, row.tabs, 0);
    // Setting the current tab may itself notify, so the selections list is cleared afterwards and
    // only the operation's own notifications are counted.
    strip->SetCurrent(row.current);
    window.selections.clear();
    if (row.op == OP_ADD)
        EXPECT_EQ(strip->AddTab(nullptr, "new", row.first), TAB(row.tabs + 1));
    else if (row.op == OP_REMOVE)
        strip->RemoveTab(row.first);
    else
        strip->MoveTab(row.first, row.second);
    EXPECT_EQ(Order(*strip), row.order);
    EXPECT_EQ(strip->GetCurrent(), row.newCurrent);
    EXPECT_EQ(window.Selections(), row.selections);
    // g_seen is shared across tests and is emptied before the next test runs.
    g_seen.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuiTabOps,
    testing::Values(
        // ID_FIRST on an empty strip appends; a tab's identifier inserts before it.
        TabOpCase{0, ID_NONE, OP_ADD, ID_FIRST, 0, {"new"}, ID_NONE, {}},
        TabOpCase{3, TAB(1), OP_ADD, TAB(2), 0, {"1", "new", "2", "3"}, TAB(1), {}},
        TabOpCase{3, TAB(1), OP_ADD, TAB(9), 0, {"1", "2", "3", "new"}, TAB(1), {}},
        // The tab that takes the removed one's place becomes current, whether
        // or not the removed one was.
        TabOpCase{3, TAB(1), OP_REMOVE, TAB(2), 0, {"1", "3"}, TAB(3), {TAB(3)}},
        TabOpCase{3, TAB(3), OP_REMOVE, ID_LAST, 0, {"1", "2"}, TAB(2), {TAB(2)}},
        TabOpCase{1, TAB(1), OP_REMOVE, ID_FIRST, 0, {}, ID_NONE, {ID_NONE}},
        TabOpCase{3, TAB(1), OP_REMOVE, TAB(9), 0, {"1", "2", "3"}, TAB(1), {}},
        // Moving right ends after the target, moving left before it.
        TabOpCase{3, TAB(1), OP_MOVE, ID_FIRST, ID_LAST, {"2", "3", "1"}, TAB(1), {}},
        TabOpCase{3, TAB(1), OP_MOVE, TAB(3), ID_FIRST, {"3", "1", "2"}, TAB(1), {}},
        TabOpCase{3, TAB(1), OP_MOVE, TAB(1), TAB(2), {"2", "1", "3"}, TAB(1), {}},
        TabOpCase{3, TAB(1), OP_MOVE, TAB(2), ID_NONE, {"1", "3", "2"}, TAB(1), {}},
        TabOpCase{3, TAB(1), OP_MOVE, TAB(9), TAB(1), {"1", "2", "3"}, TAB(1), {}}));

TEST(GuiTab, CreateSetsColoursAndAnEmptyStrip)
{
    SGuiTab strip;
    ASSERT_TRUE(strip.Create(0));
    EXPECT_EQ(strip.GetTypeName(), SString("Tab"));
    EXPECT_EQ(strip.m_stripColor, 0x303030u);
    EXPECT_EQ(strip.m_currentBackColor, 0x91603Du);
    EXPECT_EQ(strip.m_tabTextColor, 0xC0C0C0u);
    EXPECT_EQ(strip.m_currentTextColor, 0xE0E0E0u);
    EXPECT_EQ(strip.m_separatorColor, 0x606060u);
    EXPECT_EQ(strip.GetCurrent(), ID_NONE);
    // A new strip starts numbering its tabs at ID_USER.
    EXPECT_EQ(strip.m_strip.m_nextId, ID_USER);
}

TEST(GuiTab, ClicksOnTheArrowsAndTheCloseButton)
{
    TabOwner window;
    ASSERT_TRUE(window.Create("tab buttons", 0, nullptr, nullptr, 4, false));
    // Twenty tabs with the scroll and close options, in a 300-pixel strip. Each click point lies 3
    // pixels inside its button's rectangle.
    SGuiTab* strip = AddTabStrip(&window, 20, TAB_OPTION_SCROLL | TAB_OPTION_CLOSE);
    VEC2 forward = {strip->m_strip.m_forwardRect.x + 3, strip->m_strip.m_forwardRect.y + 3};
    VEC2 back = {strip->m_strip.m_backRect.x + 3, strip->m_strip.m_backRect.y + 3};
    VEC2 close = {strip->m_strip.m_closeRect.x + 3, strip->m_strip.m_closeRect.y + 3};
    strip->OnEvent(CTRL_EVENT_LCLICK, reinterpret_cast<int64_t>(&back), 0, nullptr);
    // Going back from the first shown tab leaves it at 0.
    EXPECT_EQ(strip->m_strip.m_firstShown, 0);
    strip->OnEvent(CTRL_EVENT_LCLICK, reinterpret_cast<int64_t>(&forward), 0, nullptr);
    EXPECT_EQ(strip->m_strip.m_firstShown, 1);
    // Without a current tab the close button does nothing.
    strip->OnEvent(CTRL_EVENT_LCLICK, reinterpret_cast<int64_t>(&close), 0, nullptr);
    EXPECT_EQ(strip->GetCount(), 20);
    strip->SetCurrent(TAB(20));
    // Closing the last tab, TAB(20), makes its left neighbour TAB(19) current, and that is
    // reported once.
    strip->OnEvent(CTRL_EVENT_LCLICK, reinterpret_cast<int64_t>(&close), 0, nullptr);
    EXPECT_EQ(strip->GetCount(), 19);
    EXPECT_EQ(window.Selections(), (std::vector<int64_t>{TAB(19)}));
    g_seen.clear();
}

TEST(GuiTab, ARightPressSelectsWithoutDragging)
{
    TabOwner window;
    ASSERT_TRUE(window.Create("tab right", 0, nullptr, nullptr, 4, false));
    SGuiTab* strip = AddTabStrip(&window, 3, TAB_OPTION_DRAG);
    strip->SetCurrent(TAB(1));
    // The point is 2 pixels inside the second tab's left edge, at y 5 within the 24-pixel strip.
    VEC2 onSecond = {strip->m_strip.m_rects[1].x + 2, 5};
    strip->OnEvent(CTRL_EVENT_RDOWN, reinterpret_cast<int64_t>(&onSecond), 0, nullptr);
    EXPECT_EQ(strip->GetCurrent(), TAB(2));
    EXPECT_EQ(window.Selections(), (std::vector<int64_t>{TAB(2)}));
    strip->OnEvent(CTRL_EVENT_RDOWN, reinterpret_cast<int64_t>(&onSecond), 0, nullptr);
    // A second press on the tab that is already current sends nothing further.
    EXPECT_EQ(window.Selections(), (std::vector<int64_t>{TAB(2)}));
    g_seen.clear();
}

TEST(GuiTab, AnImageIndexBeyondTheListDrawsNoImage)
{
    SGpu gpu;
    ASSERT_TRUE(gpu.CreateOffscreen(300, 24));
    SImage red;
    ASSERT_TRUE(red.Create(16, 16, 32));
    SArray<SSurface*> images;
    images.Add(gpu.CreateSurfaceCopy(&red));
    // Index 0 has a surface and index 1 is null. Tab 0 asks for 99, which is past the list, and
    // tab 2 asks for -5.
    images.Add(nullptr);
    TabOwner window;
    ASSERT_TRUE(window.Create("tab images", 0, nullptr, nullptr, 4, false));
    SGuiTab* strip = AddTabStrip(&window, 3, 0);
    strip->m_images = &images;
    strip->m_strip.GetItem(0)->image = 99;
    strip->m_strip.GetItem(1)->image = 1;
    strip->m_strip.GetItem(2)->image = -5;
    strip->UpdateLayout();
    const int plain = strip->m_strip.m_rects[2].w;
    // Layout still widens tab 0 by 20 pixels for index 99 but not tab 2 for -5. The draw that
    // follows must still succeed.
    EXPECT_EQ(strip->m_strip.m_rects[0].w, plain + 20);
    ASSERT_TRUE(gpu.BeginDraw());
    REC2 rect = {0, 0, 300, 24};
    strip->Draw(&gpu, &rect);
    EXPECT_TRUE(gpu.EndDraw());
    // The strip is detached from the local list before that list goes out of scope.
    strip->m_images = nullptr;
}

TEST(GuiTab, TheFactorysSampleHasFortyTabsTheSecondCurrent)
{
    TabOwner window;
    ASSERT_TRUE(window.Create("tab sample", 0, nullptr, nullptr, 4, false));
    g_seen.clear();
    const std::string text = "{\"type\":" + std::to_string(CTRL_TYPE_TAB) + "}";
    std::unique_ptr<SJsonObj> object = ParseObject(text.c_str());
    // The last argument selects edit mode, which fills the sample. The strip reports TAB(2) as
    // selected with an a of 0.
    SGuiTab* strip = dynamic_cast<SGuiTab*>(SGui::CreateCtrlFromJson(object.get(), &window.m_root, -1, &window, true));
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->GetCount(), 40);
    EXPECT_STREQ(strip->m_strip.GetItem(39)->caption.GetText(), "Tab 40");
    EXPECT_EQ(strip->GetCurrent(), TAB(2));
    EXPECT_EQ(window.Selections(0), (std::vector<int64_t>{TAB(2)}));
    window.selections.clear();
    // Outside edit mode a strip starts empty.
    SGuiTab* plain = dynamic_cast<SGuiTab*>(SGui::CreateCtrlFromJson(object.get(), &window.m_root, -1, &window, false));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetCount(), 0);
    // A strip built outside edit mode sends no selection.
    EXPECT_TRUE(window.selections.empty());
}

// --- Dragging with the real mouse ---------------------------------------------------

namespace
{
struct DragCase
{
    bool pressCurrent;  // tab 1 is current before the press
};

class GuiTabDrag : public testing::TestWithParam<DragCase>
{
};
}  // namespace

TEST_P(GuiTabDrag, DraggingTabOneOverTabThreeReordersAndPaintsAsItGoes)
{
    TabOwner window;
    const REC2 place = {100, 100, 300, 60};
    // The window sits at screen position 100, 100 with a size of 300 x 60. The strip takes a
    // 24-pixel top row and a probe fills the rest.
    ASSERT_TRUE(window.Create("tab drag", GUI_STYLE_TOPMOST, &place, nullptr, 4, false));
    RecordingTab* strip = AddTabStrip<RecordingTab>(&window, 4, TAB_OPTION_DRAG, GUI_CELL_ROWS, 24);
    SGuiCell* rest = window.m_root.Split(GUI_CELL_ROWS, -1, false, 0, -1);
    ASSERT_NE(rest, nullptr);
    AddProbe(&window, rest);
    window.m_visible = true;
    ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
    // The button's state reaches only the foreground window's thread.
    for (int i = 0; i < 50 && GetForegroundWindow() != window.m_hwnd; i++)
    {
        SetForegroundWindow(window.m_hwnd);
        PumpGuiMessages();
        Sleep(20);
    }
    ASSERT_EQ(GetForegroundWindow(), window.m_hwnd);
    window.UpdateLayout(nullptr, nullptr);
    if (GetParam().pressCurrent)
        strip->SetCurrent(TAB(1));
    ASSERT_GT(strip->m_strip.m_rects[2].w, 0);
    const REC2 first = strip->m_strip.m_rects[0];
    const REC2 third = strip->m_strip.m_rects[2];
    // The drag runs from the middle of tab 1 to the middle of tab 3, at y 12 in the 24-pixel
    // strip. The release point at y 50 lies in the probe's row below the strip.
    VEC2 from = {first.x + first.w / 2, 12};
    VEC2 over = {third.x + third.w / 2, 12};
    // Released below the strip, where the drag shows the "no" cursor.
    VEC2 below = {over.x, 50};
    // SetCursorPos needs screen coordinates, so each point is converted first.
    window.MapToScreen(&from);
    window.MapToScreen(&over);
    window.MapToScreen(&below);
    SetCursorPos(from.x, from.y);
    // Waits until the window reports the strip as hovered before pressing.
    for (int i = 0; i < 20 && window.m_hoverCtrl != strip; i++)
    {
        PumpGuiMessages();
        Sleep(10);
    }
    ASSERT_EQ(window.m_hoverCtrl, strip);
    // The case's current tab is set again after the hover wait. Selections and paints are then
    // cleared, so only the drag's own effects are checked.
    strip->SetCurrent(GetParam().pressCurrent ? TAB(1) : ID_NONE);
    window.selections.clear();
    strip->paints.clear();
    DragWithRealMouse(&window, strip, {POINT{over.x, over.y}, POINT{below.x, below.y}}, DragLoop::Polling);
    PumpGuiMessages();

    // Tab 1 ends after tab 3, and the move holds although the button was released below the strip.
    EXPECT_EQ(Order(*strip), (std::vector<std::string>{"2", "3", "1", "4"}));
    EXPECT_EQ(strip->GetCurrent(), TAB(1));
    // Tab 1 is reported as selected only when the press did not find it already current.
    if (GetParam().pressCurrent)
        EXPECT_TRUE(window.Selections().empty());
    else
        EXPECT_EQ(window.Selections(), (std::vector<int64_t>{TAB(1)}));
    bool paintedDuringDrag = false;
    for (const RecordingTab::Paint& paint : strip->paints)
        paintedDuringDrag |= paint.buttonDown && paint.order.front() == "2";
    EXPECT_TRUE(paintedDuringDrag);
    ASSERT_GT(g_cursors.GetCount(), CURSOR_NO);
    // After release the window no longer shows the "no" cursor.
    EXPECT_NE(window.m_cursor, g_cursors[CURSOR_NO]->GetHandle());
    g_seen.clear();
}

INSTANTIATE_TEST_SUITE_P(Table, GuiTabDrag, testing::Values(DragCase{false}, DragCase{true}));
