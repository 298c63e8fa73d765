/*
 * Checks the frame layout that SGetFrameGeometry computes from a style, a border width, a caption
 * height, a window width and two flags. The result gives the border, the client top, the caption,
 * icon and text rectangles, and one slot per caption button, laid out leftwards from the right
 * edge. A button the style lacks takes no slot.
 */
#include "gui/SGuiFrameGeometry.h"

#include <gtest/gtest.h>

#include "gui/WindowStyles.h"

namespace
{
constexpr uint64_t FRAMED = GUI_STYLE_BORDER | GUI_STYLE_CAPTION;
constexpr uint64_t ALL_BUTTONS = GUI_STYLE_CLOSE | GUI_STYLE_MAXIMIZE | GUI_STYLE_MINIMIZE | GUI_STYLE_TRAY;

void ExpectRect(const REC2& rect, int x, int y, int w, int h)
{
    EXPECT_EQ(rect.x, x);
    EXPECT_EQ(rect.y, y);
    EXPECT_EQ(rect.w, w);
    EXPECT_EQ(rect.h, h);
}
}  // namespace

TEST(FrameGeometry, SlotsRunFromTheRightEdgeInsideTheBorder)
{
    // Worked: with width 800, border 4 and 18-pixel slots, close sits at 800 - 4 - 18 = 778, then
    // come 760 and 742. The top is 4 + 18 = 22 and the caption spans 800 - 8 = 792.
    const FRAME_GEOMETRY frame = SGetFrameGeometry(
        FRAMED | GUI_STYLE_CLOSE | GUI_STYLE_MAXIMIZE | GUI_STYLE_MINIMIZE, 4, 18, 800, false, false);
    EXPECT_EQ(frame.border, 4);
    EXPECT_EQ(frame.top, 22);
    ExpectRect(frame.caption, 4, 4, 792, 18);
    ExpectRect(frame.slots[FRAME_BUTTON_CLOSE], 778, 4, 18, 18);
    ExpectRect(frame.slots[FRAME_BUTTON_MAXIMIZE], 760, 4, 18, 18);
    ExpectRect(frame.slots[FRAME_BUTTON_MINIMIZE], 742, 4, 18, 18);
    EXPECT_FALSE(frame.hasButton[FRAME_BUTTON_TRAY]);
    EXPECT_EQ(frame.buttonsLeft, 742);
    // The caption text ends two pixels before the minimise slot.
    ExpectRect(frame.text, 6, 4, 734, 18);
    // The drawn box keeps its slot's x, sits two pixels lower and is 14 pixels square.
    ExpectRect(SGetFrameButtonBox(frame.slots[FRAME_BUTTON_CLOSE]), 778, 6, 14, 14);
}

TEST(FrameGeometry, MaximisedWindowHasNoBorderAndItsCaptionStartsAtTheCorner)
{
    const FRAME_GEOMETRY frame = SGetFrameGeometry(FRAMED | ALL_BUTTONS | GUI_STYLE_RESIZE, 4, 18, 1280, true, true);
    // With both flags set the border drops to zero, so the slots count from 1280 itself: close at
    // 1262, maximise 1244, minimise 1226 and tray 1208.
    EXPECT_EQ(frame.border, 0);
    EXPECT_EQ(frame.top, 18);
    ExpectRect(frame.caption, 0, 0, 1280, 18);
    ExpectRect(frame.slots[FRAME_BUTTON_CLOSE], 1262, 0, 18, 18);
    // The tray slot follows the minimise slot without any border term.
    ExpectRect(frame.slots[FRAME_BUTTON_TRAY], 1208, 0, 18, 18);
    ExpectRect(frame.icon, 0, 0, 18, 18);
    // The text starts two pixels after the 18-pixel icon.
    EXPECT_EQ(frame.text.x, 20);
}

struct MissingButtonCase
{
    uint64_t buttons;
    int minimiseX;
    int trayX;
};

class FrameGeometryGaps : public testing::TestWithParam<MissingButtonCase>
{
};

// A button that the style lacks takes no slot: the next one moves right.
TEST_P(FrameGeometryGaps, AbsentButtonsLeaveNoSlot)
{
    const MissingButtonCase& row = GetParam();
    // Width 400 and border 4 put the first slot at 378. With every button present, minimise is
    // third at 342 and tray fourth at 324, and an absent minimise reads x 0.
    const FRAME_GEOMETRY frame = SGetFrameGeometry(FRAMED | row.buttons, 4, 18, 400, false, false);
    EXPECT_EQ(frame.slots[FRAME_BUTTON_MINIMIZE].x, row.minimiseX);
    EXPECT_EQ(frame.slots[FRAME_BUTTON_TRAY].x, row.trayX);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameGeometryGaps,
                         testing::Values(MissingButtonCase{ALL_BUTTONS, 342, 324},
                                         MissingButtonCase{GUI_STYLE_MINIMIZE | GUI_STYLE_TRAY, 378, 360},
                                         MissingButtonCase{GUI_STYLE_CLOSE | GUI_STYLE_TRAY, 0, 360}));

TEST(FrameGeometry, CaptionCountsOnlyWithBorderAndTextNeverGoesNegative)
{
    // Without the border style there is no caption and no button, so the client top is 0.
    const FRAME_GEOMETRY noBorder = SGetFrameGeometry(GUI_STYLE_CAPTION | GUI_STYLE_CLOSE, 4, 18, 300, false, true);
    EXPECT_EQ(noBorder.border, 0);
    EXPECT_EQ(noBorder.top, 0);
    EXPECT_FALSE(noBorder.hasCaption);
    EXPECT_FALSE(noBorder.hasButton[FRAME_BUTTON_CLOSE]);
    ExpectRect(noBorder.icon, 0, 0, 0, 0);

    const FRAME_GEOMETRY borderOnly = SGetFrameGeometry(GUI_STYLE_BORDER, 4, 18, 300, false, false);
    EXPECT_EQ(borderOnly.border, 4);
    EXPECT_EQ(borderOnly.top, 4);

    // Four 18-pixel slots need 72 pixels but only 52 lie inside the border, so the text width is
    // held at 0.
    const FRAME_GEOMETRY narrow = SGetFrameGeometry(FRAMED | ALL_BUTTONS, 4, 18, 60, false, true);
    EXPECT_EQ(narrow.text.w, 0);
}
