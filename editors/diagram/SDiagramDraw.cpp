// Drawing of a diagram: the board's links and boxes, and the editor's band
// and dragged link over them.
#include "editors/diagram/SGuiDiagram.h"

#include <algorithm>

#include "platform/SFont.h"
#include "platform/SGpu.h"

void SDiagramBoard::Draw(SGpu* gpu, bool noCull)
{
    // The hook runs first, so whatever it draws lies beneath the links and boxes.
    OnDraw(gpu, noCull);
    auto* control = dynamic_cast<SGuiDiagram*>(m_owner);
    const uint32_t linkColor = control ? control->m_colorLink : 0x575027;
    // Links are drawn before boxes, so box fills cover the line ends. Anchors come from each
    // link's stored sides in board coordinates, and the scroll offset turns them into view
    // coordinates.
    for (const auto& entry : m_links)
    {
        const DIAGRAMCTRL_LINK& link = entry.first;
        const VEC2 from = SDiagramAnchor(link.a->m_rect, link.sideA);
        const VEC2 to = SDiagramAnchor(link.b->m_rect, link.sideB);
        gpu->DrawLine(from.x + m_scrollX, from.y + m_scrollY, to.x + m_scrollX, to.y + m_scrollY, linkColor, 1.25f);
    }
    // Boxes draw in board order, so later boxes cover earlier ones where they overlap.
    for (int i = 0; i < m_boxes.GetCount(); i++)
        m_boxes[i]->Draw(gpu, noCull);
}

void SDiagramBox::Draw(SGpu* gpu, bool noCull)
{
    auto* control = dynamic_cast<SGuiDiagram*>(m_owner);
    const int scrollX = m_board ? m_board->m_scrollX : 0;
    const int scrollY = m_board ? m_board->m_scrollY : 0;
    if (!noCull)
    {
        // The view in board coordinates; touching edges still draw.
        const REC2 inner = control ? control->GetInnerRect() : REC2{0, 0, 0, 0};
        // 64-bit arithmetic keeps the subtraction of the scroll and the added sizes from
        // overflowing int. Without a control the view is an empty rectangle.
        const int64_t left = int64_t(inner.x) - scrollX, top = int64_t(inner.y) - scrollY;
        const int64_t right = left + inner.w, bottom = top + inner.h;
        // Skipped only when wholly outside; strict comparisons let a box touching the view's edge
        // still draw.
        if (m_rect.x > right || int64_t(m_rect.x) + m_rect.w < left || m_rect.y > bottom ||
            int64_t(m_rect.y) + m_rect.h < top)
            return;
    }
    OnDraw(gpu);
    const REC2 drawn = {m_rect.x + scrollX, m_rect.y + scrollY, m_rect.w, m_rect.h};
    gpu->FillRectangle(&drawn, m_colorFill);
    uint32_t outline = m_colorOutline;
    // The focus outline takes precedence over the selected one.
    if (m_board && m_board->m_focus == this)
        outline = control ? control->m_colorFocus : 0xFFFF;
    else if (m_board && m_board->IsSelected(this))
        outline = control ? control->m_colorSelected : 0x80FF;
    gpu->DrawRect(&drawn, outline, 1.0f);
    if (!m_value.IsEmpty())
        gpu->DrawString(m_value.GetText(), &drawn, m_colorText, ALIGN_CENTER | ALIGN_MIDDLE | ALIGN_WRAP);
    // The grip is filled only while the pointer is over this box's grip.
    if (m_owner && m_owner->m_hoveredBox == this && m_owner->m_gripHovered)
    {
        const int right = drawn.x + drawn.w, bottom = drawn.y + drawn.h;
        // Width and height of 15 match the square that IsOnGrip accepts.
        const REC2 grip = {right - DIAGRAM_GRIP_SIZE, bottom - DIAGRAM_GRIP_SIZE, DIAGRAM_GRIP_SIZE - 1, DIAGRAM_GRIP_SIZE - 1};
        gpu->FillRectangle(&grip, m_colorOutline);
    }
}

void SGuiDiagram::Draw(SGpu* gpu, REC2* inner)
{
    if (!m_board)
        return;
    gpu->FillRectangle(inner, m_backColor);
    gpu->m_font = GetFont(false);
    // Board drawing passes false, so boxes outside the inner rectangle are culled.
    m_board->Draw(gpu, false);
    const int scrollX = m_board->m_scrollX, scrollY = m_board->m_scrollY;
    if (m_mode == DIAGRAM_MODE_BAND)
    {
        // The band starts at the smaller corner with absolute sizes, so a drag in any direction
        // gives a nonnegative width and height.
        const REC2 band = {std::min(m_bandStart.x, m_bandEnd.x) + scrollX, std::min(m_bandStart.y, m_bandEnd.y) + scrollY,
                           std::abs(m_bandEnd.x - m_bandStart.x), std::abs(m_bandEnd.y - m_bandStart.y)};
        gpu->DrawRoundRect(&band, m_colorFocus, 1.0f);
    }
    else if (m_mode == DIAGRAM_MODE_LINK && m_linkSource)
    {
        const REC2& r = m_linkSource->m_rect;
        // The dragged link runs from the source's bottom-right corner, where the grip lies, to the
        // pointer anchor.
        gpu->DrawLine(r.x + r.w + scrollX, r.y + r.h + scrollY, m_anchor.x + scrollX, m_anchor.y + scrollY, m_colorLink, 1.25f);
    }
}
