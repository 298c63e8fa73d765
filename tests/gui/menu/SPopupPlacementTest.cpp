#include "gui/menu/SPopupPlacement.h"

#include <gtest/gtest.h>

namespace
{
void ExpectRect(const REC2& expected, const REC2& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.w, actual.w);
    EXPECT_EQ(expected.h, actual.h);
}

// The Xvfb screen of the test machines, and one with a task bar on top.
const REC2 SCREEN = {0, 0, 1280, 800};
const REC2 BELOW_BAR = {0, 40, 1280, 760};

TEST(MenuPopupWidth, TextCheckAndWideRowsAddUp)
{
    struct Case
    {
        int widest;
        bool check;
        bool wide;
        int expected;
    };
    const Case cases[] = {
        {100, false, false, 123},  // text + 4 + 19
        {100, false, true, 155},   // a submenu or a shortcut after a TAB: + 32
        {100, true, false, 143},   // check boxes: + 20
        {100, true, true, 175},
        {20, false, false, 70},    // at least 70
        {0, false, false, 70},
        {27, false, false, 70},
        {28, false, false, 70},
        {48, false, false, 71},
        {2147483647, true, true, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SMenuPopupWidth(c.widest, c.check, c.wide)) << c.widest << " " << c.check << c.wide;
}

TEST(MenuRootPlace, FitsTheMenuIntoTheWorkArea)
{
    struct Case
    {
        REC2 popup;
        REC2 area;
        REC2 expected;
    };
    const Case cases[] = {
        // Room enough: at the point.
        {{100, 100, 120, 200}, SCREEN, {100, 100, 120, 200}},
        // 50 pixels from the right edge: left of the point.
        {{1230, 100, 120, 200}, SCREEN, {1110, 100, 120, 200}},
        // Near the bottom: above the point.
        {{100, 700, 120, 200}, SCREEN, {100, 500, 120, 200}},
        // Both.
        {{1230, 700, 120, 200}, SCREEN, {1110, 500, 120, 200}},
        // Exactly touching the right and bottom edges: stays.
        {{1160, 600, 120, 200}, SCREEN, {1160, 600, 120, 200}},
        // Opening above would pass the top: it starts at the top instead.
        {{100, 300, 120, 600}, SCREEN, {100, 0, 120, 600}},
        // Taller than the area (40 rows): cut to the area, top at the top.
        {{1200, 760, 120, 922}, SCREEN, {1080, 0, 120, 800}},
        // The same below a task bar on top.
        {{1200, 760, 120, 922}, BELOW_BAR, {1080, 40, 120, 760}},
        // Opening left would pass the left edge (a very wide menu).
        {{300, 100, 1100, 200}, SCREEN, {0, 100, 1100, 200}},
        {{1250, 100, 1300, 200}, SCREEN, {0, 100, 1300, 200}},
        // A point left of and above the area is pulled in.
        {{-50, -30, 120, 200}, SCREEN, {0, 0, 120, 200}},
        {{100, 10, 120, 200}, BELOW_BAR, {100, 40, 120, 200}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.popup.x << "," << c.popup.y << " " << c.popup.w << "x" << c.popup.h);
        ExpectRect(c.expected, SMenuRootPlace(c.popup, c.area));
    }
}

TEST(MenuSubPlace, OpensBesideTheParentOrOnItsLeftSide)
{
    struct Case
    {
        REC2 popup;
        REC2 parent;
        REC2 expected;
    };
    const Case cases[] = {
        // Room enough: where asked.
        {{219, 130, 100, 92}, {100, 100, 120, 300}, {219, 130, 100, 92}},
        // Past the right edge: on the parent's left side, 1 pixel overlap.
        {{1219, 130, 100, 92}, {1100, 100, 120, 300}, {1001, 130, 100, 92}},
        // Past the bottom: its bottom on the parent's bottom.
        {{219, 750, 100, 92}, {100, 500, 120, 300}, {219, 708, 100, 92}},
        // Taller than the room above the parent's bottom: starts at the top, cut.
        {{219, 400, 100, 900}, {100, 0, 120, 300}, {219, 0, 100, 300}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.popup.x << "," << c.popup.y);
        ExpectRect(c.expected, SMenuSubPlace(c.popup, c.parent, SCREEN));
    }
}

TEST(ComboDropPlace, BelowTheCellOrAboveItInsideTheArea)
{
    struct Case
    {
        REC2 anchor;
        int width;
        int height;
        VEC2 expected;
    };
    const Case cases[] = {
        // One pixel below the cell.
        {{100, 100, 150, 24}, 150, 200, {100, 125}},
        // At the bottom of the screen: one pixel above the cell.
        {{100, 770, 150, 24}, 150, 200, {100, 569}},
        // Touching the bottom exactly: still below.
        {{100, 575, 150, 24}, 150, 200, {100, 600}},
        // Past the right edge: pulled left; past the left edge: pulled right.
        {{1200, 100, 150, 24}, 150, 200, {1130, 125}},
        {{-40, 100, 150, 24}, 150, 200, {0, 125}},
        // Fits neither below nor above: never above the top.
        {{100, 300, 150, 24}, 150, 700, {100, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.anchor.x << "," << c.anchor.y);
        const VEC2 place = SComboDropPlace(c.anchor, c.width, c.height, SCREEN);
        EXPECT_EQ(c.expected.x, place.x);
        EXPECT_EQ(c.expected.y, place.y);
    }
}
}  // namespace
