// The list control's drags on the toolkit's mouse capture: moving a row in
// the tree and dragging a number across. The target and step rules are the
// model's (SListModel); here are the capture, the cursors, the pointer and
// the owner's drag notifications.
#include <windows.h>

#include <cstdlib>

#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/list/SGuiList.h"
#include "platform/SCursor.h"
#include "platform/SModifierKeys.h"
#include "platform/SWndApp.h"

void SGuiList::BeginRowDrag()
{
    m_dragId = m_focusId;
    m_dropId = ID_NONE;
    if (!OnBeginDrag(GetItem(m_dragId)))
    {
        m_dragId = ID_NONE;
        m_dropId = ID_NONE;
        return;
    }
    m_dragMode = LIST_DRAG_ITEM;
    if (SGui* window = GetWindow())
        window->CaptureMouse(this);
    // Without the capture (the button was up again before the press came
    // through) no release will follow: the drag ends with the press.
    if (!HoldsCapture())
        OnDragEnd();
}

void SGuiList::BeginValueDrag(VEC2 point)
{
    if (!ValueDragStarts(point) || !SIsLeftButtonDown())
        return;
    SGui* window = GetWindow();
    POINT screen = {0, 0};
    if (!window || !GetCursorPos(&screen))
        return;
    window->CaptureMouse(this);
    if (!HoldsCapture())
        return;
    m_valueDragStart = VEC2{screen.x, screen.y};
    m_dragMode = LIST_DRAG_VALUE;
}

void SGuiList::OnDragMove(VEC2 point)
{
    if (m_dragMode == LIST_DRAG_ITEM)
        DragRowTo(point);
    else if (m_dragMode == LIST_DRAG_VALUE)
        DragValue();
    Repaint();
}

void SGuiList::DragRowTo(VEC2 point)
{
    OnHover(point, true);
    SetDropTarget(SGetModifierKeys());
    SGuiListItem* dragged = GetItem(m_dragId);
    if (!dragged)
    {
        // The release or the lost capture ends the drag.
        ReleaseDragCapture();
        return;
    }
    const bool agrees = OnCanDrop(dragged, GetItem(m_dropId), m_dropAsChild, m_dropAfter, 0);
    if (m_dragMode != LIST_DRAG_ITEM)
        return;
    switch (JudgeDrop(agrees))
    {
    case LIST_DROP_ALLOWED:
        SetDragCursor(CURSOR_UPARROW);
        break;
    case LIST_DROP_SELF:
        SetDragCursor(CURSOR_ARROW);
        break;
    default:
        SetDragCursor(CURSOR_NO);
        break;
    }
}

void SGuiList::DragValue()
{
    SetDragCursor(CURSOR_SIZEWE);
    POINT screen = {0, 0};
    if (!GetCursorPos(&screen))
        return;
    // Every step rounds its own distance toward zero.
    const int dx = screen.x - m_valueDragStart.x;
    if (std::abs(dx) >= 2)
    {
        m_valueDragStart = VEC2{screen.x, screen.y};
        StepValueDrag(dx / 2);
    }
    SGui* window = GetWindow();
    if (m_dragMode != LIST_DRAG_VALUE || !window || !m_cell)
        return;
    // At the control's edges the pointer is put back, so the drag goes on
    // without it leaving the control.
    const REC2& local = m_cell->m_localRect;
    VEC2 left = {m_cell->m_rect.x + local.x, m_cell->m_rect.y + local.y};
    window->MapToScreen(&left);
    if (screen.x <= left.x || screen.x >= left.x + local.w - 1)
    {
        m_valueDragStart.y = screen.y;
        SetCursorPos(m_valueDragStart.x, m_valueDragStart.y);
    }
}

void SGuiList::OnDragEnd()
{
    if (m_dragMode == LIST_DRAG_ITEM)
    {
        DropRow();
    }
    else if (m_dragMode == LIST_DRAG_VALUE)
    {
        m_valueDragRow = ID_NONE;
        m_valueDragColumn = ID_NONE;
        SetDragCursor(CURSOR_COUNT);
    }
    m_dragMode = LIST_DRAG_NONE;
    Repaint();
}

void SGuiList::DropRow()
{
    if (!(m_option & LIST_OPTION_HIGHLIGHT))
        m_hotId = ID_NONE;
    SetDragCursor(CURSOR_COUNT);
    // The handlers of the notifications may change the tree: the rows are
    // looked up again for each.
    const ID dragId = m_dragId;
    const ID dropId = m_dropId;
    const bool asChild = m_dropAsChild;
    const bool after = m_dropAfter;
    if (!CanDropOnRelease())
    {
        OnDragCancel(GetItem(dragId));
        return;
    }
    if (!OnDrop(GetItem(dragId), GetItem(dropId), asChild, after, 0))
        return;
    const ID moved = MoveItem(dragId, dropId, asChild, after);
    if (moved < ID_ROOT)
    {
        OnDragCancel(GetItem(dragId));
        return;
    }
    // A row dropped into a collapsed row is no longer displayed.
    UpdateScroll();
    OnDropped(GetItem(dragId), GetItem(dropId), asChild, after, 0, moved);
}

void SGuiList::OnCaptureLost()
{
    if (m_dragMode == LIST_DRAG_ITEM)
    {
        if (!(m_option & LIST_OPTION_HIGHLIGHT))
            m_hotId = ID_NONE;
        SetDragCursor(CURSOR_COUNT);
        if (SGuiListItem* dragged = GetItem(m_dragId))
            OnDragCancel(dragged);
    }
    else if (m_dragMode == LIST_DRAG_VALUE)
    {
        m_valueDragRow = ID_NONE;
        m_valueDragColumn = ID_NONE;
        SetDragCursor(CURSOR_COUNT);
    }
    m_dragMode = LIST_DRAG_NONE;
    Repaint();
}

void SGuiList::ListValueDragEnded()
{
    SetDragCursor(CURSOR_COUNT);
    ReleaseDragCapture();
    Repaint();
}

bool SGuiList::HoldsCapture() const
{
    return g_appWnd && g_appWnd->m_captureWnd && g_appWnd->m_captureCtrl == this;
}

void SGuiList::ReleaseDragCapture()
{
    if (HoldsCapture() && GetCapture() == g_appWnd->GetHandle())
        ReleaseCapture();
}

void SGuiList::SetDragCursor(int type)
{
    SGui* window = GetWindow();
    if (!window)
        return;
    window->SetMouseCursor(type < g_cursors.GetCount() ? g_cursors[type]->GetHandle() : nullptr);
}
