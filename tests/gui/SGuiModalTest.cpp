/*
 * Tests SGui's modal loop: DoModal, EndModal, the show veto, WM_QUIT handling, placement keys,
 * parent disabling and focus hand-back. Each test builds a ModalGui dialog, fills m_steps with
 * lambdas and posts TEST_MSG_STEP before calling DoModal, so the steps run from inside the loop's
 * own message dispatch. A step inspects state mid-loop, stores what it saw in locals captured by
 * reference, and ends the loop with EndModal. The probe windows record events in the shared
 * g_seen, which SeenWindowCodes and SeenA filter to check the order and arguments of the modal
 * notifications.
 */
#include "gui/SGui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <functional>
#include <new>
#include <vector>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// A test's own message: the modal loop dispatches it to the window, which
// runs the test's next step from inside the loop.
constexpr UINT TEST_MSG_STEP = WM_APP + 500;

// A probe window that answers GUI_EVENT_SHOW and GUI_EVENT_END_MODAL as told
// and runs posted steps.
class ModalGui : public ProbeGui
{
public:
    // The base handler runs first for every code, so the event is recorded in g_seen even when the
    // answer for GUI_EVENT_SHOW or GUI_EVENT_END_MODAL is replaced.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override
    {
        const int64_t answer = ProbeGui::OnEvent(code, a, b, data);
        if (code == GUI_EVENT_SHOW)
            return m_showAnswer;
        if (code == GUI_EVENT_END_MODAL)
            return m_endAnswer;
        return answer;
    }
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // wParam carries the index given to PostStep; the step runs in whichever loop dispatches
        // the message, which here is DoModal's.
        if (message == TEST_MSG_STEP)
        {
            m_steps[wParam]();
            return 0;
        }
        return SGui::WndProc(message, wParam, lParam);
    }
    // Queues step i (of m_steps) for the modal loop.
    void PostStep(size_t i) { PostMessageA(m_hwnd, TEST_MSG_STEP, i, 0); }

    // Zero lets the window show; the veto test sets 1, and DoModal then returns 0 without showing.
    int64_t m_showAnswer = 0;
    // -1 makes EndModal report a refusal and keeps the loop running; 0 accepts.
    int64_t m_endAnswer = 0;
    // A step may post further steps, and the same loop runs them in turn.
    std::vector<std::function<void()>> m_steps;
};

// A window whose memory outlives its deletion, filled with a pattern: a
// stale pointer that writes to it changes the pattern.
class KeptGui : public ProbeGui
{
public:
    // The size is recorded so that operator delete and IsPatternIntact know how many bytes to
    // cover; it is the size of the latest allocation.
    static void* operator new(size_t size)
    {
        void* memory = ::operator new(size);
        s_size = size;
        return memory;
    }
    // The destructor has already run, and the memory is filled rather than released. A stale
    // pointer therefore still points at readable bytes, and any write through it breaks the
    // pattern.
    static void operator delete(void* memory) { std::memset(memory, PATTERN, s_size); }
    // True only when all s_size bytes still equal PATTERN.
    static bool IsPatternIntact(const void* memory)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(memory);
        for (size_t i = 0; i < s_size; i++)
        {
            if (bytes[i] != PATTERN)
                return false;
        }
        return true;
    }
    static constexpr unsigned char PATTERN = 0xA5;
    static size_t s_size;
};
size_t KeptGui::s_size = 0;

// Marks the window visible, shows it without activation and pumps, so that creation and show
// messages are handled before the test goes on. A failed ASSERT returns only from this helper.
void CreateShown(SGui* window, HWND parent, uint64_t style = GUI_STYLE_BORDER)
{
    const REC2 rect = {10, 10, 200, 150};
    ASSERT_TRUE(window->Create("window", style, &rect, parent, 4, false));
    window->m_visible = true;
    ShowWindow(window->m_hwnd, SW_SHOWNOACTIVATE);
    PumpGuiMessages();
}

// The dialog is created but left hidden: DoModal shows it itself, which is why GUI_EVENT_SHOW and
// GUI_EVENT_SHOWN open the expected sequences.
void MakeDialog(ModalGui* dialog, HWND parent, uint64_t style = GUI_STYLE_BORDER | GUI_STYLE_CAPTION | GUI_STYLE_CLOSE)
{
    const REC2 rect = {40, 40, 160, 100};
    ASSERT_TRUE(dialog->Create("dialog", style, &rect, parent, 4, false));
}

// The modal steps a window saw. Focus changes and moves come from the window
// procedure as the window shows and hides, and are left out.
std::vector<int> SeenWindowCodes(const SGui* window)
{
    std::vector<int> codes;
    for (const SeenEvent& seen : g_seen)
    {
        // Only events sent by this window count, and creation, focus and move events are dropped,
        // leaving the modal steps in the order they arrived.
        if (seen.sender == window && seen.code != GUI_EVENT_CREATE && seen.code != GUI_EVENT_FOCUS &&
            seen.code != GUI_EVENT_MOVE)
            codes.push_back(seen.code);
    }
    return codes;
}

int64_t SeenA(const SGui* window, int code)
{
    for (const SeenEvent& seen : g_seen)
    {
        if (seen.sender == window && seen.code == code)
            return seen.a;
    }
    // No test expects -12345, so a missing event fails any comparison.
    return -12345;
}
}  // namespace

// --- Ending the loop ------------------------------------------------------------------

TEST(GuiModal, EndModalRefusedByMinusOneKeepsTheLoopAcceptedEndsItWithTheResult)
{
    // Clearing g_seen keeps earlier tests' events out of SeenWindowCodes.
    g_seen.clear();
    ModalGui dialog;
    MakeDialog(&dialog, nullptr);
    bool refused = true;
    bool stillModal = false;
    dialog.m_endAnswer = -1;
    // Step 0 tries EndModal while the answer is -1, records that the loop is still running,
    // switches to accepting and posts step 1, which the same loop then runs.
    dialog.m_steps = {[&] {
                          refused = !dialog.EndModal(5);
                          stillModal = dialog.m_modal;
                          dialog.m_endAnswer = 0;
                          dialog.PostStep(1);
                      },
                      [&] { EXPECT_TRUE(dialog.EndModal(5)); }};
    dialog.PostStep(0);
    // DoModal returns the value passed to the EndModal call that was accepted.
    EXPECT_EQ(dialog.DoModal(0, nullptr, nullptr), 5);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(stillModal);
    EXPECT_FALSE(dialog.m_modal);
    EXPECT_FALSE(dialog.m_visible);
    EXPECT_FALSE(IsWindowVisible(dialog.m_hwnd));
    // GUI_EVENT_END_MODAL is asked twice, once refused and once accepted, but GUI_EVENT_MODAL_END
    // comes once, with a = 5.
    const std::vector<int> expected = {GUI_EVENT_SHOW, GUI_EVENT_SHOWN, GUI_EVENT_END_MODAL, GUI_EVENT_END_MODAL,
                                       GUI_EVENT_MODAL_END};
    EXPECT_EQ(SeenWindowCodes(&dialog), expected);
    EXPECT_EQ(SeenA(&dialog, GUI_EVENT_MODAL_END), 5);
    // Outside a loop there is nothing to end.
    EXPECT_FALSE(dialog.EndModal(1));
}

TEST(GuiModal, ShowVetoReturnsZeroAfterModalEndWithTheParentEnabledAgain)
{
    g_seen.clear();
    ProbeGui parent;
    CreateShown(&parent, nullptr);
    ModalGui dialog;
    MakeDialog(&dialog, parent.m_hwnd);
    dialog.m_showAnswer = 1;
    // A result left from before is not what DoModal returns after a veto: the call below expects
    // 0, not 9.
    dialog.m_modalResult = 9;
    EXPECT_EQ(dialog.DoModal(0, nullptr, nullptr), 0);
    // Even a vetoed show ends with GUI_EVENT_MODAL_END, and the parent is enabled again.
    const std::vector<int> expected = {GUI_EVENT_SHOW, GUI_EVENT_MODAL_END};
    EXPECT_EQ(SeenWindowCodes(&dialog), expected);
    EXPECT_FALSE(IsWindowVisible(dialog.m_hwnd));
    EXPECT_FALSE(dialog.m_modal);
    EXPECT_FALSE(parent.m_disabled);
    EXPECT_TRUE(parent.m_inputEnabled);
}

TEST(GuiModal, QuitTakenByTheLoopIsPostedAgainForTheOuterLoop)
{
    ModalGui dialog;
    MakeDialog(&dialog, nullptr);
    // The quit message ends the modal loop, and the loop posts it again with the same exit code.
    dialog.m_steps = {[] { PostQuitMessage(7); }};
    dialog.PostStep(0);
    dialog.DoModal(0, nullptr, nullptr);
    EXPECT_FALSE(dialog.m_modal);
    EXPECT_FALSE(IsWindowVisible(dialog.m_hwnd));
    MSG message;
    // PM_REMOVE takes the re-posted WM_QUIT off the queue, so it cannot end a later test's loop.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

TEST(GuiModal, WindowThatDoesNotExistCancelsAtOnce)
{
    g_seen.clear();
    ModalGui dialog;
    // A window with no Win32 window behind it cancels before any event is sent.
    EXPECT_EQ(dialog.DoModal(0, nullptr, nullptr), BOX_RESULT_CANCEL);
    EXPECT_TRUE(SeenWindowCodes(&dialog).empty());

    // A window whose creation was refused is in the same state.
    ProbeGui parent;
    CreateShown(&parent, nullptr);
    ModalGui refused;
    // A nonzero create answer makes Create fail, which leaves the window in the never-created
    // state.
    refused.m_createAnswer = 1;
    const REC2 rect = {0, 0, 100, 100};
    ASSERT_FALSE(refused.Create("refused", GUI_STYLE_BORDER, &rect, parent.m_hwnd, 4, false));
    EXPECT_EQ(refused.DoModal(0, nullptr, nullptr), BOX_RESULT_CANCEL);
    // The loop never started, so the parent was never disabled.
    EXPECT_FALSE(parent.m_disabled);
}

// --- Showing -----------------------------------------------------------------------------

struct PlacementCase
{
    const char* parts;  // the key after "KandrelTest:ModalN", or a whole key
    // True when the key names the placement saved below. Only the three-part key
    // "KandrelTest:ModalN:Dialog" matches that entry; an empty tail or a fourth part does not.
    bool stored;
};

class GuiModalPlacement : public testing::TestWithParam<PlacementCase>
{
};

namespace
{
POINT WindowOrigin(HWND hwnd)
{
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    return POINT{rect.left, rect.top};
}

POINT g_originAtCallback;
}  // namespace

TEST_P(GuiModalPlacement, ThreePartKeyLoadsBeforeShowingAndSavesAfterHiding)
{
    const PlacementCase& row = GetParam();
    char application[32];
    // The process id in the application part keeps the stored entry apart from that of any other
    // process running these tests.
    std::snprintf(application, sizeof(application), "Modal%lu", GetCurrentProcessId());
    const std::string key = std::string("KandrelTest:") + application + row.parts;

    // A placement stored beforehand at (137, 91).
    ProbeGui stored;
    const REC2 storedRect = {137, 91, 160, 100};
    ASSERT_TRUE(stored.Create("stored", GUI_STYLE_BORDER, &storedRect, nullptr, 4, false));
    // Saves the origin (137, 91) under the same three parts that a matching key names.
    ASSERT_TRUE(stored.SavePlacement("KandrelTest", application, "Dialog"));

    ModalGui dialog;
    MakeDialog(&dialog, nullptr);
    const POINT own = WindowOrigin(dialog.m_hwnd);
    // The sentinel fails the checks if the callback never runs.
    g_originAtCallback = POINT{-1, -1};
    // The callback runs after any stored placement is loaded and before the window is shown, so it
    // sees the loaded origin.
    auto callback = [](SGui* window, int64_t, int64_t) {
        EXPECT_FALSE(IsWindowVisible(window->m_hwnd));
        g_originAtCallback = WindowOrigin(window->m_hwnd);
    };
    dialog.m_steps = {[&] {
        // The move made during the loop is what DoModal saves after hiding, when the key is valid.
        SetWindowPos(dialog.m_hwnd, nullptr, 211, 133, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        dialog.EndModal(0);
    }};
    dialog.PostStep(0);
    dialog.DoModal(0, key.c_str(), callback);

    ProbeGui reader;
    ASSERT_TRUE(reader.Create("reader", GUI_STYLE_BORDER, &storedRect, nullptr, 4, false));
    // With a matching key, the reader finds (211, 133) written by DoModal. Otherwise it finds the
    // untouched (137, 91) saved above.
    ASSERT_TRUE(reader.LoadPlacement("KandrelTest", application, "Dialog", true, true));
    const POINT reread = WindowOrigin(reader.m_hwnd);
    if (row.stored)
    {
        EXPECT_EQ(g_originAtCallback.x, 137);
        EXPECT_EQ(g_originAtCallback.y, 91);
        EXPECT_EQ(reread.x, 211);
        EXPECT_EQ(reread.y, 133);
    }
    else
    {
        // A key that does not match loads nothing, so the dialog keeps the origin it was created
        // with.
        EXPECT_EQ(g_originAtCallback.x, own.x);
        EXPECT_EQ(g_originAtCallback.y, own.y);
        EXPECT_EQ(reread.x, 137);
        EXPECT_EQ(reread.y, 91);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, GuiModalPlacement,
                         testing::Values(PlacementCase{":Dialog", true}, PlacementCase{"", false},
                                         PlacementCase{":Dialog:Extra", false}));

TEST(GuiModal, ShownDuringTheLoopWithTheFocusOnTheGivenControl)
{
    ModalGui dialog;
    MakeDialog(&dialog, nullptr);
    ProbeCtrl* ctrl = AddProbe(&dialog);
    ctrl->m_id = 40;
    // The id passed to DoModal is found through this map, which places the focus on the control.
    dialog.m_idMap.Add(40, ctrl);
    bool shown = false;
    SGuiBase* focus = nullptr;
    dialog.m_steps = {[&] {
        shown = dialog.m_visible && IsWindowVisible(dialog.m_hwnd);
        focus = SGui::GetFocusCtrl();
        dialog.EndModal(0);
    }};
    dialog.PostStep(0);
    dialog.DoModal(40, nullptr, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(focus, ctrl);
}

// --- Parents -------------------------------------------------------------------------------

TEST(GuiModal, ParentChainIsDisabledDuringTheLoopAndEnabledAfter)
{
    // The chain upwards from the dialog: child (a child window) -> parent ->
    // grandparent -> hidden owner; one more window stands beside it.
    ProbeGui hiddenOwner;
    const REC2 rect = {0, 0, 50, 50};
    ASSERT_TRUE(hiddenOwner.Create("hidden", GUI_STYLE_BORDER, &rect, nullptr, 4, false));
    ProbeGui grandparent;
    CreateShown(&grandparent, hiddenOwner.m_hwnd);
    ProbeGui parent;
    CreateShown(&parent, grandparent.m_hwnd);
    ProbeGui child;
    CreateShown(&child, parent.m_hwnd, GUI_STYLE_CHILD);
    ProbeGui unrelated;
    CreateShown(&unrelated, nullptr);

    ModalGui dialog;
    // The dialog's parent is the child window, so the upward chain starts at a GUI_STYLE_CHILD
    // window.
    MakeDialog(&dialog, child.m_hwnd, GUI_STYLE_CHILD | GUI_STYLE_BORDER);
    SGui* const windows[] = {&hiddenOwner, &grandparent, &parent, &child, &unrelated};
    std::vector<bool> disabledDuring;
    dialog.m_steps = {[&] {
        for (SGui* window : windows)
            disabledDuring.push_back(window->m_disabled && !window->m_inputEnabled);
        dialog.EndModal(0);
    }};
    dialog.PostStep(0);
    dialog.DoModal(0, nullptr, nullptr);
    // Only the shown top-level parent and grandparent are disabled. The hidden owner, the child
    // window and the unrelated window are not.
    const std::vector<bool> expected = {false, true, true, false, false};
    EXPECT_EQ(disabledDuring, expected);
    for (SGui* window : windows)
    {
        EXPECT_FALSE(window->m_disabled);
        EXPECT_TRUE(window->m_inputEnabled);
    }

    // The list names exactly the windows it disabled.
    SArray<SGui*> disabled = dialog.DisableParents();
    ASSERT_EQ(disabled.GetCount(), 2);
    // The test accepts either order.
    EXPECT_TRUE((disabled[0] == &parent && disabled[1] == &grandparent) ||
                (disabled[0] == &grandparent && disabled[1] == &parent));
    EXPECT_EQ(dialog.DisableParents().GetCount(), 0);
    parent.SetDisabled(false);
    grandparent.SetDisabled(false);
}

TEST(GuiModal, DisabledParentIgnoresClicksAndHitTestsNowhereUntilTheLoopEnds)
{
    ProbeGui parent;
    CreateShown(&parent, nullptr);
    ProbeCtrl* ctrl = AddProbe(&parent);
    parent.UpdateLayout(nullptr, nullptr);
    // The cell's centre, in the toolkit's client coordinates.
    const REC2 area = ctrl->m_cell->m_rect;
    const int x = area.x + area.w / 2;
    const int y = area.y + area.h / 2;
    // Win32 client coordinates include the toolkit's own frame, so the point is shifted by the
    // client origin before the mouse messages use it.
    POINT screen = {x + parent.m_clientOriginX, y + parent.m_clientOriginY};
    // WM_NCHITTEST takes screen coordinates, unlike the mouse messages.
    ClientToScreen(parent.m_hwnd, &screen);
    // A click on the control through the window procedure: true when the
    // control heard of the press.
    auto clickReachesTheControl = [&] {
        g_seen.clear();
        const LPARAM point = MAKELPARAM(x + parent.m_clientOriginX, y + parent.m_clientOriginY);
        // The move comes before the press so that hover tracking sees the point first.
        SendMessageA(parent.m_hwnd, WM_MOUSEMOVE, 0, point);
        SendMessageA(parent.m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageA(parent.m_hwnd, WM_LBUTTONUP, 0, point);
        bool pressed = false;
        for (const SeenEvent& seen : g_seen)
            pressed = pressed || (seen.sender == ctrl && seen.code == CTRL_EVENT_LDOWN);
        return pressed;
    };
    auto hitTest = [&] { return SendMessageA(parent.m_hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)); };

    ModalGui dialog;
    MakeDialog(&dialog, parent.m_hwnd);
    // These start at the opposite of the expected values, so a step that never runs fails.
    bool clickedDuring = true;
    LRESULT hitDuring = HTCLIENT;
    dialog.m_steps = {[&] {
        clickedDuring = clickReachesTheControl();
        hitDuring = hitTest();
        dialog.EndModal(0);
    }};
    dialog.PostStep(0);
    dialog.DoModal(0, nullptr, nullptr);
    EXPECT_FALSE(clickedDuring);
    EXPECT_EQ(hitDuring, HTNOWHERE);
    EXPECT_TRUE(clickReachesTheControl());
    EXPECT_EQ(hitTest(), HTCLIENT);
    // Leaves no events in g_seen that point at this test's stack windows.
    g_seen.clear();
}

// The owner is drawn enabled before the loop returns, with no message read
// in between: the caller may destroy the dialog or go on working next, and
// the owner must not wait for its queue to show itself without the veil.
TEST(GuiModal, OwnerIsDrawnEnabledBeforeTheLoopReturns)
{
    ProbeGui parent;
    CreateShown(&parent, nullptr);
    ProbeCtrl* ctrl = AddProbe(&parent);
    // With this option the control is told GUI_NOTIFY_DRAW, so the owner's paints appear in
    // g_seen.
    ctrl->m_option |= CTRL_OPTION_DRAW;
    parent.UpdateLayout(nullptr, nullptr);
    PumpGuiMessages();
    ModalGui dialog;
    MakeDialog(&dialog, parent.m_hwnd);
    dialog.m_steps = {[&] { dialog.EndModal(0); }};
    dialog.PostStep(0);
    g_seen.clear();
    dialog.DoModal(0, nullptr, nullptr);

    bool ended = false;
    bool drawnAfter = false;
    // A draw counts only after GUI_EVENT_MODAL_END in the same record. No messages are pumped
    // after DoModal returns, so the draw happened inside it.
    for (const SeenEvent& seen : g_seen)
    {
        ended = ended || (seen.sender == &dialog && seen.code == GUI_EVENT_MODAL_END);
        drawnAfter = drawnAfter || (ended && seen.sender == ctrl && seen.code == GUI_NOTIFY_DRAW);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(drawnAfter);
    EXPECT_FALSE(parent.m_disabled);
}

TEST(GuiModal, ParentDeletedDuringTheLoopIsNotTouched)
{
    // Allocated on the heap so it can be deleted mid-loop, with its memory kept and patterned by
    // KeptGui.
    KeptGui* parent = new KeptGui;
    CreateShown(parent, nullptr);
    ModalGui dialog;
    MakeDialog(&dialog, parent->m_hwnd);
    dialog.m_steps = {[&] {
        EXPECT_TRUE(parent->m_disabled);
        // The loop is ended before the owner goes. After the delete, DoModal must not re-enable
        // the deleted parent, which the pattern check proves.
        dialog.EndModal(3);
        // Destroying the owner destroys the dialog's window with it.
        delete parent;
    }};
    dialog.PostStep(0);
    dialog.DoModal(0, nullptr, nullptr);
    EXPECT_FALSE(dialog.m_modal);
    // Reading the memory after the delete is possible because KeptGui's operator delete never
    // releases it.
    EXPECT_TRUE(KeptGui::IsPatternIntact(parent));
}

// --- Focus ---------------------------------------------------------------------------------

TEST(GuiModal, FocusedControlGetsTheFocusBack)
{
    ProbeGui parent;
    CreateShown(&parent, nullptr);
    ProbeCtrl* ctrl = AddProbe(&parent);
    // The parent's control holds the focus before the loop, so DoModal has something to give back.
    parent.SetFocusCtrl(ctrl, false);
    ModalGui dialog;
    MakeDialog(&dialog, parent.m_hwnd);
    ProbeCtrl* inner = AddProbe(&dialog);
    inner->m_id = 40;
    dialog.m_idMap.Add(40, inner);
    SGuiBase* focusDuring = nullptr;
    dialog.m_steps = {[&] {
        focusDuring = SGui::GetFocusCtrl();
        dialog.EndModal(0);
    }};
    dialog.PostStep(0);
    g_seen.clear();
    dialog.DoModal(40, nullptr, nullptr);
    EXPECT_EQ(focusDuring, inner);
    EXPECT_EQ(SGui::GetFocusCtrl(), ctrl);
    // Given back with notifications.
    bool gainSeen = false;
    for (const SeenEvent& seen : g_seen)
        gainSeen = gainSeen || (seen.sender == ctrl && seen.code == CTRL_EVENT_FOCUS && seen.a == 1);
    EXPECT_TRUE(gainSeen);
    // The focused control is global, and clearing it keeps later tests from starting with this
    // stack probe focused.
    parent.SetFocusCtrl(nullptr, false);
}

TEST(GuiModal, FocusIsNotGivenBackToAControlDeletedDuringTheLoop)
{
    ProbeGui parent;
    CreateShown(&parent, nullptr);
    ProbeCtrl* ctrl = AddProbe(&parent);
    SGuiCell* cell = ctrl->m_cell;
    parent.SetFocusCtrl(ctrl, false);
    ModalGui dialog;
    MakeDialog(&dialog, parent.m_hwnd);
    ProbeCtrl* rebuilt = nullptr;
    dialog.m_steps = {[&] {
        // The parent rebuilds its controls: the old one goes, a new one takes
        // its cell (the dead probe fails the test if anything reaches it).
        cell->m_ctrls.RemoveAt(0);
        delete ctrl;
        // The new control sits in the same cell, yet DoModal must not move the focus to it either.
        rebuilt = AddProbe(&parent, cell);
        dialog.EndModal(0);
    }};
    dialog.PostStep(0);
    dialog.DoModal(0, nullptr, nullptr);
    // The pointers are only compared, never dereferenced.
    EXPECT_NE(SGui::GetFocusCtrl(), static_cast<SGuiBase*>(ctrl));
    EXPECT_NE(SGui::GetFocusCtrl(), static_cast<SGuiBase*>(rebuilt));
    parent.SetFocusCtrl(nullptr, false);
}
