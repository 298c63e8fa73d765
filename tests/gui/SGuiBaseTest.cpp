/*
 * Tests the base control class SGuiBase through the ProbeCtrl and ProbeGui helpers, covering
 * creation, fonts, the scroll model, the inner rectangle left beside the scroll bars, the routing
 * of notifications, focus and enabling, the caret, scroll-bar geometry and input, tooltip hiding
 * and drawing. Many tests put a probe control in a free-standing SGuiCell whose m_localRect alone
 * gives the geometry. Others add the probe to a real ProbeGui window, either through the
 * GuiBaseTest fixture or locally. Events are read from the global g_seen list. Because that list
 * is global, tests clear it between steps, so each expectation sees only the events of its own
 * step.
 */
#include "gui/SGuiBase.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiPage.h"
#include "gui/controls/SGuiTip.h"
#include "platform/SGpu.h"
#include "platform/SImage.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// Keeps only the codes, in recorded order, so a test can compare a whole sequence of events at
// once.
std::vector<int> SeenCodes()
{
    std::vector<int> codes;
    for (const SeenEvent& seen : g_seen)
        codes.push_back(seen.code);
    return codes;
}

class GuiBaseTest : public testing::Test
{
protected:
    // The window gets the Win32 focus so that focus changes can be observed, and g_seen is cleared
    // so that events raised while adding the probe do not count.
    void SetUp() override
    {
        ASSERT_TRUE(window.Create("controls", 0, nullptr, nullptr, 4, false));
        ctrl = AddProbe(&window);
        SetFocus(window.m_hwnd);
        g_seen.clear();
    }
    void TearDown() override
    {
        // GetFocusCtrl is static, so the focused control outlives the fixture unless it is cleared
        // here.
        window.SetFocusCtrl(nullptr, false);
        g_seen.clear();
    }

    ProbeGui window;
    ProbeCtrl* ctrl = nullptr;
};

class RecordingPage : public SGuiPage
{
public:
    // Records the event with the page itself as sender and answers 7, so a test can tell that the
    // page's answer is what Notify returned.
    int64_t OnCtrlEvent(SGuiBase* sender, int code, int64_t a, int64_t, void*) override
    {
        g_seen.push_back(SeenEvent{code, a, this, nullptr, sender});
        return 7;
    }
};
}  // namespace

// A second Create fails and keeps both the first style and the colour set in between; a created
// control takes g_fonts[0] and g_fonts[1] as its fonts.
TEST(GuiBase, SecondCreateIsRefusedAndChangesNothing)
{
    ProbeCtrl ctrl;
    EXPECT_FALSE(ctrl.m_created);
    ASSERT_TRUE(ctrl.Create(0x5));
    ctrl.m_backColor = 1;
    EXPECT_FALSE(ctrl.Create(0x9));
    EXPECT_EQ(ctrl.m_style, 0x5u);
    EXPECT_EQ(ctrl.m_backColor, 1u);
    EXPECT_EQ(ctrl.GetFont(false), &g_fonts[0]);
    EXPECT_EQ(ctrl.GetFont(true), &g_fonts[1]);
}

TEST(GuiBase, SerialNumbersAreUnique)
{
    ProbeCtrl first;
    ProbeCtrl second;
    // Two constructions in a row give serials that differ by exactly one.
    EXPECT_EQ(second.m_serial, first.m_serial + 1);
}

TEST(GuiBase, FontFallsBackToTheOwnFontsAndBoldToRegular)
{
    ProbeCtrl ctrl;
    SFont regular;
    // Without Create or SetFonts, GetFont returns the control's own fonts.
    EXPECT_EQ(ctrl.GetFont(false), &ctrl.m_ownFont);
    // The own bold font has no format: bold falls back to the regular choice.
    EXPECT_EQ(ctrl.GetFont(true), &ctrl.m_ownFont);
    // With a null bold font, bold falls back to the regular font that was given.
    ctrl.SetFonts(&regular, nullptr);
    EXPECT_EQ(ctrl.GetFont(true), &regular);
    // Once the own bold font has a format, it wins over that fallback even though a regular font
    // was set.
    ASSERT_TRUE(ctrl.m_ownBoldFont.Create("Segoe UI", 12.0f, 1));
    EXPECT_EQ(ctrl.GetFont(true), &ctrl.m_ownBoldFont);
}

// Each field is an x, y pair; storedContent is what the control keeps after negative sizes are
// raised to zero.
struct ScrollCase
{
    int content[2];
    int view[2];
    int scroll[2];
    int storedContent[2];
    int expectedScroll[2];
};

class GuiBaseScroll : public testing::TestWithParam<ScrollCase>
{
};

TEST_P(GuiBaseScroll, SizesNeverLeaveEmptySpacePastTheContent)
{
    const ScrollCase& row = GetParam();
    ProbeCtrl ctrl;
    ctrl.Create(0);
    // Large content first, so that the scroll positions assigned next stay in range until the
    // sizes under test shrink the room.
    ctrl.SetContentSize(1000, 1000);
    ctrl.m_scrollX = row.scroll[0];
    ctrl.m_scrollY = row.scroll[1];
    ctrl.SetContentSize(row.content[0], row.content[1]);
    ctrl.SetViewSize(row.view[0], row.view[1]);
    EXPECT_EQ(ctrl.m_contentWidth, row.storedContent[0]);
    EXPECT_EQ(ctrl.m_contentHeight, row.storedContent[1]);
    EXPECT_EQ(ctrl.m_scrollX, row.expectedScroll[0]);
    EXPECT_EQ(ctrl.m_scrollY, row.expectedScroll[1]);
}

// Row 1: content 1000, view 200, so the largest scroll is 800 and y 900 drops to 800. Row 2: 1000
// - 900 = 100 caps x 500 at 100, and 500 - 100 = 400 caps y 450 at 400. Row 3: negative content is
// stored as 0 and scroll goes to 0. Row 4: content smaller than the view allows no scroll.
INSTANTIATE_TEST_SUITE_P(Table, GuiBaseScroll,
                         testing::Values(ScrollCase{{1000, 1000}, {200, 200}, {500, 900}, {1000, 1000}, {500, 800}},
                                         ScrollCase{{1000, 500}, {900, 100}, {500, 450}, {1000, 500}, {100, 400}},
                                         ScrollCase{{-5, -1}, {-3, 0}, {40, 40}, {0, 0}, {0, 0}},
                                         ScrollCase{{100, 100}, {300, 300}, {50, 50}, {100, 100}, {0, 0}}));

struct InnerCase
{
    int cell[2];
    bool bars[2];  // horizontal, vertical enabled
    int content[2];
    int view[2];
    REC2 inner;
};

class GuiBaseInner : public testing::TestWithParam<InnerCase>
{
};

TEST_P(GuiBaseInner, InnerRectangleLosesOnlyTheShownBars)
{
    const InnerCase& row = GetParam();
    // A cell with no window or parent; its m_localRect stands for the control's whole area.
    SGuiCell cell(nullptr, nullptr, nullptr);
    cell.m_localRect = REC2{0, 0, row.cell[0], row.cell[1]};
    ProbeCtrl* ctrl = new ProbeCtrl;
    ctrl->Create(0);
    ctrl->m_cell = &cell;
    cell.m_kind = GUI_CELL_CTRL;
    cell.m_ctrls.Add(ctrl);
    ctrl->m_hScroll = row.bars[0];
    ctrl->m_vScroll = row.bars[1];
    ctrl->SetContentSize(row.content[0], row.content[1]);
    ctrl->SetViewSize(row.view[0], row.view[1]);
    const REC2 inner = ctrl->GetInnerRect();
    EXPECT_EQ(inner.x, row.inner.x);
    EXPECT_EQ(inner.y, row.inner.y);
    EXPECT_EQ(inner.w, row.inner.w);
    EXPECT_EQ(inner.h, row.inner.h);
    EXPECT_EQ(ctrl->GetInnerHeight(), row.inner.h);
}

// The bars are 8 pixels thick, so a 208 cell keeps 200 on each side that shows a bar. A bar shows
// only when it is both enabled and needed. A 5-wide cell with a vertical bar gives an all-zero
// rectangle rather than a negative width.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiBaseInner,
    testing::Values(InnerCase{{208, 208}, {true, true}, {1000, 1000}, {200, 200}, {0, 0, 200, 200}},
                    // Enabled but not needed: no bar.
                    InnerCase{{208, 208}, {true, true}, {100, 100}, {200, 200}, {0, 0, 208, 208}},
                    // Needed but not enabled: no bar.
                    InnerCase{{208, 208}, {false, false}, {1000, 1000}, {200, 200}, {0, 0, 208, 208}},
                    InnerCase{{208, 208}, {false, true}, {1000, 1000}, {200, 200}, {0, 0, 200, 208}},
                    // A cell narrower than the bar gives nothing.
                    InnerCase{{5, 100}, {false, true}, {1000, 1000}, {200, 200}, {0, 0, 0, 0}}));

// Without a cell the control has no area and no receiver: Notify returns 0.
TEST(GuiBase, WithoutACellNothingIsInsideAndNothingIsNotified)
{
    ProbeCtrl ctrl;
    ctrl.Create(0);
    const REC2 inner = ctrl.GetInnerRect();
    EXPECT_EQ(inner.w, 0);
    EXPECT_EQ(inner.h, 0);
    EXPECT_FALSE(ctrl.ContainsPoint(0, 0));
    EXPECT_FALSE(ctrl.IsFocused());
    EXPECT_EQ(ctrl.Notify(CTRL_NOTIFY_BUTTON_CLICK, 0, 0, nullptr), 0);
}

// The rectangle is half-open: for a width of 10, x 9 is inside and x 10 is outside.
TEST(GuiBase, ContainsPointExcludesTheRightAndBottomEdges)
{
    SGuiCell cell(nullptr, nullptr, nullptr);
    cell.m_localRect = REC2{0, 0, 10, 20};
    ProbeCtrl* ctrl = new ProbeCtrl;
    ctrl->Create(0);
    ctrl->m_cell = &cell;
    cell.m_ctrls.Add(ctrl);
    EXPECT_TRUE(ctrl->ContainsPoint(0, 0));
    EXPECT_TRUE(ctrl->ContainsPoint(9, 19));
    EXPECT_FALSE(ctrl->ContainsPoint(10, 5));
    EXPECT_FALSE(ctrl->ContainsPoint(5, 20));
    EXPECT_FALSE(ctrl->ContainsPoint(-1, 5));
}

// The focus is dropped before the enable event is raised, and the second Enable(false) adds no
// event. A value of 0 in a marks the focus loss and the disabling; Enable(true) then gives 1.
TEST_F(GuiBaseTest, DisablingTheFocusedControlDropsTheFocusFirst)
{
    window.SetFocusCtrl(ctrl, false);
    ctrl->Enable(false);
    ctrl->Enable(false);
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);
    // Dropping the focus also takes the Win32 focus from the window.
    EXPECT_EQ(SeenCodes(),
              (std::vector<int>{CTRL_EVENT_FOCUS, GUI_NOTIFY_FOCUS, GUI_EVENT_FOCUS, CTRL_EVENT_ENABLE}));
    EXPECT_EQ(g_seen[0].a, 0);
    EXPECT_EQ(g_seen[2].a, 0);
    EXPECT_EQ(g_seen[3].a, 0);
    g_seen.clear();
    ctrl->Enable(true);
    ASSERT_EQ(SeenCodes(), std::vector<int>{CTRL_EVENT_ENABLE});
    EXPECT_EQ(g_seen[0].a, 1);
}

TEST_F(GuiBaseTest, SetCaptionAnswersTheCaptionEvent)
{
    // The probe answers CTRL_EVENT_CAPTION with 42, and SetCaption passes that answer back to its
    // caller.
    ctrl->m_answerCode = CTRL_EVENT_CAPTION;
    ctrl->m_answer = 42;
    EXPECT_EQ(ctrl->SetCaption("Hello"), 42);
    EXPECT_STREQ(ctrl->GetCaption().GetText(), "Hello");
    EXPECT_TRUE(ctrl->HasCaption());
    // An empty caption counts as no caption.
    ctrl->SetCaption("");
    EXPECT_FALSE(ctrl->HasCaption());
}

// Only a control that belongs to a window hears CTRL_EVENT_FONT; a loose control raises nothing.
TEST_F(GuiBaseTest, FontEventOnlyForAControlInAWindow)
{
    ctrl->SetFonts(&g_fonts[2], &g_fonts[3]);
    EXPECT_EQ(SeenCodes(), std::vector<int>{CTRL_EVENT_FONT});
    g_seen.clear();
    ProbeCtrl loose;
    loose.SetFonts(&g_fonts[2], &g_fonts[3]);
    EXPECT_TRUE(g_seen.empty());
}

// The window's OnCtrlEvent comes first, then OnNotify. With no parent control, OnNotify runs on
// the control itself; with m_parentCtrl set, it runs on the parent, and changeCtrl names the
// control that started it. Notify returns 0 here.
TEST_F(GuiBaseTest, NotificationsReachTheOwnerThenTheParentOrTheControl)
{
    ProbeCtrl* parent = AddProbe(&window);
    g_seen.clear();
    EXPECT_EQ(ctrl->Notify(CTRL_NOTIFY_BUTTON_CLICK, 3, 0, nullptr), 0);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].sender, ctrl);  // the window's OnCtrlEvent about ctrl
    EXPECT_EQ(g_seen[1].sender, ctrl);  // ctrl's own OnNotify
    g_seen.clear();
    ctrl->m_parentCtrl = parent;
    ctrl->Notify(CTRL_NOTIFY_BUTTON_CLICK, 3, 0, nullptr);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].sender, parent);
    EXPECT_EQ(g_seen[1].changeCtrl, ctrl);
    g_seen.clear();
    // Owner notifications below 4000 never reach OnNotify.
    ctrl->Notify(GUI_NOTIFY_CHANGE, 0, 0, nullptr);
    EXPECT_EQ(g_seen.size(), 1u);
}

// A page set on the control's cell takes the window's place as first receiver, and its answer of 7
// comes back from Notify.
TEST_F(GuiBaseTest, APageTakesTheNotificationsOfItsCells)
{
    RecordingPage page;
    ctrl->m_cell->m_page = &page;
    EXPECT_EQ(ctrl->Notify(CTRL_NOTIFY_LIST_SELECT, 0, 0, nullptr), 7);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].sender, &page);
    // The page is a local, so it is unhooked before it goes out of scope.
    ctrl->m_cell->m_page = nullptr;
}

// A focus event ends the caret and clears the window's m_caretCtrl. StopCaret does the same, and
// also zeroes the caret width and resets its colour.
TEST_F(GuiBaseTest, FocusLossAndStopCaretEndTheWindowsCaret)
{
    ctrl->m_caretActive = true;
    ctrl->m_caretRect = REC2{1, 2, 3, 4};
    window.m_caretCtrl = ctrl;
    ctrl->OnEvent(CTRL_EVENT_FOCUS, 0, 0, nullptr);
    EXPECT_FALSE(ctrl->m_caretActive);
    EXPECT_EQ(window.m_caretCtrl, nullptr);
    ctrl->m_caretActive = true;
    window.m_caretCtrl = ctrl;
    ctrl->StopCaret();
    EXPECT_EQ(window.m_caretCtrl, nullptr);
    EXPECT_EQ(ctrl->m_caretRect.w, 0);
    EXPECT_EQ(ctrl->m_caretColor, GUI_DEFAULT_COLOR);
}

// The inner area is 50 x 20. A caret at x 48, 4 wide, keeps columns 48 and 49, so width 2; at y
// 10, 16 high, it keeps rows 10 to 19, so height 10. A caret wholly to the right of the area gets
// width 0.
TEST(GuiBase, CaretRectangleIsClippedToTheInnerRectangle)
{
    SGuiCell cell(nullptr, nullptr, nullptr);
    cell.m_localRect = REC2{0, 0, 50, 20};
    ProbeCtrl* ctrl = new ProbeCtrl;
    ctrl->Create(0);
    ctrl->m_cell = &cell;
    cell.m_ctrls.Add(ctrl);
    ctrl->m_caretRect = REC2{48, 10, 4, 16};
    REC2 clipped = ctrl->GetCaretRect();
    EXPECT_EQ(clipped.x, 48);
    EXPECT_EQ(clipped.y, 10);
    EXPECT_EQ(clipped.w, 2);
    EXPECT_EQ(clipped.h, 10);
    ctrl->m_caretRect = REC2{60, 0, 2, 10};
    EXPECT_EQ(ctrl->GetCaretRect().w, 0);
}

// --- Scroll-bar geometry ----------------------------------------------------------

struct BarCase
{
    // Pairs are x, y. inset is passed to both bar queries; each REC2 is an expected track or
    // thumb.
    int cell[2];
    int content[2];
    int view[2];
    int scroll[2];
    bool inset;
    REC2 hTrack, hThumb, vTrack, vThumb;
};

class GuiBaseBars : public testing::TestWithParam<BarCase>
{
};

namespace
{
void ExpectRect(const REC2& actual, const REC2& expected, const char* what)
{
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.w, expected.w) << what;
    EXPECT_EQ(actual.h, expected.h) << what;
}
}  // namespace

TEST_P(GuiBaseBars, TracksAndThumbsFollowTheScrollModel)
{
    const BarCase& row = GetParam();
    SGuiCell cell(nullptr, nullptr, nullptr);
    cell.m_localRect = REC2{0, 0, row.cell[0], row.cell[1]};
    ProbeCtrl* ctrl = new ProbeCtrl;
    ctrl->Create(0);
    ctrl->m_cell = &cell;
    cell.m_ctrls.Add(ctrl);
    ctrl->m_hScroll = true;
    ctrl->m_vScroll = true;
    ctrl->SetContentSize(row.content[0], row.content[1]);
    ctrl->SetViewSize(row.view[0], row.view[1]);
    // The scroll positions are assigned directly after the sizes, so no clamping touches them.
    ctrl->m_scrollX = row.scroll[0];
    ctrl->m_scrollY = row.scroll[1];
    REC2 track;
    REC2 thumb;
    ctrl->GetHScrollBar(&track, &thumb, row.inset);
    ExpectRect(track, row.hTrack, "horizontal track");
    ExpectRect(thumb, row.hThumb, "horizontal thumb");
    ctrl->GetVScrollBar(&track, &thumb, row.inset);
    ExpectRect(track, row.vTrack, "vertical track");
    ExpectRect(thumb, row.vThumb, "vertical thumb");
}

// Row 1: the track is 208 - 8 = 200 long and the thumb is 200 * 200 / 1000 = 40 long; scroll y 400
// puts the thumb top at 400 * 200 / 1000 = 80. Row 3: width 100 fits the view, so there is no
// horizontal bar; the vertical track is 10 long and 10 * 100 / 5000 = 0.2 rises to the 8-pixel
// minimum.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiBaseBars,
    testing::Values(
        BarCase{{208, 208}, {1000, 1000}, {200, 200}, {0, 400}, false,
                {0, 200, 200, 8}, {0, 200, 40, 8}, {200, 0, 8, 200}, {200, 80, 8, 40}},
        // Inset: one pixel off the outer side across the bar.
        BarCase{{208, 208}, {1000, 1000}, {200, 200}, {0, 400}, true,
                {0, 200, 200, 8}, {0, 201, 40, 7}, {200, 0, 8, 200}, {201, 80, 7, 40}},
        // A proportion below one pixel still gives an 8-pixel thumb.
        BarCase{{108, 10}, {100, 5000}, {100, 100}, {0, 0}, false,
                {0, 0, 0, 0}, {0, 0, 0, 0}, {100, 0, 8, 10}, {100, 0, 8, 8}},
        // No bar needed: everything zero.
        BarCase{{100, 100}, {50, 50}, {100, 100}, {0, 0}, false,
                {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));

// --- Scroll-bar input ------------------------------------------------------------

namespace
{
// A control in a 208 x 208 cell of the window with 1000 x 1000 content in a
// 200 x 200 view and both bars.
ProbeCtrl* ScrolledProbe(SGui* window)
{
    ProbeCtrl* ctrl = AddProbe(window);
    ctrl->m_cell->m_localRect = REC2{0, 0, 208, 208};
    ctrl->m_hScroll = true;
    ctrl->m_vScroll = true;
    ctrl->SetContentSize(1000, 1000);
    ctrl->SetViewSize(200, 200);
    return ctrl;
}
}  // namespace

// point is in the control's coordinates; scrolled is the expected return of TrackScrollBar.
struct TrackPressCase
{
    VEC2 point;
    int scroll[2];
    bool scrolled;
};

class GuiBaseTrackPress : public testing::TestWithParam<TrackPressCase>
{
};

// A press on the track outside the thumb scrolls at once and starts no drag, so m_dragPart stays
// -1.
TEST_P(GuiBaseTrackPress, APressOnATrackJumpsToThePressedFraction)
{
    const TrackPressCase& row = GetParam();
    ProbeGui window;
    ProbeCtrl* ctrl = ScrolledProbe(&window);
    EXPECT_EQ(ctrl->TrackScrollBar(row.point, true), row.scrolled);
    EXPECT_EQ(ctrl->m_scrollX, row.scroll[0]);
    EXPECT_EQ(ctrl->m_scrollY, row.scroll[1]);
    EXPECT_EQ(ctrl->m_dragPart, -1);
}

// The vertical bar spans x 200 to 207 over a 200-long track. At y 100: 100 / 200 * 1000 = 500. At
// y 199: 995, which is capped at the largest scroll, 1000 - 200 = 800. At x 150 on the horizontal
// bar: 750.
INSTANTIATE_TEST_SUITE_P(Table, GuiBaseTrackPress,
                         testing::Values(TrackPressCase{{204, 100}, {0, 500}, true},
                                         TrackPressCase{{204, 199}, {0, 800}, true},
                                         TrackPressCase{{150, 204}, {750, 0}, true},
                                         // The corner and the inner rectangle are no bar.
                                         TrackPressCase{{204, 204}, {0, 0}, false},
                                         TrackPressCase{{50, 50}, {0, 0}, false}));

TEST(GuiBaseTrack, ThumbDragKeepsTheGrabOffset)
{
    ProbeGui window;
    ProbeCtrl* ctrl = ScrolledProbe(&window);
    // The vertical thumb covers y 0..39 at scroll 0.
    EXPECT_FALSE(ctrl->TrackScrollBar(VEC2{204, 10}, true));
    EXPECT_EQ(ctrl->m_dragPart, 1);
    EXPECT_EQ(ctrl->m_grabOffset, 10);
    // Moving to y 110 keeps the offset, so the thumb top becomes 100, and 100 * 1000 / 200 = 500.
    EXPECT_TRUE(ctrl->TrackScrollBar(VEC2{150, 110}, false));
    EXPECT_EQ(ctrl->m_scrollY, 500);
    REC2 track;
    REC2 thumb;
    ctrl->GetVScrollBar(&track, &thumb, false);
    EXPECT_EQ(thumb.y + ctrl->m_grabOffset, 110);
    // CTRL_EVENT_SCROLL_END ends the drag, so later moves no longer scroll.
    ctrl->OnEvent(CTRL_EVENT_SCROLL_END, 0, 0, nullptr);
    EXPECT_FALSE(ctrl->TrackScrollBar(VEC2{150, 150}, false));
    EXPECT_EQ(ctrl->m_scrollY, 500);
}

TEST(GuiBaseTrack, ATrackOfNoLengthNeverScrolls)
{
    ProbeGui window;
    ProbeCtrl* ctrl = ScrolledProbe(&window);
    // Both bars leave the horizontal track 8 - 8 = 0 pixels long.
    ctrl->m_cell->m_localRect = REC2{0, 0, 8, 208};
    REC2 track;
    REC2 thumb;
    ctrl->GetHScrollBar(&track, &thumb, false);
    ASSERT_EQ(track.w, 0);
    EXPECT_FALSE(ctrl->TrackScrollBar(VEC2{0, 204}, true));
    EXPECT_FALSE(ctrl->TrackScrollBar(VEC2{4, 204}, true));
    ctrl->m_dragPart = 0;
    ctrl->m_grabOffset = 3;
    EXPECT_FALSE(ctrl->TrackScrollBar(VEC2{6, 204}, false));
    EXPECT_EQ(ctrl->m_scrollX, 0);
    EXPECT_EQ(ctrl->m_scrollY, 0);
}

TEST(GuiBaseTrack, AScrollingPressTellsTheControlThenItsOwner)
{
    ProbeGui window;
    ProbeCtrl* ctrl = ScrolledProbe(&window);
    g_seen.clear();
    VEC2 point = {204, 100};
    // The event passes the pressed point by address in a.
    ctrl->OnEvent(CTRL_EVENT_NC_LDOWN, reinterpret_cast<int64_t>(&point), 0, nullptr);
    // A press that scrolls raises CTRL_EVENT_SCROLL on the control and GUI_NOTIFY_SCROLL to the
    // owner, after the press itself; a press inside the inner area adds nothing.
    EXPECT_EQ(SeenCodes(), (std::vector<int>{CTRL_EVENT_NC_LDOWN, CTRL_EVENT_SCROLL, GUI_NOTIFY_SCROLL}));
    g_seen.clear();
    point = VEC2{50, 50};
    ctrl->OnEvent(CTRL_EVENT_NC_LDOWN, reinterpret_cast<int64_t>(&point), 0, nullptr);
    EXPECT_EQ(SeenCodes(), std::vector<int>{CTRL_EVENT_NC_LDOWN});
    g_seen.clear();
}

TEST(GuiBaseTooltip, PressesAndLeavingHideTheTooltipOfAControlWithATip)
{
    ProbeGui window;
    ProbeCtrl* ctrl = AddProbe(&window);
    g_tooltip = new SGuiTip;
    ASSERT_TRUE(g_tooltip->Create("", GUI_STYLE_TOOL, nullptr, nullptr, 0, false));
    // Each of these events hides the tooltip, both its flag and its Win32 window, but only when
    // the control has a non-empty tip text.
    const int codes[] = {CTRL_EVENT_LDOWN, CTRL_EVENT_RUP, CTRL_EVENT_LEAVE};
    for (int code : codes)
    {
        g_tooltip->m_visible = true;
        ShowWindow(g_tooltip->m_hwnd, SW_SHOWNOACTIVATE);
        ctrl->m_tooltip = "";
        ctrl->OnEvent(code, 0, 0, nullptr);
        EXPECT_TRUE(g_tooltip->m_visible) << code;
        ctrl->m_tooltip = "tip";
        ctrl->OnEvent(code, 0, 0, nullptr);
        EXPECT_FALSE(g_tooltip->m_visible) << code;
        EXPECT_FALSE(IsWindowVisible(g_tooltip->m_hwnd)) << code;
    }
    delete g_tooltip;
    g_tooltip = nullptr;
}

// --- Drawing the bars and the caret ------------------------------------------------

namespace
{
uint32_t RgbAt(const SImage& image, int x, int y)
{
    // Rows are the image width in pixels, 4 bytes per pixel; alpha is dropped.
    const uint8_t* rgba = image.GetPixels() + (static_cast<size_t>(y) * image.GetWidth() + x) * 4;
    // As the toolkit writes colours: 0xBBGGRR.
    return rgba[0] | (rgba[1] << 8) | (rgba[2] << 16);
}
}  // namespace

struct BarDrawCase
{
    bool enabled;
    uint32_t borderColor;
    // thumb is the expected thumb colour for that enabled state and border colour.
    uint32_t thumb;
};

class GuiBaseDraw : public testing::TestWithParam<BarDrawCase>
{
};

TEST_P(GuiBaseDraw, BarsThumbsCornerAndCaretInTheirColours)
{
    const BarDrawCase& row = GetParam();
    SGpu gpu;
    // The 40 x 40 cell leaves a 32 x 32 inner area. With 400 of content in a 32 view, the thumb is
    // 32 * 32 / 400 = 2.56, which rises to 8 pixels, so at scroll 0 the vertical thumb covers y 0
    // to 7, and y 20 lies on the track.
    ASSERT_TRUE(gpu.CreateOffscreen(40, 40));
    SGuiCell cell(nullptr, nullptr, nullptr);
    cell.m_localRect = REC2{0, 0, 40, 40};
    ProbeCtrl* ctrl = new ProbeCtrl;
    ctrl->Create(0);
    ctrl->m_cell = &cell;
    cell.m_ctrls.Add(ctrl);
    ctrl->m_hScroll = true;
    ctrl->m_vScroll = true;
    ctrl->SetContentSize(400, 400);
    ctrl->SetViewSize(32, 32);
    ctrl->m_enabled = row.enabled;
    ctrl->m_borderColor = row.borderColor;
    ctrl->m_caretActive = true;
    // Phase 1 draws the caret; the second pass, with phase 0, leaves the caret pixel black.
    ctrl->m_caretPhase = 1;
    ctrl->m_caretColor = GUI_DEFAULT_COLOR;
    ctrl->m_caretRect = REC2{2, 2, 2, 10};
    REC2 inner = ctrl->GetInnerRect();

    ASSERT_TRUE(gpu.BeginDraw());
    const REC2 all = {0, 0, 40, 40};
    gpu.FillRectangle(&all, 0x000000);
    ctrl->DrawCaret(&gpu);
    ctrl->DrawScrollBars(&gpu, &inner);
    ASSERT_TRUE(gpu.EndDraw());
    SImage image;
    ASSERT_TRUE(gpu.CaptureToImage(&image, nullptr));

    EXPECT_EQ(RgbAt(image, 3, 5), 0xE0E0E0u);       // caret
    EXPECT_EQ(RgbAt(image, 10, 5), 0x000000u);      // inner rectangle untouched
    EXPECT_EQ(RgbAt(image, 32, 20), 0x282828u);     // vertical track, the inset column
    EXPECT_EQ(RgbAt(image, 36, 3), row.thumb);      // vertical thumb
    EXPECT_EQ(RgbAt(image, 36, 20), 0x282828u);     // vertical track past the thumb
    EXPECT_EQ(RgbAt(image, 3, 36), row.thumb);      // horizontal thumb
    EXPECT_EQ(RgbAt(image, 36, 36), 0x282828u);     // corner
    ctrl->m_caretPhase = 0;
    ASSERT_TRUE(gpu.BeginDraw());
    gpu.FillRectangle(&all, 0x000000);
    ctrl->DrawCaret(&gpu);
    ASSERT_TRUE(gpu.EndDraw());
    ASSERT_TRUE(gpu.CaptureToImage(&image, nullptr));
    EXPECT_EQ(RgbAt(image, 3, 5), 0x000000u);
}

// An enabled control uses the first thumb colour. A disabled control takes its border colour for
// the thumb, unless that colour is GUI_DEFAULT_COLOR, in which case the first colour stays.
INSTANTIATE_TEST_SUITE_P(Table, GuiBaseDraw,
                         testing::Values(BarDrawCase{true, 0x505050, 0x91603D}, BarDrawCase{false, 0x505050, 0x505050},
                                         BarDrawCase{false, GUI_DEFAULT_COLOR, 0x91603D}));
