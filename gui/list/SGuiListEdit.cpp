// In-place editing of list cells: the editor popup and its choice list, the
// start and end of an edit, and the keys and double click that start one.
#include "gui/list/SGuiListEdit.h"

#include <algorithm>

#include "core/SColor.h"
#include "core/SThread.h"
#include "gui/GuiCodes.h"
#include "gui/dialogs/SGuiBox.h"
#include "gui/SGuiCell.h"
#include "gui/text/SGuiText.h"
#include "gui/SMonitor.h"
#include "gui/text/TextStyles.h"
#include "gui/WindowStyles.h"

static_assert(static_cast<int>(LIST_NOTIFY_EDIT_BEGIN) == static_cast<int>(CTRL_NOTIFY_LIST_EDIT_BEGIN),
              "the model's codes are the toolkit's");
static_assert(static_cast<int>(LIST_NOTIFY_EDIT_END) == static_cast<int>(CTRL_NOTIFY_LIST_EDIT_END),
              "the model's codes are the toolkit's");

namespace
{
// Border, tool window (no taskbar button), topmost.
constexpr uint64_t POPUP_STYLE = GUI_STYLE_BORDER | GUI_STYLE_TOOL | GUI_STYLE_TOPMOST;
constexpr int POPUP_BORDER = 1;
// Rows a choice list shows before it scrolls.
constexpr int CHOICE_ROWS = 16;

// A control becomes the only one of the popup's root cell.
void PlaceAlone(SGuiListPropertyGui* popup, SGuiBase* ctrl)
{
    SGuiCell& root = popup->m_root;
    root.Clear(true);
    root.m_kind = GUI_CELL_CTRL;
    root.m_color = GUI_DEFAULT_COLOR;
    root.m_ctrls.Add(ctrl);
    ctrl->m_cell = &root;
    popup->m_serialMap.Add(ctrl->m_serial, ctrl);
}

SGuiList* ListOf(const SGuiListSub* cell)
{
    return cell && cell->item ? dynamic_cast<SGuiList*>(cell->item->list) : nullptr;
}
}  // namespace

// --- The popup ---------------------------------------------------------------------------

SGuiListPropertyGui::SGuiListPropertyGui()
    : m_listWindow(nullptr), m_listSerial(0), m_rowId(ID_NONE), m_columnId(ID_NONE), m_choiceList(nullptr),
      m_textEditor(nullptr)
{
}

// The editor control goes with the layout in the SGui destructor.
SGuiListPropertyGui::~SGuiListPropertyGui() = default;

SGuiList* SGuiListPropertyGui::FindList() const
{
    return SGuiList::Find(m_listWindow, m_listSerial);
}

void SGuiListPropertyGui::Close(bool cancel)
{
    if (!m_hwnd || !m_visible)
        return;
    // Hidden first: the focus that leaves with it must find nothing to do.
    m_visible = false;
    ShowWindow(m_hwnd, SW_HIDE);
    // Nothing of the popup is used once the edit has ended: the owner's
    // answer may release it, at once when this runs outside the popup's own
    // messages.
    const HWND listWindow = m_listWindow;
    const int listSerial = m_listSerial;
    SGuiList* list = FindList();
    // A popup that the list has let go of no longer speaks for its cell.
    SGuiListSub* cell = list && list->m_editor == this ? list->FindCell(m_rowId, m_columnId) : nullptr;
    if (cell)
        cell->EndEdit(cancel);
    // The owner's answer may have removed the list, or started a new edit
    // that has the focus now.
    list = SGuiList::Find(listWindow, listSerial);
    if (list && !list->m_editing)
    {
        if (SGui* window = list->GetWindow())
            window->SetFocusCtrl(list, true);
    }
}

int64_t SGuiListPropertyGui::OnCtrlEvent(SGuiBase*, int code, int64_t a, int64_t, void*)
{
    if (code == GUI_NOTIFY_FOCUS)
    {
        if (a != 0)
            return 0;
        Close(false);
        return -1;
    }
    if (code == GUI_NOTIFY_KEY && (a == VK_RETURN || a == VK_ESCAPE))
    {
        Close(a == VK_ESCAPE);
        return 1;
    }
    return 0;
}

SGuiListProperty::SGuiListProperty() : m_popup(nullptr)
{
}

int64_t SGuiListProperty::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    if (code != CTRL_EVENT_LUP)
        return SGuiList::OnEvent(code, a, b, data);
    if (m_popup)
        m_popup->Close(false);
    return -1;
}

// --- Starting and ending an edit ------------------------------------------------------------

void SGuiListSub::BeginEdit()
{
    SGuiList* list = ListOf(this);
    if (!list)
        return;
    list->m_editing = false;
    list->ReleaseEditor();
    if (!(list->m_option & LIST_OPTION_EDITABLE) && !(flags & LIST_SUB_EDITABLE))
        return;
    const ID rowId = item->id;
    const ID columnId = column ? column->id : ID_NONE;
    SGui* window = list->GetWindow();
    const HWND listWindow = window ? window->m_hwnd : nullptr;
    const int serial = list->m_serial;
    if (list->Notify(CTRL_NOTIFY_LIST_EDIT_BEGIN, reinterpret_cast<int64_t>(this), 0, nullptr) != 0)
        return;
    // The owner's handler may have changed the rows: the list and the cell
    // are looked up again.
    list = listWindow ? SGuiList::Find(listWindow, serial) : list;
    if (list)
        list->OpenEditor(rowId, columnId);
}

void SGuiListSub::EndEdit(bool cancel)
{
    SGuiList* list = ListOf(this);
    if (!list)
        return;
    list->m_editing = false;
    if (cancel)
        return;
    const SString old = text;
    SGuiListPropertyGui* popup = list->m_editor;
    const ID rowId = item->id;
    const ID columnId = column ? column->id : ID_NONE;
    // The editor of this cell, if it has one.
    if (popup && (popup->m_rowId != rowId || popup->m_columnId != columnId))
        popup = nullptr;
    SGuiText* editor = popup ? popup->m_textEditor : nullptr;
    switch (SListEditType(flags))
    {
    case LIST_SUB_BOOL:
        text = SListToggleBool(text);
        break;
    case LIST_SUB_FLOAT:
        if (editor)
            text = SListCommitFloat(editor->GetCaption(), item->range);
        break;
    case LIST_SUB_INT:
        if (editor)
            text = SListCommitInt(editor->GetCaption(), item->range);
        break;
    case LIST_SUB_LIST:
        if (popup && popup->m_choiceList)
            text = popup->m_choiceList->GetSubItemText(popup->m_choiceList->GetFocusId(), ID_ROOT);
        break;
    case LIST_SUB_COLOR:
    case LIST_SUB_COLORA:
    {
        const bool alpha = SListEditType(flags) == LIST_SUB_COLORA;
        const uint32_t seed = alpha ? SHexToRGBA(text.GetText()) : SHexToRGB(text.GetText());
        uint32_t picked = seed;
        SGui* owner = list->GetWindow();
        const HWND ownerWindow = owner ? owner->m_hwnd : nullptr;
        const int listSerial = list->m_serial;
        const bool ok = SColorBox(owner, &picked, seed, !alpha);
        // The picker's loop dispatches the application's messages, which
        // may have changed the rows or deleted the list: nothing is written
        // unless this cell is still there.
        list = ownerWindow ? SGuiList::Find(ownerWindow, listSerial) : list;
        if (!list || list->FindCell(rowId, columnId) != this)
            return;
        if (ok)
            text = alpha ? SString::FromRGBA(picked) : SString::FromRGB(picked);
        break;
    }
    case LIST_SUB_CUSTOM:
        break;
    default:
        if (editor)
            text = editor->GetCaption();
        break;
    }
    SGui* window = list->GetWindow();
    const HWND listWindow = window ? window->m_hwnd : nullptr;
    const int serial = list->m_serial;
    const int64_t answer = list->Notify(CTRL_NOTIFY_LIST_EDIT_END, reinterpret_cast<int64_t>(this), 0, nullptr);
    // The handler may have deleted this cell, its row or the list: nothing
    // of them is used before it is found again.
    list = listWindow ? SGuiList::Find(listWindow, serial) : list;
    if (!list)
        return;
    if (answer != 0)
    {
        if (SGuiListSub* cell = list->FindCell(rowId, columnId))
            cell->text = old;
        return;
    }
    window = list->GetWindow();
    if (list->m_visible && window)
        window->Invalidate();
}

void SGuiList::OpenEditor(ID rowId, ID columnId)
{
    SGuiListSub* cell = FindCell(rowId, columnId);
    SGui* window = GetWindow();
    if (!cell || !window || !m_cell)
        return;
    // Scrolled into view, the hit records are drawn afresh at once.
    if (EnsureVisible(m_focusId))
        window->Redraw();
    const SGuiListHit* hit = nullptr;
    for (const SGuiListHit* each : GetHits())
    {
        if (each->cell == cell)
        {
            hit = each;
            break;
        }
    }
    if (!hit)
        return;
    // A first-column cell is edited from its value on (after the indent,
    // expand icon, check box and icons).
    REC2 rect = hit->cellRect;
    if (cell->column == GetColumn(ID_ROOT))
    {
        rect.x = hit->valueRect.x;
        rect.w = hit->cellRect.x + hit->cellRect.w - hit->valueRect.x;
    }
    VEC2 corner = {m_cell->m_rect.x + rect.x, m_cell->m_rect.y + rect.y};
    window->MapToScreen(&corner);
    rect.x = corner.x;
    rect.y = corner.y;

    const uint64_t type = SListEditType(cell->flags);
    if (type == LIST_SUB_BOOL || type == LIST_SUB_COLOR || type == LIST_SUB_COLORA)
    {
        cell->EndEdit(false);
        return;
    }
    if (type == LIST_SUB_CUSTOM)
        return;

    SGuiListPropertyGui* popup = new SGuiListPropertyGui;
    popup->m_listWindow = window->m_hwnd;
    popup->m_listSerial = m_serial;
    popup->m_rowId = rowId;
    popup->m_columnId = columnId;
    if (!popup->Create("", POPUP_STYLE, nullptr, window->m_hwnd, POPUP_BORDER, false))
    {
        SGui::DeleteLater(popup);
        return;
    }
    m_editing = true;
    m_editor = popup;
    m_editRowId = rowId;
    m_editColumnId = columnId;

    SGuiBase* editor = nullptr;
    if (type == LIST_SUB_LIST)
    {
        const int count = cell->choices.GetCount();
        if (count == 0)
        {
            cell->EndEdit(true);
            return;
        }
        SGuiListProperty* choices = new SGuiListProperty;
        choices->m_popup = popup;
        choices->Create(0);
        PlaceAlone(popup, choices);
        popup->m_choiceList = choices;
        choices->m_vScroll = count > CHOICE_ROWS;
        for (const SString* choice : cell->choices)
            choices->InsertItem(choice ? choice->GetText() : "", ID_ROOT, ID_LAST, ID_ROOT);
        const int height = choices->GetHeightForRows(std::min(count, CHOICE_ROWS));
        REC2 area = {0, 0, 0, 0};
        SGetMonitorWorkArea(&area, window->m_hwnd);
        const int top = SListChoiceTop(rect.y, rect.h, height, area);
        MoveWindow(popup->m_hwnd, rect.x, top, rect.w, height, FALSE);
        // Taller by the border on both sides, so that the rows fill the
        // client area.
        SetWindowPos(popup->m_hwnd, nullptr, 0, 0, rect.w, height + 2 * POPUP_BORDER,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        choices->SelectItemByText(cell->text, ID_ROOT);
        editor = choices;
    }
    else
    {
        MoveWindow(popup->m_hwnd, rect.x, rect.y, rect.w, rect.h, FALSE);
        uint32_t option = TEXT_OPTION_SINGLELINE;
        if (type == LIST_SUB_FLOAT)
            option |= TEXT_OPTION_FLOAT;
        else if (type == LIST_SUB_INT)
            option |= TEXT_OPTION_INTEGER;
        SGuiText* text = new SGuiText;
        text->Create(TEXT_STYLE_EDIT);
        PlaceAlone(popup, text);
        popup->m_textEditor = text;
        text->SetTextOption(static_cast<uint32_t>(text->GetTextOptions()) | option);
        text->SetCaption(cell->text);
        text->SelectAll();
        editor = text;
    }

    popup->UpdateLayout(nullptr, nullptr);
    popup->m_visible = true;
    ShowWindow(popup->m_hwnd, IsZoomed(popup->m_hwnd) ? SW_MAXIMIZE : SW_SHOWNOACTIVATE);
    SetForegroundWindow(popup->m_hwnd);
    popup->SetFocusCtrl(editor, true);
}

void SGuiList::ReleaseEditor()
{
    SGuiListPropertyGui* popup = m_editor;
    m_editor = nullptr;
    m_editRowId = ID_NONE;
    m_editColumnId = ID_NONE;
    if (popup)
        SGui::DeleteLater(popup);
}

void SGuiList::CloseListEditor()
{
    ReleaseEditor();
}

SGuiList* SGuiList::Find(HWND window, int serial)
{
    SGui* gui = nullptr;
    SRegistryEnter(&g_guiMapLock);
    g_guiMap.Get(window, &gui);
    SRegistryLeave(&g_guiMapLock);
    SGuiBase* ctrl = nullptr;
    if (!gui || !gui->m_serialMap.Get(serial, &ctrl))
        return nullptr;
    return dynamic_cast<SGuiList*>(ctrl);
}

// --- Keys and the double click ----------------------------------------------------------------

bool SGuiList::OnEditKey(int key)
{
    const SGuiListItem* focus = m_focusId >= ID_USER ? GetItem(m_focusId) : nullptr;
    if (key == VK_RETURN)
    {
        if ((m_option & LIST_OPTION_NOSEL) || !focus || !m_selection.IsEmpty())
            return false;
        const ID focusId = m_focusId;
        SGuiListSub* value = focus->GetSubItem(ID_SECOND);
        if (value && value->enabled)
            value->BeginEdit();
        Notify(CTRL_NOTIFY_LIST_ACTIVATE, focusId, 0, nullptr);
        return true;
    }
    if (key == VK_F2 && focus)
    {
        if (SGuiListSub* first = focus->GetSubItem(ID_ROOT))
            first->BeginEdit();
        return true;
    }
    return false;
}

void SGuiList::OnDoubleClick(VEC2 point)
{
    LISTCTRL_HITINFO info;
    HitTest(info, point);
    SGuiListSub* cell = info.hit ? info.hit->cell : nullptr;
    const bool onCell = info.kind == LIST_HIT_CELL || info.kind == LIST_HIT_VALUE || info.kind == LIST_HIT_RESET;
    if (cell && cell->enabled && onCell)
        cell->BeginEdit();
    Notify(CTRL_NOTIFY_LIST_DBLCLK, 0, 0, nullptr);
    Repaint();
}
