/*
 * Tests how a window's placement is saved and restored. SavePlacement writes the outer rectangle,
 * the shown, minimised and maximised states and the root cell's sizer sizes as one compact JSON
 * value. LoadPlacement reads that value back, fits it to the work area and lays the cells out
 * again. Each test gets a registry key of its own from the fixture; SavePlacement and Store both
 * write under it, and TearDown removes it. Most tests build the window through CreateWithColumns,
 * so a record's effect shows as a change from the known outer rectangle 200, 150, 608, 476 and the
 * sizes 100 and -1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/SRegistry.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
constexpr const char* COMPANY = "KandrelTest";
constexpr uint64_t RESIZABLE = GUI_STYLE_BORDER | GUI_STYLE_CAPTION | GUI_STYLE_RESIZE;
constexpr uint64_t FIXED_SIZE = GUI_STYLE_BORDER | GUI_STYLE_CAPTION;

// A window at (200, 150) with client 400 x 300 (outer 408 x 326) and two
// columns, the first 100 pixels wide with a sizer after it.
void CreateWithColumns(ProbeGui& window, uint64_t style)
{
    // REC2 is x, y, width, height here, so with the 8 x 26 frame added the outer rectangle ends at
    // 608, 476.
    const REC2 rect = {200, 150, 400, 300};
    ASSERT_TRUE(window.Create("placement", style, &rect, nullptr, 4, false));
    // The first column gets size 100 with a sizer and the second gets -1, so m_sizes starts as
    // [100, -1], the values the sizes tests expect to survive an unusable record.
    window.m_root.Split(GUI_CELL_COLS, 100, true, 0, -1);
    window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
}

// Outer rectangle in screen coordinates, the same left, top, right and bottom that a placement
// record stores.
RECT WindowRect(const SGui& window)
{
    RECT rect = {};
    GetWindowRect(window.m_hwnd, &rect);
    return rect;
}

void ExpectRect(const RECT& rect, long left, long top, long right, long bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

// Each test has a key of its own: test processes run side by side.
class GuiPlacementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        // Parameterised names such as Table/Suite.Test/0 contain '/'; replacing it keeps
        // m_application identical to the last segment of m_key.
        std::replace(name.begin(), name.end(), '/', '_');
        m_application = name;
        // SavePlacement with COMPANY and m_application writes under this same path, which is why
        // the first test can read its record back through m_key.
        m_key = std::string("Software\\") + COMPANY + "\\" + name;
    }
    void TearDown() override
    {
        // Removes the test's key with all its values, so no record is left over for a rerun of the
        // same test.
        RegDeleteTreeA(HKEY_CURRENT_USER, m_key.c_str());
        // Refused while another test's key is still under it.
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\KandrelTest");
    }

    // Writes a record as the value Dlg, the value name every LoadPlacement call in these tests
    // passes.
    void Store(const char* text) { ASSERT_TRUE(SRegistry().Write(m_key.c_str(), "Dlg", text)); }

    std::string m_application;
    std::string m_key;
};
}  // namespace

TEST_F(GuiPlacementTest, SavedRectangleAndSizerSizesComeBackInANewWindow)
{
    {
        // The first window lives in its own scope, so it is gone before a second window with the
        // same layout loads the record.
        ProbeGui first;
        CreateWithColumns(first, RESIZABLE);
        first.m_root.m_sizes[0] = 180;  // where a sizer drag left it
        // An outer size of 500 x 300 at 100, 120 makes the record hold right 100 + 500 = 600 and
        // bottom 120 + 300 = 420.
        SetWindowPos(first.m_hwnd, nullptr, 100, 120, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(first.SavePlacement(COMPANY, m_application.c_str(), "Dlg"));
    }
    // Compact, in this member order; Wine has no virtual desktops.
    EXPECT_STREQ(SRegistry().Read(m_key.c_str(), "Dlg"),
                 "{\"desktop\":\"{00000000-0000-0000-0000-000000000000}\",\"left\":100,\"top\":120,\"right\":600,"
                 "\"bottom\":420,\"visible\":false,\"minimized\":false,\"maximized\":false,"
                 "\"root\":{\"s\":[180,-1],\"c\":[{},{}]}}");

    ProbeGui second;
    CreateWithColumns(second, RESIZABLE);
    // Both keep flags are false, so the stored visible false is applied as well as the rectangle.
    EXPECT_TRUE(second.LoadPlacement(COMPANY, m_application.c_str(), "Dlg", false, false));
    ExpectRect(WindowRect(second), 100, 120, 600, 420);
    EXPECT_EQ(second.m_root.m_sizes[0], 180);
    // Laid out again with the restored size.
    EXPECT_EQ(second.m_root.m_cells[0]->m_rect.w, 180);
    EXPECT_EQ(second.m_leafCells.GetCount(), 2);
    EXPECT_FALSE(second.m_visible);
    EXPECT_FALSE(IsWindowVisible(second.m_hwnd));
}

TEST_F(GuiPlacementTest, NoWindowOrNoRecordAnswersFalse)
{
    ProbeGui window;
    // An uncreated window answers false to both calls; after Create, a value name with no record
    // still answers false.
    EXPECT_FALSE(window.SavePlacement(COMPANY, m_application.c_str(), "Dlg"));
    EXPECT_FALSE(window.LoadPlacement(COMPANY, m_application.c_str(), "Dlg", false, false));
    CreateWithColumns(window, RESIZABLE);
    EXPECT_FALSE(window.LoadPlacement(COMPANY, m_application.c_str(), "Missing", false, false));
}

// One row: the window style, the stored record and the outer rectangle expected after loading.
struct WorkAreaCase
{
    uint64_t style;
    const char* record;
    RECT expected;
};

class GuiPlacementWorkArea : public GuiPlacementTest, public testing::WithParamInterface<WorkAreaCase>
{
};

// The Xvfb screen is 1280 x 800 and all work area.
TEST_P(GuiPlacementWorkArea, RecordIsFittedToTheWorkArea)
{
    const WorkAreaCase& row = GetParam();
    Store(row.record);
    ProbeGui window;
    CreateWithColumns(window, row.style);
    // Both keep flags are true, so only the rectangle is applied; these records carry no show
    // states anyway.
    EXPECT_TRUE(window.LoadPlacement(COMPANY, m_application.c_str(), "Dlg", true, true));
    ExpectRect(WindowRect(window), row.expected.left, row.expected.top, row.expected.right, row.expected.bottom);
}

// On the 1280 x 800 area, the resizable 1400-wide record is cut to 1280 and moved to left 0. The
// fixed window keeps 408 x 326 and slides to left 1280 - 408 = 872. At top 700 its 326 height
// would end at 1026, so it rises to 800 - 326 = 474. The resizable 350 x 200 record at -50, 700
// only moves to 0, 600 and keeps its size.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiPlacementWorkArea,
    testing::Values(
        // Too wide: a resizable window is shrunk to the work area.
        WorkAreaCase{RESIZABLE, "{\"left\":1200,\"top\":100,\"right\":2600,\"bottom\":400}", {0, 100, 1280, 400}},
        // A fixed window keeps its 408 x 326 and is fitted with that size.
        WorkAreaCase{FIXED_SIZE, "{\"left\":1200,\"top\":100,\"right\":2600,\"bottom\":400}", {872, 100, 1280, 426}},
        WorkAreaCase{FIXED_SIZE, "{\"left\":-50,\"top\":700,\"right\":300,\"bottom\":900}", {0, 474, 408, 800}},
        WorkAreaCase{RESIZABLE, "{\"left\":-50,\"top\":700,\"right\":300,\"bottom\":900}", {0, 600, 350, 800}}));

class GuiPlacementMalformed : public GuiPlacementTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(GuiPlacementMalformed, LeavesTheWindowWhereItWas)
{
    Store(GetParam());
    ProbeGui window;
    CreateWithColumns(window, RESIZABLE);
    EXPECT_FALSE(window.LoadPlacement(COMPANY, m_application.c_str(), "Dlg", false, false));
    // The rectangle CreateWithColumns gave, unchanged by the refused record.
    ExpectRect(WindowRect(window), 200, 150, 608, 476);
    EXPECT_FALSE(window.m_visible);
}

// Refused records: text that is not JSON, an array, a leading space, a cut-off object, left past
// right, top past bottom, and coordinates of 40000 or -40000.
INSTANTIATE_TEST_SUITE_P(Table, GuiPlacementMalformed,
                         testing::Values("not json", "[1,2]", " {\"left\":1}", "{\"left\":1,",
                                         "{\"left\":300,\"top\":100,\"right\":200,\"bottom\":400}",
                                         "{\"left\":100,\"top\":400,\"right\":200,\"bottom\":300}",
                                         "{\"left\":0,\"top\":0,\"right\":40000,\"bottom\":400}",
                                         "{\"left\":-40000,\"top\":0,\"right\":400,\"bottom\":400}"));

class GuiPlacementSizes : public GuiPlacementTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(GuiPlacementSizes, UnusableSizesRestoreOnlyTheRectangle)
{
    // Each row puts a bad root value after a usable rectangle, so LoadPlacement still answers true
    // but leaves the sizes as they were.
    SString record("{\"left\":10,\"top\":20,\"right\":410,\"bottom\":320,\"root\":");
    record = SString(record, GetParam());
    record = SString(record, "}");
    Store(record);
    ProbeGui window;
    CreateWithColumns(window, RESIZABLE);
    EXPECT_TRUE(window.LoadPlacement(COMPANY, m_application.c_str(), "Dlg", false, false));
    ExpectRect(WindowRect(window), 10, 20, 410, 320);
    EXPECT_EQ(window.m_root.m_sizes[0], 100);
    EXPECT_EQ(window.m_root.m_sizes[1], -1);
}

// Bad sizes: 70000 and -2 are out of range, one entry or three where the root has two, and
// 4294967476, which is 2^32 + 180 and so is not read as 180.
INSTANTIATE_TEST_SUITE_P(Table, GuiPlacementSizes,
                         testing::Values("{\"s\":[70000,-1]}", "{\"s\":[-2,-1]}", "{\"s\":[180]}",
                                         "{\"s\":[180,-1,5]}", "{\"s\":[4294967476,-1]}"));

TEST_F(GuiPlacementTest, MaximisedRecordRestoresTheNormalRectangleThenMaximises)
{
    // The record asks for a visible, maximised window whose normal rectangle is 50, 60, 450, 360.
    Store("{\"left\":50,\"top\":60,\"right\":450,\"bottom\":360,\"visible\":true,\"maximized\":true}");
    ProbeGui window;
    CreateWithColumns(window, RESIZABLE | GUI_STYLE_MAXIMIZE);
    EXPECT_TRUE(window.LoadPlacement(COMPANY, m_application.c_str(), "Dlg", false, false));
    PumpGuiMessages();
    EXPECT_TRUE(window.m_visible);
    EXPECT_TRUE(IsWindowVisible(window.m_hwnd));
    EXPECT_TRUE(IsZoomed(window.m_hwnd));
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    ASSERT_TRUE(GetWindowPlacement(window.m_hwnd, &placement));
    // The stored rectangle becomes the normal position kept by Windows, not the maximised bounds.
    ExpectRect(placement.rcNormalPosition, 50, 60, 450, 360);
}

TEST_F(GuiPlacementTest, KeepFlagsLeaveTheShownAndMinimisedStates)
{
    Store("{\"left\":50,\"top\":60,\"right\":450,\"bottom\":360,\"visible\":true,\"minimized\":true}");
    ProbeGui window;
    CreateWithColumns(window, RESIZABLE);
    // With both keep flags true the record's visible and minimized members are ignored; the second
    // load with both false applies them, leaving the window shown and iconic.
    EXPECT_TRUE(window.LoadPlacement(COMPANY, m_application.c_str(), "Dlg", true, true));
    EXPECT_FALSE(window.m_visible);
    EXPECT_FALSE(IsWindowVisible(window.m_hwnd));
    EXPECT_FALSE(IsIconic(window.m_hwnd));

    EXPECT_TRUE(window.LoadPlacement(COMPANY, m_application.c_str(), "Dlg", false, false));
    EXPECT_TRUE(window.m_visible);
    EXPECT_TRUE(IsIconic(window.m_hwnd));
}

TEST_F(GuiPlacementTest, WindowAlreadyShownStaysShownWhileItMoves)
{
    Store("{\"left\":50,\"top\":60,\"right\":450,\"bottom\":360,\"visible\":true}");
    ProbeGui window;
    CreateWithColumns(window, RESIZABLE);
    // m_visible is set by hand alongside ShowWindow, as Show does in the other tests, so the
    // object and the Win32 window agree that it is shown.
    window.m_visible = true;
    ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(window.LoadPlacement(COMPANY, m_application.c_str(), "Dlg", true, true));
    EXPECT_TRUE(IsWindowVisible(window.m_hwnd));
    ExpectRect(WindowRect(window), 50, 60, 450, 360);
}
