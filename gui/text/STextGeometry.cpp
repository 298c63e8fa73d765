/*
 * Converts between byte columns, tab-expanded display columns and pixels on a fixed character
 * grid, and derives visible counts, gutter width and auto-scroll steps from the font metrics. The
 * column helpers walk a line from its start, moving each TAB to the next stop. The pixel helpers
 * divide by a metric through Divisor and pass every double result through ToWhole, so a conversion
 * stays inside int. STextPosFromPoint maps a point to a row and the nearest column boundary, then
 * to a byte column through STextColumnAtDisplay. STextPosFromPointTab refines that result, and
 * STextDragPos clamps the point before calling it; line text comes from STextModel::GetLine.
 */
#include "gui/text/STextGeometry.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "gui/text/STextModel.h"

namespace
{

// Font metrics of 0 divide as 1.
double Divisor(float metric)
{
    // Negative metrics also divide as 1; the result is a double, so the division that follows is
    // never an integer division.
    return metric > 0.0f ? metric : 1.0;
}

// A value out of int's range (a huge extent over a tiny metric) is limited
// to it instead of overflowing the conversion.
int ToWhole(double value)
{
    // NaN fails every comparison, so this test catches both NaN and values at or below INT_MIN;
    // value != value then picks 0 for NaN.
    if (!(value > INT_MIN))
        return value != value ? 0 : INT_MIN;
    if (value >= INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

int ValidTabWidth(int tabWidth)
{
    return tabWidth > 0 ? tabWidth : 1;
}

int CharColumns(char c, int displayColumn, int tabWidth)
{
    // A TAB's width depends on where it starts: with tab width 4, a TAB at display column 5 covers
    // 4 - 5 % 4 = 3 columns and ends at 8.
    return c == '\t' ? tabWidth - displayColumn % tabWidth : 1;
}

}  // namespace

int STextDisplayColumn(const char* line, int length, int column, int tabWidth)
{
    tabWidth = ValidTabWidth(tabWidth);
    if (column <= 0)
        return 0;
    // Only bytes inside the line are walked; the rest of the column is added afterwards, one
    // display column each.
    const int inside = column < length ? column : length;
    int display = 0;
    for (int i = 0; i < inside; i++)
        display += CharColumns(line[i], display, tabWidth);
    const int beyond = column - inside;
    // Saturates at INT_MAX instead of overflowing when column lies far beyond the line.
    return display > INT_MAX - beyond ? INT_MAX : display + beyond;
}

int STextColumnAtDisplay(const char* line, int length, int display, int tabWidth)
{
    tabWidth = ValidTabWidth(tabWidth);
    int reached = 0;
    for (int i = 0; i < length; i++)
    {
        const int width = CharColumns(line[i], reached, tabWidth);
        // With tab width 4 on "a\tb" and display 2: 'a' reaches 1, then the TAB would reach 4 > 2,
        // so 1 is returned and the position lands before the TAB.
        if (reached + width > display)
            return i;
        reached += width;
    }
    // A display column at or past the line's width gives the line length and never more; a
    // negative one gives 0.
    return length;
}

SString STextExpandTabs(const char* text, int length, int* displayColumn, int tabWidth)
{
    tabWidth = ValidTabWidth(tabWidth);
    int column = *displayColumn;
    int expanded = 0;
    // This first pass only measures, so the result is sized once before any byte is written.
    for (int i = 0; i < length; i++)
    {
        const int width = CharColumns(text[i], column + expanded, tabWidth);
        expanded += width;
    }
    SString result;
    result.SetLength(expanded);
    char* out = result.GetBuffer();
    int written = 0;
    for (int i = 0; i < length; i++)
    {
        // Widths are taken from the same start column as in the first pass, so the two passes
        // agree and exactly expanded bytes are written.
        const int width = CharColumns(text[i], column + written, tabWidth);
        for (int k = 0; k < width; k++)
            out[written + k] = text[i] == '\t' ? ' ' : text[i];
        written += width;
    }
    *displayColumn = column + expanded;
    return result;
}

int STextColumnBoundary(int offset, float charWidth)
{
    const double columns = offset / Divisor(charWidth);
    const double whole = std::floor(columns);
    // With W 8: offset 13 gives 1.625, rounded up to 2; offset 11 gives 1.375, kept at 1; offset
    // -3 gives -0.375, floor -1, fraction 0.625, so 0.
    return ToWhole(columns - whole >= 0.5 ? whole + 1 : whole);
}

int STextRowAt(int offset, float lineHeight)
{
    return ToWhole(std::floor(offset / Divisor(lineHeight)));
}

int STextVisibleCount(int extent, float metric)
{
    // A metric of exactly 0 returns 1 whatever the extent; a negative metric still divides as 1.
    if (metric == 0.0f)
        return 1;
    return ToWhole(std::floor(extent / Divisor(metric)));
}

int STextVisibleCountCeil(int extent, float metric)
{
    if (metric == 0.0f)
        return 1;
    return ToWhole(std::ceil(extent / Divisor(metric)));
}

int STextCharsLeftOf(int areaLeft, int runX, float charWidth)
{
    if (runX >= areaLeft)
        return 0;
    // std::round rounds halves away from zero: 12 pixels at W 8 are 1.5, so 2 characters.
    return ToWhole(std::round((double(areaLeft) - runX) / Divisor(charWidth)));
}

int STextGutterWidth(int lineCount, float charWidth, int minimum)
{
    char digits[16];
    const int count = std::snprintf(digits, sizeof(digits), "%d", lineCount);
    // With 250 lines and W 7.5: 3 digits give 3 * 7.5 + 4 = 26.5, truncated to 26.
    const int width = ToWhole(double(count) * charWidth + 4);
    return width > minimum ? width : minimum;
}

VEC2 STextPointFromPos(const STextGrid& grid, const STextModel& model, int line, int column)
{
    int display = -1;
    if (line == -1 || column == -1)
    {
        // Either coordinate at -1 gives line -1, and display stays -1.
        line = -1;
    }
    else
    {
        const SString* text = model.GetLine(line);
        // A line the model lacks is measured as empty, so each column counts 1.
        display = text ? STextDisplayColumn(text->GetText(), text->GetLength(), column, grid.tabWidth)
                       : STextDisplayColumn("", 0, column, grid.tabWidth);
    }
    VEC2 point;
    // Computed in double, so large columns or scroll offsets cannot overflow int before ToWhole
    // limits them.
    point.x = grid.area.x + ToWhole((double(display) - grid.scrollX) * grid.charWidth);
    point.y = grid.area.y + ToWhole((double(line) - grid.scrollY) * grid.lineHeight);
    return point;
}

void STextPosFromPoint(const STextGrid& grid, const STextModel& model, int x, int y, int* line, int* column)
{
    *line = -1;
    *column = -1;
    const REC2& area = grid.area;
    // Offsets are compared with w and h, so area.x + area.w is never formed.
    const bool inside = x >= area.x && x - area.x < area.w && y >= area.y && y - area.y < area.h;
    const int count = model.GetLineCount();
    if (!inside || count == 0)
        return;
    const int row = STextRowAt(y - area.y, grid.lineHeight);
    const int boundary = STextColumnBoundary(x - area.x, grid.charWidth);
    // Computed in long long. A row before the first line (negative scroll) or past the last gives
    // the end of the last line, not only one below it.
    const long long target = static_cast<long long>(grid.scrollY) + row;
    if (target < 0 || target >= count)
    {
        *line = count - 1;
        *column = model.GetLineColumns(count - 1, true);
        return;
    }
    *line = static_cast<int>(target);
    const SString* text = model.GetLine(*line);
    const long long display = static_cast<long long>(grid.scrollX) + boundary;
    *column = STextColumnAtDisplay(text->GetText(), text->GetLength(), display > INT_MAX ? INT_MAX : int(display),
                                   grid.tabWidth);
}

void STextPosFromPointTab(const STextGrid& grid, const STextModel& model, int x, int y, int* line, int* column)
{
    // A (-1, -1) result gives a null line, so it returns unchanged.
    STextPosFromPoint(grid, model, x, y, line, column);
    const SString* text = model.GetLine(*line);
    if (!text || *column < 0 || *column >= text->GetLength() || text->GetText()[*column] != '\t')
        return;
    const VEC2 left = STextPointFromPos(grid, model, *line, *column);
    const VEC2 right = STextPointFromPos(grid, model, *line, *column + 1);
    // Compares 2x with left + right, which is the cell's midpoint test without halving in
    // integers; long long keeps the sum from overflowing.
    if (2LL * x > static_cast<long long>(left.x) + right.x)
        (*column)++;
}

void STextDragPos(const STextGrid& grid, const STextModel& model, int x, int y, int* line, int* column)
{
    const REC2& area = grid.area;
    if (area.w <= 0 || area.h <= 0)
    {
        *line = -1;
        *column = -1;
        return;
    }
    // A point past the right or bottom edge moves to the last pixel inside, area.x + area.w - 1.
    const int insideX = x < area.x ? area.x : (x - area.x >= area.w ? area.x + area.w - 1 : x);
    const int insideY = y < area.y ? area.y : (y - area.y >= area.h ? area.y + area.h - 1 : y);
    STextPosFromPointTab(grid, model, insideX, insideY, line, column);
}

int STextLimitScroll(long long position, int content, int visible)
{
    // most is formed in long long, so content - visible cannot overflow.
    const long long most = content > visible ? static_cast<long long>(content) - visible : 0;
    return static_cast<int>(position < 0 ? 0 : (position > most ? most : position));
}

int STextAutoScrollSteps(double* carry, unsigned int elapsedMs, int perSecond)
{
    // With a carry of 0.4, 30 ms at 20 per second give 0.4 + 0.6 = 1.0: one step, and a carry of
    // 0.
    const double steps = *carry + elapsedMs * static_cast<double>(perSecond) / 1000.0;
    const double whole = std::floor(steps);
    *carry = steps - whole;
    return ToWhole(whole);
}

int STextDragLineRate(int distance)
{
    // A distance of exactly 40 still gives 20.
    return distance > 40 ? 60 : 20;
}
