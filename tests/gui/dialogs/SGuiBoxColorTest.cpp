/*
 * Checks the colour picker box, mostly without running its modal loop. Picker builds a
 * BOX_TYPE_COLOR box and finds its property list, hue strip and saturation-value plane. The tests
 * then press or drag in those controls, or commit list edits, and read back the box's colour, hue,
 * saturation, value and row texts. Other groups show the box and check painted pixels read back
 * from the GPU target, drive a drag with the real mouse, and run SColorBox itself with its loop
 * steered by the colour box driver's timers.
 */
#include "gui/dialogs/SGuiBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/GuiCodes.h"
#include "gui/dialogs/SColorModel.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "gui/list/SGuiList.h"
#include "tests/gui/dialogs/ColorBoxDriver.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/platform/GpuTestPixels.h"

namespace
{
// A row of the picker's list by its first-column text, at any depth.
SGuiListItem* FindRow(SGuiList* list, SGuiListItem* parent, const char* name)
{
    // Searches depth first, checking each row before its children, so the first match in tree
    // order wins; it returns nullptr when no row matches.
    for (SGuiListItem* row : parent->children)
    {
        if (list->GetSubItemText(row->id, ID_ROOT) == name)
            return row;
        if (SGuiListItem* found = FindRow(list, row, name))
            return found;
    }
    return nullptr;
}

// The picker as SColorBox makes it, without running its loop.
struct Picker
{
    // The no-alpha flag and the seed are set before Create, because the seed test expects the
    // rows, the preview and both images to show the seed as soon as Create returns.
    Picker(uint32_t color, bool noAlpha)
    {
        box.m_noAlpha = noAlpha;
        box.SetColor(color, true, false);
        created = box.Create(BOX_TYPE_COLOR, "Color", nullptr);
        list = dynamic_cast<SGuiList*>(box.FindCtrlByName("PROPERTY"));
        hue = dynamic_cast<SGuiBox::_SHue*>(box.FindCtrlByName("HUE"));
        grid = dynamic_cast<SGuiBox::_SGrid*>(box.FindCtrlByName("GRID"));
    }

    // Reads the value column of the named row, or "(no row)" when the list or the row is missing,
    // which is how an absent Alpha row is checked.
    std::string Row(const char* name)
    {
        SGuiListItem* row = list ? FindRow(list, list->GetItem(ID_ROOT), name) : nullptr;
        return row ? list->GetSubItemText(row->id, ID_SECOND).GetText() : "(no row)";
    }

    // A committed value as the list commits one: the cell holds the new
    // text while its owner is told; a nonzero answer puts the old one back.
    int64_t Commit(const char* name, const char* text)
    {
        SGuiListItem* row = FindRow(list, list->GetItem(ID_ROOT), name);
        SGuiListSub* cell = row ? row->GetSubItem(ID_SECOND) : nullptr;
        if (!cell)
        {
            ADD_FAILURE() << "no value cell in row " << name;
            return 0;
        }
        const SString old = cell->text;
        cell->text = text;
        // The edit-end notification reaches the box through the list. The tests see 0 for an
        // accepted value and -1 for a refused one.
        const int64_t answer = list->Notify(CTRL_NOTIFY_LIST_EDIT_END, reinterpret_cast<int64_t>(cell), 0, nullptr);
        if (answer != 0)
            cell->text = old;
        return answer;
    }

    // The point is in the control's own coordinates: a press at (100, 100) in the plane gives
    // saturation 100 and value 155.
    void Press(SGuiBase* ctrl, int x, int y)
    {
        VEC2 point = {x, y};
        ctrl->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&point), 0, nullptr);
    }
    // Sends a move with the left button held while the control has the capture; this is how the
    // drag tests reach points past the controls' edges.
    void DragTo(SGuiBase* ctrl, int x, int y)
    {
        VEC2 point = {x, y};
        ctrl->OnEvent(CTRL_EVENT_CAPTURE_MOVE, reinterpret_cast<int64_t>(&point), MOUSE_LEFT, nullptr);
    }

    SGuiBox box;
    bool created = false;
    SGuiList* list = nullptr;
    SGuiBox::_SHue* hue = nullptr;
    SGuiBox::_SGrid* grid = nullptr;
};

// Expected rows and HSV for one seed; the strings are the texts the list shows.
struct SeedCase
{
    uint32_t seed;
    bool noAlpha;
    const char* red;
    const char* green;
    const char* blue;
    const char* alpha;  // "(no row)" without alpha
    const char* hex;
    int hue;
    int saturation;
    int value;
};

class GuiColorPickerSeed : public testing::TestWithParam<SeedCase>
{
};
}  // namespace

TEST_P(GuiColorPickerSeed, OpensWithRowsHueSaturationValueAndPreviewOfTheColour)
{
    const SeedCase& row = GetParam();
    Picker picker(row.seed, row.noAlpha);
    ASSERT_TRUE(picker.created);
    ASSERT_NE(picker.list, nullptr);
    ASSERT_NE(picker.hue, nullptr);
    ASSERT_NE(picker.grid, nullptr);
    EXPECT_EQ(picker.Row("Red"), row.red);
    EXPECT_EQ(picker.Row("Green"), row.green);
    EXPECT_EQ(picker.Row("Blue"), row.blue);
    EXPECT_EQ(picker.Row("Alpha"), row.alpha);
    EXPECT_EQ(picker.Row("Hex"), row.hex);
    EXPECT_EQ(picker.box.m_hue, row.hue);
    EXPECT_EQ(picker.box.m_saturation, row.saturation);
    EXPECT_EQ(picker.box.m_value, row.value);
    // The preview swatch shows the seed without its alpha byte.
    EXPECT_EQ(picker.box.FindCtrlByName("COLOR")->m_backColor, row.seed & 0xFFFFFF);
    EXPECT_EQ(picker.box.m_hueImage.GetWidth(), 40);
    EXPECT_EQ(picker.box.m_hueImage.GetHeight(), 256);
    EXPECT_EQ(picker.box.m_planeImage.GetWidth(), 256);
    EXPECT_EQ(picker.box.m_planeImage.GetHeight(), 256);
}

// For 0x80FF8000 the bytes are red 0, green 0x80, blue 0xFF and alpha 0x80. So the rows read 0,
// 128, 255 and 128, and Hex prints them in that order as 0080ff80.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiColorPickerSeed,
    testing::Values(
        // Red: the marker at the plane's top-right corner.
        SeedCase{0x0000FF, true, "255", "0", "0", "(no row)", "ff0000", 0, 255, 255},
        SeedCase{0x404040, true, "64", "64", "64", "(no row)", "404040", 0, 0, 64},
        // Without alpha the seed's alpha is dropped.
        SeedCase{0x8000FF00, true, "0", "255", "0", "(no row)", "00ff00", 120, 255, 255},
        SeedCase{0x80FF8000, false, "0", "128", "255", "128", "0080ff80", 209, 255, 255}));

TEST(GuiColorPicker, ItsRowsStandAtTheTopLevelAndTheGroupHasNoResetButton)
{
    Picker picker(0x0000FF, false);
    ASSERT_TRUE(picker.created);
    SGuiListItem* root = picker.list->GetItem(ID_ROOT);
    for (const char* name : {"Color", "Red", "Green", "Blue", "Alpha", "Hex"})
    {
        SGuiListItem* row = FindRow(picker.list, root, name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->parent, root) << name;
    }
    SGuiListItem* group = FindRow(picker.list, root, "Color");
    // None of the group row's cells carries the property flag that the Hex value cell has.
    for (const auto& entry : group->cells)
        EXPECT_EQ(entry.second->flags & LIST_SUB_PROPERTY, 0u);
    // Byte rows are limited to 0 .. 255; Hex is editable text.
    const SGuiListItem* red = FindRow(picker.list, root, "Red");
    ASSERT_NE(red->range, nullptr);
    EXPECT_EQ(red->range->min, 0);
    EXPECT_EQ(red->range->max, 255);
    const SGuiListSub* hex = FindRow(picker.list, root, "Hex")->GetSubItem(ID_SECOND);
    // The Hex cell's flags are exactly these three, and its default text is eight zero digits.
    EXPECT_EQ(hex->flags, static_cast<uint64_t>(LIST_SUB_TEXT | LIST_SUB_EDITABLE | LIST_SUB_PROPERTY));
    EXPECT_STREQ(hex->defaultText, "00000000");
}

TEST(GuiColorPicker, MakesItsTwoControlsOnlyForTheirUserIdentifiers)
{
    SGuiBox box;
    struct Case
    {
        uint32_t type;
        ID id;
        int made;  // 0 none, 1 strip, 2 plane
    };
    // A control is made only for a user type with id 35 (the strip) or 36 (the plane), the ids the
    // colour template gives HUE and GRID. Any other id or control type gives null.
    const Case cases[] = {{CTRL_TYPE_USR, 35, 1}, {CTRL_TYPE_USR, 36, 2}, {CTRL_TYPE_USR, 37, 0},
                          {CTRL_TYPE_BTN, 35, 0}, {CTRL_TYPE_LST, 36, 0}};
    for (const Case& row : cases)
    {
        SGuiBase* ctrl = box.CreateCustomCtrl(row.type, row.id, nullptr);
        EXPECT_EQ(dynamic_cast<SGuiBox::_SHue*>(ctrl) != nullptr, row.made == 1) << row.id;
        EXPECT_EQ(dynamic_cast<SGuiBox::_SGrid*>(ctrl) != nullptr, row.made == 2) << row.id;
        EXPECT_EQ(ctrl != nullptr, row.made != 0) << row.id;
        // The caller owns each control made here.
        delete ctrl;
    }
}

TEST(GuiColorPicker, TheStripEndsPickHues359And0AndThePlaneFollows)
{
    Picker picker(0x0000FF, true);
    ASSERT_TRUE(picker.created);
    // Strip row 0 picks 359 and row 255 picks 0, as SColorStripHue maps them.
    picker.Press(picker.hue, 20, 0);
    EXPECT_EQ(picker.box.m_hue, 359);
    picker.DragTo(picker.hue, 20, 255);
    EXPECT_EQ(picker.box.m_hue, 0);
    picker.DragTo(picker.hue, 20, 170);
    const int green = SColorStripHue(170);
    EXPECT_EQ(picker.box.m_hue, green);
    // Saturation and value stay; the colour and the plane take the hue.
    EXPECT_EQ(picker.box.m_saturation, 255);
    EXPECT_EQ(picker.box.m_value, 255);
    EXPECT_NEAR(SColorToHSV(picker.box.m_color).hue, green, 2);
    EXPECT_NEAR(SColorToHSV(SColorPixelAt(picker.box.m_planeImage, 240, 10)).hue, green, 2);
    EXPECT_EQ(picker.Row("Hex"), SString::FromRGB(picker.box.m_color).GetText());
}

TEST(GuiColorPicker, APlaneDragPastTheEdgesClampsToTheEdgePixels)
{
    Picker picker(0x0000FF, true);
    ASSERT_TRUE(picker.created);
    // For a press at (100, 100), saturation equals x and value is 255 - y.
    picker.Press(picker.grid, 100, 100);
    EXPECT_EQ(picker.box.m_saturation, 100);
    EXPECT_EQ(picker.box.m_value, 155);
    struct Case
    {
        int x, y;
        int saturation, value;
        uint32_t color;
    };
    // Points past the plane clamp on each axis: (-50, 400) reaches the bottom-left, black; (999,
    // -9) reaches the top-right, pure red; (-1, -1) reaches the top-left, white.
    const Case cases[] = {{-50, 400, 0, 0, 0x000000}, {999, -9, 255, 255, 0x0000FF}, {-1, -1, 0, 255, 0xFFFFFF}};
    for (const Case& row : cases)
    {
        picker.DragTo(picker.grid, row.x, row.y);
        EXPECT_EQ(picker.box.m_saturation, row.saturation) << row.x;
        EXPECT_EQ(picker.box.m_value, row.value) << row.x;
        EXPECT_EQ(picker.box.m_color, row.color) << row.x;
    }
}

TEST(GuiColorPicker, ComponentRowsSetTheirByteAndRecomputeTheRest)
{
    Picker picker(0x0000FF, true);
    ASSERT_TRUE(picker.created);
    // Starting from red 0x0000FF, Green 255 gives yellow 0x00FFFF with hue 60. Red 0 then leaves
    // green 0x00FF00 with hue 120. Each commit rewrites the Hex row and refills the plane.
    EXPECT_EQ(picker.Commit("Green", "255"), 0);
    EXPECT_EQ(picker.box.m_color, 0x00FFFFu);
    EXPECT_EQ(picker.box.m_hue, 60);
    EXPECT_EQ(picker.Row("Hex"), "ffff00");
    EXPECT_EQ(picker.Commit("Red", "0"), 0);
    EXPECT_EQ(picker.box.m_color, 0x00FF00u);
    EXPECT_EQ(picker.box.m_hue, 120);
    // The plane shows the new hue.
    EXPECT_EQ(SColorPixelAt(picker.box.m_planeImage, 255, 0), 0xFF00FF00u);
}

TEST(GuiColorPicker, HexIsPaddedAndATextThatIsNoColourIsRefused)
{
    Picker picker(0x404040, true);
    ASSERT_TRUE(picker.created);
    // Without alpha, "FF" is padded to ff0000, which is red, and the Red row follows.
    EXPECT_EQ(picker.Commit("Hex", "FF"), 0);
    EXPECT_EQ(picker.box.m_color, 0x0000FFu);
    EXPECT_EQ(picker.Row("Hex"), "ff0000");
    EXPECT_EQ(picker.Row("Red"), "255");
    // "zz" is refused with -1, and Commit puts the old Hex text back, so both the row and the
    // colour keep their values.
    EXPECT_EQ(picker.Commit("Hex", "zz"), -1);
    EXPECT_EQ(picker.Row("Hex"), "ff0000");
    EXPECT_EQ(picker.box.m_color, 0x0000FFu);
}

TEST(GuiColorPicker, AnAlphaOf128SurvivesAPlanePick)
{
    // Alpha is committed as a row. A plane pick at the white corner and a strip pick must then
    // both keep alpha 0x80, and an eight-digit Hex sets alpha to 0x40, which the Alpha row shows
    // as 64.
    Picker picker(0xFF0000FF, false);
    ASSERT_TRUE(picker.created);
    EXPECT_EQ(picker.Commit("Alpha", "128"), 0);
    EXPECT_EQ(picker.box.m_color, 0x800000FFu);
    EXPECT_EQ(picker.Row("Hex"), "ff000080");
    picker.Press(picker.grid, 0, 0);
    EXPECT_EQ(picker.box.m_color, 0x80FFFFFFu);
    picker.Press(picker.hue, 20, 170);
    EXPECT_EQ(picker.box.m_color >> 24, 0x80u);
    EXPECT_EQ(picker.Commit("Hex", "00ff0040"), 0);
    EXPECT_EQ(picker.box.m_color, 0x4000FF00u);
    EXPECT_EQ(picker.Row("Alpha"), "64");
}

// --- Drawing ---------------------------------------------------------------------------------

namespace
{
// One read-back frame, with the target positions of the plane's and the strip's top-left corners
// and the strip's inner width.
struct Painted
{
    TargetPixels target;
    int gridX = 0, gridY = 0, hueX = 0, hueY = 0, hueWidth = 0;

    // Looks only at red and blue: the marker ring and the arrows count as bright where both exceed
    // 0xC0.
    bool Bright(int x, int y) const { return target.Red(x, y) > 0xC0 && target.Blue(x, y) > 0xC0; }
};

// Shows the box without activating it and pumps its messages before painting, then reads the
// target back. Cell rectangles are relative to the client, so the client origin is added to reach
// target coordinates.
void ShowAndPaint(Picker& picker, Painted* painted)
{
    SGuiBox& box = picker.box;
    box.m_visible = true;
    ShowWindow(box.m_hwnd, SW_SHOWNOACTIVATE);
    PumpGuiMessages();
    box.Paint();
    box.Paint();
    ASSERT_TRUE(ReadTargetPixels(box.m_gpu, &painted->target));
    painted->gridX = box.m_clientOriginX + picker.grid->m_cell->m_rect.x;
    painted->gridY = box.m_clientOriginY + picker.grid->m_cell->m_rect.y;
    painted->hueX = box.m_clientOriginX + picker.hue->m_cell->m_rect.x;
    painted->hueY = box.m_clientOriginY + picker.hue->m_cell->m_rect.y;
    // The inner width locates the arrow on the strip's right side.
    painted->hueWidth = picker.hue->GetInnerRect().w;
}
}  // namespace

TEST(GuiColorPickerPixels, ThePlaneRunsFromWhiteToBlackAndTakesAPickedHue)
{
    Picker picker(0x0000FF, true);
    ASSERT_TRUE(picker.created);
    // The strip pick at row 170 turns the plane green. The seed's full saturation and value keep
    // the marker in the top-right corner, 15 pixels from the point sampled below.
    picker.Press(picker.hue, 20, 170);
    Painted shot;
    ShowAndPaint(picker, &shot);
    const TargetPixels& t = shot.target;
    const int x = shot.gridX, y = shot.gridY;
    EXPECT_EQ(t.Red(x, y), 255);
    EXPECT_EQ(t.Green(x, y), 255);
    EXPECT_EQ(t.Blue(x, y), 255);
    // Column 0 is saturation 0: white in the top row, black 255 rows below.
    EXPECT_EQ(t.Red(x, y + 255), 0);
    EXPECT_EQ(t.Green(x, y + 255), 0);
    EXPECT_EQ(t.Blue(x, y + 255), 0);
    // Away from the marker (top-right) the plane is green now.
    EXPECT_GT(t.Green(x + 240, y + 10), 200);
    EXPECT_LT(t.Red(x + 240, y + 10), 60);
    EXPECT_LT(t.Blue(x + 240, y + 10), 60);
}

TEST(GuiColorPickerPixels, TheMarkerRingsThePickAndTheArrowsPointAtTheHue)
{
    Picker picker(0x0000FF, true);
    ASSERT_TRUE(picker.created);
    // The arrow row is taken from the hue the box kept after the press at row 128, so it follows
    // the strip's mapping rather than the pressed row.
    picker.Press(picker.grid, 100, 100);
    picker.Press(picker.hue, 20, 128);
    const int arrowY = SColorStripArrowY(picker.box.m_hue);
    Painted shot;
    ShowAndPaint(picker, &shot);
    // The light ring 5 pixels from the centre, the dark one at 6; the plane
    // inside the ring and beyond it.
    const int cx = shot.gridX + 100, cy = shot.gridY + 100;
    EXPECT_TRUE(shot.Bright(cx - 5, cy));
    EXPECT_TRUE(shot.Bright(cx, cy + 5));
    // The dark ring is the pixel at distance 6, where red and green both stay under 0x40.
    EXPECT_LT(shot.target.Red(cx + 6, cy), 0x40);
    EXPECT_LT(shot.target.Green(cx + 6, cy), 0x40);
    EXPECT_FALSE(shot.Bright(cx, cy));
    EXPECT_FALSE(shot.Bright(cx - 12, cy));
    // The arrows' bodies just inside their tips, within a pixel of the row.
    auto arrowAt = [&](int x) {
        // A bright pixel on the arrow row or one row either side of it counts.
        for (int y = arrowY - 1; y <= arrowY + 1; y++)
        {
            if (shot.Bright(x, shot.hueY + y))
                return true;
        }
        return false;
    };
    // The arrows sit at both sides of the strip, 4 pixels inside its left edge and 5 inside its
    // right edge.
    EXPECT_TRUE(arrowAt(shot.hueX + 4));
    EXPECT_TRUE(arrowAt(shot.hueX + shot.hueWidth - 5));
    // Far from the row the strip's grey margin shows.
    EXPECT_EQ(shot.target.Red(shot.hueX + 4, shot.hueY + arrowY + 40), 0x3C);
    EXPECT_EQ(shot.target.Red(shot.hueX + 4, shot.hueY + arrowY - 40), 0x3C);
}

// --- With the real mouse -----------------------------------------------------------------------

TEST(GuiColorPickerMouse, ADragHoldsTheCaptureAndClampsOutsideThePlane)
{
    Picker picker(0x0000FF, true);
    ASSERT_TRUE(picker.created);
    SGuiBox& box = picker.box;
    box.m_visible = true;
    ShowWindow(box.m_hwnd, SW_SHOW);
    // The real mouse only reaches the box when it is the foreground window, so this makes up to 50
    // attempts, 20 ms apart.
    for (int i = 0; i < 50 && GetForegroundWindow() != box.m_hwnd; i++)
    {
        SetForegroundWindow(box.m_hwnd);
        PumpGuiMessages();
        Sleep(20);
    }
    ASSERT_EQ(GetForegroundWindow(), box.m_hwnd);
    for (int i = 0; i < 15; i++)
    {
        PumpGuiMessages();
        Sleep(20);
    }
    const REC2 cell = picker.grid->m_cell->m_rect;
    // Both points are mapped from client to screen coordinates, which the cursor calls need.
    VEC2 from = {cell.x + 128, cell.y + 128};
    box.MapToScreen(&from);
    // Left of the window and above it.
    VEC2 outside = {cell.x - 60, cell.y - 80};
    box.MapToScreen(&outside);
    // A cursor at the plane's centre must hit the box's own window, or the drag would go to
    // another window.
    ASSERT_EQ(WindowFromPoint(POINT{from.x, from.y}), box.m_hwnd);
    SetCursorPos(from.x, from.y);
    // Waits up to 200 ms for the box to record the plane as the hovered control before the drag
    // starts.
    for (int i = 0; i < 20 && box.m_hoverCtrl != picker.grid; i++)
    {
        PumpGuiMessages();
        Sleep(10);
    }
    ASSERT_EQ(box.m_hoverCtrl, picker.grid);
    // The drag passes a point inside the plane and ends outside the window. The capture keeps the
    // plane receiving moves, so the last point clamps to the top-left: saturation 0, value 255,
    // white.
    DragWithRealMouse(&box, picker.grid, {POINT{from.x - 20, from.y + 10}, POINT{outside.x, outside.y}},
                      DragLoop::Messages);
    PumpGuiMessages();
    EXPECT_EQ(picker.box.m_saturation, 0);
    EXPECT_EQ(picker.box.m_value, 255);
    EXPECT_EQ(picker.box.m_color, 0xFFFFFFu);
    EXPECT_EQ(picker.Row("Hex"), "ffffff");
}

// --- SColorBox ----------------------------------------------------------------------------------

namespace
{
using color_box_driver::ClickButton;
using color_box_driver::PressIn;

// SColorBox with the step run from inside its loop.
bool RunColorBox(SGui* owner, uint32_t* out, uint32_t color, bool noAlpha, std::function<void(SGuiBox*)> step)
{
    // Arm must come before SColorBox, because the picker's loop is what dispatches the timers Arm
    // sets.
    color_box_driver::Arm(std::move(step));
    const bool answer = SColorBox(owner, out, color, noAlpha);
    // Disarm after the return checks that the step ran and that the ten-second guard did not end
    // the loop. The box's answer is returned either way.
    EXPECT_TRUE(color_box_driver::Disarm());
    return answer;
}

}  // namespace

TEST(GuiColorBox, OkAnswersThePickedColour)
{
    struct Case
    {
        uint32_t seed;
        bool noAlpha;
        uint32_t picked;
    };
    // The top-left of the plane is white; alpha is kept only with alpha.
    const Case cases[] = {{0x800000FF, true, 0xFFFFFF}, {0x800000FF, false, 0x80FFFFFF}};
    for (const Case& row : cases)
    {
        uint32_t out = 0x12345678;
        // The step presses the plane's top-left corner, which is white, then clicks OK. The seed's
        // 0x80 alpha stays only when the box has alpha.
        const bool answer = RunColorBox(nullptr, &out, row.seed, row.noAlpha, [](SGuiBox* box) {
            PressIn(box, "GRID", 0, 0);
            ClickButton(box, "OK");
        });
        EXPECT_TRUE(answer) << row.noAlpha;
        EXPECT_EQ(out, row.picked) << row.noAlpha;
    }
}

TEST(GuiColorBox, EscCancelAndTheCloseButtonLeaveTheCallersColour)
{
    const std::vector<std::pair<const char*, std::function<void(SGuiBox*)>>> inputs = {
        // Through the window's key routing: the focused control and the
        // owner leave Esc to the box.
        {"Esc", [](SGuiBox* box) { SendMessageA(box->m_hwnd, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Cancel", [](SGuiBox* box) { ClickButton(box, "CANCEL"); }},
        {"close", [](SGuiBox* box) { SendMessageA(box->m_hwnd, WM_CLOSE, 0, 0); }},
    };
    for (const auto& input : inputs)
    {
        // The output starts as a marker value that a cancelled box must leave as it is.
        uint32_t out = 0x12345678;
        const bool answer = RunColorBox(nullptr, &out, 0x0000FF, true, [&](SGuiBox* box) {
            // A pick first: the answer must still leave the colour alone.
            PressIn(box, "GRID", 0, 0);
            input.second(box);
        });
        // Each of the three ways out answers false, even after the pick has changed the box's
        // colour.
        EXPECT_FALSE(answer) << input.first;
        EXPECT_EQ(out, 0x12345678u) << input.first;
    }
}

TEST(GuiColorBox, APickerThatCannotBeMadeAnswersFalseWithoutALoop)
{
    // An owner whose window handle is stale: no window can be owned by it.
    HWND stale = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(stale, nullptr);
    DestroyWindow(stale);
    // The owner takes the stale handle. The window counts before and after show that SColorBox
    // leaves no window behind.
    ProbeGui owner;
    owner.m_hwnd = stale;
    EnterCriticalSection(&g_guiMapLock);
    const int windowsBefore = g_guiMap.GetCount();
    LeaveCriticalSection(&g_guiMapLock);
    uint32_t out = 0x12345678;
    const DWORD start = GetTickCount();
    EXPECT_FALSE(SColorBox(&owner, &out, 0x0000FF, true));
    // Nothing is armed here, so no timer ends a loop; the five-second bound shows SColorBox
    // returned without waiting in one.
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_EQ(out, 0x12345678u);
    EnterCriticalSection(&g_guiMapLock);
    EXPECT_EQ(g_guiMap.GetCount(), windowsBefore);
    LeaveCriticalSection(&g_guiMapLock);
    // The owner no longer holds the destroyed handle when it goes out of scope.
    owner.m_hwnd = nullptr;
}
