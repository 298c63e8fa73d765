/*
 * Implements the stock dialog's general behaviour. Create builds the window from its type's
 * template. The named buttons and items are found after each layout and forgotten at destroy. Text
 * is routed in and out of the items by box type, and clicks, Enter and Esc become modal results.
 * Each answer calls EndModal first and then its virtual hook; for OK the hook is deferred by
 * posting GUI_MSG_BOX_OK, which WndProc turns into OnOk. The list box keeps OK enabled only while
 * a row beyond ID_ROOT is selected, and colour boxes hand their layout and row edits to the picker
 * code.
 */
#include "gui/dialogs/SGuiBox.h"

#include "core/SJsonObj.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiBase.h"
#include "gui/list/SGuiList.h"
#include "gui/list/SListModel.h"
#include "platform/SModifierKeys.h"

namespace
{
constexpr int BOX_MIN_SIZE = 100;
constexpr int ROUND_CORNER = 15;
constexpr uint32_t MESSAGE_TEXT_COLOR = 0xD0D0D0;

// The order matches the ITEM_ indices: "LIST" is 2, "PROPERTY" is 4, "COLOR" 5, "HUE" 6 and "GRID"
// 7.
const char* const ITEM_NAMES[SGuiBox::ITEM_COUNT] = {"TEXT",     "TEXT2", "LIST", "DIAGRAM",
                                                      "PROPERTY", "COLOR", "HUE",  "GRID"};

// The integer at the start of the text (0 when there is none) in decimal;
// one beyond the 32-bit range is held at its limit.
SString IntegerText(const char* text)
{
    SString result;
    // "42abc" gives "42".
    result.Format("%d", static_cast<int>(SListParseInt(text)));
    return result;
}

bool IsMessageBox(int type)
{
    // Types 0 to 5 are the button-only message boxes.
    return type >= BOX_TYPE_OK && type <= BOX_TYPE_RETRYIGNORECANCEL;
}

// The list box's selected row, or ID_NONE (and any other value up to 30).
ID ListSelection(const SGuiList* list)
{
    return list ? list->GetFocusId() : ID_NONE;
}
}  // namespace

SGuiList* SGuiBox::GetList() const
{
    // Other box types get null even if their template has a "LIST" control.
    return m_type == BOX_TYPE_LIST ? dynamic_cast<SGuiList*>(m_items[ITEM_LIST]) : nullptr;
}

void SGuiBox::UpdateListOk()
{
    if (!m_ok)
        return;
    // Only a selection greater than ID_ROOT counts as a chosen row; a missing list yields ID_NONE.
    m_ok->Enable(ListSelection(GetList()) > ID_ROOT);
    if (m_ok->m_visible && m_ok->GetWindow())
        m_ok->GetWindow()->Invalidate();
}

SGuiBox::SGuiBox()
    : m_type(BOX_TYPE_OK), m_ok(nullptr), m_cancel(nullptr), m_yes(nullptr), m_no(nullptr), m_items(), m_noAlpha(true),
      m_color(0), m_hue(0), m_saturation(0), m_value(0), m_rowRed(ID_NONE), m_rowGreen(ID_NONE), m_rowBlue(ID_NONE),
      m_rowAlpha(ID_NONE), m_rowHex(ID_NONE)
{
}

bool SGuiBox::Create(int type, const char* caption, SGui* owner)
{
    // The type is stored before parsing, so it is set even when creation fails.
    m_type = type;
    SJsonObj layout;
    if (!layout.Parse(GetBoxTemplate(type)))
        return false;
    // A null owner gives the box no parent window.
    if (!CreateFromLayout(&layout, owner ? owner->m_hwnd : nullptr, false))
        return false;
    m_minWidth = BOX_MIN_SIZE;
    m_minHeight = BOX_MIN_SIZE;
    SetWindowTextA(m_hwnd, caption ? caption : "");
    m_caption = caption ? caption : "";
    return true;
}

SGuiBase* SGuiBox::GetItem(int n) const
{
    return n >= 0 && n < ITEM_COUNT ? m_items[n] : nullptr;
}

void SGuiBox::SetItemText(const char* text, int n)
{
    SGuiBase* item = GetItem(n);
    // The goto box always writes item 0, whatever n is, as its normalised integer.
    if (m_type == BOX_TYPE_GOTO)
    {
        if (m_items[0])
            m_items[0]->SetCaption(IntegerText(text));
        return;
    }
    if (m_type == BOX_TYPE_LIST)
    {
        // Selecting notifies the box, which enables OK.
        if (SGuiList* list = GetList())
            list->SelectItemByText(text ? text : "", ID_ROOT);
        return;
    }
    // Message boxes take text, but GetItemText returns "" for them.
    const bool takesText = IsMessageBox(m_type) || (m_type >= BOX_TYPE_INPUT && m_type <= BOX_TYPE_VIEW) ||
                           m_type == BOX_TYPE_SECTION;
    if (takesText && item)
        item->SetCaption(text ? text : "");
}

SString SGuiBox::GetItemText(int n)
{
    if (m_type == BOX_TYPE_GOTO)
        return m_items[0] ? IntegerText(m_items[0]->GetCaption()) : SString("");
    if (m_type == BOX_TYPE_LIST)
    {
        const SGuiList* list = GetList();
        return list ? list->GetSubItemText(ListSelection(list), ID_ROOT) : SString("");
    }
    const bool givesText = (m_type >= BOX_TYPE_INPUT && m_type <= BOX_TYPE_VIEW) || m_type == BOX_TYPE_SECTION;
    SGuiBase* item = GetItem(n);
    if (givesText && item)
        return item->GetCaption();
    return SString("");
}

void SGuiBox::FindNamedCtrls()
{
    m_ok = FindCtrlByName("OK");
    m_cancel = FindCtrlByName("CANCEL");
    m_yes = FindCtrlByName("YES");
    m_no = FindCtrlByName("NO");
    for (int i = 0; i < ITEM_COUNT; i++)
        m_items[i] = FindCtrlByName(ITEM_NAMES[i]);
}

void SGuiBox::ForgetNamedCtrls()
{
    m_ok = nullptr;
    m_cancel = nullptr;
    m_yes = nullptr;
    m_no = nullptr;
    for (SGuiBase*& item : m_items)
        item = nullptr;
}

void SGuiBox::AnswerOk()
{
    // EndModal comes first so the answer is set before OnOk runs from the posted message.
    EndModal(BOX_RESULT_OK);
    // OnOk runs once the key or click that answered has been handled.
    if (m_hwnd)
        PostMessageA(m_hwnd, GUI_MSG_BOX_OK, 0, 0);
}

int64_t SGuiBox::OnEvent(int code, int64_t a, int64_t, void*)
{
    switch (code)
    {
    case GUI_EVENT_LAYOUT:
        FindNamedCtrls();
        if (IsMessageBox(m_type))
        {
            if (m_items[0])
                m_items[0]->m_textColor = MESSAGE_TEXT_COLOR;
            RECT rect = {};
            // The region uses the window's own coordinates and its current outer size.
            if (m_hwnd && GetWindowRect(m_hwnd, &rect))
            {
                // The window owns the region once it is set.
                HRGN region = CreateRoundRectRgn(0, 0, rect.right - rect.left, rect.bottom - rect.top, ROUND_CORNER,
                                                 ROUND_CORNER);
                // When SetWindowRgn fails the region still belongs to the box, so it is deleted
                // here.
                if (region && !SetWindowRgn(m_hwnd, region, TRUE))
                    DeleteObject(region);
            }
        }
        if (m_type == BOX_TYPE_COLOR)
            InitColorPicker();
        // Until a row is selected, OK starts disabled.
        if (m_type == BOX_TYPE_LIST && m_ok && ListSelection(GetList()) <= ID_ROOT)
            m_ok->Enable(false);
        return 0;
    case GUI_EVENT_DESTROY:
        // The controls go with the window's layout.
        ForgetNamedCtrls();
        return 0;
    case GUI_EVENT_CLOSE:
        if (!m_modal)
            return 0;
        // Hidden by the ending loop instead of destroyed.
        EndModal(BOX_RESULT_CANCEL);
        return -1;
    case GUI_EVENT_KEYDOWN:
        if (a == VK_RETURN)
        {
            // The Ctrl state is read once for the cases that need it.
            const bool ctrlHeld = (SGetModifierKeys() & MODIFIER_CTRL) != 0;
            switch (m_type)
            {
            case BOX_TYPE_YESNO:
            case BOX_TYPE_YESNOCANCEL:
                if (m_yes && m_yes->m_enabled)
                {
                    EndModal(BOX_RESULT_YES);
                    OnYes();
                }
                break;
            case BOX_TYPE_RETRYCANCEL:
            case BOX_TYPE_RETRYIGNORECANCEL:
                // Unlike YES, RETRY answers without checking that a button is enabled.
                EndModal(BOX_RESULT_RETRY);
                OnRetry();
                break;
            case BOX_TYPE_INPUTMULTI:
                // In the multi-line input only Ctrl+Enter answers.
                if (ctrlHeld)
                    AnswerOk();
                break;
            case BOX_TYPE_FIND:
            case BOX_TYPE_REPLACE:
                AnswerOk();
                break;
            case BOX_TYPE_SECTION:
                // The section box answers on Ctrl+Enter or when item 0 has the focus.
                if (ctrlHeld || (m_items[0] && GetFocusCtrl() == m_items[0]))
                    AnswerOk();
                break;
            default:
                // This covers OK, OK/Cancel, colour, input, view, list and goto boxes; in a list
                // box an enabled OK means a row is selected.
                if (m_ok && m_ok->m_enabled)
                    AnswerOk();
                break;
            }
        }
        else if (a == VK_ESCAPE)
        {
            // Esc in a yes/no box answers No without a hook; the other boxes only send WM_CLOSE
            // when closing is enabled, so Esc in a yes/no/cancel box does not answer No.
            if (m_type == BOX_TYPE_YESNO)
                EndModal(BOX_RESULT_NO);
            else if (m_hwnd && m_closeEnabled)
                SendMessageA(m_hwnd, WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        return 0;
    }
}

int64_t SGuiBox::OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t, void*)
{
    // The edit-end notification carries the edited cell in a.
    if (m_type == BOX_TYPE_COLOR && code == CTRL_NOTIFY_LIST_EDIT_END)
        return OnColorRowEdit(ctrl, reinterpret_cast<SGuiListSub*>(a));
    if (m_type == BOX_TYPE_LIST && code == CTRL_NOTIFY_LIST_SELECT)
    {
        UpdateListOk();
        return 0;
    }
    if (m_type == BOX_TYPE_LIST && code == CTRL_NOTIFY_LIST_DBLCLK)
    {
        // A double-click answers only when it leaves a real row selected.
        if (ListSelection(GetList()) > ID_ROOT)
            AnswerOk();
        return 0;
    }
    if (code != CTRL_NOTIFY_BUTTON_CLICK || !ctrl)
        return 0;
    const SString& name = ctrl->m_name;
    // The buttons are told apart by name, not by id.
    if (name == "OK")
    {
        AnswerOk();
    }
    else if (name == "CANCEL")
    {
        // CANCEL takes the same WM_CLOSE path as Esc.
        if (m_hwnd && m_closeEnabled)
            SendMessageA(m_hwnd, WM_CLOSE, 0, 0);
    }
    else if (name == "YES")
    {
        EndModal(BOX_RESULT_YES);
        OnYes();
    }
    else if (name == "NO")
    {
        EndModal(BOX_RESULT_NO);
    }
    else if (name == "RETRY")
    {
        EndModal(BOX_RESULT_RETRY);
        OnRetry();
    }
    else if (name == "IGNORE")
    {
        EndModal(BOX_RESULT_IGNORE);
        OnIgnore();
    }
    return 0;
}

LRESULT SGuiBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // OnOk runs before the message is passed on to the base, which still receives it.
    if (message == GUI_MSG_BOX_OK)
        OnOk();
    return SGui::WndProc(message, wParam, lParam);
}

void SGuiBox::OnOk()
{
}

void SGuiBox::OnYes()
{
}

void SGuiBox::OnRetry()
{
}

void SGuiBox::OnIgnore()
{
}

void SMessageBox(SGui* owner, const char* caption, const char* text)
{
    SGuiBox box;
    // Without its window there is nothing to show.
    if (!box.Create(BOX_TYPE_OK, caption, owner))
        return;
    box.SetItemText(text, 0);
    // The modal result is ignored, since the box has only an OK answer.
    box.DoModal(0, nullptr, nullptr);
}
