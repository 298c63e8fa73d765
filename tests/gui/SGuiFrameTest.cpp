/*
 * Drives a real Win32 window built by the toolkit with the messages the system would send, and
 * checks its own frame. The checks cover what each point answers to WM_NCHITTEST, the tracking
 * limits from WM_GETMINMAXINFO, the maximised placement, the size-state events, the caption
 * buttons, hiding to the notification area and show requests. The FrameTest fixture creates the
 * window hidden, pumps its pending messages and clears the recorded events. It then measures
 * points from the outer rectangle, so each case is stated in pixels from the window's edges.
 * Events the window raises are read back from g_seen.
 */
#include "gui/SGui.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SMonitor.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
constexpr uint64_t STYLE_DIALOG = GUI_STYLE_BORDER | GUI_STYLE_CAPTION | GUI_STYLE_CLOSE;  // 19
constexpr uint64_t STYLE_MAIN = GUI_STYLE_BORDER | GUI_STYLE_CAPTION | GUI_STYLE_MINIMIZE | GUI_STYLE_MAXIMIZE |
                                GUI_STYLE_CLOSE | GUI_STYLE_RESIZE;  // 63
constexpr uint32_t TEXT_TYPE = ('T' << 16) | ('X' << 8) | 'T';

LPARAM Packed(int x, int y)
{
    // Each coordinate is cut to a 16-bit word and packed x low, y high, the form the system itself
    // uses for these mouse messages.
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

template <class F>
bool PumpUntil(F condition)
{
    // Gives up after 200 rounds of pumping with a 10 ms sleep, about two seconds, and returns the
    // condition's last value.
    for (int i = 0; i < 200 && !condition(); i++)
    {
        PumpGuiMessages();
        Sleep(10);
    }
    return condition();
}

std::vector<int> SizeEvents()
{
    std::vector<int> codes;
    for (const SeenEvent& seen : g_seen)
    {
        // Only the three size-state codes are kept, in the order they were recorded.
        if (seen.code == GUI_EVENT_MAXIMIZE || seen.code == GUI_EVENT_MINIMIZE || seen.code == GUI_EVENT_RESTORE)
            codes.push_back(seen.code);
    }
    return codes;
}

// A window of client size 300 x 200 at (100, 100) with border 4 and
// caption 18: 308 x 226 pixels.
class FrameTest : public testing::Test
{
protected:
    void TearDown() override { g_seen.clear(); }
    void Make(uint64_t style)
    {
        // The cursor is parked at a fixed point outside the 308 x 226 frame placed at (100, 100).
        SetCursorPos(1270, 790);
        const REC2 rect = {100, 100, 300, 200};
        ASSERT_TRUE(window.Create("frame", style, &rect, nullptr, 4, false));
        // Wine applies the resize of a hidden window when it reads its own
        // events; a maximise before that is undone by it.
        PumpGuiMessages();
        g_seen.clear();
    }
    void Show(int command)
    {
        // The toolkit's own flag is set as well as the system's visibility, since the tests check
        // both.
        window.m_visible = true;
        ShowWindow(window.m_hwnd, command);
        PumpGuiMessages();
    }
    RECT Outer() const
    {
        RECT rect = {};
        GetWindowRect(window.m_hwnd, &rect);
        return rect;
    }
    // A point given from the window's left (or, negative, from its right)
    // and top edge.
    POINT At(int dx, int dy) const
    {
        const RECT rect = Outer();
        // A negative dx counts from the right; rect.right is one past the last column, so -1 is
        // the last pixel.
        return POINT{dx >= 0 ? rect.left + dx : rect.right + dx, rect.top + dy};
    }
    LRESULT Hit(int dx, int dy)
    {
        const POINT point = At(dx, dy);
        // The message is sent, not posted, so the answer comes straight back; the point is in
        // screen coordinates, as the message requires.
        return SendMessageA(window.m_hwnd, WM_NCHITTEST, 0, Packed(point.x, point.y));
    }
    // A press and release of the left button on the frame at the point.
    void PressFrame(int dx, int dy)
    {
        const POINT point = At(dx, dy);
        // The hit code found for the point goes as wParam to both press and release, as the system
        // would pass it. Pumping afterwards runs what they post.
        const WPARAM hit = static_cast<WPARAM>(Hit(dx, dy));
        SendMessageA(window.m_hwnd, WM_NCLBUTTONDOWN, hit, Packed(point.x, point.y));
        SendMessageA(window.m_hwnd, WM_NCLBUTTONUP, hit, Packed(point.x, point.y));
        PumpGuiMessages();
    }

    ProbeGui window;
};

// Local to this file: another test file of the program has a HitCase of its
// own, and two definitions under one name break the program in ways the
// optimiser decides (built at -O1 it hung registering the table's rows).
struct HitCase
{
    uint64_t style;
    int dx;
    int dy;
    LRESULT hit;
};

class FrameHit : public FrameTest, public testing::WithParamInterface<HitCase>
{
};
}  // namespace

TEST_P(FrameHit, RestoredWindow)
{
    Make(GetParam().style);
    EXPECT_EQ(Hit(GetParam().dx, GetParam().dy), GetParam().hit);
}

// Restored frame traced: the window is 308 x 226 with border 4 and caption 18. The caption rows
// run 4..21, and the client runs from row 22 to 221 and up to column 303. Close takes columns
// 286..303, maximise 268..285 and minimise 250..267, and 249 is caption again. When the style
// lacks close and maximise, minimise moves into the close slot.
INSTANTIATE_TEST_SUITE_P(
    Resizable, FrameHit,
    testing::Values(HitCase{STYLE_MAIN, 2, 113, HTLEFT}, HitCase{STYLE_MAIN, 4, 113, HTCLIENT},
                    HitCase{STYLE_MAIN, 4, 10, HTLEFT}, HitCase{STYLE_MAIN, 30, 10, HTCAPTION},
                    HitCase{STYLE_MAIN, 30, 21, HTCAPTION}, HitCase{STYLE_MAIN, 30, 22, HTCLIENT},
                    HitCase{STYLE_MAIN, 0, 0, HTTOPLEFT}, HitCase{STYLE_MAIN, 307, 0, HTTOPRIGHT},
                    HitCase{STYLE_MAIN, 0, 225, HTBOTTOMLEFT}, HitCase{STYLE_MAIN, 307, 225, HTBOTTOMRIGHT},
                    HitCase{STYLE_MAIN, 150, 2, HTTOP}, HitCase{STYLE_MAIN, 150, 222, HTBOTTOM},
                    HitCase{STYLE_MAIN, 150, 221, HTCLIENT}, HitCase{STYLE_MAIN, 304, 113, HTRIGHT},
                    HitCase{STYLE_MAIN, 303, 113, HTCLIENT}, HitCase{STYLE_MAIN, 295, 10, HTCLOSE},
                    HitCase{STYLE_MAIN, 277, 10, HTMAXBUTTON}, HitCase{STYLE_MAIN, 259, 10, HTMINBUTTON},
                    HitCase{STYLE_MAIN, 249, 10, HTCAPTION},
                    // Only the buttons of the style take a square.
                    HitCase{GUI_STYLE_BORDER | GUI_STYLE_CAPTION | GUI_STYLE_RESIZE | GUI_STYLE_MINIMIZE, 295, 10,
                            HTMINBUTTON},
                    // Without a border the whole window is client.
                    HitCase{GUI_STYLE_CAPTION | GUI_STYLE_CLOSE, 2, 2, HTCLIENT}));

// A bordered window that cannot be resized has its caption and buttons
// inside the border, where they are painted.
INSTANTIATE_TEST_SUITE_P(
    Fixed, FrameHit,
    testing::Values(HitCase{STYLE_DIALOG, 2, 113, HTBORDER}, HitCase{STYLE_DIALOG, 4, 113, HTCLIENT},
                    HitCase{STYLE_DIALOG, 2, 10, HTBORDER}, HitCase{STYLE_DIALOG, 30, 2, HTBORDER},
                    HitCase{STYLE_DIALOG, 30, 4, HTCAPTION}, HitCase{STYLE_DIALOG, 30, 21, HTCAPTION},
                    HitCase{STYLE_DIALOG, 30, 22, HTCLIENT}, HitCase{STYLE_DIALOG, 286, 10, HTCLOSE},
                    HitCase{STYLE_DIALOG, 285, 10, HTCAPTION}, HitCase{STYLE_DIALOG, 303, 10, HTCLOSE},
                    HitCase{STYLE_DIALOG, 305, 10, HTBORDER}, HitCase{STYLE_DIALOG, 150, 224, HTBORDER}));

namespace
{
class FrameHitMaximised : public FrameTest, public testing::WithParamInterface<HitCase>
{
};
}  // namespace

TEST_P(FrameHitMaximised, NoEdgesAndTheCaptionAtTheTop)
{
    Make(GetParam().style);
    Show(SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(window.m_hwnd));
    EXPECT_EQ(Hit(GetParam().dx, GetParam().dy), GetParam().hit);
}

// Maximised there is no border, so the caption rows are 0..17 and the left and right columns are
// client. The slots run from the right edge: close -18..-1, maximise -36..-19, minimise -54..-37,
// and -55 is caption.
INSTANTIATE_TEST_SUITE_P(Table, FrameHitMaximised,
                         testing::Values(HitCase{STYLE_MAIN, 0, 0, HTCAPTION}, HitCase{STYLE_MAIN, 2, 300, HTCLIENT},
                                         HitCase{STYLE_MAIN, 30, 17, HTCAPTION},
                                         HitCase{STYLE_MAIN, 30, 18, HTCLIENT}, HitCase{STYLE_MAIN, -1, 5, HTCLOSE},
                                         HitCase{STYLE_MAIN, -18, 5, HTCLOSE},
                                         HitCase{STYLE_MAIN, -19, 5, HTMAXBUTTON},
                                         HitCase{STYLE_MAIN, -37, 5, HTMINBUTTON},
                                         HitCase{STYLE_MAIN, -55, 5, HTCAPTION},
                                         HitCase{STYLE_MAIN, -2, 700, HTCLIENT}));

TEST_F(FrameTest, ADisabledCloseSquareAndTheIconSquare)
{
    Make(STYLE_MAIN);
    window.m_closeEnabled = false;
    // With close disabled its square answers as caption, while the other buttons keep theirs.
    EXPECT_EQ(Hit(295, 10), HTCAPTION);
    EXPECT_EQ(Hit(277, 10), HTMAXBUTTON);
    // Only its presence counts here; the hidden window is never painted.
    int stand = 0;
    window.m_icon = reinterpret_cast<SSurface*>(&stand);
    // The icon square sits inside the border at columns 4..21, so column 10 is the system menu and
    // 22 is caption.
    EXPECT_EQ(Hit(10, 10), HTSYSMENU);
    EXPECT_EQ(Hit(22, 10), HTCAPTION);
    window.m_icon = nullptr;
    EXPECT_EQ(Hit(10, 10), HTCAPTION);
}

TEST_F(FrameTest, WithoutInputTheFrameAnswersNowhere)
{
    Make(STYLE_MAIN);
    window.m_inputEnabled = false;
    for (const POINT& point : {POINT{2, 113}, POINT{30, 10}, POINT{150, 100}, POINT{295, 10}})
        EXPECT_EQ(Hit(point.x, point.y), HTNOWHERE);
    // The flag is restored so the window is left with input on.
    window.m_inputEnabled = true;
}

struct GripCase
{
    uint32_t typeCode;
    uint64_t style;
    int dx;
    LRESULT hit;
};

class FrameGrip : public FrameTest, public testing::WithParamInterface<GripCase>
{
};

TEST_P(FrameGrip, AStatusTextInTheCornerIsASizeGrip)
{
    Make(STYLE_MAIN);
    ProbeCtrl* status = AddProbe(&window);
    status->m_typeCode = GetParam().typeCode;
    status->m_style = GetParam().style;
    // Layout runs first so that the probe has a rectangle to test against.
    window.UpdateLayout(nullptr, nullptr);
    EXPECT_EQ(Hit(GetParam().dx, 220), GetParam().hit);
}

// Only a control of the text type with the status style makes a grip, and an edit flag alongside
// does not stop it. Column 300 in row 220 lies in the grip; 288 does not.
INSTANTIATE_TEST_SUITE_P(Table, FrameGrip,
                         testing::Values(GripCase{TEXT_TYPE, TEXT_STYLE_STATUS, 300, HTBOTTOMRIGHT},
                                         GripCase{TEXT_TYPE, TEXT_STYLE_STATUS | TEXT_STYLE_EDIT, 300, HTBOTTOMRIGHT},
                                         GripCase{TEXT_TYPE, TEXT_STYLE_STATUS, 288, HTCLIENT},
                                         GripCase{TEXT_TYPE, TEXT_STYLE_EDIT, 300, HTCLIENT},
                                         GripCase{('B' << 16) | ('T' << 8) | 'N', TEXT_STYLE_STATUS, 300, HTCLIENT}));

// --- Tracking limits ----------------------------------------------------------------

struct LimitCase
{
    int minWidth;
    int minHeight;
    int maxWidth;
    int maxHeight;
    POINT minTrack;
    POINT maxTrack;
};

class FrameLimits : public FrameTest, public testing::WithParamInterface<LimitCase>
{
};

TEST_P(FrameLimits, ClientLimitsPlusTheFrame)
{
    const LimitCase& row = GetParam();
    Make(STYLE_MAIN);
    window.m_minWidth = row.minWidth;
    window.m_minHeight = row.minHeight;
    window.m_maxWidth = row.maxWidth;
    window.m_maxHeight = row.maxHeight;
    MINMAXINFO info = {};
    info.ptMaxTrackSize = POINT{5000, 5000};
    SendMessageA(window.m_hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, row.minTrack.x);
    EXPECT_EQ(info.ptMinTrackSize.y, row.minTrack.y);
    EXPECT_EQ(info.ptMaxTrackSize.x, row.maxTrack.x);
    EXPECT_EQ(info.ptMaxTrackSize.y, row.maxTrack.y);
}

// The frame adds 8 in width and 26 in height, so 800 x 600 gives 808 x 626 and 1000 x 700 gives
// 1008 x 726. A zero or negative minimum gives 100, and a minimum height of 50 gives 76. A zero
// maximum leaves the 5000 placed in the message untouched.
INSTANTIATE_TEST_SUITE_P(Table, FrameLimits,
                         testing::Values(LimitCase{800, 600, 0, 0, {808, 626}, {5000, 5000}},
                                         LimitCase{0, 0, 0, 0, {100, 100}, {5000, 5000}},
                                         LimitCase{0, 0, 1000, 700, {100, 100}, {1008, 726}},
                                         LimitCase{-5, 50, 0, 0, {100, 76}, {5000, 5000}}));

TEST_F(FrameTest, AMaximisedWindowFillsTheWorkAreaOfItsMonitor)
{
    Make(STYLE_MAIN);
    Show(SW_MAXIMIZE);
    REC2 work = {};
    SGetMonitorWorkArea(&work, window.m_hwnd);
    const RECT rect = Outer();
    // The outer rectangle equals the work area from SGetMonitorWorkArea on every side.
    EXPECT_EQ(rect.left, work.x);
    EXPECT_EQ(rect.top, work.y);
    EXPECT_EQ(rect.right - rect.left, work.w);
    EXPECT_EQ(rect.bottom - rect.top, work.h);
    // No border while maximised: the client area starts below the caption.
    EXPECT_EQ(window.m_clientOriginX, 0);
    EXPECT_EQ(window.m_clientOriginY, 18);
    // The renderer's width matches the work-area width.
    EXPECT_EQ(window.m_gpu.GetWidth(), work.w);
}

// --- Size states -----------------------------------------------------------------------

TEST_F(FrameTest, MaximiseAndRestoreSendEachEventOnceAndBorderResizesNeither)
{
    Make(STYLE_MAIN);
    EXPECT_TRUE(window.m_restored);
    Show(SW_SHOWNOACTIVATE);
    // A resize through SetWindowPos changes the size without changing the state, so no event is
    // expected.
    SetWindowPos(window.m_hwnd, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(SizeEvents().empty());
    ShowWindow(window.m_hwnd, SW_MAXIMIZE);
    EXPECT_FALSE(window.m_restored);
    ShowWindow(window.m_hwnd, SW_RESTORE);
    SetWindowPos(window.m_hwnd, nullptr, 0, 0, 420, 310, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpGuiMessages();
    // Each transition is reported once and the later plain resize adds nothing. The client origin
    // is back at border 4 and caption bottom 22.
    EXPECT_EQ(SizeEvents(), (std::vector<int>{GUI_EVENT_MAXIMIZE, GUI_EVENT_RESTORE}));
    EXPECT_EQ(window.m_clientOriginX, 4);
    EXPECT_EQ(window.m_clientOriginY, 22);
    g_seen.clear();
    ShowWindow(window.m_hwnd, SW_MINIMIZE);
    ShowWindow(window.m_hwnd, SW_RESTORE);
    PumpGuiMessages();
    EXPECT_EQ(SizeEvents(), (std::vector<int>{GUI_EVENT_MINIMIZE, GUI_EVENT_RESTORE}));
    EXPECT_TRUE(window.m_restored);
}

// --- Caption buttons -------------------------------------------------------------------

TEST_F(FrameTest, CaptionButtonsActOnlyOnAReleaseAfterAPressInThisWindow)
{
    Make(STYLE_MAIN);
    Show(SW_SHOWNOACTIVATE);
    const POINT max = At(277, 10);
    // A release without a press, and one after the pointer left the frame.
    SendMessageA(window.m_hwnd, WM_NCLBUTTONUP, HTMAXBUTTON, Packed(max.x, max.y));
    // The press is handled, returning 0, and marks the caption as pressed.
    EXPECT_EQ(SendMessageA(window.m_hwnd, WM_NCLBUTTONDOWN, HTMAXBUTTON, Packed(max.x, max.y)), 0);
    EXPECT_TRUE(window.m_captionPressed);
    // Leaving the non-client area clears the press, so the following release does not maximise.
    SendMessageA(window.m_hwnd, WM_NCMOUSELEAVE, 0, 0);
    SendMessageA(window.m_hwnd, WM_NCLBUTTONUP, HTMAXBUTTON, Packed(max.x, max.y));
    EXPECT_FALSE(IsZoomed(window.m_hwnd));

    PressFrame(277, 10);
    EXPECT_TRUE(IsZoomed(window.m_hwnd));
    // Once maximised, the maximise square spans -36..-19, so -19 hits it and restores the window.
    PressFrame(-19, 5);
    EXPECT_FALSE(IsZoomed(window.m_hwnd));
    EXPECT_EQ(SizeEvents(), (std::vector<int>{GUI_EVENT_MAXIMIZE, GUI_EVENT_RESTORE}));

    // A double click on the caption toggles too.
    const POINT caption = At(100, 10);
    EXPECT_EQ(SendMessageA(window.m_hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, Packed(caption.x, caption.y)), 0);
    EXPECT_TRUE(IsZoomed(window.m_hwnd));
    SendMessageA(window.m_hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, Packed(caption.x, caption.y));
    EXPECT_FALSE(IsZoomed(window.m_hwnd));

    PressFrame(259, 10);
    EXPECT_TRUE(IsIconic(window.m_hwnd));
    ShowWindow(window.m_hwnd, SW_RESTORE);

    HWND handle = window.m_hwnd;
    PressFrame(295, 10);
    // The close square destroys the window, and the recorded events include GUI_EVENT_CLOSE.
    EXPECT_FALSE(IsWindow(handle));
    bool closeAsked = false;
    for (const SeenEvent& seen : g_seen)
        closeAsked = closeAsked || seen.code == GUI_EVENT_CLOSE;
    EXPECT_TRUE(closeAsked);
}

TEST_F(FrameTest, ADoubleClickOnTheCaptionOfAWindowWithoutMaximiseDoesNothing)
{
    Make(STYLE_DIALOG);
    Show(SW_SHOWNOACTIVATE);
    const POINT caption = At(100, 10);
    // The double click is still consumed, returning 0, but a style without maximise is not zoomed.
    EXPECT_EQ(SendMessageA(window.m_hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, Packed(caption.x, caption.y)), 0);
    EXPECT_FALSE(IsZoomed(window.m_hwnd));
}

// --- Hiding to the notification area and showing on request ------------------------------

struct TrayCase
{
    int showCommand;
    int dx;  // from the right edge
    bool hides;
};

class FrameTray : public FrameTest, public testing::WithParamInterface<TrayCase>
{
};

TEST_P(FrameTray, TheSquareLeftOfMinimiseHidesAndTheIconShowsAgain)
{
    const TrayCase& row = GetParam();
    Make(STYLE_MAIN | GUI_STYLE_TRAY);
    Show(row.showCommand);
    // The zoom state before hiding is saved so the test can check that it comes back.
    const bool zoomed = IsZoomed(window.m_hwnd) != FALSE;
    // Both the hide square and minimise answer HTMINBUTTON, so the press position, not the hit
    // code, decides between hiding and minimising.
    EXPECT_EQ(Hit(row.dx, 10), HTMINBUTTON);
    PressFrame(row.dx, 10);
    if (!row.hides)
    {
        EXPECT_TRUE(IsIconic(window.m_hwnd));
        EXPECT_TRUE(window.m_visible);
        return;
    }
    EXPECT_FALSE(window.m_visible);
    EXPECT_FALSE(IsWindowVisible(window.m_hwnd));
    // A right-button release on the icon does nothing; a left one shows the
    // window as it was.
    EXPECT_EQ(SendMessageA(window.m_hwnd, GUI_MSG_TRAY, 10, WM_RBUTTONUP), 1);
    EXPECT_FALSE(IsWindowVisible(window.m_hwnd));
    SendMessageA(window.m_hwnd, GUI_MSG_TRAY, 10, WM_LBUTTONUP);
    EXPECT_TRUE(window.m_visible);
    EXPECT_TRUE(IsWindowVisible(window.m_hwnd));
    EXPECT_EQ(IsZoomed(window.m_hwnd) != FALSE, zoomed);
    // And a left release on the icon of a shown window hides it.
    SendMessageA(window.m_hwnd, GUI_MSG_TRAY, 10, WM_LBUTTONUP);
    EXPECT_FALSE(IsWindowVisible(window.m_hwnd));
}

// Restored: the squares lie inside the 4-pixel border, minimise at
// -58..-41 and hide at -76..-59. Maximised there is no border: minimise at
// -54..-37, hide from -55 leftwards.
INSTANTIATE_TEST_SUITE_P(Table, FrameTray,
                         testing::Values(TrayCase{SW_SHOWNOACTIVATE, -60, true},
                                         TrayCase{SW_SHOWNOACTIVATE, -58, false},
                                         TrayCase{SW_SHOWNOACTIVATE, -76, true},
                                         TrayCase{SW_MAXIMIZE, -55, true}, TrayCase{SW_MAXIMIZE, -57, true},
                                         TrayCase{SW_MAXIMIZE, -54, false}));

TEST_F(FrameTest, AShowRequestShowsAHiddenWindowAndLeavesAShownOneAlone)
{
    Make(STYLE_MAIN);
    // A show request to a hidden window makes it visible both to the toolkit and to the system.
    SendMessageA(window.m_hwnd, GUI_MSG_ACTIVATE, 2, 0);
    PumpGuiMessages();
    EXPECT_TRUE(window.m_visible);
    EXPECT_TRUE(IsWindowVisible(window.m_hwnd));
    ShowWindow(window.m_hwnd, SW_MINIMIZE);
    // A minimised window stays iconic under the same request; it is restored afterwards so the
    // window ends in a normal state.
    SendMessageA(window.m_hwnd, GUI_MSG_ACTIVATE, 2, 0);
    EXPECT_TRUE(IsIconic(window.m_hwnd));
    ShowWindow(window.m_hwnd, SW_RESTORE);
}
