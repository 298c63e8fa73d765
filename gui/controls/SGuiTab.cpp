/*
 * Draws a row of tabs and turns mouse input into operations on the STabStrip m_strip. The strip
 * owns the items, the current identifier, each tab's rectangle, the first shown index and the
 * close and scroll button rectangles. After any change to the tabs or the size, the strip is laid
 * out again from the inner rectangle and from whether an image list exists; CTRL_EVENT_LAYOUT
 * places the buttons first, then the tabs. Captions are measured through a callback that uses the
 * control's font. Dragging runs as a blocking loop that polls the left button until it is
 * released.
 */
#include "gui/controls/SGuiTab.h"

#include <algorithm>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "platform/SCursor.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"
#include "platform/SModifierKeys.h"

namespace
{
// The line box of a button: its rectangle shrunk to at most 6 x 6, centred.
REC2 ButtonBox(const REC2& rect)
{
    // Example: a 13 x 13 button gives a 6 x 6 box offset by (13 - 6) / 2 = 3 on each axis;
    // negative sizes give an empty box.
    const int w = std::min(6, std::max(0, rect.w));
    const int h = std::min(6, std::max(0, rect.h));
    return REC2{rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
}
}  // namespace

SGuiTab::SGuiTab()
    : m_stripColor(0), m_currentBackColor(0), m_tabTextColor(0), m_currentTextColor(0), m_separatorColor(0)
{
    m_typeCode = CTRL_TYPE_TAB;
    // The callback holds this, so the strip can only measure captions while the control exists.
    m_strip.m_measure = [this](const char* text) { return GetFont(false)->Measure(text).x; };
}

SGuiTab::~SGuiTab()
{
}

SString SGuiTab::GetTypeName()
{
    return SString("Tab");
}

bool SGuiTab::Create(uint64_t style)
{
    if (!SGuiBase::Create(style))
        return false;
    m_stripColor = 0x303030;
    m_currentBackColor = 0x91603D;
    m_tabTextColor = 0xC0C0C0;
    m_currentTextColor = 0xE0E0E0;
    m_separatorColor = 0x606060;
    m_strip.Clear();
    m_strip.m_closeRect = REC2{};
    m_strip.m_forwardRect = REC2{};
    m_strip.m_backRect = REC2{};
    return true;
}

bool SGuiTab::HasImageList() const
{
    return m_images != nullptr;
}

void SGuiTab::Repaint()
{
    SGui* window = GetWindow();
    if (m_visible && window)
        window->Invalidate();
}

VEC2 SGuiTab::PointerInCtrl() const
{
    SGui* window = GetWindow();
    // Without a window the answer is (-1, -1), left of and above the control.
    if (!window)
        return VEC2{-1, -1};
    VEC2 point = window->GetMousePos();
    // m_cell is dereferenced without a check, so callers test it first.
    point.x -= m_cell->m_rect.x;
    point.y -= m_cell->m_rect.y;
    return point;
}

ID SGuiTab::AddTab(ID* out, const char* caption, ID position)
{
    const ID id = m_strip.AddTab(caption, position);
    UpdateLayout();
    if (out)
        *out = id;
    return id;
}

void SGuiTab::RemoveTab(ID id)
{
    if (!m_strip.RemoveTab(id))
        return;
    UpdateLayout();
    // The first layout places the tabs after the removal; the second takes in whatever the owner
    // changed while handling the notification.
    Notify(CTRL_NOTIFY_TAB_SELECT, 1, m_strip.m_current, nullptr);
    UpdateLayout();
}

void SGuiTab::MoveTab(ID s, ID t)
{
    if (m_strip.MoveTab(s, t))
        UpdateLayout();
}

void SGuiTab::UpdateButtons()
{
    m_strip.UpdateButtons(GetInnerRect(), m_option);
    UpdateLayout();
}

void SGuiTab::UpdateLayout()
{
    m_strip.UpdateLayout(GetInnerRect(), HasImageList());
}

void SGuiTab::OnMouseDown(VEC2 point, bool left)
{
    SArray<REC2> rects;
    // A snapshot of the rectangles at the moment of the press: the drag hit-tests against it, so
    // tab positions stay fixed while tabs move under the pointer.
    rects.Copy(m_strip.m_rects);
    const int index = m_strip.HitTab(rects, point);
    // A negative index means no tab lies under the point.
    if (index < 0 || index >= m_strip.GetCount())
        return;
    const ID id = m_strip.GetItem(index)->id;
    // Pressing the tab that is already current sends nothing, but it can still start a drag.
    if (id != m_strip.m_current)
    {
        m_strip.m_current = id;
        UpdateLayout();
        Notify(CTRL_NOTIFY_TAB_SELECT, 1, id, nullptr);
        Repaint();
    }
    if (left && (m_option & TAB_OPTION_DRAG))
        DragTab(rects);
}

void SGuiTab::DragTab(const SArray<REC2>& rects)
{
    SGui* window = GetWindow();
    if (!window || !m_cell)
        return;
    const ID dragged = m_strip.m_current;
    // The pointer shows an arrow within the tab row's height and a no-entry cursor below it.
    const int rowBottom = m_strip.GetRowBottom();
    while (SIsLeftButtonDown())
    {
        const VEC2 point = PointerInCtrl();
        const int cursor = point.y < rowBottom ? CURSOR_ARROW : CURSOR_NO;
        // The cursor is set only when g_cursors holds a non-null entry at that index.
        if (cursor < g_cursors.GetCount() && g_cursors[cursor])
            window->SetMouseCursor(g_cursors[cursor]->GetHandle());
        const int k = m_strip.HitTab(rects, point);
        if (k >= 0 && k < m_strip.GetCount())
        {
            const ID other = m_strip.GetItem(k)->id;
            // Identifiers up to 30 are never swap targets, and neither is the dragged tab itself;
            // a MoveTab that reports no move causes no relayout or redraw.
            if (other > 30 && other != dragged && m_strip.MoveTab(dragged, other))
            {
                UpdateLayout();
                if (m_visible)
                    window->Redraw();
            }
        }
        Sleep(1);
    }
    // The window's own cursor again, wherever the button came up.
    window->SetMouseCursor(nullptr);
}

void SGuiTab::OnMouseUp(VEC2 point, bool left)
{
    if (!left)
        return;
    if ((m_option & TAB_OPTION_CLOSE) && m_strip.FindTab(m_strip.m_current) &&
        STabContains(m_strip.m_closeRect, point))
    {
        RemoveTab(m_strip.m_current);
        return;
    }
    if (!(m_option & TAB_OPTION_SCROLL))
        return;
    bool changed = false;
    // The back arrow is tested first, so it wins where the two rectangles overlap.
    if (STabContains(m_strip.m_backRect, point))
        changed = m_strip.ScrollBack();
    else if (STabContains(m_strip.m_forwardRect, point))
        changed = m_strip.ScrollForward();
    // When the strip reports no scroll, nothing is laid out or repainted.
    if (!changed)
        return;
    UpdateLayout();
    Repaint();
}

void SGuiTab::Draw(SGpu* gpu, REC2* rect)
{
    if (!gpu || !rect)
        return;
    gpu->FillRectangle(rect, m_stripColor);
    SFont* font = GetFont(false);
    gpu->m_font = font;
    const int count = m_strip.GetCount();
    // Starts at the first shown tab (at least 0) and stops at the item count or the rectangle
    // count, whichever is smaller.
    for (int i = std::max(0, m_strip.m_firstShown); i < count && i < m_strip.m_rects.GetCount(); i++)
    {
        const REC2 tab = m_strip.m_rects[i];
        // Tabs that the layout gave no width are not drawn.
        if (tab.w == 0)
            continue;
        const _SItem& item = *m_strip.GetItem(i);
        const bool hasImage = item.image >= 0 && HasImageList();
        REC2 textRect = tab;
        if (hasImage)
        {
            // An image takes up to 20 pixels from the text area, so a tab 15 pixels wide keeps no
            // width for text.
            const int shift = std::min(20, textRect.w);
            textRect.x += shift;
            textRect.w -= shift;
        }
        const bool current = item.id == m_strip.m_current;
        if (current)
            gpu->FillRectangle(&tab, m_currentBackColor);
        const SString text = STabStrip::ShownText(item);
        if (!text.IsEmpty())
            gpu->DrawString(text.GetText(), &textRect, current ? m_currentTextColor : m_tabTextColor,
                            ALIGN_CENTER | ALIGN_MIDDLE);
        if (hasImage && item.image < m_images->GetCount() && (*m_images)[item.image])
        {
            // The image gets a column 16 pixels wide, 4 pixels in from the tab's left edge, and is
            // centred in it.
            const REC2 place = {tab.x + 4, tab.y, 16, tab.h};
            gpu->DrawSurface((*m_images)[item.image], &place, IMAGE_MODE_CENTER, nullptr, m_imageEffect);
        }
        // A separator follows every tab except the last item, at the tab's right edge.
        if (i < count - 1)
        {
            REC2 separator = {tab.x + tab.w, tab.y, 1, tab.h};
            separator.Grow(0, -2, 0, -2);
            gpu->FillRectangle(&separator, m_separatorColor);
        }
    }

    // Remembers the drawn buttons, in the order close, forward, back, so the hover frame can only
    // go round a visible one.
    const REC2* buttons[3] = {nullptr, nullptr, nullptr};
    if ((m_option & TAB_OPTION_CLOSE) && m_strip.FindTab(m_strip.m_current))
    {
        const REC2 b = ButtonBox(m_strip.m_closeRect);
        gpu->DrawLine(b.x, b.y, b.x + b.w + 1, b.y + b.h + 1, m_tabTextColor, 1.0f);
        gpu->DrawLine(b.x + b.w, b.y, b.x - 1, b.y + b.h + 1, m_tabTextColor, 1.0f);
        buttons[0] = &m_strip.m_closeRect;
    }
    if ((m_option & TAB_OPTION_SCROLL) && m_strip.HasTabsAfter())
    {
        const REC2 b = ButtonBox(m_strip.m_forwardRect);
        gpu->DrawLine(b.x, b.y, b.x + b.w + 1, b.y + b.h / 2, m_tabTextColor, 1.0f);
        gpu->DrawLine(b.x, b.y + b.h, b.x + b.w + 1, b.y + b.h / 2, m_tabTextColor, 1.0f);
        buttons[1] = &m_strip.m_forwardRect;
    }
    if ((m_option & TAB_OPTION_SCROLL) && m_strip.HasTabsBefore())
    {
        const REC2 b = ButtonBox(m_strip.m_backRect);
        gpu->DrawLine(b.x, b.y + b.h / 2, b.x + b.w + 1, b.y, m_tabTextColor, 1.0f);
        gpu->DrawLine(b.x, b.y + b.h / 2, b.x + b.w + 1, b.y + b.h + 1, m_tabTextColor, 1.0f);
        buttons[2] = &m_strip.m_backRect;
    }
    if (!m_cell || !GetWindow())
        return;
    const VEC2 pointer = PointerInCtrl();
    for (const REC2* button : buttons)
    {
        if (button && STabContains(*button, pointer))
        {
            // The frame is 13 x 13 from the button's corner whatever the button's size, and only
            // the first button under the pointer gets one.
            const REC2 frame = {button->x, button->y, 13, 13};
            gpu->DrawRect(&frame, m_tabTextColor, 1.0f);
            break;
        }
    }
}

int64_t SGuiTab::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    const VEC2* point = reinterpret_cast<const VEC2*>(a);
    switch (code)
    {
    case CTRL_EVENT_LDOWN:
        if (point)
            OnMouseDown(*point, true);
        break;
    case CTRL_EVENT_LCLICK:
        if (point)
            OnMouseUp(*point, true);
        break;
    case CTRL_EVENT_RDOWN:
        if (point)
            OnMouseDown(*point, false);
        break;
    case CTRL_EVENT_ENTER:
    // Hover changes trigger a repaint so the button frames follow the pointer.
    case CTRL_EVENT_MOVE_MOUSE:
    case CTRL_EVENT_LEAVE:
        Repaint();
        break;
    case CTRL_EVENT_LAYOUT:
        UpdateButtons();
        break;
    default:
        break;
    }
    return SGuiBase::OnEvent(code, a, b, data);
}
