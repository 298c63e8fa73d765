/*
 * Tests how the toolkit's window procedure turns Win32 messages into control events, owner
 * notifications and window events, and where each chain stops once a receiver answers nonzero.
 * RouteGui logs mouse notifications, keeps dropped paths, and returns scripted answers for chosen
 * codes. The ProbeGui and ProbeCtrl bases feed the shared g_seen log, which Build and TearDown
 * clear. WndProcTest builds a shown 300 x 200 window with two probes. Capture and sizer tests use
 * real input through SendInput, because capture reads the physical button state. The other tests
 * send messages directly with SendMessageA.
 */
#include "gui/SGui.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "core/SStringArray.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "platform/SWndApp.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/platform/HeldKeys.h"

namespace
{
// A window that records the action of every mouse notification, answers
// scripted notifications and keeps the paths of a drop.
class RouteGui : public ProbeGui
{
public:
    // A drop is copied out before the base sees it, so a test can check the paths and point
    // afterwards. Every event still reaches ProbeGui. Only the returned value is replaced when the
    // code equals closeCode.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override
    {
        if (code == GUI_EVENT_DROP)
        {
            // For a drop, a holds a pointer to the path array and b a pointer to the drop point,
            // in layout coordinates as the drop test expects.
            const SStringArray* paths = reinterpret_cast<const SStringArray*>(a);
            for (int i = 0; i < paths->GetCount(); i++)
                dropped.push_back((*paths)[i]->GetText());
            dropPoint = *reinterpret_cast<const VEC2*>(b);
        }
        // The base runs before the scripted answer is chosen, so an event whose answer is
        // overridden still reaches ProbeGui.
        const int64_t answer = ProbeGui::OnEvent(code, a, b, data);
        if (code == closeCode)
            return closeAnswer;
        return answer;
    }
    // Mouse notifications are logged here and not passed to ProbeGui, so their action lands in the
    // log's a field. The owner answers 1 only for the one scripted action. Other notifications go
    // through ProbeGui and answer notifyAnswer when their code equals notifyCode.
    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override
    {
        if (code == GUI_NOTIFY_MOUSE)
        {
            const int action = reinterpret_cast<const MOUSE_NOTIFY*>(a)->action;
            // The action is stored where MouseTrail reads seen.a, giving entries like "3004:9".
            // The control is stored as the sender.
            g_seen.push_back(SeenEvent{code, action, ctrl, nullptr, nullptr});
            // With the default 0, none of the actions in the click tables match, so the owner
            // answers 0.
            return action == mouseAnswerAction ? 1 : 0;
        }
        ProbeGui::OnCtrlEvent(ctrl, code, a, b, data);
        return code == notifyCode ? notifyAnswer : 0;
    }

    // Scripted answers: an event with closeCode returns closeAnswer, and a notification with
    // notifyCode returns notifyAnswer. KeyChain sets both to the same code so the window or the
    // owner can end the chain.
    int closeCode = 0;
    int64_t closeAnswer = 0;
    int mouseAnswerAction = 0;
    int notifyCode = 0;
    int64_t notifyAnswer = 0;
    // Paths in the order the drop delivered them.
    std::vector<std::string> dropped;
    VEC2 dropPoint = {0, 0};
};

// A probe that counts the edit commands the shortcuts run.
class CommandProbe : public ProbeCtrl
{
public:
    // Each edit command records its name in call order, so a test can compare the exact list and
    // see that at most one ran.
    void Undo() override { commands.push_back("Undo"); }
    void Cut() override { commands.push_back("Cut"); }
    void Copy() override { commands.push_back("Copy"); }
    void Paste() override { commands.push_back("Paste"); }
    void Delete() override { commands.push_back("Delete"); }
    void SelectAll() override { commands.push_back("SelectAll"); }
    void Find() override { commands.push_back("Find"); }
    void Replace() override { commands.push_back("Replace"); }
    void Goto() override { commands.push_back("Goto"); }
    void Deselect() override { commands.push_back("Deselect"); }
    void New() override { commands.push_back("New"); }
    void Open() override { commands.push_back("Open"); }
    void Save() override { commands.push_back("Save"); }
    void SaveAs() override { commands.push_back("SaveAs"); }
    std::vector<std::string> commands;
};

// A probe that takes the mouse capture when pressed.
class CapturingProbe : public ProbeCtrl
{
public:
    // On a left press the probe takes the capture through its window. From then on, capture moves
    // and the capture release carry a pointer to the point in a, and the probe keeps the last one.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override
    {
        if (code == CTRL_EVENT_LDOWN)
            GetWindow()->CaptureMouse(this);
        if (code == CTRL_EVENT_CAPTURE_MOVE || code == CTRL_EVENT_CAPTURE_UP)
            lastPoint = *reinterpret_cast<const VEC2*>(a);
        return ProbeCtrl::OnEvent(code, a, b, data);
    }
    VEC2 lastPoint = {0, 0};
};

// Synthesizes a real button change with no movement, so the system's button state changes and the
// capture code reads it back.
void SendInputMouse(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
}

// Pumps and sleeps 10 ms up to 200 times, about two seconds, then checks once more. The caller can
// assert on the result instead of hanging.
template <class F>
bool PumpUntil(F condition)
{
    for (int i = 0; i < 200 && !condition(); i++)
    {
        PumpGuiMessages();
        Sleep(10);
    }
    return condition();
}

// Each coordinate is cut to 16 bits the way Win32 packs mouse points, so a negative value keeps
// its low word, e.g. -5 becomes 0xFFFB.
LPARAM Packed(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// Codes seen by one receiver, limited to a range.
std::vector<int> CodesOf(const void* receiver, int low, int high)
{
    // Both bounds are inclusive, so one code is picked by passing it twice, as CodesOf(b,
    // CTRL_EVENT_ENTER, CTRL_EVENT_ENTER) does.
    std::vector<int> codes;
    for (const SeenEvent& seen : g_seen)
    {
        if (seen.sender == receiver && seen.code >= low && seen.code <= high)
            codes.push_back(seen.code);
    }
    return codes;
}

// Codes of button events and mouse notifications, with the notifications'
// actions, in order: "2004", "3004:9", ...
std::vector<std::string> MouseTrail()
{
    std::vector<std::string> trail;
    for (const SeenEvent& seen : g_seen)
    {
        // Button codes inside the inclusive range, nonclient ones included, appear as bare
        // numbers. The notification prefix is written literally to match the expected strings in
        // the tables.
        if (seen.code >= CTRL_EVENT_LDOWN && seen.code <= CTRL_EVENT_NC_RDBLCLK)
            trail.push_back(std::to_string(seen.code));
        else if (seen.code == GUI_NOTIFY_MOUSE)
            trail.push_back("3004:" + std::to_string(seen.a));
    }
    return trail;
}

// A shown window at (100, 100) with a client area of 300 x 200 and two
// probes side by side: A in 0..149, B in 151..299 (layout coordinates).
class WndProcTest : public testing::Test
{
protected:
    void SetUp() override { Build(0, 100, 100); }
    void TearDown() override
    {
        // Clearing the focused control first means no focused probe outlives this window into the
        // next test.
        window.SetFocusCtrl(nullptr, false);
        g_seen.clear();
    }
    // Parks the real cursor at (1270, 790), outside the default window at (100, 100) to (400,
    // 300). Cell sizes are set before the layout is computed. The log is cleared last, so creation
    // and show events don't count toward any test.
    void Build(uint64_t style, int x, int y)
    {
        SetCursorPos(1270, 790);
        const REC2 rect = {x, y, 300, 200};
        ASSERT_TRUE(window.Create("route", style | GUI_STYLE_TOPMOST, &rect, nullptr, 4, false));
        a = AddProbe(&window);
        b = AddProbe(&window);
        // 150 for the first cell and -1 for the second, which takes the rest. Together with the
        // one-pixel gap this gives A 0..149 and B 151..299, which is 149 wide, as the rectangle
        // query checks.
        window.m_root.m_sizes[0] = 150;
        window.m_root.m_sizes[1] = -1;
        window.m_visible = true;
        ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
        PumpGuiMessages();
        // The layout is built after showing and pumping, so the cell rectangles match the final
        // client area.
        window.UpdateLayout(nullptr, nullptr);
        g_seen.clear();
    }
    // A mouse message at a layout point.
    LRESULT Mouse(UINT message, int x, int y, WPARAM wParam = 0)
    {
        // The client origin is added so tests speak in layout coordinates. Layout (20, 30) is sent
        // as (20 + m_clientOriginX, 30 + m_clientOriginY).
        return SendMessageA(window.m_hwnd, message, wParam,
                            Packed(x + window.m_clientOriginX, y + window.m_clientOriginY));
    }

    RouteGui window;
    ProbeCtrl* a = nullptr;
    ProbeCtrl* b = nullptr;
};

}  // namespace

// --- Buttons ------------------------------------------------------------------------

struct ClickCase
{
    // The event code at which probe A answers 1, or 0 for never.
    int ctrlAnswerCode;
    // The mouse action at which the owner answers 1, or 0 for never.
    int ownerAnswerAction;
    std::vector<std::string> trail;
};

class WndProcClick : public WndProcTest, public testing::WithParamInterface<ClickCase>
{
};

// The move comes first so A is hovered. The release is one pixel away but still on A, so it counts
// as a click. The pressed control stays A whatever was answered.
TEST_P(WndProcClick, PressAndReleaseOnOneControlStopAtTheFirstNonzeroAnswer)
{
    const ClickCase& row = GetParam();
    a->m_answerCode = row.ctrlAnswerCode;
    a->m_answer = 1;
    window.mouseAnswerAction = row.ownerAnswerAction;
    Mouse(WM_MOUSEMOVE, 20, 30);
    Mouse(WM_LBUTTONDOWN, 20, 30, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 21, 30);
    EXPECT_EQ(MouseTrail(), row.trail);
    EXPECT_EQ(window.m_pressedLeft, a);
}

// Each button event (down, up, click) is followed by its owner notification. When A answers the
// down, only the down notification drops out. The owner answering the down changes nothing, since
// nothing follows it within that event. When A answers the up, neither the up notification nor the
// click follows. When the owner answers the up, no click is made. When A answers the click, only
// its notification is missing.
INSTANTIATE_TEST_SUITE_P(
    Table, WndProcClick,
    testing::Values(ClickCase{0, 0, {"2004", "3004:9", "2005", "3004:17", "2006", "3004:33"}},
                    ClickCase{CTRL_EVENT_LDOWN, 0, {"2004", "2005", "3004:17", "2006", "3004:33"}},
                    ClickCase{0, MOUSE_LEFT | MOUSE_DOWN, {"2004", "3004:9", "2005", "3004:17", "2006", "3004:33"}},
                    ClickCase{CTRL_EVENT_LUP, 0, {"2004", "3004:9", "2005"}},
                    ClickCase{0, MOUSE_LEFT | MOUSE_UP, {"2004", "3004:9", "2005", "3004:17"}},
                    ClickCase{CTRL_EVENT_LCLICK, 0, {"2004", "3004:9", "2005", "3004:17", "2006"}}));

TEST_F(WndProcTest, PointsArriveInControlCoordinates)
{
    // A right press carries a pointer to the point in its first argument, which is named x here.
    struct PointProbe : public ProbeCtrl
    {
        int64_t OnEvent(int code, int64_t x, int64_t y, void* data) override
        {
            if (code == CTRL_EVENT_RDOWN)
                point = *reinterpret_cast<const VEC2*>(x);
            return ProbeCtrl::OnEvent(code, x, y, data);
        }
        VEC2 point = {-1, -1};
    };
    PointProbe* probe = new PointProbe;
    probe->Create(0);
    // The probe shares B's cell at index 0 and is placed by hand without a layout rebuild. The
    // expectation on m_pressedRight shows the press reaches it rather than B.
    probe->m_cell = b->m_cell;
    b->m_cell->m_ctrls.InsertAt(probe, 0);
    Mouse(WM_RBUTTONDOWN, 160, 40);
    // B's cell starts at layout x 151, so 160 arrives as 9. The cells span the whole height, so y
    // 40 is unchanged.
    EXPECT_EQ(probe->point.x, 9);
    EXPECT_EQ(probe->point.y, 40);
    EXPECT_EQ(window.m_pressedRight, probe);
}

TEST_F(WndProcTest, PressOnOneControlAndReleaseOnAnotherIsNoClick)
{
    Mouse(WM_MOUSEMOVE, 20, 30);
    Mouse(WM_LBUTTONDOWN, 20, 30, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 200, 30, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 200, 30);
    const std::vector<int> aCodes = CodesOf(a, CTRL_EVENT_LDOWN, CTRL_EVENT_LEAVE);
    const std::vector<int> bCodes = CodesOf(b, CTRL_EVENT_LDOWN, CTRL_EVENT_LEAVE);
    // A gets enter, move, down and leave. B gets enter, move and up, with no click, because the
    // press and the release hit different controls.
    EXPECT_EQ(aCodes, (std::vector<int>{CTRL_EVENT_ENTER, CTRL_EVENT_MOVE_MOUSE, CTRL_EVENT_LDOWN, CTRL_EVENT_LEAVE}));
    EXPECT_EQ(bCodes, (std::vector<int>{CTRL_EVENT_ENTER, CTRL_EVENT_MOVE_MOUSE, CTRL_EVENT_LUP}));
    // Leave names the control entered; enter names the one left.
    for (const SeenEvent& seen : g_seen)
    {
        if (seen.code == CTRL_EVENT_LEAVE)
        {
            // In this sequence only A is left, and the control it leaves for is B.
            EXPECT_EQ(seen.a, reinterpret_cast<int64_t>(b));
        }
        if (seen.code == CTRL_EVENT_ENTER && seen.sender == b)
        {
            EXPECT_EQ(seen.a, reinterpret_cast<int64_t>(a));
        }
    }
    // The hover moved during a move, not a button message: the pressed
    // control stays until a button message finds another control.
    EXPECT_EQ(window.m_pressedLeft, a);
}

TEST_F(WndProcTest, DoubleClickSequenceGivesTwoClicks)
{
    Mouse(WM_MOUSEMOVE, 20, 30);
    // No MK_LBUTTON is passed. The routing does not depend on the wParam key state.
    Mouse(WM_LBUTTONDOWN, 20, 30);
    Mouse(WM_LBUTTONUP, 20, 30);
    Mouse(WM_LBUTTONDBLCLK, 20, 30);
    Mouse(WM_LBUTTONUP, 20, 30);
    // Win32 sends a double-click message in place of the second down. It becomes a double-click
    // event, and the following up still yields a click, so two clicks in all.
    EXPECT_EQ(CodesOf(a, CTRL_EVENT_LDOWN, CTRL_EVENT_NC_RDBLCLK),
              (std::vector<int>{CTRL_EVENT_LDOWN, CTRL_EVENT_LUP, CTRL_EVENT_LCLICK, CTRL_EVENT_LDBLCLK,
                                CTRL_EVENT_LUP, CTRL_EVENT_LCLICK}));
}

TEST_F(WndProcTest, ButtonsWithoutAPriorMoveStillFindTheHoveredControl)
{
    // No move precedes the press, so the button message itself finds the hovered control. B still
    // gets an enter before the middle-button events.
    Mouse(WM_MBUTTONDOWN, 200, 30);
    Mouse(WM_MBUTTONUP, 200, 30);
    EXPECT_EQ(CodesOf(b, CTRL_EVENT_ENTER, CTRL_EVENT_ENTER), std::vector<int>{CTRL_EVENT_ENTER});
    EXPECT_EQ(MouseTrail(), (std::vector<std::string>{"2008", "3004:10", "2009", "3004:18", "2010", "3004:34"}));
}

TEST_F(WndProcTest, PressInTheScrollBarAreaIsANonClientEventWithoutNotification)
{
    a->m_vScroll = true;
    // Content 1000 high in a 200-high view needs the vertical bar. Layout x 145 falls in the bar,
    // which spans 142..149.
    a->SetContentSize(0, 1000);
    a->SetViewSize(150, 200);
    ASSERT_TRUE(a->IsVScrollShown());
    // The bar is the rightmost 8 pixels of the 150-pixel cell.
    Mouse(WM_MOUSEMOVE, 145, 100);
    Mouse(WM_LBUTTONDOWN, 145, 100);
    Mouse(WM_LBUTTONUP, 145, 100);
    // Three nonclient button events and no notification. The move also arrives as a nonclient
    // move.
    EXPECT_EQ(MouseTrail(), (std::vector<std::string>{"2016", "2017", "2018"}));
    EXPECT_EQ(CodesOf(a, CTRL_EVENT_NC_MOVE_MOUSE, CTRL_EVENT_NC_MOVE_MOUSE),
              std::vector<int>{CTRL_EVENT_NC_MOVE_MOUSE});
}

TEST_F(WndProcTest, DisabledControlsAndPointsOutsideEveryCellGetNothing)
{
    // A disabled A is skipped entirely. Layout x 150 is the one-pixel gap, so that press has no
    // target and nothing becomes pressed.
    a->m_enabled = false;
    Mouse(WM_MOUSEMOVE, 20, 30);
    Mouse(WM_LBUTTONDOWN, 20, 30);
    Mouse(WM_LBUTTONUP, 20, 30);
    // In the gap between the cells.
    Mouse(WM_LBUTTONDOWN, 150, 30);
    EXPECT_TRUE(MouseTrail().empty());
    EXPECT_EQ(window.m_pressedLeft, nullptr);
}

struct WheelCase
{
    // Raw wheel delta, which goes in the high word of wParam.
    short delta;
    // Expected first argument of both the control event and the owner notification.
    int64_t a;
};

class WndProcWheel : public WndProcTest, public testing::WithParamInterface<WheelCase>
{
};

TEST_P(WndProcWheel, TheOwnerHearsOfEveryStepWhateverTheControlAnswered)
{
    // B answers the wheel with 1, yet the owner notification must still follow.
    b->m_answerCode = CTRL_EVENT_WHEEL;
    b->m_answer = 1;
    Mouse(WM_MOUSEMOVE, 200, 30);
    g_seen.clear();
    // lParam is 0, so the wheel goes to B, which the earlier move made the hovered control, not to
    // a point.
    SendMessageA(window.m_hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(GetParam().delta)), 0);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].code, CTRL_EVENT_WHEEL);
    EXPECT_EQ(g_seen[0].a, GetParam().a);
    EXPECT_EQ(g_seen[1].code, GUI_NOTIFY_WHEEL);
    EXPECT_EQ(g_seen[1].a, GetParam().a);
}

// Any negative delta, even -1, gives 1, and 120 gives 0. Only the sign decides.
INSTANTIATE_TEST_SUITE_P(Table, WndProcWheel, testing::Values(WheelCase{-120, 1}, WheelCase{120, 0}, WheelCase{-1, 1}));

TEST_F(WndProcTest, LeavingTheWindowAndDeletingTheHoveredControl)
{
    Mouse(WM_MOUSEMOVE, 20, 30);
    // The toolkit clears its hover and sends A a leave event.
    SendMessageA(window.m_hwnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(window.m_hoverCtrl, nullptr);
    EXPECT_EQ(CodesOf(a, CTRL_EVENT_LEAVE, CTRL_EVENT_LEAVE), std::vector<int>{CTRL_EVENT_LEAVE});

    // A deleted hovered control is never called again (a deleted probe fails
    // the test on any call).
    Mouse(WM_MOUSEMOVE, 200, 30);
    ASSERT_EQ(window.m_hoverCtrl, b);
    // Clear(true) empties B's cell while B is still m_hoverCtrl. The next move and press land
    // where B was, and a move back over A must find A again.
    b->m_cell->Clear(true);
    Mouse(WM_MOUSEMOVE, 201, 31);
    Mouse(WM_LBUTTONDOWN, 201, 31);
    Mouse(WM_MOUSEMOVE, 20, 30);
    EXPECT_EQ(window.m_hoverCtrl, a);
}

// --- Capture ------------------------------------------------------------------------

class WndProcCapture : public WndProcTest
{
protected:
    void SetUp() override
    {
        WndProcTest::SetUp();
        // The window must be in the foreground so the synthesized input reaches it.
        SetForegroundWindow(window.m_hwnd);
        PumpGuiMessages();
    }
    void TearDown() override
    {
        // Releases the real button in case a test stopped while holding it, then waits for the
        // capture to end, so the next test starts without a capture.
        SendInputMouse(MOUSEEVENTF_LEFTUP);
        PumpUntil([] { return g_appWnd->m_captureWnd == nullptr; });
        WndProcTest::TearDown();
    }
    POINT Screen(int x, int y)
    {
        VEC2 point = {x, y};
        // Layout coordinates to screen coordinates, which SetCursorPos needs.
        window.MapToScreen(&point);
        return POINT{point.x, point.y};
    }
    // The real button state is read (CaptureMouse asks GetAsyncKeyState), so
    // the input goes through SendInput.
    void PressAt(int x, int y)
    {
        // The cursor moves first, and the press waits until the window has a hovered control, so
        // the down lands on a known control.
        const POINT at = Screen(x, y);
        SetCursorPos(at.x, at.y);
        PumpUntil([&] { return window.m_hoverCtrl != nullptr; });
        SendInputMouse(MOUSEEVENTF_LEFTDOWN);
    }
    void Release()
    {
        Sleep(60);
        SendInputMouse(MOUSEEVENTF_LEFTUP);
        // Waits for the application to drop the capture, then pumps once more for messages posted
        // after that.
        PumpUntil([] { return g_appWnd->m_captureWnd == nullptr; });
        PumpGuiMessages();
    }
};

TEST_F(WndProcCapture, TheCapturingControlGetsMovesAndTheReleaseInItsCoordinatesAndNoClick)
{
    // B's cell is emptied and refilled with the capturing probe as a control cell. The layout is
    // rebuilt so the probe has a rectangle and an origin of 151.
    window.m_root.m_cells[1]->Clear(true);
    CapturingProbe* probe = new CapturingProbe;
    probe->Create(0);
    probe->m_cell = window.m_root.m_cells[1];
    probe->m_cell->m_kind = GUI_CELL_CTRL;
    probe->m_cell->m_ctrls.Add(probe);
    window.UpdateLayout(nullptr, nullptr);
    g_seen.clear();

    PressAt(200, 50);
    // Both the captured control and the capture window must be set before the cursor moves.
    ASSERT_TRUE(PumpUntil([] { return g_appWnd->m_captureCtrl != nullptr && g_appWnd->m_captureWnd; }));
    Sleep(60);
    // Outside the window: still the control's, in its own coordinates.
    const POINT outside = Screen(400, 20);
    SetCursorPos(outside.x, outside.y);
    // Layout x 400 lies beyond the 300-wide client, yet the probe still hears the move, relative
    // to its origin 151: 400 - 151 = 249.
    ASSERT_TRUE(PumpUntil([&] { return probe->lastPoint.x == 400 - 151; }));
    EXPECT_EQ(probe->lastPoint.y, 20);
    Release();
    // Button events come first and capture events after, so front and back are the first press and
    // the capture release. No click is expected, because the release ends a capture.
    std::vector<int> codes = CodesOf(probe, CTRL_EVENT_LDOWN, CTRL_EVENT_NC_RDBLCLK);
    for (int code : CodesOf(probe, CTRL_EVENT_CAPTURE_MOVE, CTRL_EVENT_CAPTURE_LOST))
        codes.push_back(code);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), CTRL_EVENT_LDOWN);
    EXPECT_EQ(codes.back(), CTRL_EVENT_CAPTURE_UP);
    for (int code : codes)
        EXPECT_NE(code, CTRL_EVENT_LCLICK);
}

TEST_F(WndProcCapture, APressOnASizerGapDragsTheSizerWithoutControlEvents)
{
    // Turning on the first sizer opens a gap between the cells, and the layout is rebuilt to place
    // it.
    window.m_root.m_sizers[0] = true;
    window.UpdateLayout(nullptr, nullptr);
    // The sizer gap is x 150..154.
    PressAt(152, 50);
    ASSERT_TRUE(PumpUntil([&] { return window.m_sizerCell != nullptr; }));
    EXPECT_EQ(window.m_sizerCell, &window.m_root);
    EXPECT_EQ(window.m_sizerIndex, 0);
    // A sizer drag holds a capture window but no capture control, so no control hears the drag.
    EXPECT_TRUE(PumpUntil([] { return g_appWnd->m_captureWnd != nullptr; }));
    EXPECT_EQ(g_appWnd->m_captureCtrl, nullptr);
    Sleep(60);
    const POINT moved = Screen(170, 50);
    SetCursorPos(moved.x, moved.y);
    PumpGuiMessages();
    Release();
    // The release ends the drag and clears the sizer state, and no button events or notifications
    // were made along the way.
    EXPECT_EQ(window.m_sizerCell, nullptr);
    EXPECT_TRUE(MouseTrail().empty());
}

TEST_F(WndProcTest, ACaptureMessageWithoutCaptureOrDragIsIgnored)
{
    // A capture message with no captured control and no drag part set must produce no event at
    // all.
    g_appWnd->m_captureCtrl = nullptr;
    SendMessageA(window.m_hwnd, GUI_MSG_CAPTURE_MOVE, MOUSE_LEFT, Packed(10, 10));
    SendMessageA(window.m_hwnd, GUI_MSG_CAPTURE_UP, MOUSE_LEFT, Packed(10, 10));
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(WndProcTest, AThumbDragTurnsCaptureMessagesIntoScrollEvents)
{
    // The capture is faked by setting the global directly, and dragPart 1 marks a thumb drag.
    g_appWnd->m_captureCtrl = a;
    a->m_dragPart = 1;
    SendMessageA(window.m_hwnd, GUI_MSG_CAPTURE_MOVE, MOUSE_LEFT, Packed(10, 10));
    SendMessageA(window.m_hwnd, GUI_MSG_CAPTURE_LOST, MOUSE_LEFT, Packed(10, 10));
    // Reset before the checks, so the global doesn't keep pointing at A after this test.
    g_appWnd->m_captureCtrl = nullptr;
    EXPECT_EQ(CodesOf(a, CTRL_EVENT_CAPTURE_MOVE, CTRL_EVENT_CAPTURE_LOST),
              (std::vector<int>{CTRL_EVENT_SCROLL_DRAG, CTRL_EVENT_SCROLL_END}));
    // The lost capture ends the drag and sets the drag part back to -1.
    EXPECT_EQ(a->m_dragPart, -1);
}

// --- Keys ---------------------------------------------------------------------------

struct ShortcutCase
{
    // Keys held for real while the message is sent, because the modifiers are read from the key
    // state.
    std::vector<WORD> modifiers;
    UINT message;
    WPARAM key;
    // Capability bits given to the focused probe.
    uint32_t capabilities;
    // Expected commands in order: empty, or exactly one.
    std::vector<std::string> commands;
};

class WndProcShortcut : public WndProcTest, public testing::WithParamInterface<ShortcutCase>
{
};

TEST_P(WndProcShortcut, AtMostOneCommandAndTheKeyGoesOnAnyway)
{
    const ShortcutCase& row = GetParam();
    // The probe sits ahead of A in A's cell and is focused without moving the Win32 focus.
    CommandProbe* probe = new CommandProbe;
    probe->Create(0);
    probe->m_cell = a->m_cell;
    a->m_cell->m_ctrls.InsertAt(probe, 0);
    probe->m_capabilities = row.capabilities;
    window.SetFocusCtrl(probe, false);
    g_seen.clear();
    // The modifiers are read from the real key state.
    {
        HeldKeys held(row.modifiers);
        ASSERT_TRUE(held.Held());
        // lParam 1 means a repeat count of 1.
        SendMessageA(window.m_hwnd, row.message, row.key, 1);
    }
    EXPECT_EQ(probe->commands, row.commands);
    // Whatever the command, the focused probe must also get the key-down with the key code in a.
    bool keySeen = false;
    for (const SeenEvent& seen : g_seen)
        keySeen = keySeen || (seen.sender == probe && seen.code == CTRL_EVENT_KEYDOWN &&
                              seen.a == static_cast<int64_t>(row.key));
    EXPECT_TRUE(keySeen);
}

// Rows with this value have every capability set, so only the key and the modifiers decide.
constexpr uint32_t ALL_COMMANDS = 0x3FFF;

// Ctrl+S and Ctrl+Shift+S are told apart by Shift alone. Delete with only the undo bit does
// nothing. Extra or missing modifiers, such as Ctrl+Alt+C, Ctrl+Shift+Z, Shift+Delete or a plain
// C, block the shortcut.
INSTANTIATE_TEST_SUITE_P(
    Table, WndProcShortcut,
    testing::Values(
        ShortcutCase{{}, WM_KEYDOWN, VK_ESCAPE, CTRL_CAN_DESELECT, {"Deselect"}},
        ShortcutCase{{}, WM_KEYDOWN, VK_DELETE, CTRL_CAN_DELETE, {"Delete"}},
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'Z', CTRL_CAN_UNDO, {"Undo"}},
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'X', CTRL_CAN_CUT, {"Cut"}},
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'C', CTRL_CAN_COPY, {"Copy"}},
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'V', CTRL_CAN_PASTE, {"Paste"}},
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'A', CTRL_CAN_SELECTALL, {"SelectAll"}},
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'F', CTRL_CAN_FIND, {"Find"}},
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'H', CTRL_CAN_REPLACE, {"Replace"}},
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'G', CTRL_CAN_GOTO, {"Goto"}},
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'N', CTRL_CAN_NEW, {"New"}},
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'O', CTRL_CAN_OPEN, {"Open"}},
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'S', ALL_COMMANDS, {"Save"}},
        ShortcutCase{{VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, 'S', ALL_COMMANDS, {"SaveAs"}},
        // No capability bit: no call.
        ShortcutCase{{VK_CONTROL}, WM_KEYDOWN, 'C', ALL_COMMANDS & ~CTRL_CAN_COPY, {}},
        ShortcutCase{{}, WM_KEYDOWN, VK_DELETE, CTRL_CAN_UNDO, {}},
        // The modifiers must match exactly.
        ShortcutCase{{VK_CONTROL, VK_MENU}, WM_KEYDOWN, 'C', ALL_COMMANDS, {}},
        ShortcutCase{{VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, 'Z', ALL_COMMANDS, {}},
        ShortcutCase{{VK_SHIFT}, WM_KEYDOWN, VK_DELETE, ALL_COMMANDS, {}},
        ShortcutCase{{}, WM_KEYDOWN, 'C', ALL_COMMANDS, {}},
        // Alt+key comes as a system key: no shortcut.
        ShortcutCase{{}, WM_SYSKEYDOWN, VK_DELETE, ALL_COMMANDS, {}}));

struct KeyChainCase
{
    UINT message;
    // Also used as the owner's notifyCode and the window's closeCode, so whichever receiver sees
    // it first answers 1.
    int answeringCode;  // the receiver that answers 1
    // Codes logged in order. The chain stops after the receiver that answered.
    std::vector<int> codes;
};

class WndProcKeyChain : public WndProcTest, public testing::WithParamInterface<KeyChainCase>
{
};

TEST_P(WndProcKeyChain, FocusedControlThenOwnerThenWindow)
{
    const KeyChainCase& row = GetParam();
    // B gets the focus, and each receiver in the chain is scripted to answer the same code.
    window.SetFocusCtrl(b, false);
    b->m_answerCode = row.answeringCode;
    b->m_answer = 1;
    window.notifyCode = row.answeringCode;
    window.notifyAnswer = 1;
    window.closeCode = row.answeringCode;
    window.closeAnswer = 1;
    g_seen.clear();
    // Every receiver must see 'Q' as its first argument. When some receiver answered, the message
    // returns 0.
    const LRESULT result = SendMessageA(window.m_hwnd, row.message, 'Q', 0x00100001);
    std::vector<int> codes;
    for (const SeenEvent& seen : g_seen)
    {
        codes.push_back(seen.code);
        EXPECT_EQ(seen.a, 'Q');
    }
    EXPECT_EQ(codes, row.codes);
    if (row.answeringCode)
    {
        EXPECT_EQ(result, 0);
    }
}

// Key-down and system key-down pass control, owner notification, then window. Key-up and char have
// no owner step. A window that answers a char still appears, since it is last.
INSTANTIATE_TEST_SUITE_P(
    Table, WndProcKeyChain,
    testing::Values(KeyChainCase{WM_KEYDOWN, 0, {CTRL_EVENT_KEYDOWN, GUI_NOTIFY_KEY, GUI_EVENT_KEYDOWN}},
                    KeyChainCase{WM_KEYDOWN, CTRL_EVENT_KEYDOWN, {CTRL_EVENT_KEYDOWN}},
                    KeyChainCase{WM_KEYDOWN, GUI_NOTIFY_KEY, {CTRL_EVENT_KEYDOWN, GUI_NOTIFY_KEY}},
                    KeyChainCase{WM_SYSKEYDOWN, 0, {CTRL_EVENT_KEYDOWN, GUI_NOTIFY_KEY, GUI_EVENT_KEYDOWN}},
                    KeyChainCase{WM_KEYUP, 0, {CTRL_EVENT_KEYUP, GUI_EVENT_KEYUP}},
                    KeyChainCase{WM_SYSKEYUP, CTRL_EVENT_KEYUP, {CTRL_EVENT_KEYUP}},
                    KeyChainCase{WM_CHAR, 0, {CTRL_EVENT_CHAR, GUI_EVENT_CHAR}},
                    KeyChainCase{WM_CHAR, GUI_EVENT_CHAR, {CTRL_EVENT_CHAR, GUI_EVENT_CHAR}}));

TEST_F(WndProcTest, KeysGoToTheFocusedControlOfAnyWindow)
{
    RouteGui other;
    // The second window is created with no rectangle and is never shown. It is only the target of
    // the key message.
    ASSERT_TRUE(other.Create("other", 0, nullptr, nullptr, 4, false));
    window.SetFocusCtrl(a, false);
    g_seen.clear();
    SendMessageA(other.m_hwnd, WM_KEYDOWN, 'K', 0);
    std::vector<const void*> receivers;
    for (const SeenEvent& seen : g_seen)
        receivers.push_back(seen.sender);
    // The control, its owner's notification (about the control), then the
    // window the key came to.
    EXPECT_EQ(receivers, (std::vector<const void*>{a, a, &other}));
    window.SetFocusCtrl(nullptr, false);
    g_seen.clear();
    SendMessageA(other.m_hwnd, WM_KEYDOWN, 'K', 0);
    // With no focused control anywhere, only the receiving window hears the key.
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].code, GUI_EVENT_KEYDOWN);
}

// --- Timers, worker messages, moves ---------------------------------------------------

TEST_F(WndProcTest, TimersReachTheCaretTheWindowAndControlsThatExistNow)
{
    // A control placed after the layout was built: it is in no serial map.
    ProbeCtrl* late = AddProbe(&window, a->m_cell);
    // Serial 40 gives timer id 140, which must still reach late even though the serial map lacks
    // it.
    late->m_serial = 40;
    ASSERT_FALSE(window.m_serialMap.Get(40, nullptr));
    window.m_caretCtrl = a;
    a->m_caretPhase = 0;
    MSG message;
    // Any queued repaint is drained first, so the check after the timer sees only the one that
    // timer posted.
    while (PeekMessageA(&message, window.m_hwnd, GUI_MSG_REPAINT, GUI_MSG_REPAINT, PM_REMOVE))
    {
    }
    window.m_repaintPending = false;

    // Timer 1 drives the caret, flipping the caret control's phase 0 to 1 and back, and schedules
    // a repaint.
    SendMessageA(window.m_hwnd, WM_TIMER, 1, 0);
    EXPECT_EQ(a->m_caretPhase, 1);
    EXPECT_TRUE(window.m_repaintPending);
    EXPECT_TRUE(PeekMessageA(&message, window.m_hwnd, GUI_MSG_REPAINT, GUI_MSG_REPAINT, PM_NOREMOVE));
    SendMessageA(window.m_hwnd, WM_TIMER, 1, 0);
    EXPECT_EQ(a->m_caretPhase, 0);
    window.m_caretCtrl = nullptr;

    // Id 99 goes to the window as a window timer. Id 140 is 100 plus late's serial 40 and reaches
    // late. The last id matches no control and adds nothing, so exactly two entries are logged.
    SendMessageA(window.m_hwnd, WM_TIMER, 99, 0);
    SendMessageA(window.m_hwnd, WM_TIMER, 140, 0);
    // An id that matches no control.
    SendMessageA(window.m_hwnd, WM_TIMER, 100 + 0x7FFFFFF, 0);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].code, GUI_EVENT_TIMER);
    EXPECT_EQ(g_seen[0].a, 99);
    EXPECT_EQ(g_seen[1].code, CTRL_EVENT_TIMER);
    EXPECT_EQ(g_seen[1].sender, late);

    // A closing window ignores its timers.
    g_seen.clear();
    // With m_closing set even a window timer is dropped. The flag is reset right away so closing
    // works normally later.
    window.m_closing = true;
    SendMessageA(window.m_hwnd, WM_TIMER, 99, 0);
    window.m_closing = false;
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(WndProcTest, WorkerMessagesAndMovesBecomeEvents)
{
    // Posted rather than sent, so it is delivered by the pump. wParam 7 arrives as the event's a.
    PostMessageA(window.m_hwnd, GUI_MSG_WORKER, 7, -3);
    PumpGuiMessages();
    std::vector<SeenEvent> worker;
    for (const SeenEvent& seen : g_seen)
    {
        if (seen.code == GUI_EVENT_WORKER)
            worker.push_back(seen);
    }
    ASSERT_EQ(worker.size(), 1u);
    EXPECT_EQ(worker[0].a, 7);

    g_seen.clear();
    // SetWindowPos delivers the move synchronously. Each control hears a move in layout order, A
    // then B, before the window does.
    SetWindowPos(window.m_hwnd, nullptr, 120, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<std::pair<int, const void*>> moves;
    for (const SeenEvent& seen : g_seen)
    {
        if (seen.code == CTRL_EVENT_MOVE || seen.code == GUI_EVENT_MOVE)
            moves.push_back({seen.code, seen.sender});
    }
    EXPECT_EQ(moves, (std::vector<std::pair<int, const void*>>{
                         {CTRL_EVENT_MOVE, a}, {CTRL_EVENT_MOVE, b}, {GUI_EVENT_MOVE, &window}}));
}

// --- Close and the input gate -----------------------------------------------------------

struct CloseCase
{
    int64_t answer;
    bool closes;
};

class WndProcClose : public WndProcTest, public testing::WithParamInterface<CloseCase>
{
};

TEST_P(WndProcClose, OnlyMinusOneRefuses)
{
    // The window's answer to the close event is scripted.
    window.closeCode = GUI_EVENT_CLOSE;
    window.closeAnswer = GetParam().answer;
    HWND handle = window.m_hwnd;
    const LRESULT result = SendMessageA(handle, WM_CLOSE, 0, 0);
    // Only -1 keeps the window open. The close message then returns 1 and leaves m_closing false.
    // Answers 0, 1 and -2 destroy it.
    EXPECT_EQ(IsWindow(handle) == FALSE, GetParam().closes);
    if (!GetParam().closes)
    {
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(window.m_closing);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WndProcClose,
                         testing::Values(CloseCase{0, true}, CloseCase{1, true}, CloseCase{-1, false},
                                         CloseCase{-2, true}));

TEST_F(WndProcTest, WithoutInputTheWindowIgnoresClicksKeysAndClose)
{
    window.SetFocusCtrl(a, false);
    // With input off, the mouse, keys, char and close below must reach no receiver.
    window.m_inputEnabled = false;
    g_seen.clear();
    Mouse(WM_MOUSEMOVE, 20, 30);
    Mouse(WM_LBUTTONDOWN, 20, 30);
    Mouse(WM_LBUTTONUP, 20, 30);
    SendMessageA(window.m_hwnd, WM_KEYDOWN, 'A', 0);
    SendMessageA(window.m_hwnd, WM_CHAR, 'a', 0);
    // Close is answered 1 and the window stays. A hit test at screen (150, 150), inside the
    // window, answers HTNOWHERE.
    EXPECT_EQ(SendMessageA(window.m_hwnd, WM_CLOSE, 0, 0), 1);
    EXPECT_EQ(SendMessageA(window.m_hwnd, WM_NCHITTEST, 0, Packed(150, 150)), HTNOWHERE);
    EXPECT_TRUE(IsWindow(window.m_hwnd));
    EXPECT_TRUE(g_seen.empty());
    // Turned back on before TearDown.
    window.m_inputEnabled = true;
}

// --- Focus ---------------------------------------------------------------------------------

class WndProcFocus : public WndProcTest
{
protected:
    void SetUp() override
    {
        WndProcTest::SetUp();
        // Placed to the right of the main window at (500, 100) and shown without activation, so
        // the main window's state is unchanged.
        const REC2 rect = {500, 100, 200, 100};
        ASSERT_TRUE(other.Create("other", GUI_STYLE_TOPMOST, &rect, nullptr, 4, false));
        c = AddProbe(&other);
        other.m_visible = true;
        ShowWindow(other.m_hwnd, SW_SHOWNOACTIVATE);
        other.UpdateLayout(nullptr, nullptr);
        PumpGuiMessages();
        g_seen.clear();
    }
    RouteGui other;
    ProbeCtrl* c = nullptr;
};

TEST_F(WndProcFocus, LosingTheWin32FocusToAnotherToolkitWindowDropsTheFocusedControl)
{
    // The Win32 focus is moved to this window first, so the next SetFocus is a real loss.
    SetFocus(window.m_hwnd);
    window.SetFocusCtrl(a, true);
    ASSERT_EQ(SGui::GetFocusCtrl(), a);
    g_seen.clear();
    // The Win32 focus goes to another toolkit window that has no focused control, so A loses its
    // focus.
    SetFocus(other.m_hwnd);
    PumpGuiMessages();
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);
    std::vector<SeenEvent> losses;
    for (const SeenEvent& seen : g_seen)
    {
        if ((seen.code == CTRL_EVENT_FOCUS || seen.code == GUI_NOTIFY_FOCUS) && seen.a == 0)
            losses.push_back(seen);
    }
    ASSERT_EQ(losses.size(), 2u);
    EXPECT_EQ(losses[0].code, CTRL_EVENT_FOCUS);
    // The loss names the window that gained the focus. It names no control, because the other
    // window has none focused.
    EXPECT_EQ(losses[0].changeWindow, &other);
    EXPECT_EQ(losses[0].changeCtrl, nullptr);
    EXPECT_EQ(losses[1].code, GUI_NOTIFY_FOCUS);
    EXPECT_EQ(losses[1].changeWindow, &other);
    bool windowLoss = false;
    for (const SeenEvent& seen : g_seen)
        windowLoss = windowLoss || (seen.code == GUI_EVENT_FOCUS && seen.sender == &window && seen.a == 0);
    EXPECT_TRUE(windowLoss);
}

TEST_F(WndProcFocus, FocusMovedIntoAWindowWithoutTheWin32FocusStays)
{
    SetFocus(window.m_hwnd);
    window.SetFocusCtrl(a, true);
    g_seen.clear();
    // Focusing c with true also moves the Win32 focus to the other window, as GetFocus shows.
    other.SetFocusCtrl(c, true);
    PumpGuiMessages();
    EXPECT_EQ(GetFocus(), other.m_hwnd);
    EXPECT_EQ(SGui::GetFocusCtrl(), c);
    EXPECT_EQ(CodesOf(c, CTRL_EVENT_FOCUS, CTRL_EVENT_FOCUS), std::vector<int>{CTRL_EVENT_FOCUS});
    for (const SeenEvent& seen : g_seen)
    {
        if (seen.sender == c && seen.code == CTRL_EVENT_FOCUS)
        {
            // For c the focus event carries 1, a gain.
            EXPECT_EQ(seen.a, 1);
        }
    }
    // The old control heard of its loss exactly once.
    EXPECT_EQ(CodesOf(a, CTRL_EVENT_FOCUS, CTRL_EVENT_FOCUS), std::vector<int>{CTRL_EVENT_FOCUS});
    // Keys now reach the new control.
    g_seen.clear();
    SendMessageA(other.m_hwnd, WM_KEYDOWN, 'K', 0);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen[0].sender, c);
    other.SetFocusCtrl(nullptr, false);
}

// --- Dropped files ---------------------------------------------------------------------

class WndProcDrop : public WndProcTest
{
protected:
    void SetUp() override
    {
        WndProcTest::SetUp();
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // The folder name carries the process id. It holds a file and a subfolder whose names
        // differ in case and order, to test the order the paths arrive in.
        folder = std::string(temp) + "kandrel_drop_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        file = folder + "\\b-file.txt";
        HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(handle);
        sub = folder + "\\A-folder";
        CreateDirectoryA(sub.c_str(), nullptr);
    }
    void TearDown() override
    {
        // The file and the subfolder are removed before the folder, because RemoveDirectoryA needs
        // an empty directory.
        DeleteFileA(file.c_str());
        RemoveDirectoryA(sub.c_str());
        RemoveDirectoryA(folder.c_str());
        WndProcTest::TearDown();
    }
    // A drop block as the shell makes it: the header, then NUL-terminated
    // ANSI paths and a final NUL.
    HGLOBAL MakeDrop(const std::vector<std::string>& paths)
    {
        // The header, each path with its NUL, and one more byte for the final NUL.
        size_t size = sizeof(DROPFILES) + 1;
        for (const std::string& path : paths)
            size += path.size() + 1;
        // Zeroed memory already holds the final NUL and leaves the header's point and flags at
        // zero.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        char* bytes = static_cast<char*>(GlobalLock(memory));
        DROPFILES* header = reinterpret_cast<DROPFILES*>(bytes);
        // pFiles is the offset of the first path, right after the header. fWide FALSE marks the
        // paths as ANSI.
        header->pFiles = sizeof(DROPFILES);
        header->fWide = FALSE;
        char* at = bytes + sizeof(DROPFILES);
        for (const std::string& path : paths)
        {
            memcpy(at, path.c_str(), path.size() + 1);
            at += path.size() + 1;
        }
        GlobalUnlock(memory);
        return memory;
    }
    void DropAt(int x, int y)
    {
        VEC2 point = {x, y};
        window.MapToScreen(&point);
        // The block's point stays zero. The drop point the test expects, (40, 50), matches the
        // cursor placed here.
        SetCursorPos(point.x, point.y);
        // Given as file then folder.
        SendMessageA(window.m_hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({file, sub})), 0);
    }
    std::string folder;
    std::string file;
    std::string sub;
};

TEST_F(WndProcDrop, PathsArriveSortedWithFoldersMarkedThroughControlOwnerAndWindow)
{
    DropAt(40, 50);
    std::vector<int> codes;
    for (const SeenEvent& seen : g_seen)
    {
        if (seen.code == CTRL_EVENT_DROP || seen.code == GUI_NOTIFY_DROP || seen.code == GUI_EVENT_DROP)
            codes.push_back(seen.code);
    }
    // The drop goes to the control under (40, 50), A, then the owner notification, then the window
    // event.
    EXPECT_EQ(codes, (std::vector<int>{CTRL_EVENT_DROP, GUI_NOTIFY_DROP, GUI_EVENT_DROP}));
    // The folder arrives first and ends with a backslash, the file after it.
    EXPECT_EQ(window.dropped, (std::vector<std::string>{sub + "\\", file}));
    EXPECT_EQ(window.dropPoint.x, 40);
    EXPECT_EQ(window.dropPoint.y, 50);
}

TEST_F(WndProcDrop, AControlThatTakesTheDropEndsIt)
{
    // A answers the drop, so neither the owner nor the window hears it, and the window keeps no
    // paths.
    a->m_answerCode = CTRL_EVENT_DROP;
    a->m_answer = 1;
    DropAt(40, 50);
    EXPECT_TRUE(window.dropped.empty());
    EXPECT_EQ(CodesOf(a, CTRL_EVENT_DROP, CTRL_EVENT_DROP), std::vector<int>{CTRL_EVENT_DROP});
}

// --- Control rectangle query --------------------------------------------------------------

struct RectQueryCase
{
    int x;
    int y;
};

class WndProcRectQuery : public WndProcTest, public testing::WithParamInterface<RectQueryCase>
{
protected:
    // A border and a caption give the window a frame. The second row places it at (-600, -400),
    // left of and above the primary monitor.
    void SetUp() override { Build(GUI_STYLE_BORDER | GUI_STYLE_CAPTION, GetParam().x, GetParam().y); }
};

TEST_P(WndProcRectQuery, AnswersTheControlsScreenRectangleAlsoLeftOfAndAboveThePrimaryMonitor)
{
    VEC2 point = {200, 60};
    window.MapToScreen(&point);
    // wParam 1 with a screen point. The answer packs four 16-bit fields: x, y, width, height, from
    // the low word up.
    const uint64_t answer = static_cast<uint64_t>(
        SendMessageA(window.m_hwnd, GUI_MSG_ACTIVATE, 1, Packed(point.x, point.y)));
    // Casting through int16_t keeps negative coordinates. For the second row, x = -600 + 4 + 151 =
    // -445.
    const int x = static_cast<int16_t>(answer & 0xFFFF);
    const int y = static_cast<int16_t>((answer >> 16) & 0xFFFF);
    // B's cell: x 151, width 149, the whole client height, inside the frame.
    EXPECT_EQ(x, GetParam().x + 4 + 151);
    EXPECT_EQ(y, GetParam().y + 22);
    // B's cell is 149 wide (151..299) and the full 200 high.
    EXPECT_EQ(static_cast<int>((answer >> 32) & 0xFFFF), 149);
    EXPECT_EQ(static_cast<int>((answer >> 48) & 0xFFFF), 200);
    // Between the cells: no control, the default answer.
    VEC2 gap = {150, 60};
    window.MapToScreen(&gap);
    // A point in the gap hits no control and gets the default answer 0.
    EXPECT_EQ(SendMessageA(window.m_hwnd, GUI_MSG_ACTIVATE, 1, Packed(gap.x, gap.y)), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, WndProcRectQuery,
                         testing::Values(RectQueryCase{100, 80}, RectQueryCase{-600, -400}));

// --- Repaint ------------------------------------------------------------------------------

TEST_F(WndProcTest, ADeferredRepaintOfAHiddenWindowIsDropped)
{
    window.m_repaintPending = true;
    window.m_visible = false;
    // Hidden, so the deferred repaint only clears the pending flag.
    SendMessageA(window.m_hwnd, GUI_MSG_REPAINT, 0, 0);
    EXPECT_FALSE(window.m_repaintPending);
    window.m_visible = true;
    // Invalidate sets the flag again, and pumping the posted repaint clears it once the window is
    // visible.
    window.Invalidate();
    EXPECT_TRUE(window.m_repaintPending);
    PumpGuiMessages();
    EXPECT_FALSE(window.m_repaintPending);
}
