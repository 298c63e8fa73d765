#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "platform/SImage.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/platform/GpuTestPixels.h"

namespace
{
constexpr uint64_t CAPTION_BUTTONS = GUI_STYLE_BORDER | GUI_STYLE_CAPTION | GUI_STYLE_CLOSE | GUI_STYLE_MAXIMIZE |
                                     GUI_STYLE_MINIMIZE | GUI_STYLE_TOPMOST;
// Toolkit colours are 0xAABBGGRR.
constexpr uint32_t RED = 0x0000FF;
constexpr uint32_t GREEN = 0x00FF00;
constexpr uint32_t BLUE = 0xFF0000;

// The screen's 0x00RRGGBB form of a toolkit colour.
uint32_t OnScreen(uint32_t colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

bool Near(uint32_t a, uint32_t b, int tolerance = 6)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// What the window shows on screen, in window coordinates.
struct Shot
{
    std::vector<uint32_t> pixels;
    int width = 0;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Paints two frames and reads the window's own target (window coordinates):
// unlike the screen, no other test's window can cover it. Two frames, so the
// buffer read holds this frame whichever one the swap chain presents.
Shot PaintAndRead(SGui& window)
{
    window.Paint();
    window.Paint();
    TargetPixels target;
    EXPECT_TRUE(ReadTargetPixels(window.m_gpu, &target));
    Shot shot;
    shot.width = target.width;
    shot.pixels.resize(static_cast<size_t>(target.width) * target.height);
    for (int y = 0; y < target.height; y++)
        for (int x = 0; x < target.width; x++)
            shot.pixels[static_cast<size_t>(y) * target.width + x] =
                static_cast<uint32_t>(target.Red(x, y) << 16 | target.Green(x, y) << 8 | target.Blue(x, y));
    return shot;
}

void Show(SGui& window)
{
    window.m_visible = true;
    ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
    PumpGuiMessages();
}

// A shown window whose frame parts have colours of their own.
void CreateColoured(ProbeGui& window, const char* caption, uint64_t style, int width, int height)
{
    const REC2 rect = {40, 40, width, height};
    ASSERT_TRUE(window.Create(caption, style, &rect, nullptr, 4, false));
    window.m_borderColor = RED;
    window.m_captionColor = GREEN;
    window.m_backgroundColor = BLUE;
    // The empty root cell fills the client with the cell colour.
    window.m_cellColor = BLUE;
    Show(window);
}

// Two empty columns side by side, laid out by hand: left from 0 to 99, the
// right one from 100 + gap to the client's right edge.
void SplitInTwo(SGui& window, int gap, bool sizer, SGuiCell** left, SGuiCell** right)
{
    *left = window.m_root.Split(GUI_CELL_COLS, 100, sizer, 0, -1);
    *right = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    const VEC2 client = window.GetClientSize();
    window.m_root.m_rect = REC2{0, 0, client.x, client.y};
    (*left)->m_rect = REC2{0, 0, 100, client.y};
    (*right)->m_rect = REC2{100 + gap, 0, client.x - 100 - gap, client.y};
    window.m_leafCells.Add(*left);
    window.m_leafCells.Add(*right);
    window.m_splitCells.Add(&window.m_root);
}
}  // namespace

// --- The own frame ----------------------------------------------------------------------

TEST(GuiPaint, BorderBandsCaptionBarAndCloseCross)
{
    ProbeGui window;
    CreateColoured(window, "", CAPTION_BUTTONS, 300, 200);
    const int w = 308;
    const int h = 226;
    // Close slot from 308 - 4 - 18; its cross fills the box shrunk by 4.
    const int crossX = 286 + 4 + 3;
    const int crossY = 4 + 2 + 4 + 3;

    Shot shot = PaintAndRead(window);
    for (const VEC2& band : {VEC2{1, 100}, VEC2{w - 2, 100}, VEC2{100, 1}, VEC2{100, h - 2}})
        EXPECT_EQ(shot.At(band.x, band.y), OnScreen(RED)) << band.x << "," << band.y;
    EXPECT_EQ(shot.At(30, 10), OnScreen(GREEN));
    EXPECT_EQ(shot.At(30, 22), OnScreen(BLUE));  // the client starts under the caption
    EXPECT_TRUE(Near(shot.At(crossX, crossY), OnScreen(0x0020E0))) << std::hex << shot.At(crossX, crossY);

    window.m_closeEnabled = false;
    shot = PaintAndRead(window);
    EXPECT_TRUE(Near(shot.At(crossX, crossY), 0x808080)) << std::hex << shot.At(crossX, crossY);
}

TEST(GuiPaint, MaximisedWindowDrawsNoBandsAndItsCaptionFromTheCorner)
{
    ProbeGui window;
    CreateColoured(window, "", CAPTION_BUTTONS | GUI_STYLE_RESIZE, 300, 200);
    ShowWindow(window.m_hwnd, SW_MAXIMIZE);
    PumpGuiMessages();
    ASSERT_TRUE(IsZoomed(window.m_hwnd));
    const Shot shot = PaintAndRead(window);
    EXPECT_EQ(shot.At(1, 1), OnScreen(GREEN));
    EXPECT_EQ(shot.At(1, 17), OnScreen(GREEN));
    EXPECT_EQ(shot.At(1, 18), OnScreen(BLUE));
}

TEST(GuiPaint, CaptionPartAfterTheTabIsCentredAndOrangeWhenModified)
{
    ProbeGui window;
    CreateColoured(window, "Left\tModified part", CAPTION_BUTTONS, 400, 100);
    window.m_captionColor = 0x101010;
    // Orange text blends into the dark bar with red well above green and no blue.
    const auto orangePixels = [&](const Shot& shot, int from, int to)
    {
        int count = 0;
        for (int y = 4; y < 22; y++)
            for (int x = from; x < to; x++)
            {
                const uint32_t p = shot.At(x, y);
                const int r = (p >> 16) & 0xFF;
                const int g = (p >> 8) & 0xFF;
                const int b = p & 0xFF;
                count += r > 0x80 && b < 0x40 && g < r - 0x30;
            }
        return count;
    };

    Shot shot = PaintAndRead(window);
    EXPECT_EQ(orangePixels(shot, 4, 350), 0);
    window.SetModified(true);
    shot = PaintAndRead(window);
    // The centred part lies around the middle; nothing orange at the left.
    EXPECT_GT(orangePixels(shot, 120, 290), 20);
    EXPECT_EQ(orangePixels(shot, 4, 100), 0);
}

// --- Cells ----------------------------------------------------------------------------------

struct GapCase
{
    uint32_t rightMask;
    uint32_t gapColour;
};

class GuiPaintGap : public testing::TestWithParam<GapCase>
{
};

TEST_P(GuiPaintGap, EmptyCellCoversTheGapOfAClearedSide)
{
    const GapCase& row = GetParam();
    ProbeGui window;
    CreateColoured(window, "", GUI_STYLE_BORDER | GUI_STYLE_TOPMOST, 300, 200);
    SGuiCell* left = nullptr;
    SGuiCell* right = nullptr;
    SplitInTwo(window, 1, false, &left, &right);
    left->m_color = RED;
    right->m_color = GREEN;
    right->m_borderMask = row.rightMask;
    // Window x = client x + 4; the gap is client column 100.
    const Shot shot = PaintAndRead(window);
    EXPECT_EQ(shot.At(4 + 99, 50), OnScreen(RED));
    EXPECT_EQ(shot.At(4 + 100, 50), OnScreen(row.gapColour));
    EXPECT_EQ(shot.At(4 + 101, 50), OnScreen(GREEN));
}

INSTANTIATE_TEST_SUITE_P(Table, GuiPaintGap,
                         testing::Values(GapCase{GUI_CELL_ALL_SIDES, BLUE},
                                         GapCase{GUI_CELL_ALL_SIDES & ~GUI_CELL_LEFT, GREEN}));

TEST(GuiPaint, SizerGapOfFivePixelsShowsTwoGripLines)
{
    ProbeGui window;
    CreateColoured(window, "", GUI_STYLE_BORDER | GUI_STYLE_TOPMOST, 300, 200);
    SGuiCell* left = nullptr;
    SGuiCell* right = nullptr;
    SplitInTwo(window, 5, true, &left, &right);
    window.m_sizerColor = RED;
    const Shot shot = PaintAndRead(window);
    std::string gap;
    for (int x = 100; x < 105; x++)
        gap += shot.At(4 + x, 50) == OnScreen(RED) ? '#' : (shot.At(4 + x, 50) == OnScreen(BLUE) ? '.' : '?');
    EXPECT_EQ(gap, ".#.#.");
}

TEST(GuiPaint, DisabledWindowIsVeiledAndTheFrameIsNot)
{
    ProbeGui window;
    CreateColoured(window, "", GUI_STYLE_BORDER | GUI_STYLE_TOPMOST, 300, 200);
    SGuiCell* left = nullptr;
    SGuiCell* right = nullptr;
    SplitInTwo(window, 1, false, &left, &right);
    left->m_color = 0xFFFFFF;
    right->m_color = 0x000000;

    window.SetDisabled(true);
    // White under half white, then three quarters black: 0xFF * 0x3F / 0xFF.
    Shot shot = PaintAndRead(window);
    EXPECT_TRUE(Near(shot.At(4 + 50, 50), 0x3F3F3F)) << std::hex << shot.At(4 + 50, 50);
    EXPECT_TRUE(Near(shot.At(4 + 200, 50), 0x202020)) << std::hex << shot.At(4 + 200, 50);
    EXPECT_EQ(shot.At(1, 50), OnScreen(RED));

    window.SetDisabled(false);
    shot = PaintAndRead(window);
    EXPECT_EQ(shot.At(4 + 50, 50), 0xFFFFFFu);
}

class GuiPaintFocus : public testing::TestWithParam<bool>
{
};

// The bracket runs under the focused control's cell and a pixel past its
// sides, outside the cell, and only while the start-up asked for the mark.
TEST_P(GuiPaintFocus, BracketUnderTheFocusedCellOnlyWithTheMark)
{
    const bool mark = GetParam();
    ProbeGui window;
    CreateColoured(window, "", GUI_STYLE_BORDER | GUI_STYLE_TOPMOST, 300, 200);
    SGuiCell* left = nullptr;
    SGuiCell* right = nullptr;
    SplitInTwo(window, 1, false, &left, &right);
    left->m_rect = REC2{10, 10, 100, 50};
    left->m_borderMask = GUI_CELL_ALL_SIDES;  // the probe draws nothing there
    right->m_rect = REC2{200, 0, 100, 200};
    ProbeCtrl* ctrl = AddProbe(&window, left);
    window.SetFocusCtrl(ctrl, false);
    window.m_focusColor = RED;
    g_drawFocusMark = mark;
    const Shot shot = PaintAndRead(window);
    g_drawFocusMark = false;
    window.SetFocusCtrl(nullptr, false);

    const uint32_t expected = OnScreen(mark ? RED : BLUE);
    EXPECT_EQ(shot.At(4 + 60, 4 + 60), expected);  // the line under the cell
    EXPECT_EQ(shot.At(4 + 9, 4 + 57), expected);   // the left tick
    EXPECT_EQ(shot.At(4 + 110, 4 + 57), expected);  // the right tick
    EXPECT_EQ(shot.At(4 + 60, 4 + 53), OnScreen(BLUE));
}

INSTANTIATE_TEST_SUITE_P(Table, GuiPaintFocus, testing::Values(false, true));

// --- Balance of the renderer's stacks -----------------------------------------------

struct StackCase
{
    bool design;
    bool hideCtrl;
    bool disabled;
    bool focusMark;
};

class GuiPaintStacks : public testing::TestWithParam<StackCase>
{
};

// The renderer keeps clips across frames: an unbalanced push would clip
// every later frame.
TEST_P(GuiPaintStacks, EveryPushIsPoppedAndDrawNotifiesTheOwner)
{
    const StackCase& row = GetParam();
    ProbeGui window;
    const REC2 rect = {40, 40, 200, 120};
    ASSERT_TRUE(window.Create("stacks\tpart", CAPTION_BUTTONS, &rect, nullptr, 4, row.design));
    Show(window);
    SGuiCell* left = nullptr;
    SGuiCell* right = nullptr;
    SplitInTwo(window, 5, true, &left, &right);
    ProbeCtrl* ctrl = AddProbe(&window, left);
    ctrl->m_option |= CTRL_OPTION_DRAW;
    ctrl->m_shown = !row.hideCtrl;
    window.m_designSelection = right;
    g_drawFocusMark = row.focusMark;
    if (row.focusMark && !row.hideCtrl)
        window.SetFocusCtrl(ctrl, false);
    if (row.disabled)
        window.SetDisabled(true);
    g_seen.clear();

    for (int frame = 0; frame < 2; frame++)
    {
        window.Paint();
        EXPECT_EQ(window.m_gpu.GetClipDepth(), 0);
        EXPECT_EQ(window.m_gpu.GetTransformDepth(), 0);
    }
    int draws = 0;
    for (const SeenEvent& seen : g_seen)
    {
        if (seen.code == GUI_NOTIFY_DRAW && seen.sender == ctrl)
        {
            draws++;
            EXPECT_EQ(seen.a, reinterpret_cast<int64_t>(&window.m_gpu));
        }
    }
    EXPECT_EQ(draws, row.hideCtrl ? 0 : 2);
    g_drawFocusMark = false;
    window.SetFocusCtrl(nullptr, false);
}

INSTANTIATE_TEST_SUITE_P(Table, GuiPaintStacks,
                         testing::Values(StackCase{false, false, false, false}, StackCase{false, true, false, false},
                                         StackCase{true, false, false, false}, StackCase{false, false, true, false},
                                         StackCase{false, false, false, true}));

// --- Caption icon ---------------------------------------------------------------------------

TEST(GuiPaint, CaptionIconComesBackAfterADeviceLoss)
{
    ProbeGui window;
    CreateColoured(window, "icon", CAPTION_BUTTONS, 300, 100);
    {
        // The image is gone before the first frame: the window keeps a copy.
        SImage image;
        ASSERT_TRUE(image.Create(18, 18, 32));
        for (int i = 0; i < 18 * 18; i++)
        {
            uint8_t* pixel = image.GetPixels() + i * 4;
            pixel[0] = 255;
            pixel[1] = 255;
            pixel[2] = 0;
            pixel[3] = 255;
        }
        window.SetIcon(&image);
    }
    ASSERT_NE(window.m_icon, nullptr);
    const uint32_t yellow = 0x00FFFF;
    Shot shot = PaintAndRead(window);
    EXPECT_EQ(shot.At(4 + 9, 4 + 9), OnScreen(yellow));

    window.m_gpu.SimulateDeviceLossAtNextEndDraw();
    window.Paint();
    EXPECT_EQ(window.m_gpu.GetDeviceContext(), nullptr);
    shot = PaintAndRead(window);
    EXPECT_EQ(shot.At(4 + 9, 4 + 9), OnScreen(yellow));
    EXPECT_EQ(window.m_gpu.GetClipDepth(), 0);
}

// --- Disabling ------------------------------------------------------------------------------

TEST(GuiDisable, DropsHoverAndFocusTakesInputAwayAndRepeatsNothing)
{
    ProbeGui window;
    const REC2 rect = {40, 40, 200, 120};
    ASSERT_TRUE(window.Create("disabled", GUI_STYLE_BORDER, &rect, nullptr, 4, false));
    Show(window);
    ProbeCtrl* hovered = AddProbe(&window);
    ProbeCtrl* focused = AddProbe(&window);
    window.m_hoverCtrl = hovered;
    window.SetFocusCtrl(focused, false);
    g_seen.clear();

    window.SetDisabled(true);
    EXPECT_TRUE(window.m_disabled);
    EXPECT_FALSE(window.m_inputEnabled);
    EXPECT_EQ(window.m_hoverCtrl, nullptr);
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);
    // The focused control held the Win32 focus for the window: dropping it
    // takes that from the window too, and the window hears of its loss.
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].code, CTRL_EVENT_LEAVE);
    EXPECT_EQ(g_seen[0].sender, hovered);
    EXPECT_EQ(g_seen[1].code, CTRL_EVENT_FOCUS);
    EXPECT_EQ(g_seen[1].a, 0);
    EXPECT_EQ(g_seen[1].sender, focused);
    EXPECT_EQ(g_seen[2].code, GUI_NOTIFY_FOCUS);
    EXPECT_EQ(g_seen[3].code, GUI_EVENT_FOCUS);
    EXPECT_EQ(g_seen[3].a, 0);
    EXPECT_EQ(g_seen[3].sender, &window);
    EXPECT_NE(GetFocus(), window.m_hwnd);
    // The veil needs a repaint.
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, window.m_hwnd, GUI_MSG_REPAINT, GUI_MSG_REPAINT, PM_NOREMOVE));

    g_seen.clear();
    window.m_hoverCtrl = hovered;
    window.SetDisabled(true);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(window.m_hoverCtrl, hovered);

    window.SetDisabled(false);
    EXPECT_FALSE(window.m_disabled);
    EXPECT_TRUE(window.m_inputEnabled);
}
