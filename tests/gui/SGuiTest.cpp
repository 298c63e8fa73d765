/*
 * Tests SGui outside placement. They cover how Create sizes the frame and registers the window,
 * and how DestroyWindow and delete undo that. They also cover how free control identifiers are
 * chosen, how focus moves between controls and which events it sends, and how mouse capture passes
 * to the application window. The remaining tests check how repaint requests from another thread
 * are merged into one posted message, how DeleteLater waits for the outermost message, how
 * deleting a control clears every pointer to it, and how client points map to the screen. ProbeGui
 * and ProbeCtrl come from the shared test setup, and the events compared are collected in g_seen,
 * which tests clear before the part they check.
 */
#include "gui/SGui.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/SThread.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SInit.h"
#include "platform/SWndApp.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// Outer size taken from the window rectangle, so the frame is included.
VEC2 WindowSize(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return VEC2{rect.right - rect.left, rect.bottom - rect.top};
}

void Show(SGui* window)
{
    // Sets m_visible as well as showing the window, then pumps so the show messages are handled
    // before the test goes on.
    window->m_visible = true;
    ShowWindow(window->m_hwnd, SW_SHOWNOACTIVATE);
    PumpGuiMessages();
}

int QueuedRepaints(HWND window)
{
    MSG message;
    // A first peek that leaves the queue alone answers 0 when nothing is queued; otherwise the
    // loop removes and counts every repaint, so the queue is empty afterwards.
    if (!PeekMessageA(&message, window, GUI_MSG_REPAINT, GUI_MSG_REPAINT, PM_NOREMOVE))
        return 0;
    int count = 0;
    while (PeekMessageA(&message, window, GUI_MSG_REPAINT, GUI_MSG_REPAINT, PM_REMOVE))
        count++;
    return count;
}

void Click(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    // One mouse event with only button flags and no movement, so it acts at the current cursor
    // position.
    SendInput(1, &input, sizeof(input));
}

// Pumps messages until the condition holds or two seconds have passed.
template <class F>
bool PumpUntil(F condition)
{
    // At most 200 rounds of 10 ms; the condition is tested once more on return, so a condition met
    // in the last round still counts.
    for (int i = 0; i < 200 && !condition(); i++)
    {
        PumpGuiMessages();
        Sleep(10);
    }
    return condition();
}
}  // namespace

// --- Creation ------------------------------------------------------------------------

struct FrameCase
{
    uint64_t style;
    // Expected outer size for a 300 x 200 client.
    VEC2 outer;
};

class GuiFrame : public testing::TestWithParam<FrameCase>
{
};

TEST_P(GuiFrame, ClientSizeAddsBorderAndCaptionOnlyTogether)
{
    const FrameCase& row = GetParam();
    ProbeGui window;
    const REC2 rect = {20, 30, 300, 200};
    ASSERT_TRUE(window.Create("frame", row.style, &rect, nullptr, 4, false));
    const VEC2 outer = WindowSize(window.m_hwnd);
    EXPECT_EQ(outer.x, row.outer.x);
    EXPECT_EQ(outer.y, row.outer.y);
    const VEC2 client = window.GetClientSize();
    EXPECT_EQ(client.x, 300);
    EXPECT_EQ(client.y, 200);
    // SetWidth sets the outer width, so it becomes exactly 500 while the outer height stays as
    // created.
    window.SetWidth(500);
    EXPECT_EQ(WindowSize(window.m_hwnd).x, 500);
    EXPECT_EQ(WindowSize(window.m_hwnd).y, row.outer.y);
}

// The border adds 4 on each side and the caption adds 18 only together with a border: 308 x 226 is
// 300 + 8 by 200 + 8 + 18, while a caption alone stays 300 x 200.
INSTANTIATE_TEST_SUITE_P(Table, GuiFrame,
                         testing::Values(FrameCase{GUI_STYLE_BORDER | GUI_STYLE_CAPTION, {308, 226}},
                                         FrameCase{GUI_STYLE_CAPTION, {300, 200}},
                                         FrameCase{GUI_STYLE_BORDER, {308, 208}}, FrameCase{0, {300, 200}}));

TEST(Gui, CreatedWindowIsHiddenRegisteredAndHasARenderer)
{
    ProbeGui window;
    const REC2 rect = {0, 0, 120, 80};
    ASSERT_TRUE(window.Create("hidden", GUI_STYLE_BORDER, &rect, nullptr, 4, false));
    EXPECT_FALSE(IsWindowVisible(window.m_hwnd));
    EXPECT_FALSE(window.m_closing);
    EXPECT_EQ(window.m_threadId, GetCurrentThreadId());
    EXPECT_EQ(window.m_captionFont, &g_fonts[0]);
    // Create fills the tray data with identifier 10 and the GUI_MSG_TRAY callback.
    EXPECT_EQ(window.m_trayData.uID, 10u);
    EXPECT_EQ(window.m_trayData.uCallbackMessage, static_cast<UINT>(GUI_MSG_TRAY));
    SGui* found = nullptr;
    // The window is found both in the global handle map and in the map of the thread that created
    // it.
    EXPECT_TRUE(g_guiMap.Get(window.m_hwnd, &found));
    EXPECT_EQ(found, &window);
    SThreadWindows* record = nullptr;
    ASSERT_TRUE(g_threadMap.Get(GetCurrentThreadId(), &record));
    EXPECT_TRUE(record->guiMap.Get(window.m_hwnd, nullptr));
    // Measured under Wine: the renderer attaches to the 0 x 0 window and
    // follows the client size that Create sets next.
    EXPECT_EQ(window.m_gpu.GetMode(), GPU_MODE_WINDOW);
    // 128 x 88 is the 120 x 80 client with 4 pixels of border on each side, and the client starts
    // 4 pixels in.
    EXPECT_EQ(window.m_gpu.GetWidth(), 128);
    EXPECT_EQ(window.m_gpu.GetHeight(), 88);
    EXPECT_EQ(window.m_clientOriginX, 4);
}

TEST(Gui, DesignModeRendersOffscreen)
{
    ProbeGui window;
    // A null rectangle with the design flag set gives an offscreen renderer 2 pixels wide, equal
    // to m_designGap.
    ASSERT_TRUE(window.Create("canvas", 0, nullptr, nullptr, 4, true));
    EXPECT_EQ(window.m_gpu.GetMode(), GPU_MODE_OFFSCREEN);
    EXPECT_EQ(window.m_gpu.GetWidth(), 2);
    EXPECT_EQ(window.m_designGap, 2);
}

TEST(Gui, SecondCreateIsRefusedAndKeepsTheWindow)
{
    ProbeGui window;
    ASSERT_TRUE(window.Create("once", 0, nullptr, nullptr, 4, false));
    HWND first = window.m_hwnd;
    // The refused second call changes neither the handle, the style nor the caption.
    EXPECT_FALSE(window.Create("twice", GUI_STYLE_BORDER, nullptr, nullptr, 4, false));
    EXPECT_EQ(window.m_hwnd, first);
    EXPECT_EQ(window.m_style, 0u);
    EXPECT_STREQ(window.m_caption.GetText(), "once");
}

TEST(Gui, RefusedCreateLeavesNoWindowAndNoMapEntry)
{
    ProbeGui window;
    // With m_createAnswer set to 1, Create answers false.
    window.m_createAnswer = 1;
    g_seen.clear();
    EXPECT_FALSE(window.Create("refused", 0, nullptr, nullptr, 4, false));
    // The handle kept in m_createHandle no longer names a window and is in neither the global map
    // nor any thread's map.
    ASSERT_NE(window.m_createHandle, nullptr);
    EXPECT_FALSE(IsWindow(window.m_createHandle));
    EXPECT_EQ(window.m_hwnd, nullptr);
    EXPECT_FALSE(g_guiMap.Get(window.m_createHandle, nullptr));
    for (auto& thread : g_threadMap)
        EXPECT_FALSE(thread.second->guiMap.Get(window.m_createHandle, nullptr));
    // Two events were seen, the second a destroy, and the object is left closing.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].code, GUI_EVENT_DESTROY);
    EXPECT_TRUE(window.m_closing);
    g_seen.clear();
}

TEST(Gui, DestroyedWindowUnregistersAndResets)
{
    ProbeGui window;
    const REC2 rect = {0, 0, 50, 50};
    ASSERT_TRUE(window.Create("gone", GUI_STYLE_BORDER, &rect, nullptr, 7, false));
    HWND handle = window.m_hwnd;
    // The window is destroyed without going through the object, yet the object clears its handle,
    // leaves the map, puts m_borderWidth back from 7 to 4 and drops its renderer.
    DestroyWindow(handle);
    EXPECT_EQ(window.m_hwnd, nullptr);
    EXPECT_FALSE(g_guiMap.Get(handle, nullptr));
    EXPECT_EQ(window.m_borderWidth, 4);
    EXPECT_EQ(window.m_gpu.GetMode(), GPU_MODE_NONE);
}

TEST(Gui, DeletedMainWindowIsForgottenByTheApplicationWindow)
{
    ProbeGui* window = new ProbeGui;
    ASSERT_TRUE(window->Create("main", 0, nullptr, nullptr, 4, false));
    g_appWnd->m_application = window;
    // Deleting the object clears the application window's pointer to it, so the activation message
    // sent next finds no window rather than a freed one.
    delete window;
    EXPECT_EQ(g_appWnd->m_application, nullptr);
    // An activation request now has no window to reach.
    SendMessageA(g_appWnd->GetHandle(), GUI_MSG_ACTIVATE, GUI_ACTIVATE_FORWARD, 0);
}

TEST(Gui, ParentGuiIsTheOwnerWindow)
{
    ProbeGui owner;
    ProbeGui popup;
    ASSERT_TRUE(owner.Create("owner", 0, nullptr, nullptr, 4, false));
    // The owner handle passed to Create is what GetParentGui maps back to the owner object; a
    // window created without one answers nullptr.
    ASSERT_TRUE(popup.Create("popup", 0, nullptr, owner.m_hwnd, 4, false));
    EXPECT_EQ(popup.GetParentGui(), &owner);
    EXPECT_EQ(owner.GetParentGui(), nullptr);
}

// --- Control identifiers ---------------------------------------------------------

struct FreeIdCase
{
    std::vector<ID> ids;
    ID expected;
};

class GuiFreeId : public testing::TestWithParam<FreeIdCase>
{
};

TEST_P(GuiFreeId, LowestUnusedFromUserIdentifiersRestartingAfterEachCollision)
{
    ProbeGui window;
    for (ID id : GetParam().ids)
        AddProbe(&window)->m_id = id;
    // Candidates start at 32 and lower identifiers are ignored. A hit on any control raises the
    // candidate and scans all controls again: for 34, 33, 32 the scans hit 32, then 33, then 34
    // and end at 35, while for 32, 33, 35 they stop at 34.
    EXPECT_EQ(window.GetFreeCtrlId(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, GuiFreeId,
                         testing::Values(FreeIdCase{{}, 32}, FreeIdCase{{33, 32}, 34}, FreeIdCase{{32, 33, 35}, 34},
                                         FreeIdCase{{1, 5, 31}, 32}, FreeIdCase{{34, 33, 32}, 35}));

// --- Focus ----------------------------------------------------------------------------

class GuiFocus : public testing::Test
{
protected:
    // Two probe controls in one window that holds the Win32 focus; g_seen is cleared afterwards so
    // only the test's own events are compared.
    void SetUp() override
    {
        ASSERT_TRUE(window.Create("focus", 0, nullptr, nullptr, 4, false));
        first = AddProbe(&window);
        second = AddProbe(&window);
        // The focus moves inside the window that holds the Win32 focus.
        SetFocus(window.m_hwnd);
        g_seen.clear();
    }
    void TearDown() override
    {
        // GetFocusCtrl is static, so the focus is cleared without notifications to keep later
        // tests from seeing these controls.
        window.SetFocusCtrl(nullptr, false);
        g_seen.clear();
    }

    ProbeGui window;
    ProbeCtrl* first = nullptr;
    ProbeCtrl* second = nullptr;
};

TEST_F(GuiFocus, RefusedForHiddenUncreatedAndUnplacedControls)
{
    // Three refusals follow: a hidden control, one added to a cell without Create, and one created
    // but in no cell of this window; none gets the focus and no event is sent.
    second->m_shown = false;
    window.SetFocusCtrl(second, true);
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);

    ProbeCtrl* uncreated = new ProbeCtrl;
    uncreated->m_cell = first->m_cell;
    uncreated->m_shown = true;
    first->m_cell->m_ctrls.Add(uncreated);
    window.SetFocusCtrl(uncreated, true);
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);

    ProbeCtrl loose;
    loose.Create(0);
    window.SetFocusCtrl(&loose, true);
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);
    EXPECT_TRUE(g_seen.empty());
}

struct FocusMoveCase
{
    int64_t oldAnswer;
    int64_t newAnswer;
    std::vector<int> codes;
};

class GuiFocusMove : public GuiFocus, public testing::WithParamInterface<FocusMoveCase>
{
};

TEST_P(GuiFocusMove, LossThenOwnerThenGainThenOwner)
{
    const FocusMoveCase& row = GetParam();
    window.SetFocusCtrl(first, false);
    EXPECT_TRUE(first->IsFocused());
    // Each probe answers m_answer to CTRL_EVENT_FOCUS; the rows show that a nonzero answer stops
    // the owner's GUI_NOTIFY_FOCUS that would follow that control's event.
    first->m_answerCode = CTRL_EVENT_FOCUS;
    first->m_answer = row.oldAnswer;
    second->m_answerCode = CTRL_EVENT_FOCUS;
    second->m_answer = row.newAnswer;
    window.SetFocusCtrl(second, true);
    EXPECT_EQ(SGui::GetFocusCtrl(), second);
    std::vector<int> codes;
    for (const SeenEvent& seen : g_seen)
        codes.push_back(seen.code);
    EXPECT_EQ(codes, row.codes);
    // The loss names the window and the control that receive the focus.
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen[0].sender, first);
    // a is 0 for the loss and 1 for the last event, which is the gain or its notification.
    EXPECT_EQ(g_seen[0].a, 0);
    EXPECT_EQ(g_seen[0].changeWindow, &window);
    EXPECT_EQ(g_seen[0].changeCtrl, second);
    EXPECT_EQ(g_seen.back().a, 1);
}

// With both answers 0, the loss and the gain are each followed by the owner's notification; an old
// answer of 1 drops the first notification and a new answer of 1 drops the last.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiFocusMove,
    testing::Values(FocusMoveCase{0, 0, {CTRL_EVENT_FOCUS, GUI_NOTIFY_FOCUS, CTRL_EVENT_FOCUS, GUI_NOTIFY_FOCUS}},
                    FocusMoveCase{1, 0, {CTRL_EVENT_FOCUS, CTRL_EVENT_FOCUS, GUI_NOTIFY_FOCUS}},
                    FocusMoveCase{0, 1, {CTRL_EVENT_FOCUS, GUI_NOTIFY_FOCUS, CTRL_EVENT_FOCUS}}));

TEST_F(GuiFocus, WithoutNotificationsTheFocusMovesSilently)
{
    window.SetFocusCtrl(first, false);
    window.SetFocusCtrl(second, false);
    // Asking again with notify true for the control that already has the focus sends nothing
    // either.
    window.SetFocusCtrl(second, true);
    EXPECT_EQ(SGui::GetFocusCtrl(), second);
    EXPECT_TRUE(g_seen.empty());
}

// --- Mouse capture -------------------------------------------------------------------

class CaptureGui : public ProbeGui
{
public:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // CaptureMouse is called while WM_LBUTTONDOWN is being handled, so a button is down; the
        // message still goes on to ProbeGui.
        if (message == WM_LBUTTONDOWN)
        {
            pressSeen = true;
            CaptureMouse(ctrl);
        }
        return ProbeGui::WndProc(message, wParam, lParam);
    }
    SGuiBase* ctrl = nullptr;
    bool pressSeen = false;
};

TEST(GuiCapture, NothingHappensWithoutAPressedButton)
{
    ProbeGui window;
    ASSERT_TRUE(window.Create("capture", 0, nullptr, nullptr, 4, false));
    ProbeCtrl* ctrl = AddProbe(&window);
    // No button is down here, so the call leaves the Win32 capture and the application window's
    // capture fields empty.
    window.CaptureMouse(ctrl);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(g_appWnd->m_captureWnd, nullptr);
    EXPECT_EQ(g_appWnd->m_captureCtrl, nullptr);
}

TEST(GuiCapture, APressGivesTheCaptureToTheApplicationWindow)
{
    CaptureGui window;
    // Without border or caption the client spans 200 to 400 by 150 to 270, so the cursor at 300,
    // 210 falls inside it; topmost and foreground so the synthetic click reaches this window.
    const REC2 rect = {200, 150, 200, 120};
    ASSERT_TRUE(window.Create("capture", GUI_STYLE_TOPMOST, &rect, nullptr, 4, false));
    window.ctrl = AddProbe(&window);
    Show(&window);
    SetForegroundWindow(window.m_hwnd);
    SetCursorPos(300, 210);
    PumpGuiMessages();
    Click(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil([&] { return window.pressSeen; }));
    // The Win32 capture goes to the application window, which records the window, the control and
    // the button.
    EXPECT_EQ(GetCapture(), g_appWnd->GetHandle());
    EXPECT_EQ(g_appWnd->m_captureWnd, window.m_hwnd);
    EXPECT_EQ(g_appWnd->m_captureCtrl, window.ctrl);
    EXPECT_EQ(g_appWnd->m_captureButton, MOUSE_LEFT);
    Sleep(50);
    Click(MOUSEEVENTF_LEFTUP);
    // Releasing the button ends the capture; PumpUntil waits for the application window to clear
    // it.
    EXPECT_TRUE(PumpUntil([&] { return g_appWnd->m_captureWnd == nullptr; }));
    EXPECT_EQ(GetCapture(), nullptr);
}

// --- Repaint requests -----------------------------------------------------------------

TEST(GuiRepaint, TenRequestsFromAWorkerQueueOneRepaint)
{
    ProbeGui window;
    const REC2 rect = {0, 0, 100, 100};
    ASSERT_TRUE(window.Create("repaint", 0, &rect, nullptr, 4, false));
    Show(&window);
    // Ten Invalidate calls from another thread leave one GUI_MSG_REPAINT queued and
    // m_repaintPending set.
    std::thread worker([&] {
        for (int i = 0; i < 10; i++)
            window.Invalidate();
    });
    worker.join();
    EXPECT_EQ(QueuedRepaints(window.m_hwnd), 1);
    EXPECT_TRUE(window.m_repaintPending);
    // Delivered, the message clears the pending flag.
    PostMessageA(window.m_hwnd, GUI_MSG_REPAINT, 0, 0);
    PumpGuiMessages();
    EXPECT_FALSE(window.m_repaintPending);
}

TEST(GuiRepaint, NoRequestWhileHidden)
{
    ProbeGui window;
    ASSERT_TRUE(window.Create("hidden", 0, nullptr, nullptr, 4, false));
    std::thread worker([&] { window.Invalidate(); });
    worker.join();
    // The window was never shown, so the request posts nothing and sets no flag.
    EXPECT_EQ(QueuedRepaints(window.m_hwnd), 0);
    EXPECT_FALSE(window.m_repaintPending);
}

TEST(GuiRepaint, ARequestThatCannotBePostedIsNotLeftPending)
{
    // A handle whose window is gone: PostMessageA fails.
    HWND gone = CreateWindowExA(0, "STATIC", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    ProbeGui window;
    // The object is pointed at the dead handle and marked visible so that Invalidate tries to
    // post.
    window.m_hwnd = gone;
    window.m_visible = true;
    window.Invalidate();
    EXPECT_FALSE(window.m_repaintPending);
    // Handle and flag are put back so the object ends as an uncreated window.
    window.m_hwnd = nullptr;
    window.m_visible = false;
}

// --- Deleting controls -----------------------------------------------------------------

// --- Deferred deletion of popup windows ---------------------------------------

namespace
{
// Private messages: kReleaseSelf makes the popup delete itself later, and kNested sends
// kReleaseSelf from inside its own handler.
constexpr UINT kReleaseSelf = WM_APP + 301;
constexpr UINT kNested = WM_APP + 302;

// A popup that releases itself from inside its own message handling and
// records what its handlers saw of its own state afterwards.
class SelfReleasingPopup : public SGui
{
public:
    // m_deleted points at a flag owned by the test, set by the destructor, so the test can see the
    // deletion after the object is gone.
    explicit SelfReleasingPopup(bool* deleted) : m_deleted(deleted) {}
    ~SelfReleasingPopup() override { *m_deleted = true; }
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kReleaseSelf)
        {
            SGui::DeleteLater(this);
            // Still whole: the object goes when this message returns.
            m_stillWhole = !*m_deleted && !IsWindowVisible(m_hwnd);
            return 1;
        }
        if (message == kNested)
        {
            SendMessageA(m_hwnd, kReleaseSelf, 0, 0);
            // After the inner message returns the object is expected to still exist, because the
            // outer kNested message has not returned yet.
            m_stillWhole = m_stillWhole && !*m_deleted;
            *m_nestedSawWhole = m_stillWhole;
            return 1;
        }
        return SGui::WndProc(message, wParam, lParam);
    }
    bool* m_deleted;
    bool m_stillWhole = false;
    bool* m_nestedSawWhole = nullptr;
};
}  // namespace

TEST(GuiDeleteLater, ObjectGoesWhenItsOutermostMessageReturns)
{
    // Runs the plain and the nested case; each time the object, its window and its map entry are
    // gone once SendMessageA returns.
    for (bool nested : {false, true})
    {
        bool deleted = false;
        bool nestedSawWhole = false;
        auto* popup = new SelfReleasingPopup(&deleted);
        popup->m_nestedSawWhole = &nestedSawWhole;
        const REC2 rect = {0, 0, 40, 40};
        ASSERT_TRUE(popup->Create("popup", 0, &rect, nullptr, 4, false));
        Show(popup);
        HWND handle = popup->m_hwnd;
        SendMessageA(handle, nested ? kNested : kReleaseSelf, 0, 0);
        EXPECT_TRUE(deleted) << nested;
        EXPECT_FALSE(IsWindow(handle)) << nested;
        EXPECT_FALSE(g_guiMap.Get(handle, nullptr)) << nested;
        if (nested)
        {
            EXPECT_TRUE(nestedSawWhole);
        }
    }
}

TEST(GuiDeleteLater, IdleWindowGoesAtOnceEvenWhenItsOwnerDestroyedItFirst)
{
    ProbeGui owner;
    ASSERT_TRUE(owner.Create("owner", 0, nullptr, nullptr, 4, false));
    bool deleted = false;
    auto* popup = new SelfReleasingPopup(&deleted);
    ASSERT_TRUE(popup->Create("popup", 0, nullptr, owner.m_hwnd, 4, false));
    HWND handle = popup->m_hwnd;
    // Win32 destroys owned windows before their owner.
    DestroyWindow(owner.m_hwnd);
    EXPECT_FALSE(IsWindow(handle));
    // The window is already destroyed and no message is in progress, so DeleteLater deletes the
    // object at once.
    SGui::DeleteLater(popup);
    EXPECT_TRUE(deleted);
}

class GuiDeletion : public testing::Test
{
protected:
    void SetUp() override
    {
        const REC2 rect = {0, 0, 100, 100};
        ASSERT_TRUE(window.Create("deletion", 0, &rect, nullptr, 4, false));
        survivor = AddProbe(&window);
        victim = AddProbe(&window);
        // The victim reports its destruction through m_destroyed, which DeleteVictim checks.
        victim->m_destroyed = &destroyed;
        g_seen.clear();
    }
    void TearDown() override
    {
        window.SetFocusCtrl(nullptr, false);
        g_seen.clear();
    }
    // The victim's cell is the root's second sub-cell.
    void DeleteVictim()
    {
        window.m_root.RemoveSubCell(1);
        ASSERT_TRUE(destroyed);
    }

    ProbeGui window;
    ProbeCtrl* survivor = nullptr;
    ProbeCtrl* victim = nullptr;
    bool destroyed = false;
};

TEST_F(GuiDeletion, EveryPointerOfTheWindowAndTheFocusIsCleared)
{
    // Every place the window can hold the victim is filled: focus, hover, the three pressed
    // buttons, caret, a plain timer, one numbered from its serial, and the serial, identifier and
    // name maps.
    window.SetFocusCtrl(victim, false);
    window.m_hoverCtrl = victim;
    window.m_pressedLeft = victim;
    window.m_pressedMiddle = victim;
    window.m_pressedRight = victim;
    window.m_caretCtrl = victim;
    SetTimer(window.m_hwnd, 1, 1000, nullptr);
    SetTimer(window.m_hwnd, victim->m_serial + 100, 1000, nullptr);
    const int serial = victim->m_serial;
    window.m_serialMap.Add(serial, victim);
    window.m_idMap.Add(40, victim);
    window.m_nameMap.Add(SString("victim"), victim);
    DeleteVictim();
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);
    EXPECT_EQ(window.m_hoverCtrl, nullptr);
    EXPECT_EQ(window.m_pressedLeft, nullptr);
    EXPECT_EQ(window.m_pressedMiddle, nullptr);
    EXPECT_EQ(window.m_pressedRight, nullptr);
    EXPECT_EQ(window.m_caretCtrl, nullptr);
    EXPECT_EQ(window.FindCtrl(40), nullptr);
    EXPECT_EQ(window.FindCtrlByName("victim"), nullptr);
    EXPECT_FALSE(window.m_serialMap.Get(serial, nullptr));
    // Both timers are gone already.
    EXPECT_FALSE(KillTimer(window.m_hwnd, 1));
    EXPECT_FALSE(KillTimer(window.m_hwnd, serial + 100));
    // A focus change would tell the old control first: it must not be called.
    window.SetFocusCtrl(survivor, true);
    EXPECT_EQ(SGui::GetFocusCtrl(), survivor);
}

TEST_F(GuiDeletion, TheCapturingControlReleasesTheCapture)
{
    // The capture is set up by hand the way a press would leave it for the victim.
    g_appWnd->m_captureWnd = window.m_hwnd;
    g_appWnd->m_captureCtrl = victim;
    g_appWnd->m_captureButton = MOUSE_LEFT;
    SetCapture(g_appWnd->GetHandle());
    DeleteVictim();
    EXPECT_EQ(g_appWnd->m_captureCtrl, nullptr);
    EXPECT_EQ(g_appWnd->m_captureWnd, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(GuiDeletion, APagesRememberedControlIsForgotten)
{
    SGuiCell* pages = window.m_root.m_cells[1];
    // Clearing the second cell destroys the first victim, so destroyed is reset before a new
    // victim is placed on page 0.
    pages->Clear(true);
    destroyed = false;
    SGuiCell* first = pages->AddPage();
    pages->AddPage();
    victim = AddProbe(&window, first);
    victim->m_destroyed = &destroyed;
    window.SetFocusCtrl(victim, false);
    // Switching to page 1 stores the focused victim as page 0's remembered focus.
    pages->SetPage(1);
    ASSERT_EQ(pages->m_pageFocus[0], victim);
    // Clearing page 0 destroys the victim and the remembered entry goes with it, so returning to
    // page 0 gives the focus to no control.
    first->Clear(true);
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(pages->m_pageFocus[0], nullptr);
    pages->SetPage(0);
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);
}

TEST_F(GuiDeletion, ClearingTheLayoutForgetsFocusAndCaret)
{
    window.SetFocusCtrl(victim, false);
    window.m_caretCtrl = victim;
    // ClearLayout(true) destroys the controls and leaves the root cell with no kind.
    window.ClearLayout(true);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);
    EXPECT_EQ(window.m_caretCtrl, nullptr);
    EXPECT_EQ(window.m_root.m_kind, GUI_CELL_NONE);
}

// --- Coordinates --------------------------------------------------------------------

TEST(GuiCoordinates, ClientPointsMapThroughTheOwnFrame)
{
    ProbeGui window;
    const REC2 rect = {100, 50, 200, 100};
    ASSERT_TRUE(window.Create("map", GUI_STYLE_BORDER | GUI_STYLE_CAPTION, &rect, nullptr, 4, false));
    // The client origin is 100 + 4 = 104 across and 50 + 4 + 18 = 72 down, so 10, 20 maps to 114,
    // 92 and back again.
    VEC2 point = {10, 20};
    window.MapToScreen(&point);
    EXPECT_EQ(point.x, 114);
    EXPECT_EQ(point.y, 92);
    window.MapFromScreen(&point);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    // The cursor at 150, 100 lies 46, 28 from that origin.
    SetCursorPos(150, 100);
    const VEC2 mouse = window.GetMousePos();
    EXPECT_EQ(mouse.x, 46);
    EXPECT_EQ(mouse.y, 28);
}

TEST(GuiCoordinates, WorkAreaAndDesktop)
{
    ProbeGui window;
    const REC2 rect = {10, 10, 50, 50};
    ASSERT_TRUE(window.Create("area", 0, &rect, nullptr, 4, false));
    // Only positive sizes are checked, since the work area depends on the display.
    const REC2 area = window.GetWorkArea();
    EXPECT_GT(area.w, 0);
    EXPECT_GT(area.h, 0);
    // Wine registers no virtual-desktop service: the zero GUID.
    const GUID desktop = window.GetDesktopId();
    const GUID zero = {};
    EXPECT_TRUE(IsEqualGUID(desktop, zero));
    // An uncreated window also answers the zero GUID.
    ProbeGui none;
    EXPECT_TRUE(IsEqualGUID(none.GetDesktopId(), zero));
}
