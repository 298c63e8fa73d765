// Layout, scrolling and drawing of the text control.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/SHelpers.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/text/SGuiText.h"
#include "gui/text/STextRuns.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"

namespace
{
// The colour of the status bar's resize grip.
constexpr uint32_t GRIP_COLOR = 0x606060;
// The id of the caret blink timer, which DrawContent kills when the editor has no text.
constexpr int CARET_TIMER = 1;
// The block that CTRL_NOTIFY_TEXT_DRAW carries: the background colour as a
// 64-bit value, zeros after it.
constexpr int DRAW_NOTIFY_BLOCK = 64;
// The run's box reaches this far right and down, so only the character count limits what is drawn.
constexpr int FAR_EXTENT = 0xFFFFFF;
}  // namespace

// --- Layout and geometry -----------------------------------------------------------

float SGuiText::GetCharWidth()
{
    return GetFont(false)->GetAverageCharWidth();
}

STextGrid SGuiText::GetGrid()
{
    // Built on every call, so it follows font and scroll changes.
    return STextGrid{m_textArea, m_scrollX, m_scrollY, GetCharWidth(), GetLineHeight(), m_model.GetTabWidth()};
}

int SGuiText::GetGutterWidth()
{
    // Without line numbers, the gutter is just the minimum width, which ResetStyle sets to 0.
    if (!HasTextOption(TEXT_OPTION_LINENUMBER))
        return m_minGutterWidth;
    return STextGutterWidth(m_model.GetLineCount(), GetCharWidth(), m_minGutterWidth);
}

void SGuiText::UpdateLayout()
{
    // The inner rectangle already leaves out the scroll bars that show.
    const REC2 inner = GetInnerRect();
    // The inner rectangle's right and bottom edges, measured from the control's origin, become the
    // layout size. Negative results become 0.
    const int width = std::max(0, inner.x + inner.w);
    const int height = std::max(0, inner.y + inner.h);
    // The gutter never exceeds the width, so the text area's width starts at 0 or more before the
    // margins are applied.
    const int gutter = std::min(GetGutterWidth(), width);
    m_gutter = REC2{0, 0, gutter, height};
    m_textArea = REC2{gutter, 0, width - gutter, height};
    // Margins shrink only the text area, never the gutter.
    m_textArea.Grow(-m_marginLeft, -m_marginTop, -m_marginRight, -m_marginBottom);
}

void SGuiText::GetPointFromPos(VEC2* point, int line, int column)
{
    *point = STextPointFromPos(GetGrid(), m_model, line, column);
}

void SGuiText::GetPosFromPoint(int x, int y, int* line, int* column)
{
    STextPosFromPoint(GetGrid(), m_model, x, y, line, column);
}

int SGuiText::GetVisibleLines()
{
    return STextVisibleCount(m_textArea.h, GetLineHeight());
}

int SGuiText::GetVisibleLinesCeil()
{
    return STextVisibleCountCeil(m_textArea.h, GetLineHeight());
}

int SGuiText::GetVisibleColumns()
{
    return STextVisibleCount(m_textArea.w, GetCharWidth());
}

void SGuiText::ScrollToLine(int line)
{
    const int visible = GetVisibleLines();
    if (line < m_scrollY || line >= m_scrollY + visible)
        m_scrollY = std::max(0, std::min(line - visible / 2, m_contentHeight - m_viewHeight));
    m_scrollX = 0;
    InvalidateIfShown();
}

void SGuiText::UpdateCaretPos()
{
    if (!m_model.HasCaret())
        return;
    int line = 0;
    int column = 0;
    m_model.GetCaret(&line, &column);
    const SString* text = m_model.GetLine(line);
    // The column is a character index. Tabs widen it into a display column, which scrolling and
    // the caret's x use.
    const int display =
        text ? STextDisplayColumn(text->GetText(), text->GetLength(), column, m_model.GetTabWidth()) : column;
    if (m_scrollRequest != STextModel::SCROLL_NONE)
    {
        // The request is cleared before it is acted on, so each request scrolls only once.
        const int request = m_scrollRequest;
        m_scrollRequest = STextModel::SCROLL_NONE;
        const int visible = GetVisibleLines();
        if (request == STextModel::SCROLL_CENTER)
            m_scrollY = line > visible / 2 ? line - visible / 2 : 0;
        else if (line < m_scrollY)
            m_scrollY = line;
        else if (line >= m_scrollY + visible)
            m_scrollY = line - visible + 1;
        const int columns = GetVisibleColumns();
        if (display < m_scrollX)
            m_scrollX = display;
        else if (display >= m_scrollX + columns)
            m_scrollX = display - columns + 1;
        // When the content is smaller than the view, the max with 0 wins and the view stays at 0.
        m_scrollX = std::max(0, std::min(m_scrollX, m_contentWidth - m_viewWidth));
        m_scrollY = std::max(0, std::min(m_scrollY, m_contentHeight - m_viewHeight));
    }
    // Scrolling happens even without an active caret. Only the caret rectangle is skipped.
    if (!m_caretActive)
        return;
    const int x = m_textArea.x + static_cast<int>((display - m_scrollX) * GetCharWidth());
    // A caret scrolled left of the text area gets x -1.
    m_caretRect.x = x < m_textArea.x ? -1 : x;
    m_caretRect.y = m_textArea.y + static_cast<int>((line - m_scrollY) * GetLineHeight());
    m_caretRect.w = m_caretWidth;
    m_caretRect.h = m_caretHeight;
}

// --- Paint ------------------------------------------------------------------------------

void SGuiText::Draw(SGpu* gpu, REC2* inner)
{
    // Null arguments draw nothing.
    if (!gpu || !inner)
        return;
    DrawBackground(gpu, inner);
    if (IsEditor())
        DrawContent(gpu);
    else
        DrawLabel(gpu, inner);
}

void SGuiText::DrawLabel(SGpu* gpu, const REC2* rect)
{
    SGui* window = GetWindow();
    // Drawn only for a status label in a restored window. The grip is six horizontal lines ending
    // at right - 2, running from 12 pixels long at the bottom to 2 pixels long at the top, each
    // two pixels above the last, plus one dot at bottom - 14.
    if ((m_style & TEXT_STYLE_STATUS) && window && window->m_restored)
    {
        const int right = rect->x + rect->w;
        const int bottom = rect->y + rect->h;
        for (int k = 0; k <= 5; k++)
            gpu->DrawLine(right - 14 + 2 * k, bottom - 2 - 2 * k, right - 2, bottom - 2 - 2 * k, GRIP_COLOR, 1.0f);
        const REC2 dot = {right - 2, bottom - 14, 1, 1};
        gpu->FillRectangle(&dot, GRIP_COLOR);
    }
    uint32_t colour = m_textColor;
    // Disabled or read-only labels use the disabled text colour, unless that colour is
    // GUI_DEFAULT_COLOR.
    if ((!m_enabled || HasTextOption(TEXT_OPTION_READONLY)) && m_disabledTextColor != GUI_DEFAULT_COLOR)
        colour = m_disabledTextColor;
    REC2 box = *rect;
    box.Grow(-m_marginLeft, -m_marginTop, -m_marginRight, -m_marginBottom);
    gpu->m_font = GetFont(HasTextOption(TEXT_OPTION_BOLD));
    unsigned int flags = m_align;
    if (HasTextOption(TEXT_OPTION_WRAPPING))
        flags |= ALIGN_WRAP;
    const SString text = GetCaption();
    // A password label draws a mask as long as the text instead of the text itself.
    if (HasTextOption(TEXT_OPTION_PASSWORD))
        gpu->DrawPassword(&box, colour, flags, text.GetLength());
    else
        gpu->DrawString(text.GetText(), &box, colour, flags, text.GetLength());
}

void SGuiText::DrawBackground(SGpu* gpu, const REC2* rect)
{
    uint32_t colour = m_backColor;
    // An editor without text looks disabled, and disabled takes precedence over read-only. A
    // chosen colour of GUI_DEFAULT_COLOR falls back to m_backColor.
    if (!m_enabled || (IsEditor() && !m_model.HasText()))
        colour = m_disabledBackColor;
    else if (IsEditor() && HasTextOption(TEXT_OPTION_READONLY))
        colour = m_readOnlyBackColor;
    if (colour == GUI_DEFAULT_COLOR)
        colour = m_backColor;
    gpu->FillRectangle(rect, colour);
    // The handler gets the gpu and the rectangle as integers, plus a 64-byte block whose first 8
    // bytes hold the colour just filled.
    if (m_option & CTRL_OPTION_DRAW)
    {
        uint8_t block[DRAW_NOTIFY_BLOCK] = {};
        const uint64_t wideColour = colour;
        std::memcpy(block, &wideColour, sizeof(wideColour));
        Notify(CTRL_NOTIFY_TEXT_DRAW, reinterpret_cast<int64_t>(gpu), reinterpret_cast<int64_t>(rect), block);
    }
    // The icon is drawn over the background and over anything the notification drew.
    if (m_icon)
        gpu->DrawSurface(m_icon, rect, m_imageMode, nullptr, m_imageEffect);
}

void SGuiText::DrawContent(SGpu* gpu)
{
    // With no text, the caret is switched off. If this control held the window's caret, that caret
    // and its blink timer are released too. Nothing is drawn beyond the background.
    if (!m_model.HasText())
    {
        if (m_caretActive)
        {
            m_caretActive = false;
            SGui* window = GetWindow();
            if (window && window->m_caretCtrl == this)
            {
                window->m_caretCtrl = nullptr;
                KillTimer(window->m_hwnd, CARET_TIMER);
            }
        }
        return;
    }
    bool sizeChanged = false;
    // The content size tracks the line count and the widest line in columns, while the view size
    // tracks the visible lines and columns. Either change repaints the whole inner background
    // before any lines are drawn.
    if (m_model.GetLineCount() != m_contentHeight)
    {
        SetContentSize(m_contentWidth, m_model.GetLineCount());
        SetViewSize(m_viewWidth, GetVisibleLines());
        sizeChanged = true;
    }
    const int maxColumns = m_model.GetMaxColumns();
    if (maxColumns != m_contentWidth)
    {
        SetContentSize(maxColumns, m_contentHeight);
        SetViewSize(GetVisibleColumns(), m_viewHeight);
        sizeChanged = true;
    }
    if (sizeChanged)
    {
        const REC2 inner = GetInnerRect();
        DrawBackground(gpu, &inner);
    }
    // The caret's scroll runs before the lines are drawn, so the lines use the new scroll
    // position.
    UpdateCaretPos();
    // Rounding up includes a partly visible last row.
    const int rows = GetVisibleLinesCeil();
    for (int row = 0; row < rows; row++)
        DrawLine(gpu, row);
}

void SGuiText::DrawLine(SGpu* gpu, int row)
{
    gpu->m_font = GetFont(false);
    const int rows = GetVisibleLinesCeil();
    // Rows out of range fall back to row 0.
    if (row < 0 || row >= rows)
        row = 0;
    const int index = m_scrollY + row;
    const float charWidth = GetCharWidth();
    const float lineHeight = GetLineHeight();
    const int tabWidth = m_model.GetTabWidth();
    // Both edges truncate row × lineHeight, so fractional heights leave no gaps. For example, a
    // height of 17.5 gives rows spanning 0 to 17 and 17 to 35.
    const int top = m_textArea.y + static_cast<int>(row * lineHeight);
    const int bottom = m_textArea.y + static_cast<int>((row + 1) * lineHeight);
    const REC2 rowRect = {m_textArea.x, top, m_textArea.w, bottom - top};
    const REC2 gutterCell = {m_gutter.x, top, m_gutter.w, bottom - top};

    const STextSelection& selection = m_model.GetSelection();
    int caretLine = -1;
    int caretColumn = -1;
    m_model.GetCaret(&caretLine, &caretColumn);
    // The current-line frame needs an empty selection, or one that stays within a single line.
    const bool selectionInLine = selection.endLine == -1 || selection.endLine == selection.startLine;
    const bool readOnly = HasTextOption(TEXT_OPTION_READONLY);
    const bool caretHere = m_model.HasCaret() && caretLine == index && selectionInLine;
    if (caretHere && IsFocused() && !HasTextOption(TEXT_OPTION_SINGLELINE) && !readOnly)
        gpu->DrawRect(&rowRect, m_currentLineColor, 1.0f);

    const SString* text = m_model.GetLine(index);
    // Gutter cells below the last line get the below colour, and nothing else is drawn on that
    // row.
    gpu->FillRectangle(&gutterCell, text ? m_gutterColor : m_gutterBelowColor);
    if (!text)
        return;
    if (HasTextOption(TEXT_OPTION_LINENUMBER))
    {
        SString number;
        number.Format("%d", index + 1);
        gpu->DrawString(number.GetText(), &gutterCell, m_lineNumberColor, ALIGN_CENTER | ALIGN_MIDDLE,
                        number.GetLength());
    }
    const char* chars = text->GetText();
    const int length = text->GetLength();

    // The band runs from the start's display column on the first selected line (0 on later lines)
    // to the end's display column on the last line (the line's width on earlier lines).
    if (selection.endLine != -1 && index >= selection.startLine && index <= selection.endLine)
    {
        const int left = index == selection.startLine
                             ? STextDisplayColumn(chars, length, selection.startColumn, tabWidth)
                             : 0;
        const int right = index == selection.endLine ? STextDisplayColumn(chars, length, selection.endColumn, tabWidth)
                                                     : m_model.GetLineColumns(index, false);
        // Columns left of the scroll position stick to the text area's left edge.
        auto toPixel = [&](int display) {
            return std::max(m_textArea.x, m_textArea.x + static_cast<int>((display - m_scrollX) * charWidth));
        };
        const int bandLeft = toPixel(left);
        int bandRight = toPixel(right);
        // A selected line break shows as half a character past the line.
        if (index < selection.endLine && !(left == right && m_scrollX > 0))
            bandRight += static_cast<int>(charWidth * 0.5f);
        // Bands narrower than one pixel are skipped. An unscrolled empty line with charWidth 8
        // still gets a 4-pixel band.
        if (bandRight - bandLeft >= 1)
        {
            // Rounding the height up covers the fractional part of the line height.
            const REC2 band = {bandLeft, top, bandRight - bandLeft, static_cast<int>(std::ceil(lineHeight))};
            gpu->FillRectangle(&band, IsFocused() ? m_selectionColor : m_selectionUnfocusedColor);
        }
    }

    // On the caret line, the background is painted from the area's left edge to the end of the
    // leading tabs, covering whatever was drawn on that span of the row.
    if (caretHere && !readOnly)
    {
        int tabs = 0;
        while (tabs < length && chars[tabs] == '\t')
            tabs++;
        if (tabs > 0)
        {
            const int display = STextDisplayColumn(chars, length, tabs, tabWidth);
            const int right = m_textArea.x + static_cast<int>((display - m_scrollX) * charWidth);
            if (right > m_textArea.x)
            {
                const REC2 cover = {m_textArea.x, top, right - m_textArea.x, bottom - top};
                gpu->FillRectangle(&cover, m_backColor);
            }
        }
    }

    // The line is split into string, comment and keyword runs. SkipKeyword receives this line's
    // index so that a subclass can withhold a keyword's colour.
    const std::vector<STextRun> runs =
        SSplitTextRuns(chars, length, m_keywords, m_option, [this, index](int keyword, int before, int after) {
            return SkipKeyword(keyword, index, before, after);
        });
    // Runs are drawn left to right, with displayColumn carrying the tab expansion from one run to
    // the next.
    int displayColumn = 0;
    for (const STextRun& run : runs)
        DrawRun(gpu, run.text, top, &displayColumn, run.kind == TEXT_RUN_STRING, run.kind == TEXT_RUN_COMMENT,
                run.keyword);
}

void SGuiText::DrawRun(SGpu* gpu, const SString& text, int top, int* displayColumn, bool string, bool comment,
                       int keyword)
{
    const int firstColumn = *displayColumn;
    // Tabs expand relative to the running display column, which advances past this run.
    const SString expanded = STextExpandTabs(text.GetText(), text.GetLength(), displayColumn, m_model.GetTabWidth());

    uint32_t colour = m_textColor;
    bool bold = false;
    // Priority goes disabled, then comment, string, keyword and constant name, and otherwise the
    // text colour. Only a keyword can be bold.
    if (!m_enabled)
        colour = m_disabledTextColor;
    else if (comment)
        colour = m_commentColor;
    else if (string)
        colour = HasTextOption(TEXT_OPTION_STRINGCOLOR) ? m_stringColor : m_textColor;
    else if (keyword >= 0 && keyword < m_keywordColors.GetCount())
    {
        colour = m_keywordColors[keyword];
        bold = m_keywordBold[keyword];
    }
    else if (HasTextOption(TEXT_OPTION_UPPERCOLOR) && SIsConstantName(text.GetText()))
        colour = m_upperColor;

    const float charWidth = GetCharWidth();
    int x = m_textArea.x + static_cast<int>(std::lround((firstColumn - m_scrollX) * charWidth));
    int skipped = 0;
    // A run starting left of the area loses the characters left of the edge and is drawn from the
    // edge. A run lying wholly off to the left draws nothing.
    if (x < m_textArea.x)
    {
        skipped = STextCharsLeftOf(m_textArea.x, x, charWidth);
        if (skipped >= expanded.GetLength())
            return;
        x = m_textArea.x;
    }
    // At most the rounded-up count of visible columns is drawn.
    const int count = std::min(expanded.GetLength() - skipped, STextVisibleCountCeil(m_textArea.w, charWidth));
    const REC2 box = {x, top, FAR_EXTENT, FAR_EXTENT};
    gpu->m_font = GetFont(bold);
    if (HasTextOption(TEXT_OPTION_PASSWORD))
        gpu->DrawPassword(&box, colour, ALIGN_NOCLIP, count);
    else
        gpu->DrawString(expanded.GetText() + skipped, &box, colour, ALIGN_NOCLIP, count);
    // The normal font is restored for whatever draws next.
    gpu->m_font = GetFont(false);
}
