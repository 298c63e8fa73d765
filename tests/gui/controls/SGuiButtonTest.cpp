/*
 * Tests the button control through its events, its colours after Create, its drawing and its
 * construction from a layout. Event tests place a button in a control cell of a probe window and
 * feed events straight to OnEvent. They then read the owner notifications the window recorded in
 * g_seen. Drawing tests render a lone button over black in an offscreen renderer and read the
 * captured pixels back as colours. Push buttons, check buttons and check boxes differ in which
 * pointer states they track, which notification a click sends, and how they look.
 */
#include "gui/controls/SGuiButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"
#include "platform/SImage.h"
#include "tests/gui/GuiLayoutTestSupport.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// The owner notifications the window saw: code and a.
std::vector<std::pair<int, int64_t>> SeenNotifications()
{
    // Codes below CTRL_NOTIFY_FIRST are dropped, so only owner notifications are compared, each
    // with its a value.
    std::vector<std::pair<int, int64_t>> seen;
    for (const SeenEvent& event : g_seen)
        if (event.code >= CTRL_NOTIFY_FIRST)
            seen.push_back({event.code, event.a});
    return seen;
}

// A created button of the style in a control cell of the window.
SGuiButton* AddButton(SGui* window, uint64_t style)
{
    // The cell is split from the root, marked as a control cell and given an 80 x 24 rectangle.
    // The button and the cell are linked both ways before Create runs.
    SGuiCell* cell = window->m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    cell->m_kind = GUI_CELL_CTRL;
    cell->m_localRect = REC2{0, 0, 80, 24};
    SGuiButton* button = new SGuiButton;
    button->m_cell = cell;
    cell->m_ctrls.Add(button);
    button->Create(style);
    return button;
}

void Send(SGuiBase* ctrl, int code)
{
    // The event receives the address of a local point, so a is valid only for the length of the
    // call. The point (5, 5) lies inside the 80 x 24 cell.
    VEC2 point = {5, 5};
    ctrl->OnEvent(code, reinterpret_cast<int64_t>(&point), 0, nullptr);
}

class GuiButtonEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.Create("buttons", 0, nullptr, nullptr, 4, false));
        // Creating the window already records events, so the list is cleared before each test
        // begins.
        g_seen.clear();
    }
    void TearDown() override { g_seen.clear(); }

    ProbeGui window;
};

struct ButtonKindCase
{
    uint64_t style;
    bool followsPointer;  // press and hover are tracked (push and check buttons)
    bool toggles;
    int clickCode;
};

class GuiButtonKinds : public GuiButtonEvents, public testing::WithParamInterface<ButtonKindCase>
{
};
}  // namespace

TEST_P(GuiButtonKinds, ClickNotifiesWithTheValueAndTogglesCheckedKinds)
{
    const ButtonKindCase& row = GetParam();
    SGuiButton* button = AddButton(&window, row.style);
    // A negative value shows whether a carries the value sign-extended to 64 bits.
    button->m_value = -7;
    // Enter and left-down set hover and pressed only for kinds that follow the pointer; the check
    // box leaves both false.
    Send(button, CTRL_EVENT_ENTER);
    EXPECT_EQ(row.followsPointer, button->m_hover);
    Send(button, CTRL_EVENT_LDOWN);
    EXPECT_EQ(row.followsPointer, button->m_pressed);
    Send(button, CTRL_EVENT_LUP);
    Send(button, CTRL_EVENT_LCLICK);
    EXPECT_FALSE(button->m_pressed);
    EXPECT_EQ(row.toggles, button->m_checked);
    // a carries the value sign-extended.
    EXPECT_EQ(SeenNotifications(), (std::vector<std::pair<int, int64_t>>{{row.clickCode, -7}}));
    // A second click, with no enter or press before it, still notifies and flips the checked kinds
    // back off; a push button's m_checked stays false throughout.
    g_seen.clear();
    Send(button, CTRL_EVENT_LCLICK);
    EXPECT_FALSE(button->m_checked);
    EXPECT_EQ(SeenNotifications(), (std::vector<std::pair<int, int64_t>>{{row.clickCode, -7}}));
}

TEST_P(GuiButtonKinds, PressReleasedOutsideSendsNothing)
{
    const ButtonKindCase& row = GetParam();
    SGuiButton* button = AddButton(&window, row.style);
    Send(button, CTRL_EVENT_ENTER);
    Send(button, CTRL_EVENT_LDOWN);
    // The pointer leaves; the release lands elsewhere, so no click comes.
    Send(button, CTRL_EVENT_LEAVE);
    // Leaving clears both hover and pressed, and the test expects no toggle and no notification
    // afterwards.
    EXPECT_FALSE(button->m_pressed);
    EXPECT_FALSE(button->m_hover);
    EXPECT_FALSE(button->m_checked);
    EXPECT_TRUE(SeenNotifications().empty());
}

// Each row gives the style bits, whether hover and press are tracked, whether a click toggles
// m_checked, and the code a click sends.
INSTANTIATE_TEST_SUITE_P(Table, GuiButtonKinds,
                         testing::Values(ButtonKindCase{0, true, false, CTRL_NOTIFY_BUTTON_CLICK},
                                         ButtonKindCase{BUTTON_STYLE_CHECKBUTTON, true, true, CTRL_NOTIFY_BUTTON_TOGGLE},
                                         ButtonKindCase{BUTTON_STYLE_CHECKBOX, false, true, CTRL_NOTIFY_BUTTON_TOGGLE},
                                         // The check box wins when both bits are set.
                                         ButtonKindCase{BUTTON_STYLE_CHECKBOX | BUTTON_STYLE_CHECKBUTTON, false, true,
                                                        CTRL_NOTIFY_BUTTON_TOGGLE}));

TEST_F(GuiButtonEvents, SettingCheckedDirectlySendsNothing)
{
    SGuiButton* button = AddButton(&window, BUTTON_STYLE_CHECKBOX);
    // Writing the field bypasses the event path, so nothing is sent, and the next click toggles
    // from the written value.
    button->m_checked = true;
    EXPECT_TRUE(SeenNotifications().empty());
    Send(button, CTRL_EVENT_LCLICK);
    EXPECT_FALSE(button->m_checked);
}

TEST(GuiButton, CreateGivesEachKindItsColours)
{
    SGuiButton push;
    // A check button gets the push-button colours and a caption inset of 2. A second Create on the
    // same object returns false.
    ASSERT_TRUE(push.Create(BUTTON_STYLE_CHECKBUTTON));
    EXPECT_EQ(push.GetTypeName(), SString("Button"));
    EXPECT_EQ(push.m_backColor, 0x385441u);
    EXPECT_EQ(push.m_textColor, 0xE0E0E0u);
    EXPECT_EQ(push.m_captionInset, 2);
    EXPECT_FALSE(push.Create(0));

    SGuiButton box;
    // With both style bits set, the check-box colours apply, including the fill of a checked
    // square.
    ASSERT_TRUE(box.Create(BUTTON_STYLE_CHECKBOX | BUTTON_STYLE_CHECKBUTTON));
    EXPECT_EQ(box.m_backColor, 0x3C3C3Cu);
    EXPECT_EQ(box.m_textColor, 0xA0A0A0u);
    EXPECT_EQ(box.m_boxChecked, 0x287242u);
}

// --- Drawing ------------------------------------------------------------------------

namespace
{
uint32_t RgbAt(const SImage& image, int x, int y)
{
    // Bytes are read as red, green and blue and packed with red lowest, so the result compares
    // directly with the toolkit's colour constants.
    const uint8_t* rgba = image.GetPixels() + (static_cast<size_t>(y) * image.GetWidth() + x) * 4;
    // As the toolkit writes colours: 0xBBGGRR.
    return rgba[0] | (rgba[1] << 8) | (rgba[2] << 16);
}

// Draws the button alone into a renderer of its size over black.
void DrawButton(SGpu& gpu, SGuiButton& button, int width, int height, SImage* image)
{
    // Filling with black first makes any pixel the button leaves undrawn read 0x000000.
    ASSERT_TRUE(gpu.BeginDraw());
    REC2 rect = {0, 0, width, height};
    gpu.FillRectangle(&rect, 0x000000);
    button.Draw(&gpu, &rect);
    ASSERT_TRUE(gpu.EndDraw());
    ASSERT_TRUE(gpu.CaptureToImage(image, nullptr));
}

// One row: the style, the four state flags, and the colours expected at the two corners and at the
// centre.
struct PushLookCase
{
    uint64_t style;
    bool enabled;
    bool checked;
    bool hover;
    bool pressed;
    uint32_t edge;  // the frame, or the fill without one
    uint32_t face;
};

class GuiButtonPushLook : public testing::TestWithParam<PushLookCase>
{
};
}  // namespace

TEST_P(GuiButtonPushLook, StateColours)
{
    const PushLookCase& row = GetParam();
    SGpu gpu;
    ASSERT_TRUE(gpu.CreateOffscreen(40, 20));
    SGuiButton button;
    ASSERT_TRUE(button.Create(row.style));
    button.m_enabled = row.enabled;
    button.m_checked = row.checked;
    button.m_hover = row.hover;
    button.m_pressed = row.pressed;
    SImage image;
    DrawButton(gpu, button, 40, 20, &image);
    // The corners (0, 0) and (39, 19) show the frame, and the centre (20, 10) shows the face.
    EXPECT_EQ(RgbAt(image, 0, 0), row.edge);
    EXPECT_EQ(RgbAt(image, 39, 19), row.edge);
    EXPECT_EQ(RgbAt(image, 20, 10), row.face);
}

// Traced: a plain enabled button has the same colour at edge and face, so it has no frame. Hover
// draws a frame of 0xD0D0D0, press a frame of 0xFFFFFF, and hover takes precedence over press. A
// checked check button is filled 0x91603D whatever the pointer does. A disabled button is 0x505050
// throughout, whether checked, hovered or pressed.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiButtonPushLook,
    testing::Values(PushLookCase{0, true, false, false, false, 0x385441, 0x385441},
                    PushLookCase{0, true, false, true, false, 0xD0D0D0, 0x385441},
                    PushLookCase{0, true, false, false, true, 0xFFFFFF, 0x385441},
                    // Hover wins over pressed.
                    PushLookCase{0, true, false, true, true, 0xD0D0D0, 0x385441},
                    // A check button shows the checked colour also while hovered.
                    PushLookCase{BUTTON_STYLE_CHECKBUTTON, true, true, false, false, 0x91603D, 0x91603D},
                    PushLookCase{BUTTON_STYLE_CHECKBUTTON, true, true, true, true, 0x91603D, 0x91603D},
                    PushLookCase{BUTTON_STYLE_CHECKBUTTON, false, true, true, false, 0x505050, 0x505050},
                    PushLookCase{0, false, false, false, true, 0x505050, 0x505050}));

TEST(GuiButtonDraw, IconWithoutCaptionDrawsTheFillAndTheImageAtItsMode)
{
    SGpu gpu;
    ASSERT_TRUE(gpu.CreateOffscreen(40, 30));
    SImage red;
    ASSERT_TRUE(red.Create(6, 6, 32));
    // Sets byte 0 and the alpha of each of the 36 pixels, so the icon reads 0x0000FF through
    // RgbAt.
    for (int i = 0; i < 36; i++)
    {
        uint8_t* pixel = red.GetPixels() + i * 4;
        pixel[0] = 0xFF;
        pixel[3] = 0xFF;
    }
    SGuiButton button;
    ASSERT_TRUE(button.Create(0));
    button.m_icon = gpu.CreateSurfaceCopy(&red);
    ASSERT_NE(button.m_icon, nullptr);
    button.m_imageMode = IMAGE_MODE_TOP_LEFT;
    SImage image;
    DrawButton(gpu, button, 40, 30, &image);
    // In top-left mode the icon covers pixels 0..5 on both axes, and (6, 6), just past it, shows
    // the push-button fill.
    EXPECT_EQ(RgbAt(image, 0, 0), 0x0000FFu);
    EXPECT_EQ(RgbAt(image, 5, 5), 0x0000FFu);
    EXPECT_EQ(RgbAt(image, 6, 6), 0x385441u);
    EXPECT_EQ(RgbAt(image, 20, 15), 0x385441u);
    // Centred, the image moves to the middle.
    button.m_imageMode = IMAGE_MODE_CENTER;
    DrawButton(gpu, button, 40, 30, &image);
    EXPECT_EQ(RgbAt(image, 0, 0), 0x385441u);
    EXPECT_EQ(RgbAt(image, 20, 15), 0x0000FFu);
}

namespace
{
// The expected colours for one enabled and checked state of a check box: the inside of the square
// and the caption text.
struct CheckBoxLookCase
{
    bool enabled;
    bool checked;
    uint32_t fill;
    uint32_t text;
};

class GuiButtonCheckBoxLook : public testing::TestWithParam<CheckBoxLookCase>
{
};
}  // namespace

TEST_P(GuiButtonCheckBoxLook, SquareAndCaptionColours)
{
    const CheckBoxLookCase& row = GetParam();
    SGpu gpu;
    ASSERT_TRUE(gpu.CreateOffscreen(120, 30));
    // A large font, so that glyph stems cover whole pixels in the text colour.
    SFont font;
    ASSERT_TRUE(font.Create("Segoe UI", 26.0f, FONT_BOLD));
    SGuiButton button;
    ASSERT_TRUE(button.Create(BUTTON_STYLE_CHECKBOX));
    button.SetFonts(&font, &font);
    button.SetCaption("HH");
    button.m_enabled = row.enabled;
    button.m_checked = row.checked;
    SImage image;
    DrawButton(gpu, button, 120, 30, &image);
    // The 12 x 12 square of a 30-pixel control starts 9 pixels down, 4 in.
    EXPECT_EQ(RgbAt(image, 10, 8), 0x3C3C3Cu);
    EXPECT_EQ(RgbAt(image, 10, 9), 0x101010u);
    EXPECT_EQ(RgbAt(image, 3, 15), 0x3C3C3Cu);
    EXPECT_EQ(RgbAt(image, 4, 15), 0x101010u);
    EXPECT_EQ(RgbAt(image, 10, 15), row.fill);
    EXPECT_EQ(RgbAt(image, 10, 20), 0x101010u);
    EXPECT_EQ(RgbAt(image, 10, 21), 0x3C3C3Cu);
    // The caption, from 20 on, in the text colour and nothing else but the
    // blend towards the background.
    int textPixels = 0;
    // The caption starts at 4 + 12 + 4 = 20. Only exact matches are counted, since antialiased
    // edges blend, and more than 10 of them shows the text colour is used.
    for (int y = 0; y < 30; y++)
        for (int x = 20; x < 120; x++)
            if (RgbAt(image, x, y) == row.text)
                textPixels++;
    EXPECT_GT(textPixels, 10);
}

// Enabled, the square is filled with the back colour when unchecked and 0x287242 when checked.
// Disabled, it is 0x292872 either way and the text turns 0x202020.
INSTANTIATE_TEST_SUITE_P(Table, GuiButtonCheckBoxLook,
                         testing::Values(CheckBoxLookCase{true, false, 0x3C3C3C, 0xA0A0A0},
                                         CheckBoxLookCase{true, true, 0x287242, 0xA0A0A0},
                                         CheckBoxLookCase{false, false, 0x292872, 0x202020},
                                         CheckBoxLookCase{false, true, 0x292872, 0x202020}));

// --- Built from a layout --------------------------------------------------------------

TEST_F(GuiButtonEvents, LayoutBuildsAButtonWhoseImageModeDefaultsToTheTopLeft)
{
    // The cell is only split here, not marked as a control cell; the factory builds into it.
    SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    // The type number is the one the factory maps to CTRL_TYPE_BTN, as the checks below show, and
    // style 2 makes IsCheckBox true.
    std::unique_ptr<SJsonObj> toolbar = ParseObject("{\"type\":4346958,\"id\":40,\"style\":2,\"tip\":\"Install\"}");
    SGuiBase* built = SGui::CreateCtrlFromJson(toolbar.get(), cell, -1, &window, false);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->m_typeCode, CTRL_TYPE_BTN);
    EXPECT_EQ(built->GetTypeName(), SString("Button"));
    SGuiButton* button = static_cast<SGuiButton*>(built);
    EXPECT_TRUE(button->IsCheckBox());
    // Other controls keep the base's centred images; a button without the
    // key puts its image at the top-left corner.
    EXPECT_EQ(button->m_imageMode, IMAGE_MODE_TOP_LEFT);
    // An explicit imageMode of 8 is read as IMAGE_MODE_CENTER, which overrides the button's
    // top-left default.
    std::unique_ptr<SJsonObj> centred = ParseObject("{\"type\":4346958,\"imageMode\":8}");
    built = SGui::CreateCtrlFromJson(centred.get(), cell, -1, &window, false);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->m_imageMode, IMAGE_MODE_CENTER);
}
