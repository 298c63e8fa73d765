/*
 * Routes the toolkit's window events to the list model: keys, presses, clicks, hover, captured
 * drags, the wheel and layout each go to a model or drag method, and every event then reaches
 * SGuiBase::OnEvent. The control is its own SListHost, set in the constructor and cleared last in
 * the destructor. Through it the model reads the view geometry from GetListView and writes back
 * the content size, the scroll position and notifications. The row-drag hooks pack their arguments
 * into a LISTCTRL_NOTIFY through NotifyDrag and turn the owner's answer into consent, where zero
 * means yes. Create sets the scroll steps and colours before Reset.
 */
#include "gui/list/SGuiList.h"

#include <algorithm>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "gui/text/SGuiText.h"
#include "gui/controls/SGuiTip.h"
#include "platform/SModifierKeys.h"

// ListNotify passes the model's codes to Notify unchanged, so these codes must equal the
// toolkit's.
static_assert(static_cast<int>(LIST_NOTIFY_SELECT) == static_cast<int>(CTRL_NOTIFY_LIST_SELECT), "the model's codes are the toolkit's");
static_assert(static_cast<int>(LIST_NOTIFY_MOVE) == static_cast<int>(CTRL_NOTIFY_LIST_MOVE), "the model's codes are the toolkit's");
static_assert(static_cast<int>(LIST_NOTIFY_DELETE) == static_cast<int>(CTRL_NOTIFY_LIST_DELETE), "the model's codes are the toolkit's");

SGuiList::SGuiList()
    : m_editor(nullptr), m_colorRow(0), m_colorSelected(0), m_colorSelectedInactive(0), m_colorHot(0), m_colorRowDisabled(0),
      m_colorHeader(0), m_colorCheckOn(0), m_colorCheckOff(0), m_colorText(0), m_colorTextSelected(0),
      m_colorTextSelectedInactive(0), m_colorTextDisabled(0), m_colorHeaderText(0), m_colorExpandSign(0),
      m_colorTreeLines(0), m_colorCheckFrame(0), m_drawFocused(false), m_drawTotalWidth(0)
{
    m_typeCode = CTRL_TYPE_LST;
    SetHost(this);
}

SGuiList::~SGuiList()
{
    // While the control can still answer the model; nothing is sent, the
    // selection being empty first.
    m_focusId = ID_NONE;
    m_selection.SetCount(0);
    ClearHits();
    RemoveAllItems();
    RemoveAllColumns();
    ReleaseEditor();
    // The host goes last because the removals above may still call it.
    SetHost(nullptr);
}

SString SGuiList::GetTypeName()
{
    return SString("List");
}

bool SGuiList::Create(uint64_t style)
{
    if (!SGuiBase::Create(style))
        return false;
    // The vertical step is in rows, since the view height is set in rows on CTRL_EVENT_LAYOUT.
    m_scrollStepX = 0;
    m_scrollStepY = 4;
    m_colorRow = 0x464646;
    m_colorSelected = 0x91603D;
    m_colorSelectedInactive = 0x91603D;
    m_colorHot = 0x91603D;
    m_colorRowDisabled = 0x464646;
    m_colorHeader = 0x505050;
    m_colorCheckOn = 0x287242;
    m_colorCheckOff = 0x3C3C3C;
    m_colorText = 0xC0C0C0;
    m_colorTextSelected = 0xE0E0E0;
    m_colorTextSelectedInactive = 0xE0E0E0;
    m_colorTextDisabled = 0x808080;
    m_colorHeaderText = 0xA0A0A0;
    m_colorExpandSign = 0xE0E0E0;
    m_colorTreeLines = 0x707070;
    m_colorCheckFrame = 0x101010;
    // Reset runs after the colours are set; it leaves no rows and one default column.
    Reset();
    return true;
}

int64_t SGuiList::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    switch (code)
    {
    // OnEditKey comes first, so Enter and F2 can open an editor before the model sees the key; the
    // list repaints only when one of them took the key.
    case CTRL_EVENT_KEYDOWN:
        // The modifiers as they are at this moment; Ctrl counts only with
        // Alt up.
        if (OnEditKey(static_cast<int>(a)) || HandleKey(static_cast<int>(a), SGetModifierKeys()))
            Repaint();
        break;
    case CTRL_EVENT_LDBLCLK:
        if (a)
            OnDoubleClick(*reinterpret_cast<const VEC2*>(a));
        break;
    case CTRL_EVENT_LDOWN:
    case CTRL_EVENT_MDOWN:
    case CTRL_EVENT_RDOWN:
    case CTRL_EVENT_LCLICK:
    case CTRL_EVENT_RCLICK:
    {
        // Presses take the focus; a left click does not.
        if (code != CTRL_EVENT_LCLICK && !(m_option & LIST_OPTION_NOFOCUS))
        {
            if (SGui* window = GetWindow())
                window->SetFocusCtrl(this, true);
        }
        // A middle press, or an event without a point, does nothing beyond the focus.
        if (!a || code == CTRL_EVENT_MDOWN)
            break;
        const VEC2 point = *reinterpret_cast<const VEC2*>(a);
        const bool right = code == CTRL_EVENT_RDOWN || code == CTRL_EVENT_RCLICK;
        // Presses pass pressed = true and clicks pass false; button 1 is the right button.
        OnMouseButton(point, right ? 1 : 0, code == CTRL_EVENT_LDOWN || code == CTRL_EVENT_RDOWN);
        if (code == CTRL_EVENT_RCLICK)
            Notify(CTRL_NOTIFY_LIST_CONTEXT, reinterpret_cast<int64_t>(&point), 0, nullptr);
        break;
    }
    case CTRL_EVENT_MOVE_MOUSE:
        if (a)
            OnHover(*reinterpret_cast<const VEC2*>(a));
        break;
    case CTRL_EVENT_LEAVE:
        OnHover(VEC2{-1, -1});
        break;
    case CTRL_EVENT_CAPTURE_MOVE:
        if (a)
            OnDragMove(*reinterpret_cast<const VEC2*>(a));
        break;
    case CTRL_EVENT_CAPTURE_UP:
        OnDragEnd();
        break;
    case CTRL_EVENT_CAPTURE_LOST:
        OnCaptureLost();
        break;
    case CTRL_EVENT_WHEEL:
        if (!(m_option & LIST_OPTION_NOWHEEL) && !m_editing)
        {
            // a == 1 scrolls down by one step and anything else scrolls up, then both positions
            // are clamped. With content 10 rows and view 6, a position of 8 becomes 4; with
            // content 3 rows, the position becomes 0.
            m_scrollY += a == 1 ? m_scrollStepY : -m_scrollStepY;
            // A content shorter than the view keeps the position at 0.
            m_scrollX = std::max(0, std::min(m_scrollX, m_contentWidth - m_viewWidth));
            m_scrollY = std::max(0, std::min(m_scrollY, m_contentHeight - m_viewHeight));
            Repaint();
        }
        break;
    case CTRL_EVENT_LAYOUT:
    {
        // The list scrolls down by whole rows: its view height is in rows.
        int width = 0;
        // The width excludes a shown vertical bar and becomes 0 when either inner dimension would
        // be negative. Rows use integer division, so 200 pixels at a pitch of 18 gives 11 rows and
        // a partial row is not counted.
        if (m_cell)
        {
            const REC2& local = m_cell->m_localRect;
            width = local.w - (IsVScrollShown() ? m_scrollBarWidth : 0);
            if (width < 0 || local.h - (IsHScrollShown() ? m_scrollBarWidth : 0) < 0)
                width = 0;
        }
        SetViewSize(width, GetInnerHeight() / GetPitch());
        break;
    }
    default:
        break;
    }
    return SGuiBase::OnEvent(code, a, b, data);
}

void SGuiList::OnMouseButton(VEC2 point, int button, bool pressed)
{
    // A true answer from MouseButton means the press may start a row drag; BeginRowDrag then asks
    // the owner.
    if (MouseButton(point, button, pressed, SGetModifierKeys()))
        BeginRowDrag();
    Repaint();
}

void SGuiList::OnHover(VEC2 point, bool duringDrag)
{
    if (duringDrag)
    {
        UpdateHover(point, true);
        SHideTooltip();
        return;
    }
    if (UpdateHover(point))
        Repaint();
    // (-1, -1) says the pointer left; it is no position to drag from.
    if (point.x != -1 || point.y != -1)
        BeginValueDrag(point);
    const SGuiListHit* hit = m_hover.hit;
    // The icon counts only when its index lies within the hit's icon rectangles and its cell is
    // enabled.
    const bool icon = hit && m_hover.kind == LIST_HIT_ICON && hit->cell && hit->cell->enabled &&
                      m_hover.index >= 0 && m_hover.index < hit->iconRects.GetCount();
    if (!icon)
    {
        SHideTooltip();
        return;
    }
    const SString tip = hit->cell->GetIconTip(m_hover.index);
    if (tip.IsEmpty())
        return;
    // The same tip already showing is left as it is, so moves within one icon do not show it
    // again.
    if (g_tooltip && g_tooltip->m_visible && g_tooltip->GetLabel() && g_tooltip->GetLabel()->GetCaption() == tip)
        return;
    SGui* window = GetWindow();
    if (!window || !m_cell)
        return;
    // Below the icon, 2 pixels left of its left edge.
    const REC2& rect = hit->iconRects[m_hover.index];
    // The icon rectangle is relative to the control, so the control's window rectangle is added
    // before the corner is mapped to the screen.
    VEC2 corner = {m_cell->m_rect.x + rect.x - 2, m_cell->m_rect.y + rect.y + rect.h};
    window->MapToScreen(&corner);
    SShowTooltip(window, static_cast<int>(corner.x), static_cast<int>(corner.y), tip.GetText());
}

void SGuiList::Repaint()
{
    SGui* window = GetWindow();
    if (m_visible && window)
        window->Invalidate();
}

int64_t SGuiList::NotifyDrag(int code, const SGuiListItem* row, const SGuiListItem* target, bool asChild,
                             bool after, int64_t data, ID movedId)
{
    LISTCTRL_NOTIFY notify = {};
    // A dragged row that has gone is still named by its identifier.
    notify.arg[0] = row ? row->id : m_dragId;
    notify.arg[1] = target ? target->id : ID_NONE;
    notify.arg[2] = asChild ? 1 : 0;
    notify.arg[3] = after ? 1 : 0;
    notify.arg[4] = data;
    notify.arg[5] = movedId;
    return Notify(code, 0, 0, &notify);
}

bool SGuiList::OnBeginDrag(SGuiListItem* row)
{
    // Only a zero answer from the owner agrees.
    return NotifyDrag(CTRL_NOTIFY_LIST_DRAG_BEGIN, row, nullptr, false, false, 0, 0) == 0;
}

bool SGuiList::OnCanDrop(SGuiListItem* row, SGuiListItem* target, bool asChild, bool after, int64_t data)
{
    return NotifyDrag(CTRL_NOTIFY_LIST_DRAG_OVER, row, target, asChild, after, data, 0) == 0;
}

bool SGuiList::OnDrop(SGuiListItem* row, SGuiListItem* target, bool asChild, bool after, int64_t data)
{
    return NotifyDrag(CTRL_NOTIFY_LIST_DROP, row, target, asChild, after, data, 0) == 0;
}

int64_t SGuiList::OnDropped(SGuiListItem* row, SGuiListItem* target, bool asChild, bool after, int64_t data,
                            ID movedId)
{
    return NotifyDrag(CTRL_NOTIFY_LIST_DROPPED, row, target, asChild, after, data, movedId);
}

int64_t SGuiList::OnDragCancel(SGuiListItem* row)
{
    return NotifyDrag(CTRL_NOTIFY_LIST_DRAG_CANCEL, row, nullptr, false, false, 0, 0);
}

// The int64_t argument is ignored.
int SGuiList::CompareItems(SGuiListItem* row, SGuiListItem* other, ID column, int64_t, int kind)
{
    return CompareRows(row, other, column, kind);
}

LIST_VIEW SGuiList::GetListView() const
{
    LIST_VIEW view = {};
    view.hasCell = m_cell != nullptr;
    if (m_cell)
    {
        view.cellWidth = m_cell->m_localRect.w;
        view.cellHeight = m_cell->m_localRect.h;
    }
    view.scrollBarWidth = m_scrollBarWidth;
    view.hScrollShown = IsHScrollShown();
    view.vScrollShown = IsVScrollShown();
    view.scrollY = m_scrollY;
    view.options = m_option;
    // GetFont only picks between the font pointers.
    view.fontLineHeight = const_cast<SGuiList*>(this)->GetFont(false)->GetLineHeight();
    return view;
}

void SGuiList::SetListContentSize(int width, int rows)
{
    SetContentSize(width, rows);
}

void SGuiList::SetListScrollY(int rows)
{
    // The position is stored as given, with no clamping or repaint here.
    m_scrollY = rows;
}

int64_t SGuiList::ListNotify(int code, int64_t a, int64_t b, void* data)
{
    // The model's notifications go out as the control's own, through SGuiBase::Notify.
    return Notify(code, a, b, data);
}
