/*
 * Draws a toolkit window each frame. PaintFrame draws the border, caption and caption buttons in
 * window coordinates. Paint then shifts to the client origin and clips to the client area for the
 * background, the controls of the leaf cells, the sizer grips, the design-mode outlines and the
 * disabled veil. The background is filled only in the bands around the largest opaque control that
 * GetOpaqueRect finds. PaintCtrl draws one control translated to its cell and clipped to its inner
 * rectangle. Everything happens between BeginDraw and EndDraw of m_gpu, with each PushClip matched
 * by a PopClip.
 */
#include <algorithm>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFrameGeometry.h"
#include "platform/SDrawGeometry.h"

namespace
{
constexpr uint32_t CLOSE_ENABLED_COLOR = 0x0020E0;
constexpr uint32_t CLOSE_DISABLED_COLOR = 0x808080;
constexpr uint32_t MODIFIED_CAPTION_COLOR = 0x0080FF;
// Both veils are filled over the whole client area, light first, when the window is disabled.
constexpr uint32_t VEIL_LIGHT = 0x80FFFFFF;
constexpr uint32_t VEIL_DARK = 0xC0000000;
constexpr uint32_t SPLIT_OUTLINE_COLOR = 0xF8F8F8;
constexpr uint32_t SELECTION_OUTLINE_COLOR = 0x975E36;
constexpr uint32_t SELECTION_PARENT_COLOR = 0x0080FF;
// Spacing in pixels between the diagonal hatch lines that mark empty cells in design mode.
constexpr int HATCH_STEP = 8;
// Height of the upright ticks at both ends of the focus bracket.
constexpr int FOCUS_TICK = 5;

// Only column and row cells count as splits; when any other cell is selected in design mode, its
// parent is outlined too.
bool IsSplit(const SGuiCell* cell)
{
    return cell->m_kind == GUI_CELL_COLS || cell->m_kind == GUI_CELL_ROWS;
}
}  // namespace

// A side whose border bit is set passes 0 to Grow and a clear side passes 1. A cell left at
// GUI_DEFAULT_COLOR takes the window's m_cellColor.
void SGui::FillCell(const SGuiCell* cell)
{
    REC2 rect = cell->m_rect;
    const uint32_t mask = cell->m_borderMask;
    rect.Grow(mask & GUI_CELL_LEFT ? 0 : 1, mask & GUI_CELL_TOP ? 0 : 1, mask & GUI_CELL_RIGHT ? 0 : 1,
              mask & GUI_CELL_BOTTOM ? 0 : 1);
    m_gpu.FillRectangle(&rect, cell->m_color == GUI_DEFAULT_COLOR ? m_cellColor : cell->m_color);
}

void SGui::Paint()
{
    const VEC2 size = GetClientSize();
    // When BeginDraw fails nothing has been pushed yet, so returning here leaves no clip or
    // transform to pop.
    if (!m_gpu.BeginDraw())
        return;

    SGuiCell* focusCell = nullptr;
    // g_focusCtrl is shared between windows and read under g_guiLock. The bracket is drawn only
    // when the focused control belongs to this window and the window takes input.
    if (g_drawFocusMark && m_hwnd && m_inputEnabled)
    {
        g_guiLock.Lock();
        if (g_focusCtrl && g_focusCtrl->GetWindow() == this)
            focusCell = g_focusCtrl->m_cell;
        g_guiLock.Unlock();
    }

    PaintFrame();
    m_gpu.PushTranslate(m_clientOriginX, m_clientOriginY);
    const REC2 client = {0, 0, size.x, size.y};
    m_gpu.PushClip(&client);
    // The background goes only where no opaque control will paint over it
    // (the largest one's part is left out).
    REC2 bands[4];
    const int bandCount = SRectBands(client, GetOpaqueRect(), bands);
    for (int i = 0; i < bandCount; i++)
        m_gpu.FillRectangle(&bands[i], m_backgroundColor);

    for (SGuiCell* cell : m_leafCells)
    {
        // A control cell whose current index is out of range is not handled here. Because its kind
        // is not GUI_CELL_NONE it skips the next branch too, so only the background shows there.
        if (cell->m_kind == GUI_CELL_CTRL && cell->m_currentCtrl >= 0 &&
            cell->m_currentCtrl < cell->m_ctrls.GetCount())
        {
            PaintCtrl(cell->m_ctrls[cell->m_currentCtrl]);
            continue;
        }
        if (cell->m_kind != GUI_CELL_NONE)
            continue;
        FillCell(cell);
        if (!m_designMode)
            continue;
        const REC2& rect = cell->m_rect;
        m_gpu.PushClip(&rect);
        // The lines run from the left edge to the top edge and are clipped to the cell. For a 20 x
        // 10 cell, d takes 8, 16 and 24 and stops before 30.
        for (int d = HATCH_STEP; d < rect.w + rect.h; d += HATCH_STEP)
            m_gpu.DrawLine(rect.x, rect.y + d, rect.x + d, rect.y, m_borderColor, 1.0f);
        m_gpu.PopClip();
    }

    // Sizer grips: lines on every other pixel of the gap after a sizer.
    for (const SGuiCell* split : m_splitCells)
    {
        const bool columns = split->m_kind == GUI_CELL_COLS;
        const REC2& outer = split->m_rect;
        // Sizer i lies between cell i and cell i + 1, so both arrays bound the loop.
        for (int i = 0; i + 1 < split->m_cells.GetCount() && i < split->m_sizers.GetCount(); i++)
        {
            if (!split->m_sizers[i])
                continue;
            const REC2& before = split->m_cells[i]->m_rect;
            const REC2& after = split->m_cells[i + 1]->m_rect;
            const int end = columns ? before.x + before.w : before.y + before.h;
            const int start = columns ? after.x : after.y;
            // The lines start one pixel after the earlier cell and stop two pixels before the
            // later one. A gap from 100 to 106 gives lines at 101 and 103.
            for (int at = end + 1; at < start - 1; at += 2)
            {
                if (columns)
                    m_gpu.DrawLine(at, outer.y, at, outer.y + outer.h - 1, m_sizerColor, 1.0f);
                else
                    m_gpu.DrawLine(outer.x, at, outer.x + outer.w - 1, at, m_sizerColor, 1.0f);
            }
        }
    }

    if (m_designMode)
    {
        for (const SGuiCell* split : m_splitCells)
            m_gpu.DrawRect(&split->m_rect, SPLIT_OUTLINE_COLOR, 1.0f);
        if (m_designSelection)
        {
            REC2 rect = m_designSelection->m_rect;
            m_gpu.DrawRect(&rect, SELECTION_OUTLINE_COLOR, 1.0f);
            // The selection gets a two-pixel outline: its rectangle, then the same rectangle
            // shrunk by one.
            rect.Inflate(-1);
            m_gpu.DrawRect(&rect, SELECTION_OUTLINE_COLOR, 1.0f);
            if (!IsSplit(m_designSelection) && m_designSelection->m_parent)
                m_gpu.DrawRect(&m_designSelection->m_parent->m_rect, SELECTION_PARENT_COLOR, 1.0f);
        }
    }

    if (m_disabled)
    {
        m_gpu.FillRectangle(&client, VEIL_LIGHT);
        m_gpu.FillRectangle(&client, VEIL_DARK);
    }
    m_gpu.PopClip();

    // The bracket sits under the cell, partly outside it: drawn unclipped.
    if (focusCell)
    {
        const REC2& r = focusCell->m_rect;
        m_gpu.DrawLine(r.x, r.y + r.h, r.x + r.w, r.y + r.h, m_focusColor, 1.0f);
        m_gpu.DrawLine(r.x - 1, r.y + r.h - FOCUS_TICK, r.x - 1, r.y + r.h, m_focusColor, 1.0f);
        m_gpu.DrawLine(r.x + r.w, r.y + r.h - FOCUS_TICK, r.x + r.w, r.y + r.h, m_focusColor, 1.0f);
    }
    // Pops the client-origin translate pushed before the client clip. The focus bracket above is
    // still drawn in client coordinates.
    if (m_gpu.GetTransformDepth() > 0)
        m_gpu.PopTransform(1);
    m_gpu.EndDraw();
}

// Finds the largest inner rectangle among the controls PaintCtrl would draw that report IsOpaque,
// in layout coordinates. It answers an all-zero rectangle when there is none, and keeps the first
// of equal areas because the comparison is strict.
REC2 SGui::GetOpaqueRect() const
{
    REC2 largest = {0, 0, 0, 0};
    int64_t largestArea = 0;
    for (const SGuiCell* cell : m_leafCells)
    {
        // The controls that PaintCtrl draws.
        if (cell->m_kind != GUI_CELL_CTRL || cell->m_currentCtrl < 0 || cell->m_currentCtrl >= cell->m_ctrls.GetCount())
            continue;
        const SGuiBase* ctrl = cell->m_ctrls[cell->m_currentCtrl];
        // A control whose m_cell points at another cell is skipped here, as are hidden and
        // uncreated ones.
        if (!ctrl || ctrl->m_cell != cell || !ctrl->m_created || !ctrl->m_visible || !ctrl->m_shown ||
            !ctrl->IsOpaque())
            continue;
        const REC2 inner = ctrl->GetInnerRect();
        // The product is taken in 64 bits so that a large width times height cannot overflow int.
        const int64_t area = static_cast<int64_t>(inner.w) * inner.h;
        if (area > largestArea)
        {
            // The inner rectangle is relative to its cell, so the cell's origin is added.
            largest = REC2{cell->m_rect.x + inner.x, cell->m_rect.y + inner.y, inner.w, inner.h};
            largestArea = area;
        }
    }
    return largest;
}

void SGui::PaintCtrl(SGuiBase* ctrl)
{
    SGuiCell* cell = ctrl ? ctrl->m_cell : nullptr;
    if (!cell)
        return;
    // A control that is not created, visible and shown gets only its cell filled.
    if (!ctrl->m_created || !ctrl->m_visible || !ctrl->m_shown)
    {
        FillCell(cell);
        return;
    }
    // With every side kept the control paints its own background.
    if ((cell->m_borderMask & GUI_CELL_ALL_SIDES) != GUI_CELL_ALL_SIDES)
        FillCell(cell);
    REC2 inner = ctrl->GetInnerRect();
    // Translating to the cell makes the inner rectangle and all of the control's drawing
    // cell-relative.
    m_gpu.PushTranslate(cell->m_rect.x, cell->m_rect.y);
    m_gpu.PushClip(&inner);
    m_gpu.m_font = ctrl->GetFont(false);
    ctrl->Draw(&m_gpu, &inner);
    // With CTRL_OPTION_DRAW the owner draws after the control, given the GPU and the inner
    // rectangle as integers and still inside the clip.
    if (ctrl->m_option & CTRL_OPTION_DRAW)
        ctrl->NotifyOwner(GUI_NOTIFY_DRAW, reinterpret_cast<int64_t>(&m_gpu), reinterpret_cast<int64_t>(&inner),
                          nullptr);
    ctrl->DrawCaret(&m_gpu);
    m_gpu.PopClip();
    // Scroll bars are drawn after PopClip because they lie outside the inner rectangle.
    ctrl->DrawScrollBars(&m_gpu, &inner);
    m_gpu.PopTransform(1);
}

// Works in window coordinates from the window rectangle's size. It does nothing without a handle,
// or when GetWindowRect fails.
void SGui::PaintFrame()
{
    RECT window = {};
    if (!m_hwnd || !GetWindowRect(m_hwnd, &window))
        return;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const bool maximised = IsZoomed(m_hwnd) != FALSE;
    const FRAME_GEOMETRY frame =
        SGetFrameGeometry(m_style, m_borderWidth, m_captionHeight, width, maximised, m_icon != nullptr);
    const int b = frame.border;
    if (b > 0)
    {
        // Left, right, top and bottom bands, each frame.border pixels thick.
        const REC2 bands[4] = {{0, 0, b, height}, {width - b, 0, b, height}, {0, 0, width, b}, {0, height - b, width, b}};
        for (const REC2& band : bands)
            m_gpu.FillRectangle(&band, m_borderColor);
    }
    if (!frame.hasCaption)
        return;

    m_gpu.FillRectangle(&frame.caption, m_captionColor);
    const int k = m_captionHeight;
    if (frame.hasButton[FRAME_BUTTON_CLOSE])
    {
        REC2 box = SGetFrameButtonBox(frame.slots[FRAME_BUTTON_CLOSE]);
        // The close cross is two 2-pixel diagonals in the button box shrunk by 4. It is grey while
        // closing is disabled.
        box.Inflate(-4);
        const uint32_t colour = m_closeEnabled ? CLOSE_ENABLED_COLOR : CLOSE_DISABLED_COLOR;
        m_gpu.DrawLine(box.x, box.y, box.x + box.w, box.y + box.h, colour, 2.0f);
        m_gpu.DrawLine(box.x + box.w, box.y, box.x, box.y + box.h, colour, 2.0f);
    }
    if (frame.hasButton[FRAME_BUTTON_MAXIMIZE])
    {
        REC2 box = SGetFrameButtonBox(frame.slots[FRAME_BUTTON_MAXIMIZE]);
        // The maximise box is drawn as two nested outlines, inset by 4 when maximised and by 2
        // otherwise.
        box.Inflate(maximised ? -4 : -2);
        m_gpu.DrawRect(&box, m_frameButtonColor, 1.0f);
        box.Inflate(-1);
        m_gpu.DrawRect(&box, m_frameButtonColor, 1.0f);
    }
    if (frame.hasButton[FRAME_BUTTON_MINIMIZE])
    {
        // With a caption height of 30 and a border of 1, the bar sits at y 25 and is 22 wide and 2
        // high.
        const REC2 bar = {frame.slots[FRAME_BUTTON_MINIMIZE].x + 2, b + k - 6, k - 8, 2};
        m_gpu.FillRectangle(&bar, m_frameButtonColor);
    }
    if (frame.hasButton[FRAME_BUTTON_TRAY])
    {
        const REC2 bar = {frame.slots[FRAME_BUTTON_TRAY].x + k - 12, b + k - 6, 6, 2};
        m_gpu.FillRectangle(&bar, m_frameButtonColor);
    }
    if (m_icon)
        m_gpu.DrawSurface(m_icon, &frame.icon, IMAGE_MODE_CENTER, nullptr, nullptr);

    m_gpu.m_font = m_captionFont;
    // Text after a tab is centred and coloured when modified. "Editor\tfile.txt" has its tab at 6,
    // so left is "Editor" and Mid(7, 8) gives "file.txt".
    const int tab = m_caption.Find("\t");
    if (tab < 0)
    {
        m_gpu.DrawString(m_caption.GetText(), &frame.text, m_captionTextColor, ALIGN_MIDDLE);
        return;
    }
    const SString left = m_caption.Left(tab);
    const SString right = m_caption.Mid(tab + 1, m_caption.GetLength() - tab - 1);
    m_gpu.DrawString(left.GetText(), &frame.text, m_captionTextColor, ALIGN_MIDDLE);
    m_gpu.DrawString(right.GetText(), &frame.text, m_modified ? MODIFIED_CAPTION_COLOR : m_captionTextColor,
                     ALIGN_CENTER | ALIGN_MIDDLE);
}
