/*
 * Implements a drop-down control: the combo draws a caption bar, and a left click calls DropDown,
 * which sizes a separate topmost popup window to fit the list's rows, places it against the
 * monitor work area and gives the list the focus. The list inside the popup, a _SGuiList, hides
 * the popup on Enter, Escape, a left release or focus loss. It also turns each list selection into
 * the combo's caption and a CTRL_NOTIFY_COMBO_SELECT notification. The combo and the list hold raw
 * pointers to each other, and each destructor clears the other's pointer so whichever goes first
 * leaves no stale link. Create must run before DropDown; in design mode no popup exists and
 * DropDown returns at once.
 */
#include "gui/menu/SGuiCombo.h"

#include <algorithm>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "gui/SMonitor.h"
#include "gui/menu/SPopupPlacement.h"
#include "platform/SGpu.h"

namespace
{
constexpr uint64_t COMBO_POPUP_STYLE = GUI_STYLE_BORDER | GUI_STYLE_TOOL | GUI_STYLE_TOPMOST;
// Copied into m_maxVisibleRows by Create; DropDown clamps the list's row count against it.
constexpr int COMBO_MAX_ROWS = 16;
constexpr uint32_t COMBO_BACK = 0x303030;
constexpr uint32_t COMBO_TEXT = 0xC0C0C0;
constexpr uint32_t COMBO_LINE = 0x385441;
constexpr uint32_t COMBO_LINE_DISABLED = 0x505050;
constexpr uint32_t COMBO_HOVER_FRAME = 0xD0D0D0;
constexpr uint32_t COMBO_TEXT_DISABLED = 0x404040;
}  // namespace

// ---------------------------------------------------------------------------
// The popup's list

SGuiCombo::_SGuiList::_SGuiList(SGuiCombo* combo) : m_combo(combo)
{
}

SGuiCombo::_SGuiList::~_SGuiList()
{
    // The combo's destructor nulls m_combo first, so a null here means the combo is already gone
    // and nothing is written.
    if (m_combo && m_combo->m_list == this)
        m_combo->m_list = nullptr;
}

void SGuiCombo::_SGuiList::HidePopup()
{
    SGui* popup = GetWindow();
    if (!popup || !popup->m_visible)
        return;
    // The flag is cleared before hiding so that DropDown, which tests it, shows the window again
    // on the next click.
    popup->m_visible = false;
    ShowWindow(popup->m_hwnd, SW_HIDE);
}

int64_t SGuiCombo::_SGuiList::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    // A focus event with a of 0 is treated as the list losing the focus. The popup is hidden
    // before the base list sees the event.
    const bool closes = (code == CTRL_EVENT_KEYDOWN && (a == VK_RETURN || a == VK_ESCAPE)) ||
                        code == CTRL_EVENT_LUP || (code == CTRL_EVENT_FOCUS && a == 0);
    if (closes)
        HidePopup();
    // Every event, closing ones included, still reaches the base list.
    return SGuiList::OnEvent(code, a, b, data);
}

int64_t SGuiCombo::_SGuiList::OnNotify(SGuiBase*, int code, int64_t a, int64_t, void*)
{
    SGuiCombo* combo = m_combo;
    // Only list selections matter; after the combo's destructor m_combo is null and selections are
    // ignored.
    if (code != CTRL_NOTIFY_LIST_SELECT || !combo)
        return 0;
    const ID focus = GetFocusId();
    combo->SetCaption(GetSubItemText(focus, ID_ROOT));
    int index = -1;
    // index stays -1 when the focus is the root, ID_ALL or an identifier below the root, or when
    // the row has no parent.
    const SGuiListItem* row = focus > ID_ROOT && focus != ID_ALL ? GetItem(focus) : nullptr;
    if (row && row->parent)
        index = row->parent->GetChildIndex(row);
    // The owner may delete the combo in its handler: nothing is touched
    // after it.
    combo->Repaint();
    // a is passed on unchanged from the list's notification.
    combo->Notify(CTRL_NOTIFY_COMBO_SELECT, a, index, nullptr);
    return 0;
}

// ---------------------------------------------------------------------------
// The combo

SGuiCombo::SGuiCombo() : m_list(nullptr), m_popup(nullptr), m_maxVisibleRows(0), m_hover(false)
{
    m_typeCode = CTRL_TYPE_CBO;
}

SGuiCombo::~SGuiCombo()
{
    if (m_list)
        m_list->m_combo = nullptr;
    // The list belongs to the popup's root cell, so it goes with the popup and is only forgotten
    // here, not deleted.
    SGui::DeleteLater(m_popup);
    m_popup = nullptr;
    m_list = nullptr;
}

SString SGuiCombo::GetTypeName()
{
    return SString("Combo");
}

bool SGuiCombo::Create(uint64_t style)
{
    // The owner window is read through m_cell below, so a combo without a cell fails.
    if (!SGuiBase::Create(style) || !m_cell)
        return false;
    m_maxVisibleRows = COMBO_MAX_ROWS;
    m_hover = false;
    m_backColor = COMBO_BACK;
    m_textColor = COMBO_TEXT;
    SGui* owner = m_cell->m_window;
    // A design-mode window only draws the combo, so it gets no popup and m_popup and m_list stay
    // null.
    if (owner && owner->m_designMode)
        return true;

    _SPopupList* popup = new _SPopupList;
    if (!popup->Create("", COMBO_POPUP_STYLE, nullptr, owner ? owner->m_hwnd : nullptr, 4, false))
    {
        delete popup;
        return false;
    }
    popup->m_borderWidth = 1;
    SGuiCell& root = popup->m_root;
    // The root cell is emptied and turned into a control cell so that it holds only the list.
    root.Clear(true);
    root.m_kind = GUI_CELL_CTRL;
    root.m_color = GUI_DEFAULT_COLOR;

    // The list keeps a back-pointer so its selections can reach this combo.
    _SGuiList* list = new _SGuiList(this);
    root.m_ctrls.Add(list);
    list->m_cell = &root;
    m_popup = popup;
    m_list = list;
    list->Create(0);
    list->m_vScroll = true;
    return true;
}

void SGuiCombo::Repaint()
{
    SGui* window = GetWindow();
    // Invalidates the whole owner window, and only while the combo is visible.
    if (m_visible && window)
        window->Invalidate();
}

void SGuiCombo::Draw(SGpu* gpu, REC2* inner)
{
    if (!gpu || !inner)
        return;
    const REC2 rect = *inner;
    gpu->FillRectangle(&rect, m_backColor);
    // The bottom line sits at y + h - 1 so it stays inside the rectangle. For example, a bar at y
    // 10 with h 20 gets its line on row 29.
    gpu->DrawLine(rect.x, rect.y + rect.h - 1, rect.x + rect.w, rect.y + rect.h - 1,
                  m_enabled ? COMBO_LINE : COMBO_LINE_DISABLED, 1.0f);
    if (m_hover && m_enabled)
        gpu->DrawRect(&rect, COMBO_HOVER_FRAME, 1.0f);
    REC2 text = rect;
    // The caption is shrunk horizontally only, keeping the full height for middle alignment.
    text.Inflate(-2, 0);
    gpu->DrawString(m_caption.GetText(), &text, m_enabled ? m_textColor : COMBO_TEXT_DISABLED, ALIGN_MIDDLE);
}

int64_t SGuiCombo::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    switch (code)
    {
    case CTRL_EVENT_LCLICK:
        DropDown();
        Repaint();
        break;
    case CTRL_EVENT_ENTER:
        m_hover = true;
        Repaint();
        break;
    case CTRL_EVENT_LEAVE:
        m_hover = false;
        Repaint();
        break;
    case CTRL_EVENT_LDOWN:
        Repaint();
        break;
    default:
        break;
    }
    // Every event also reaches the base control after the combo's own handling.
    return SGuiBase::OnEvent(code, a, b, data);
}

void SGuiCombo::DropDown()
{
    SGui* owner = GetWindow();
    if (!m_popup || !m_popup->m_hwnd || !m_list || !owner)
        return;
    // For example, 40 items with a maximum of 16 give 16 rows, an empty list still gives one row,
    // and a maximum of 0 counts as 1.
    const int rows = std::clamp(m_list->GetItemCount(), 1, std::max(m_maxVisibleRows, 1));
    const REC2& cell = m_cell->m_rect;
    VEC2 corner = {cell.x, cell.y};
    // The cell's top-left corner is turned into screen coordinates, because the popup is a
    // top-level window.
    owner->MapToScreen(&corner);
    m_popup->SetWidth(cell.w);
    // The width follows the cell first; then only the client height changes, to fit the chosen
    // number of rows.
    m_popup->SetClientSize(m_popup->GetClientSize().x, m_list->GetHeightForRows(rows));

    RECT outer = {};
    // The outer size, frame included, is measured after the resize and used for the placement.
    GetWindowRect(m_popup->m_hwnd, &outer);
    const REC2 anchor = {corner.x, corner.y, cell.w, cell.h};
    REC2 area = {0, 0, 0, 0};
    SGetMonitorWorkArea(&area, owner->m_hwnd);
    const VEC2 place = SComboDropPlace(anchor, outer.right - outer.left, outer.bottom - outer.top, area);
    SetWindowPos(m_popup->m_hwnd, nullptr, place.x, place.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    if (!m_popup->m_visible)
    {
        m_popup->m_visible = true;
        // The popup is shown without activation; a maximized popup stays maximized.
        ShowWindow(m_popup->m_hwnd, IsZoomed(m_popup->m_hwnd) ? SW_MAXIMIZE : SW_SHOWNOACTIVATE);
        SetForegroundWindow(m_popup->m_hwnd);
    }
    m_popup->UpdateLayout(nullptr, nullptr);
    // The list takes the focus so that its key and focus-loss events, which close the popup, reach
    // it.
    m_popup->SetFocusCtrl(m_list, true);
}
