/*
 * Checks the free text-geometry functions on their own: tab expansion between byte and display
 * columns, pixel-to-row and pixel-to-column division, gutter width, scroll limits and auto-scroll
 * timing. A fixture then loads a three-line text into an STextModel and lays an STextGrid over it,
 * so that pixel hits, caret points, tab-aware hits and drag positions are checked against each
 * other. Divisions are also tried with zero font metrics, which must give a usable answer instead
 * of dividing by zero.
 */
#include "gui/text/STextGeometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui/text/STextModel.h"

namespace
{

// Reports no option bits and ignores both notices, so the fixture's model runs as a plain
// multi-line text.
class NoHost : public STextModelHost
{
public:
    uint64_t GetTextOptions() const override { return 0; }
    void OnCaretMoved() override {}
    void OnGutterDigitsChanged() override {}
};

TEST(STextGeometry, DisplayColumnsExpandTabs)
{
    // In "a\tb" at width 4, 'a' takes display 0 to 1 and the TAB jumps to the next multiple of 4,
    // so column 2 is display 4 and 'b' ends at 5. At width 2 the TAB only reaches 2, width 0
    // counts it as one column, and in "abcd\t" a TAB starting on 4 still jumps a full 4, to 8.
    const struct
    {
        const char* line;
        int column;
        int tabWidth;
        int display;
    } rows[] = {
        {"a\tb", 0, 4, 0}, {"a\tb", 1, 4, 1}, {"a\tb", 2, 4, 4},  {"a\tb", 3, 4, 5},
        {"a\tb", 5, 4, 7},  // columns beyond the line's end count 1 each
        {"\t\t", 2, 4, 8},  {"abcd\t", 5, 4, 8}, {"a\tb", 2, 2, 2}, {"a\tb", 2, 0, 2},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.display,
                  STextDisplayColumn(row.line, static_cast<int>(strlen(row.line)), row.column, row.tabWidth))
            << row.line << " column " << row.column << " tab " << row.tabWidth;
    }
}

TEST(STextGeometry, DisplayColumnLandsBeforeTheCharacterItCrosses)
{
    const char* line = "a\tb";
    // Display 2 and 3 lie inside the TAB and map back to column 1, before it; display 4 is just
    // after it, and 6 is past the line and held at its length 3.
    const int expected[] = {0, 1, 1, 1, 2, 3, 3};
    for (int display = 0; display < 7; display++)
        EXPECT_EQ(expected[display], STextColumnAtDisplay(line, 3, display, 4)) << "display " << display;
}

TEST(STextGeometry, ExpandTabsCountsFromTheRunsColumn)
{
    int column = 2;
    // Tab stops count from the incoming column: from 2 the first TAB gives 2 spaces to reach 4,
    // 'x' moves to 5, the second TAB gives 3 spaces to reach 8, and 'y' leaves 9. A lone TAB from
    // 0 gives a full 4 spaces.
    EXPECT_STREQ("  x   y", STextExpandTabs("\tx\ty", 4, &column, 4));
    EXPECT_EQ(9, column);
    column = 0;
    EXPECT_STREQ("    ", STextExpandTabs("\t", 1, &column, 4));
    EXPECT_EQ(4, column);
}

TEST(STextGeometry, CountsAndDivisionsSurviveZeroMetrics)
{
    // 100 pixels over 16-pixel rows is 6.25: the plain count floors it to 6, Ceil gives 7 but 6
    // when 96 divides exactly, and a zero height still answers 1.
    EXPECT_EQ(6, STextVisibleCount(100, 16.0f));
    EXPECT_EQ(7, STextVisibleCountCeil(100, 16.0f));
    EXPECT_EQ(6, STextVisibleCountCeil(96, 16.0f));
    EXPECT_EQ(1, STextVisibleCount(100, 0.0f));
    EXPECT_EQ(1, STextVisibleCountCeil(100, 0.0f));

    // 50/16 floors to row 3, and a zero height returns the pixel value as the row. Column
    // boundaries round: 11/8 is 1.375 and gives 1.
    EXPECT_EQ(3, STextRowAt(50, 16.0f));
    EXPECT_EQ(50, STextRowAt(50, 0.0f));
    EXPECT_EQ(1, STextColumnBoundary(11, 8.0f));
    EXPECT_EQ(2, STextColumnBoundary(12, 8.0f));  // half a column goes to the next boundary
    EXPECT_EQ(11, STextColumnBoundary(11, 0.0f));

    // The gap from the second argument up to the first, in characters: no gap gives 0, 16 pixels
    // give 2, a 4-pixel half character gives 1, and a zero width returns the gap of 4 itself.
    EXPECT_EQ(0, STextCharsLeftOf(10, 10, 8.0f));
    EXPECT_EQ(2, STextCharsLeftOf(10, -6, 8.0f));
    EXPECT_EQ(1, STextCharsLeftOf(10, 6, 8.0f));
    EXPECT_EQ(4, STextCharsLeftOf(10, 6, 0.0f));
}

TEST(STextGeometry, GutterWidensByOneCharacterAtAHundredLines)
{
    // Each extra digit adds one 8-pixel character, 20 for two digits and 28 for three; a third
    // argument of 30, wider than 28, is returned.
    EXPECT_EQ(20, STextGutterWidth(99, 8.0f, 0));
    EXPECT_EQ(28, STextGutterWidth(100, 8.0f, 0));
    EXPECT_EQ(30, STextGutterWidth(100, 8.0f, 30));
}

struct TextGridTest : testing::Test
{
    TextGridTest()
    {
        model.SetText("a\tb\nxyz\n\t\tq");
        // A text area inside margins of 2, after a gutter of 20 pixels.
        grid = {{22, 2, 200, 100}, 0, 0, 8.0f, 16.0f, 4};
    }

    // Gives "-1,-1" when the point misses the text area.
    std::string Hit(int x, int y)
    {
        int line;
        int column;
        STextPosFromPoint(grid, model, x, y, &line, &column);
        return std::to_string(line) + "," + std::to_string(column);
    }

    NoHost host;
    STextModel model{host};
    STextGrid grid;
};

TEST_F(TextGridTest, PositionsAndPixelsMeetWithTabs)
{
    // A point is 22 plus 8 per display column and 2 plus 16 per row. (0, 2) is after the TAB at
    // display 4, so x is 22 + 32 = 54, and (2, 2) is after two TABs at display 8, so x is 86. Each
    // point is fed back through the hit test and must return its own position.
    const struct
    {
        int line;
        int column;
        int x;
        int y;
    } rows[] = {
        {0, 0, 22, 2}, {0, 1, 30, 2}, {0, 2, 54, 2}, {0, 3, 62, 2}, {1, 3, 46, 18}, {2, 2, 86, 34}, {2, 3, 94, 34},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.line) + "," + std::to_string(row.column));
        const VEC2 point = STextPointFromPos(grid, model, row.line, row.column);
        EXPECT_EQ(row.x, point.x);
        EXPECT_EQ(row.y, point.y);
        EXPECT_EQ(std::to_string(row.line) + "," + std::to_string(row.column), Hit(point.x, point.y));
    }
    // A line of -1 puts the point one column left of and one row above the text area's corner.
    const VEC2 none = STextPointFromPos(grid, model, -1, 3);
    EXPECT_EQ(22 - 8, none.x);
    EXPECT_EQ(2 - 16, none.y);
}

TEST_F(TextGridTest, PixelsGoToTheNearestColumnBoundary)
{
    // Hits round to the nearest display boundary, then step back to the start of any TAB that
    // boundary falls inside. Offset 28 is 3.5 columns and rounds to 4, the TAB's end, so column 2.
    // Offset 60 rounds to 8, past the line, and clamps to its end, 3.
    const struct
    {
        int x;
        const char* position;
    } rows[] = {
        {22 + 3, "0,0"},   // less than half of 'a'
        {22 + 4, "0,1"},   // half of 'a'
        {22 + 12, "0,1"},  // boundary 2 lies inside the TAB: before it
        {22 + 27, "0,1"},
        {22 + 28, "0,2"},  // boundary 4 ends the TAB
        {22 + 60, "0,3"},  // right of the line: its end
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.position, Hit(row.x, 5)) << "x " << row.x;
}

TEST_F(TextGridTest, RowsStartAtTheTextAreaAndFollowTheScroll)
{
    // One pixel below the first row's top, inside margins of 2.
    EXPECT_EQ("0,0", Hit(22, 3));
    grid.scrollY = 1;
    EXPECT_EQ("1,0", Hit(22, 3));
    EXPECT_EQ("2,0", Hit(22, 2 + 16));
    // Below the last line: the text's end.
    EXPECT_EQ("2,3", Hit(22, 2 + 32));
    // Scrolled right by 4 display columns: past the end of "xyz", and after
    // the first TAB of the last line.
    grid.scrollX = 4;
    // Display 4 is past the end of "xyz", so the hit clamps to column 3; in "\t\tq" it is the
    // boundary after the first TAB, column 1.
    EXPECT_EQ("1,3", Hit(22, 3));
    EXPECT_EQ("2,1", Hit(22, 2 + 16));
}

TEST_F(TextGridTest, PointsOutsideTheTextAreaHitNothing)
{
    // The left and top edges are inside the area; x 222 and y 102, which equal x + w and y + h,
    // are outside.
    EXPECT_EQ("-1,-1", Hit(21, 5));
    EXPECT_EQ("-1,-1", Hit(30, 1));
    EXPECT_EQ("-1,-1", Hit(22 + 200, 5));
    EXPECT_EQ("-1,-1", Hit(30, 2 + 100));
}

TEST_F(TextGridTest, ZeroFontMetricsDoNotDivide)
{
    grid.charWidth = 0.0f;
    grid.lineHeight = 0.0f;
    EXPECT_EQ("2,3", Hit(22 + 150, 2 + 90));
    EXPECT_EQ("0,1", Hit(22 + 3, 2));
    const VEC2 point = STextPointFromPos(grid, model, 2, 3);
    EXPECT_EQ(22, point.x);
    EXPECT_EQ(2, point.y);
}

TEST_F(TextGridTest, PointsPastTheMiddleOfATabLandAfterIt)
{
    // The TAB of line 0 spans x 30 to 54; its middle is 42.
    const struct
    {
        int x;
        const char* position;
    } rows[] = {{22 + 12, "0,1"}, {42, "0,1"}, {43, "0,2"}, {22 + 27, "0,2"}, {22 + 4, "0,1"}};
    // Unlike the plain hit test, this one takes the TAB whole: up to its middle the hit is before
    // it and past the middle after it. So offset 27 lands at column 2 here but at column 1 in
    // STextPosFromPoint.
    for (const auto& row : rows)
    {
        int line;
        int column;
        STextPosFromPointTab(grid, model, row.x, 5, &line, &column);
        EXPECT_EQ(row.position, std::to_string(line) + "," + std::to_string(column)) << "x " << row.x;
    }
}

TEST_F(TextGridTest, DragPositionsComeFromTheNearestEdgeOfTheTextArea)
{
    const auto drag = [this](int x, int y) {
        int line;
        int column;
        STextDragPos(grid, model, x, y, &line, &column);
        return std::to_string(line) + "," + std::to_string(column);
    };
    EXPECT_EQ("0,0", drag(0, 5));
    EXPECT_EQ("0,3", drag(500, 5));
    EXPECT_EQ("0,1", drag(30, -50));
    EXPECT_EQ("2,3", drag(30, 500));
    grid.scrollY = 1;
    EXPECT_EQ("1,1", drag(30, -50));
    grid.area.w = 0;
    EXPECT_EQ("-1,-1", drag(30, 5));
}

TEST(STextGeometry, ScrollLimitsAndAutoScrollSteps)
{
    // Content smaller than the view scrolls nowhere.
    EXPECT_EQ(0, STextLimitScroll(5, 3, 10));
    // The upper limit is content less view, 20 - 10 = 10. Requests are held between 0 and that
    // limit, and content smaller than the view gives 0. The request is 64 bits wide, so
    // -5000000000 still clamps to 0.
    EXPECT_EQ(0, STextLimitScroll(-3, 20, 10));
    EXPECT_EQ(10, STextLimitScroll(15, 20, 10));
    EXPECT_EQ(7, STextLimitScroll(7, 20, 10));
    EXPECT_EQ(0, STextLimitScroll(-5000000000LL, 20, 10));

    // Passes of 1 ms at 20 lines per second add up to one line in 50 ms.
    double carry = 0.0;
    // The carry keeps the fraction of a line between passes. Each 1 ms pass at 20 lines per second
    // adds 0.02, so 49 passes give nothing and the 50th completes one line.
    int lines = 0;
    for (int pass = 0; pass < 49; pass++)
        lines += STextAutoScrollSteps(&carry, 1, 20);
    EXPECT_EQ(0, lines);
    lines += STextAutoScrollSteps(&carry, 1, 20);
    EXPECT_EQ(1, lines);
    carry = 0.0;
    EXPECT_EQ(60, STextAutoScrollSteps(&carry, 1000, 60));

    // The rate steps from 20 to 60 lines per second between arguments 40 and 41.
    EXPECT_EQ(20, STextDragLineRate(40));
    EXPECT_EQ(60, STextDragLineRate(41));
}

}  // namespace
