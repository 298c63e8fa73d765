// The list's drawing: header row, rows walked in display order, cells with
// their indent, value decorations, expand icons and tree lines, check boxes,
// icons, reset buttons, texts and range hints; every drawn cell leaves a hit
// record.
#include <d2d1_1.h>

#include <algorithm>
#include <cstring>

#include "core/SColor.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/list/SGuiList.h"
#include "gui/list/SListMarkup.h"
#include "platform/SDrawGeometry.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"
#include "platform/SSurface.h"

namespace
{
// Colour of the two-pixel underline drawn under choice-list cells (LIST_SUB_LIST), on the last two
// pixel rows of the cell.
constexpr uint32_t LIST_VALUE_LINE_COLOR = 0x385441;
// Outer side of the check box square, centred in the check area; its frame is this square, and the
// fill inside is the same square after Inflate(-1).
constexpr int CHECK_BOX_SIZE = 12;
// Corner radius of the rounded colour swatch drawn in colour cells.
constexpr float SWATCH_RADIUS = 2.0f;
// The reset button's cross.
constexpr wchar_t RESET_GLYPH[] = L"\u00D7";

// A rectangle with no width or height left. DrawRow checks this after each CutLeft and stops
// laying out the cell once the content area is used up.
bool IsEmpty(const REC2& rect)
{
    return rect.w <= 0 || rect.h <= 0;
}

// Moves the left edge right by n, the width shrinking (not below 0).
void CutLeft(REC2* rect, int n)
{
    // Example: x=10, w=8, n=12 gives x=22, w=0, so the left edge still moves past the old right
    // edge.
    rect->x += n;
    rect->w = std::max(0, rect->w - n);
}

// A 1-pixel line as a fill: x from x1 up to x2 (not included) on row y, or
// y from y1 up to y2 on column x.
void HLine(SGpu* gpu, int x1, int x2, int y, uint32_t color)
{
    // An empty or reversed range draws nothing. For example, x1=5 and x2=9 fill pixels 5 to 8.
    if (x2 <= x1)
        return;
    const REC2 line = {x1, y, x2 - x1, 1};
    gpu->FillRectangle(&line, color);
}

void VLine(SGpu* gpu, int x, int y1, int y2, uint32_t color)
{
    if (y2 <= y1)
        return;
    const REC2 line = {x, y1, 1, y2 - y1};
    gpu->FillRectangle(&line, color);
}

// A square of the size centred in the rectangle; the rectangle itself when
// it is smaller.
REC2 CentredSquare(const REC2& rect, int size)
{
    // Example: rect {0,0,20,15} and size 12 give {4,1,12,12}, with (20-12)/2=4 and (15-12)/2=1.
    if (rect.w < size || rect.h < size)
        return rect;
    return REC2{rect.x + (rect.w - size) / 2, rect.y + (rect.h - size) / 2, size, size};
}
}  // namespace

void SGuiList::Draw(SGpu* gpu, REC2* inner)
{
    // Hit records are cleared before anything else, so an early return leaves the list with no
    // stale hits from the last paint.
    ClearHits();
    if (!gpu || !inner)
        return;
    m_drawFocused = IsFocused();
    gpu->FillRectangle(inner, m_backColor);
    // The returned array is deleted at the end of Draw; a null result leaves only the background
    // painted.
    SArray<int>* widths = UpdateColumnWidths(inner->w);
    if (!widths)
        return;
    // The total is the sum of the widths plus one separator pixel between neighbours: widths 100,
    // 50 and 30 give 2 + 180 = 182.
    m_drawTotalWidth = widths->GetCount() - 1;
    for (int width : *widths)
        m_drawTotalWidth += width;

    REC2 rows = *inner;
    // Horizontal scrolling moves the rows' left edge left by m_scrollX and widens them by the same
    // amount, so the right edge stays at inner's right.
    rows.x -= m_scrollX;
    rows.w += m_scrollX;
    REC2 rowHeader = {0, 0, 0, 0};
    if (m_option & LIST_OPTION_ROWHEADER)
    {
        rowHeader = REC2{inner->x, inner->y, m_rowHeaderWidth, inner->h};
        // The row header takes its width plus one pixel for the line that separates it from the
        // cells.
        CutLeft(&rows, m_rowHeaderWidth + 1);
    }
    // Rows never reach past the last column, so nothing is drawn to the right of the columns.
    rows.w = std::min(rows.w, m_drawTotalWidth);

    const int pitch = GetPitch();
    // Each row advances by the pitch but is drawn h = pitch - 1 tall; the remaining pixel is the
    // line below it.
    const int h = pitch - 1;
    if (m_option & LIST_OPTION_COLHEADER)
    {
        // The header takes one row height; the rows and the row header both start one pitch lower
        // and lose that height, never going below 0.
        DrawHeader(gpu, inner, &rows, *widths, h);
        rows.y += pitch;
        rows.h = std::max(0, rows.h - pitch);
        rowHeader.y += pitch;
        rowHeader.h = std::max(0, rowHeader.h - pitch);
        if (m_option & LIST_OPTION_ROWHEADER)
        {
            // The corner above the row header, where no header cell is drawn, is cleared to the
            // background.
            const REC2 corner = {inner->x, inner->y, m_rowHeaderWidth, h};
            gpu->FillRectangle(&corner, m_backColor);
        }
    }
    // The counter numbers displayed rows (expanded children included) so that the first m_scrollY
    // of them are skipped; depth starts at the root's children.
    int counter = 0;
    int depth = 0;
    m_drawHasNext.clear();
    DrawItems(gpu, inner, &rows, &rowHeader, GetRoot(), &counter, &depth, *widths, h);
    delete widths;
}

void SGuiList::DrawHeader(SGpu* gpu, const REC2* inner, const REC2* rows, const SArray<int>& widths, int h)
{
    if (m_option & LIST_OPTION_SINGLECOLHEADER)
    {
        // With a single column header, column 0's title spans the full width of the rows.
        const REC2 cell = {rows->x, rows->y, rows->w, h};
        DrawHeaderCell(gpu, &cell, m_columns[0]);
        return;
    }
    const int right = rows->x + rows->w;
    int x = rows->x;
    // The loop stops once x passes the rows' right edge; a cell is drawn only if it starts left of
    // inner's right edge and has a positive width.
    for (int i = 0; i < m_columns.GetCount() && x < right; i++)
    {
        const REC2 cell = {x, rows->y, widths[i], h};
        if (cell.x < inner->x + inner->w && cell.w > 0)
            DrawHeaderCell(gpu, &cell, m_columns[i]);
        x += widths[i] + 1;
    }
}

void SGuiList::DrawHeaderCell(SGpu* gpu, const REC2* rect, const SGuiListCol* column)
{
    // A column without its own colour uses the list's header colour; disabled lists use the
    // disabled text colour, and a default text colour falls back to m_colorText.
    gpu->FillRectangle(rect, column->color == GUI_DEFAULT_COLOR ? m_colorHeader : column->color);
    uint32_t color = m_enabled ? m_colorHeaderText : m_colorTextDisabled;
    if (color == GUI_DEFAULT_COLOR)
        color = m_colorText;
    gpu->m_font = GetFont((column->flags & LIST_COL_BOLD) != 0);
    gpu->DrawString(column->title.GetText(), rect, color, column->align | ALIGN_MIDDLE);
}

// Walks the children depth-first in display order. It returns false once the view is full, and
// each caller returns false in turn, so the whole walk stops.
bool SGuiList::DrawItems(SGpu* gpu, const REC2* inner, REC2* rows, REC2* rowHeader, SGuiListItem* parent,
                         int* counter, int* depth, const SArray<int>& widths, int h)
{
    const int pitch = h + 1;
    const int count = parent->children.GetCount();
    // m_drawHasNext holds one flag per depth. It records whether the current row has any later
    // sibling in the children array, shown or not; DrawTreeLines reads it.
    if (static_cast<int>(m_drawHasNext.size()) <= *depth)
        m_drawHasNext.resize(*depth + 1);
    for (int i = 0; i < count; i++)
    {
        SGuiListItem* child = parent->children[i];
        if (!child->shown)
            continue;
        m_drawHasNext[*depth] = i + 1 < count;
        // Example: with m_scrollY=3, the first three displayed rows only advance the counter and
        // are not drawn.
        if (*counter >= m_scrollY)
        {
            REC2 row = {rows->x, rows->y, rows->w, h};
            DrawRow(gpu, inner, &row, child, *depth, widths);
            const int lineY = rows->y + h;
            // A row line that falls on inner's last pixel row is drawn in the row colour. A
            // separator row otherwise gets a line in the window's border colour, or in the
            // background colour when row lines are off.
            if (lineY == inner->y + inner->h - 1)
                HLine(gpu, rows->x, rows->x + rows->w, lineY, m_colorRow);
            else if (child->flags & LIST_ITEM_SEPARATOR)
            {
                const SGui* window = GetWindow();
                uint32_t color = window ? window->m_borderColor : m_borderColor;
                if (m_option & LIST_OPTION_NOROWLINES)
                    color = m_backColor;
                HLine(gpu, rows->x, rows->x + rows->w, lineY, color);
            }
            if (m_option & LIST_OPTION_ROWHEADER)
            {
                const REC2 cell = {rowHeader->x, rowHeader->y, m_rowHeaderWidth, h};
                // The row header cell is filled in its own colour or the header colour, then
                // closed on the right by a background-coloured line.
                gpu->FillRectangle(&cell, child->headerColor == GUI_DEFAULT_COLOR ? m_colorHeader : child->headerColor);
                VLine(gpu, cell.x + m_rowHeaderWidth, cell.y, cell.y + h, m_backColor);
                uint32_t color = m_enabled ? m_colorHeaderText : m_colorTextDisabled;
                if (color == GUI_DEFAULT_COLOR)
                    color = m_colorText;
                gpu->m_font = GetFont((child->flags & LIST_ITEM_BOLD) != 0);
                gpu->DrawString(child->headerText.GetText(), &cell, color, child->headerAlign | ALIGN_MIDDLE);
                // Without row lines, the pixel row under the header cell is filled in the header
                // colour so that header cells run together.
                if (m_option & LIST_OPTION_NOROWLINES)
                    HLine(gpu, cell.x, cell.x + m_rowHeaderWidth, cell.y + h, m_colorHeader);
            }
            rows->y += pitch;
            rows->h = std::max(0, rows->h - pitch);
            rowHeader->y += pitch;
            rowHeader->h = std::max(0, rowHeader->h - pitch);
            // Nothing below the view is drawn, at this level or any other.
            if (rows->h == 0)
                return false;
        }
        (*counter)++;
        // Only expanded rows that have children are descended into; depth is raised for the call
        // and restored afterwards.
        if (child->expanded && !child->children.IsEmpty())
        {
            (*depth)++;
            const bool more = DrawItems(gpu, inner, rows, rowHeader, child, counter, depth, widths, h);
            (*depth)--;
            if (!more)
                return false;
        }
    }
    return true;
}

// Colour precedence: disabled, then hot, then selected (the inactive selection colour when
// unfocused and one is set), then the cell's colour, then the row colour; any default result falls
// back to m_colorRow.
void SGuiList::DrawRowBack(SGpu* gpu, const REC2* rect, uint32_t cellColor, bool selected, bool hot)
{
    uint32_t color;
    if (!m_enabled)
        color = m_colorRowDisabled;
    else if (hot)
        color = m_colorHot;
    else if (selected)
        color = m_drawFocused || m_colorSelectedInactive == GUI_DEFAULT_COLOR ? m_colorSelected
                                                                             : m_colorSelectedInactive;
    else if (cellColor != GUI_DEFAULT_COLOR)
        color = cellColor;
    else
        color = m_colorRow;
    if (color == GUI_DEFAULT_COLOR)
        color = m_colorRow;
    gpu->FillRectangle(rect, color);
    // With row lines off, the line pixel below the rect gets the same fill so that the rows join
    // without a gap.
    if (m_option & LIST_OPTION_NOROWLINES)
        HLine(gpu, rect->x, rect->x + rect->w, rect->y + rect->h, color);
}

// Uses the same precedence as the row background: disabled, then selected (focused or inactive
// colour), then the given colour, with any default result becoming m_colorText.
uint32_t SGuiList::TextColor(uint32_t color, bool selected) const
{
    uint32_t result = color;
    if (!m_enabled)
        result = m_colorTextDisabled;
    else if (selected)
        result = m_drawFocused || m_colorTextSelectedInactive == GUI_DEFAULT_COLOR ? m_colorTextSelected
                                                                                 : m_colorTextSelectedInactive;
    return result == GUI_DEFAULT_COLOR ? m_colorText : result;
}

void SGuiList::DrawCellText(SGpu* gpu, const REC2* rect, const char* text, uint32_t color, uint32_t align, bool bold,
                            bool selected, bool password)
{
    gpu->m_font = GetFont(bold);
    const uint32_t drawn = TextColor(color, selected);
    // A password is drawn as a mask sized by the text's byte length; null text gives length 0 or
    // an empty string.
    if (password)
        gpu->DrawPassword(rect, drawn, align | ALIGN_MIDDLE, text ? static_cast<int>(std::strlen(text)) : 0);
    else
        gpu->DrawString(text ? text : "", rect, drawn, align | ALIGN_MIDDLE);
}

bool SGuiList::HasImage(int index) const
{
    // True only for an index inside the image array whose slot is not null.
    return m_images && index >= 0 && index < m_images->GetCount() && (*m_images)[index];
}

void SGuiList::DrawTreeLines(SGpu* gpu, const REC2& cell, const SGuiListItem* item, int depth, int h)
{
    // Level is the row's tree-line column: depth minus one, or minus two when root rows have no
    // icon. Rows with a negative level get no lines.
    const int level = depth - ((m_option & LIST_OPTION_NOROOTICON) ? 2 : 1);
    if (level < 0)
        return;
    const int top = cell.y;
    // Vertical centre of the row. Example: top=40, h=17 gives (80+18)/2 = 49.
    const int mid = (2 * top + h + 1) / 2;
    // Example: with m_indent 16, level 1 sits at cell.x + 2 + 16 + 8 = cell.x + 26.
    auto lineX = [&](int k) { return cell.x + 2 + k * m_indent + m_indent / 2; };
    const int x = lineX(level);
    // The vertical line runs through the whole pitch when a later sibling follows; otherwise it
    // stops at the middle, making an L into the horizontal stub.
    VLine(gpu, x, top, m_drawHasNext[depth] ? top + h + 1 : mid, m_colorTreeLines);
    HLine(gpu, x, x + m_indent - 4, mid, m_colorTreeLines);
    // The first child joins its parent's expand icon above.
    if (item->parent && !item->parent->children.IsEmpty() && item->parent->children[0] == item)
        VLine(gpu, x, top - h / 2 + 3, top, m_colorTreeLines);
    // Ancestors' lines are continued through this row wherever that ancestor had a later sibling.
    // Example: depth 3 and level 2 read the flags at depths 1 and 2.
    for (int k = 0; k < level; k++)
    {
        if (m_drawHasNext[depth - (level - k)])
            VLine(gpu, lineX(k), top, top + h + 1, m_colorTreeLines);
    }
}

void SGuiList::DrawExpandIcon(SGpu* gpu, const REC2& rect, const SGuiListItem* item)
{
    if ((m_option & LIST_OPTION_TREELINES) && !(m_option & LIST_OPTION_NOINDENT))
    {
        // The frame starts 2 pixels left of and above the centred 4-square and is 9 pixels on each
        // side; it is drawn only with tree lines on and indenting allowed.
        REC2 frame = CentredSquare(rect, 4);
        frame.x -= 2;
        frame.y -= 2;
        frame.w += 5;
        frame.h += 5;
        gpu->DrawRect(&frame, m_colorTreeLines, 1.0f);
    }
    if (item->children.IsEmpty())
    {
        // A childless row gets a small dot instead of a sign.
        REC2 dot = CentredSquare(rect, 3);
        dot.x += 1;
        dot.y += 1;
        gpu->FillRectangle(&dot, m_colorTreeLines);
        return;
    }
    const REC2 sign = CentredSquare(rect, 5);
    // Inside a centred 5-square, the horizontal stroke covers x+1 to x+4 at y+3; the vertical
    // stroke at x+3 is added only for a collapsed row, turning the minus into a plus.
    HLine(gpu, sign.x + 1, sign.x + 5, sign.y + 3, m_colorExpandSign);
    if (!item->expanded)
        VLine(gpu, sign.x + 3, sign.y + 1, sign.y + 5, m_colorExpandSign);
}

void SGuiList::DrawMarkup(SGpu* gpu, REC2* rect, const SGuiListSub* cell, uint32_t color, bool selected)
{
    SArray<LIST_MARKUP_RUN> runs;
    // The markup is split into runs, each with its own colour and weight. Each run is drawn from
    // the current left edge, and the rect is then cut by the run's measured width.
    SListParseMarkup(cell->text.GetText(), color, &runs);
    for (const LIST_MARKUP_RUN& run : runs)
    {
        const SString piece = cell->text.Mid(run.start, run.length);
        SFont* font = GetFont(run.bold);
        gpu->m_font = font;
        gpu->DrawString(piece.GetText(), rect, TextColor(run.color, selected), cell->align | ALIGN_MIDDLE);
        const SUniString wide(piece.GetText());
        // Leading and trailing spaces count: the next run starts after them.
        CutLeft(rect, font->MeasureExact(wide.GetText()).x);
    }
}

// Draws the cells left to right and records one hit per cell that has a sub-item. Inside a cell,
// content is taken from the left in this order: indent, value decorations, expand icon, check box,
// icons and reset button, and the text gets whatever is left.
void SGuiList::DrawRow(SGpu* gpu, const REC2* inner, REC2* row, SGuiListItem* item, int depth,
                       const SArray<int>& widths)
{
    const int count = m_columns.GetCount();
    const int innerRight = inner->x + inner->w;
    const int h = row->h;
    const bool span = (item->flags & LIST_ITEM_SPAN) != 0;
    const bool rowSelected = IsRowSelected(item);
    const bool rowHot = item->id == m_hotId;
    // A spanning row draws only column 0, across the total width of all columns.
    for (int c = 0; c < count && !(span && c > 0); c++)
    {
        const SGuiListCol* column = m_columns[c];
        int width = span ? m_drawTotalWidth : widths[c];
        int lineAfter = 1;
        // With column lines off, each cell but the last is one pixel wider and covers the line,
        // and no gap follows it.
        if ((m_option & LIST_OPTION_NOCOLLINES) && !span && c < count - 1)
        {
            width++;
            lineAfter = 0;
        }
        REC2 cellRect = {row->x, row->y, width, h};
        if (cellRect.x + cellRect.w > innerRight)
            cellRect.w = innerRight - cellRect.x;
        // A cell is visible when it overlaps inner horizontally; a visible column without a
        // sub-item still gets the row background.
        const bool visible = cellRect.x < innerRight && row->x + width > inner->x;
        SGuiListSub* cell = visible ? item->GetSubItem(column->id) : nullptr;
        if (visible && !cell)
            DrawRowBack(gpu, &cellRect, GUI_DEFAULT_COLOR, rowSelected, rowHot);
        if (cell)
        {
            SGuiListHit* hit = new SGuiListHit;
            hit->item = item;
            hit->cell = cell;
            hit->rowRect = *row;
            // The hit's cell rect is one pixel taller so that it takes in the line below the row.
            hit->cellRect = REC2{cellRect.x, cellRect.y, cellRect.w, h + 1};
            const bool active = m_enabled && cell->enabled;
            const uint32_t textColor = active ? cell->textColor : m_colorTextDisabled;
            // Selected text colours apply only to active cells, and disabled cells never show the
            // hot colour.
            const bool textSelected = active && rowSelected;
            DrawRowBack(gpu, &cellRect, active ? cell->backColor : m_colorRowDisabled, rowSelected, active && rowHot);
            if (cell->lineColor != GUI_DEFAULT_COLOR)
                VLine(gpu, cellRect.x, cellRect.y, cellRect.y + h, cell->lineColor);

            REC2 content = cellRect;
            CutLeft(&content, 2);
            bool done = false;
            if (c == 0 && depth > 0 && !(m_option & LIST_OPTION_NOINDENT) && !(cell->flags & LIST_SUB_NOINDENT))
            {
                const bool noRootIcon = (m_option & LIST_OPTION_EXPANDICON) && (m_option & LIST_OPTION_NOROOTICON);
                // Example: depth 2 with m_indent 16 cuts 32 pixels, or 16 when the expand icon is
                // on and root rows have none.
                CutLeft(&content, (depth - (noRootIcon ? 1 : 0)) * m_indent);
                done = IsEmpty(content);
            }
            if (!done && cell->IsEditableType())
            {
                if (cell->flags & LIST_SUB_LIST)
                {
                    HLine(gpu, cellRect.x, cellRect.x + cellRect.w, cellRect.y + h - 2, LIST_VALUE_LINE_COLOR);
                    HLine(gpu, cellRect.x, cellRect.x + cellRect.w, cellRect.y + h - 1, LIST_VALUE_LINE_COLOR);
                }
                if (cell->flags & (LIST_SUB_COLOR | LIST_SUB_COLORA))
                {
                    // The cell text is read as a hex colour; the alpha form has its top byte
                    // masked off, so the swatch is drawn opaque.
                    uint32_t swatch = (cell->flags & LIST_SUB_COLOR) ? SHexToRGB(cell->text)
                                                                     : SHexToRGBA(cell->text) & 0x00FFFFFF;
                    const int side = content.h;
                    const D2D1_ROUNDED_RECT shape = {
                        D2D1::RectF(static_cast<float>(content.x + 2), static_cast<float>(content.y + 2),
                                    static_cast<float>(content.x + side - 2), static_cast<float>(content.y + side - 2)),
                        SWATCH_RADIUS, SWATCH_RADIUS};
                    // The swatch is a square of the content height, inset 2 pixels on each side.
                    // It is skipped when too small or when there is no device context, but its
                    // space is taken either way.
                    if (side > 4 && gpu->GetDeviceContext())
                        gpu->GetDeviceContext()->FillRoundedRectangle(shape, gpu->GetBrush(swatch));
                    CutLeft(&content, side + 1);
                }
            }
            if (!done && c == 0 && (m_option & LIST_OPTION_EXPANDICON))
            {
                if ((m_option & LIST_OPTION_TREELINES) && !(m_option & LIST_OPTION_NOINDENT))
                    DrawTreeLines(gpu, cellRect, item, depth, h);
                // Root rows get no expand icon under LIST_OPTION_NOROOTICON. The icon's area
                // becomes the hit's expand rect, clipped to the content width.
                if (!((m_option & LIST_OPTION_NOROOTICON) && depth == 0))
                {
                    hit->expandRect = REC2{content.x, content.y, std::min(m_indent, content.w), content.h};
                    DrawExpandIcon(gpu, hit->expandRect, item);
                    CutLeft(&content, m_indent + 2);
                    done = IsEmpty(content);
                }
            }
            const bool hasCheck = (column->flags & LIST_COL_CHECK) != 0;
            if (!done && hasCheck)
            {
                hit->checkRect = REC2{content.x, content.y, std::min(m_iconSize, content.w), content.h};
                REC2 box = CentredSquare(hit->checkRect, CHECK_BOX_SIZE);
                gpu->FillRectangle(&box, m_colorCheckFrame);
                box.Inflate(-1);
                // The inner fill shows the on colour only when check equals 1; any other value
                // draws the off colour.
                gpu->FillRectangle(&box, cell->check == 1 ? m_colorCheckOn : m_colorCheckOff);
                CutLeft(&content, m_iconSize + 2);
                done = IsEmpty(content);
            }
            if (!done)
            {
                REC2 image = {content.x, content.y, std::min(m_iconSize, content.w), content.h};
                // Icons that start the content directly, with no check box or expand icon before
                // them, begin one pixel further left and are one pixel wider.
                if (!hasCheck && !(c == 0 && (m_option & LIST_OPTION_EXPANDICON)))
                {
                    image.x -= 1;
                    image.w += 1;
                }
                const bool oneIcon = (column->flags & LIST_COL_ONEICON) != 0;
                for (int j = 0; j < cell->icons.GetCount(); j++)
                {
                    // Every icon slot gets a hit rect, even when its image is missing.
                    hit->iconRects.Add(image);
                    const int index = cell->icons[j];
                    // Only images that exist are drawn; any other slot stays empty.
                    if (HasImage(index))
                    {
                        if ((cell->flags & LIST_SUB_ICONBUTTONS) && m_hover.hit && m_hover.hit->cell == cell &&
                            m_hover.kind == LIST_HIT_ICON && m_hover.index == j)
                        {
                            const REC2 highlight = {image.x - 1, image.y, image.w + 2, image.h};
                            gpu->FillRectangle(&highlight, m_colorHot);
                        }
                        if (j < cell->iconBars.GetCount() && cell->iconBars[j] == 1)
                        {
                            uint32_t bar = j < cell->iconBarColors.GetCount()
                                               ? static_cast<uint32_t>(cell->iconBarColors[j])
                                               : GUI_DEFAULT_COLOR;
                            if (bar == GUI_DEFAULT_COLOR)
                                bar = m_colorHot;
                            const int barWidth = j < cell->iconBarWidths.GetCount() ? cell->iconBarWidths[j] : -1;
                            // A bar spans the whole icon unless a width is given. Example:
                            // image.x=100, w=16 and barWidth 10 give middle 108, so the bar covers
                            // 103 to 112.
                            int left = image.x;
                            int right = image.x + image.w;
                            if (barWidth != -1)
                            {
                                const int middle = image.x + image.w / 2;
                                left = middle - barWidth / 2;
                                right = middle + barWidth / 2;
                            }
                            HLine(gpu, left, right, cellRect.y + h - 2, bar);
                            HLine(gpu, left, right, cellRect.y + h - 1, bar);
                        }
                        gpu->DrawSurface((*m_images)[index], &image, IMAGE_MODE_CENTER, nullptr, m_imageEffect);
                    }
                    image.x += m_iconSize + 2;
                    // Normally each icon whose index is not -1 takes its width from the content.
                    // With one icon per column, only the first does, and an empty icon list still
                    // reserves one slot so the text lines up across rows.
                    if (!oneIcon ? index != -1 : j == 0)
                        CutLeft(&content, m_iconSize + 2);
                }
                if (oneIcon && cell->icons.IsEmpty())
                    CutLeft(&content, m_iconSize + 2);
                done = IsEmpty(content);
            }
            if (!done && (cell->flags & LIST_SUB_PROPERTY))
            {
                // The reset button is m_iconSize wide and ends 2 pixels before the content's right
                // edge; the content is narrowed to stop at its left edge.
                const int right = content.x + content.w - 2;
                const int left = std::max(content.x, right - m_iconSize);
                hit->resetRect = REC2{left, content.y, std::max(0, right - left), content.h};
                content.w = left - content.x;
                REC2 glyph = hit->resetRect;
                glyph.h = std::max(0, glyph.h - 2);
                gpu->m_font = GetFont((cell->flags & LIST_SUB_BOLD) != 0);
                gpu->DrawString(RESET_GLYPH, &glyph, TextColor(textColor, textSelected), ALIGN_CENTER | ALIGN_MIDDLE);
                // While the reset button is hovered on an active cell, it is outlined and dotted
                // lines mark the row above and below across the whole inner width.
                if (active && m_hover.hit && m_hover.hit->cell == cell && m_hover.kind == LIST_HIT_RESET)
                {
                    REC2 outline = hit->resetRect;
                    outline.y += 3;
                    outline.h = std::max(0, outline.h - 5);
                    gpu->DrawRect(&outline, m_colorText, 1.0f);
                    gpu->DrawLineDot(inner->x, row->y - 1, innerRight, row->y - 1, m_colorText, 1.0f);
                    gpu->DrawLineDot(inner->x, row->y + h, innerRight, row->y + h, m_colorText, 1.0f);
                }
            }
            if (!done)
            {
                REC2 value = content;
                value.w = std::max(0, value.w - 2);
                // The value rect is kept in the hit; OpenEditor starts a first-column editor from
                // its left edge.
                hit->valueRect = value;
                const bool bold = (cell->flags & LIST_SUB_BOLD) != 0;
                // Text with a tab is drawn as two parts in the same rect, for example "Size\t12":
                // the left part with centre and right alignment removed, and the right part
                // aligned right.
                const int tab = cell->text.Find("\t");
                if (tab >= 0)
                {
                    const uint32_t align = (cell->align & ~static_cast<uint32_t>(ALIGN_CENTER | ALIGN_RIGHT));
                    const SString left = cell->text.Left(tab);
                    const SString right = cell->text.MidRange(tab + 1, -1);
                    DrawCellText(gpu, &value, left, textColor, align, bold, textSelected, false);
                    DrawCellText(gpu, &value, right, textColor, align | ALIGN_RIGHT, bold, textSelected, false);
                }
                else if (m_option & LIST_OPTION_TAG)
                {
                    DrawMarkup(gpu, &value, cell, textColor, textSelected);
                }
                else
                {
                    // The mask is used only when the cell is both a password cell and editable.
                    const bool password = (cell->flags & LIST_SUB_PASSWORD) && (cell->flags & LIST_SUB_EDITABLE);
                    DrawCellText(gpu, &value, cell->text, textColor, cell->align, bold, textSelected, password);
                }
                // A range hint is drawn right-aligned in the disabled text colour, over the same
                // rect as the value.
                if ((cell->flags & LIST_SUB_EDITABLE) && item->range)
                {
                    const SUniString hint = item->range->GetHint();
                    if (!hint.IsEmpty())
                    {
                        gpu->m_font = GetFont(false);
                        gpu->DrawString(hint.GetText(), &value, m_colorTextDisabled, ALIGN_RIGHT | ALIGN_MIDDLE);
                    }
                }
            }
            AddHit(hit);
        }
        // The row's left edge moves past the cell and its line. Once no width remains, the other
        // columns are not visited.
        row->x += width + lineAfter;
        row->w -= width + lineAfter;
        if (row->w <= 0)
            break;
    }
}
