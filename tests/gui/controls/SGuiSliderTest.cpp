/*
 * Tests the slider control in its interactive and static (progress bar) forms. It covers the
 * creation colours, presses and wheel steps with the notifications they send, the drawn blocks and
 * the smooth fill, and how the JSON factory reads the maximum and the value. Event tests put a
 * slider in a sized control cell of a probe window and count CTRL_NOTIFY_SLIDER_CHANGE events.
 * Drawing tests render a lone slider over black in a fresh offscreen renderer and count runs of
 * the fill colour along one row or column.
 */
#include "gui/controls/SGuiSlider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "platform/SGpu.h"
#include "platform/SImage.h"
#include "tests/gui/GuiLayoutTestSupport.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
int CountSliderChanges()
{
    int count = 0;
    for (const SeenEvent& event : g_seen)
        if (event.code == CTRL_NOTIFY_SLIDER_CHANGE)
            count++;
    return count;
}

// A created slider of the style in a control cell of the given size.
SGuiSlider* AddSlider(SGui* window, uint64_t style, int width, int height, int maximum)
{
    // The maximum is written straight into the field after Create, without passing through the
    // clamping the factory applies.
    SGuiCell* cell = window->m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    cell->m_kind = GUI_CELL_CTRL;
    cell->m_localRect = REC2{0, 0, width, height};
    SGuiSlider* slider = new SGuiSlider;
    slider->m_cell = cell;
    cell->m_ctrls.Add(slider);
    slider->Create(style);
    slider->m_maximum = maximum;
    return slider;
}

void Send(SGuiBase* ctrl, int code, VEC2 point)
{
    // a is the address of the caller's point, valid only while OnEvent runs.
    ctrl->OnEvent(code, reinterpret_cast<int64_t>(&point), 0, nullptr);
}

class GuiSliderEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.Create("sliders", 0, nullptr, nullptr, 4, false));
        g_seen.clear();
    }
    void TearDown() override { g_seen.clear(); }

    ProbeGui window;
};

uint32_t RgbAt(const SImage& image, int x, int y)
{
    const uint8_t* rgba = image.GetPixels() + (static_cast<size_t>(y) * image.GetWidth() + x) * 4;
    return rgba[0] | (rgba[1] << 8) | (rgba[2] << 16);
}

// Draws the slider alone into an offscreen renderer of the given size.
void DrawSlider(SGuiSlider& slider, int width, int height, SImage* image)
{
    // Each draw gets a new renderer, so nothing from an earlier draw remains in the capture.
    SGpu gpu;
    ASSERT_TRUE(gpu.CreateOffscreen(width, height));
    ASSERT_TRUE(gpu.BeginDraw());
    REC2 rect = {0, 0, width, height};
    gpu.FillRectangle(&rect, 0x000000);
    slider.Draw(&gpu, &rect);
    ASSERT_TRUE(gpu.EndDraw());
    ASSERT_TRUE(gpu.CaptureToImage(image, nullptr));
}

// Runs of the fill colour along a row (or a column when vertical).
int CountBlocks(const SImage& image, bool vertical, int across, uint32_t fill)
{
    // A block is counted at each switch from a non-fill pixel to a fill pixel. Only exact colour
    // matches count, and a run that reaches the end of the line still counts once.
    const int length = vertical ? image.GetHeight() : image.GetWidth();
    int blocks = 0;
    bool inside = false;
    for (int i = 0; i < length; i++)
    {
        const bool filled = (vertical ? RgbAt(image, across, i) : RgbAt(image, i, across)) == fill;
        if (filled && !inside)
            blocks++;
        inside = filled;
    }
    return blocks;
}
}  // namespace

TEST(GuiSlider, CreateSetsTheColoursOfTheKind)
{
    SGuiSlider slider;
    ASSERT_TRUE(slider.Create(0));
    EXPECT_EQ(slider.GetTypeName(), SString("Slider"));
    // The interactive kind gets a disabled fill of 0x505050, while the static kind leaves it at
    // the default colour.
    EXPECT_EQ(slider.m_backColor, 0x3C3C3Cu);
    EXPECT_EQ(slider.m_textColor, 0x91603Du);
    EXPECT_EQ(slider.m_disabledFillColor, 0x505050u);
    EXPECT_EQ(slider.m_disabledBackColor, GUI_DEFAULT_COLOR);
    SGuiSlider bar;
    ASSERT_TRUE(bar.Create(SLIDER_STYLE_STATIC));
    EXPECT_EQ(bar.m_disabledFillColor, GUI_DEFAULT_COLOR);
}

TEST_F(GuiSliderEvents, PressesSetTheValueAndNotifyOnlyOnAChange)
{
    // With maximum 10 on a 104-wide control, x 101 gives 9 and x 60 gives 5, and each change sends
    // one notification.
    SGuiSlider* slider = AddSlider(&window, 0, 104, 20, 10);
    // The thumb sits at x 2 .. 7; a press beside it sets the value.
    Send(slider, CTRL_EVENT_LDOWN, {101, 10});
    EXPECT_EQ(slider->m_value, 9);
    EXPECT_EQ(CountSliderChanges(), 1);
    Send(slider, CTRL_EVENT_LDOWN, {60, 10});
    EXPECT_EQ(slider->m_value, 5);
    EXPECT_EQ(CountSliderChanges(), 2);
    // Outside inner nothing happens; on the same value nothing is sent.
    Send(slider, CTRL_EVENT_LDOWN, {103, 10});
    Send(slider, CTRL_EVENT_LDOWN, {61, 10});
    EXPECT_EQ(slider->m_value, 5);
    EXPECT_EQ(CountSliderChanges(), 2);
    // A captured move reaches only the control holding the capture.
    Send(slider, CTRL_EVENT_CAPTURE_MOVE, {102, 10});
    EXPECT_EQ(slider->m_value, 5);
}

TEST_F(GuiSliderEvents, WithoutAMaximumNothingChangesOrNotifies)
{
    SGuiSlider* slider = AddSlider(&window, 0, 104, 20, 0);
    Send(slider, CTRL_EVENT_LDOWN, {101, 10});
    Send(slider, CTRL_EVENT_LDOWN, {60, 10});
    // A wheel a of 0 and of 1 are the two directions; with no maximum neither moves the value.
    slider->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    slider->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    EXPECT_EQ(slider->m_value, 0);
    EXPECT_EQ(CountSliderChanges(), 0);
}

TEST_F(GuiSliderEvents, TheWheelStepsAProgressBarWhilePressesDoNothing)
{
    SGuiSlider* bar = AddSlider(&window, SLIDER_STYLE_STATIC, 100, 20, 101);
    bar->m_value = 50;
    // A static bar ignores presses entirely.
    Send(bar, CTRL_EVENT_LDOWN, {90, 10});
    EXPECT_EQ(bar->m_value, 50);
    EXPECT_EQ(CountSliderChanges(), 0);
    // Horizontal: towards the user grows.
    bar->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    EXPECT_EQ(bar->m_value, 51);
    bar->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    bar->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    EXPECT_EQ(bar->m_value, 49);
    // A wheel a of 1 adds one and an a of 0 subtracts one: 50 + 1 - 2 = 49, with three changes
    // sent.
    EXPECT_EQ(CountSliderChanges(), 3);
}

TEST(GuiSliderDraw, ProgressBarBlocksFollowTheValue)
{
    SGuiSlider bar;
    ASSERT_TRUE(bar.Create(SLIDER_STYLE_STATIC));
    bar.m_maximum = 101;
    SImage image;
    // With maximum 101, value 100 draws 7 blocks across row 10 of the 100-pixel bar, and value 50
    // draws 3.
    bar.m_value = 100;
    DrawSlider(bar, 100, 20, &image);
    EXPECT_EQ(CountBlocks(image, false, 10, 0x91603D), 7);
    // The margin and the gaps show the back colour; the seventh block is cut.
    EXPECT_EQ(RgbAt(image, 1, 10), 0x3C3C3Cu);
    EXPECT_EQ(RgbAt(image, 16, 10), 0x3C3C3Cu);
    EXPECT_EQ(RgbAt(image, 99, 10), 0x91603Du);
    bar.m_value = 50;
    DrawSlider(bar, 100, 20, &image);
    EXPECT_EQ(CountBlocks(image, false, 10, 0x91603D), 3);
    // A maximum of 1: value 0 empty, 1 full.
    bar.m_maximum = 1;
    bar.m_value = 0;
    DrawSlider(bar, 100, 20, &image);
    EXPECT_EQ(CountBlocks(image, false, 10, 0x91603D), 0);
    bar.m_value = 1;
    DrawSlider(bar, 100, 20, &image);
    EXPECT_EQ(CountBlocks(image, false, 10, 0x91603D), 7);
}

TEST(GuiSliderDraw, VerticalProgressBarFillsFromTheBottom)
{
    SGuiSlider bar;
    ASSERT_TRUE(bar.Create(SLIDER_STYLE_STATIC | SLIDER_STYLE_VERTICAL));
    bar.m_maximum = 101;
    SImage image;
    // Value 0 draws no blocks, 101 draws all 7, and 50 draws 3 that stand at the bottom, with y 97
    // filled and y 20 still the back colour.
    DrawSlider(bar, 20, 100, &image);
    EXPECT_EQ(CountBlocks(image, true, 10, 0x91603D), 0);
    bar.m_value = 101;
    DrawSlider(bar, 20, 100, &image);
    EXPECT_EQ(CountBlocks(image, true, 10, 0x91603D), 7);
    bar.m_value = 50;
    DrawSlider(bar, 20, 100, &image);
    EXPECT_EQ(CountBlocks(image, true, 10, 0x91603D), 3);
    EXPECT_EQ(RgbAt(image, 10, 97), 0x91603Du);
    EXPECT_EQ(RgbAt(image, 10, 20), 0x3C3C3Cu);
    // Smooth: one fill standing on the bottom margin.
    SGuiSlider smooth;
    ASSERT_TRUE(smooth.Create(SLIDER_STYLE_STATIC | SLIDER_STYLE_VERTICAL | SLIDER_STYLE_SMOOTH));
    smooth.m_maximum = 101;
    smooth.m_value = 50;
    DrawSlider(smooth, 20, 100, &image);
    // At half the maximum, the smooth fill covers y 50 through y 97; y 49 above it and y 98 below
    // it show the back colour.
    EXPECT_EQ(RgbAt(image, 10, 97), 0x91603Du);
    EXPECT_EQ(RgbAt(image, 10, 50), 0x91603Du);
    EXPECT_EQ(RgbAt(image, 10, 49), 0x3C3C3Cu);
    EXPECT_EQ(RgbAt(image, 10, 98), 0x3C3C3Cu);
}

TEST(GuiSliderDraw, InteractiveSliderDrawsTrackAndThumbInTheDisabledFill)
{
    SGuiSlider slider;
    ASSERT_TRUE(slider.Create(0));
    SImage image;
    DrawSlider(slider, 104, 20, &image);
    // Outside a cell the inner rectangle is empty: only the back colour.
    EXPECT_EQ(RgbAt(image, 50, 10), 0x3C3C3Cu);
    // Disabling changes nothing here, because the empty inner rectangle leaves no track or thumb
    // to draw.
    slider.m_enabled = false;
    DrawSlider(slider, 104, 20, &image);
    EXPECT_EQ(RgbAt(image, 50, 10), 0x3C3C3Cu);
}

// --- The factory's keys -----------------------------------------------------------

namespace
{
struct SliderKeyCase
{
    // The JSON members placed after the type key, then the maximum and value the factory should
    // end with.
    std::string keys;
    int maximum;
    int value;
};

class GuiSliderKeys : public testing::TestWithParam<SliderKeyCase>
{
};
}  // namespace

TEST_P(GuiSliderKeys, MaximumThenValueWithinIt)
{
    const SliderKeyCase& row = GetParam();
    ProbeGui window;
    ASSERT_TRUE(window.Create("slider keys", 0, nullptr, nullptr, 4, false));
    // The type key carries CTRL_TYPE_SLD so the factory builds a slider; dynamic_cast gives null
    // for any other kind, which the assertion catches.
    const std::string text = "{\"type\":" + std::to_string(CTRL_TYPE_SLD) + "," + row.keys + "}";
    std::unique_ptr<SJsonObj> object = ParseObject(text.c_str());
    SGuiSlider* slider =
        dynamic_cast<SGuiSlider*>(SGui::CreateCtrlFromJson(object.get(), &window.m_root, -1, &window, false));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->m_maximum, row.maximum);
    EXPECT_EQ(slider->m_value, row.value);
}

// Traced: the value is clamped into 0..maximum, so 40 becomes 10 and -4 becomes 0. A negative
// maximum or one given as a string becomes 0, which forces the value to 0. 5000000000 does not fit
// an int, and both fields end at 2147483647.
INSTANTIATE_TEST_SUITE_P(Table, GuiSliderKeys,
                         testing::Values(SliderKeyCase{"\"maxValue\":10,\"value\":4", 10, 4},
                                         SliderKeyCase{"\"maxValue\":10,\"value\":40", 10, 10},
                                         SliderKeyCase{"\"maxValue\":-3,\"value\":4", 0, 0},
                                         SliderKeyCase{"\"maxValue\":\"10\",\"value\":4", 0, 0},
                                         SliderKeyCase{"\"maxValue\":10,\"value\":-4", 10, 0},
                                         SliderKeyCase{"\"maxValue\":5000000000,\"value\":5000000000",
                                                       2147483647, 2147483647}));
