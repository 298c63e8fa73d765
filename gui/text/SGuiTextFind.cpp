// Find, replace and go to line of the text editor: the modeless Find and
// Replace boxes, the searches they run, and the modal go-to-line box.
#include "gui/text/SGuiText.h"

#include <windows.h>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/dialogs/SGuiBox.h"
#include "gui/controls/SGuiButton.h"
#include "gui/list/SListModel.h"

namespace
{
// A preset taken from the selection keeps this many characters.
constexpr int PRESET_LIMIT = 256;

SGuiText* TextField(SGui* box, const char* name)
{
    return dynamic_cast<SGuiText*>(box->FindCtrlByName(name));
}

SGuiButton* CheckBox(SGui* box, const char* name)
{
    return dynamic_cast<SGuiButton*>(box->FindCtrlByName(name));
}

// Shown without taking the activation first, then brought forward: the box
// then has the Win32 focus for its field.
void ShowBox(SGui* box)
{
    box->m_visible = true;
    ShowWindow(box->m_hwnd, SW_SHOWNOACTIVATE);
    SetForegroundWindow(box->m_hwnd);
}
}  // namespace

// --- The Find and Replace box ------------------------------------------------------------

SGuiText::_SGuiBox::_SGuiBox(SGuiText* owner, bool replaceMode) : m_owner(owner), m_replaceMode(replaceMode)
{
}

SGuiText::_SGuiBox::~_SGuiBox()
{
    if (m_owner && m_owner->m_findBox == this)
        m_owner->m_findBox = nullptr;
}

void SGuiText::_SGuiBox::OnOk()
{
    SGuiText* owner = m_owner;
    if (!owner)
        return;
    if (SGuiButton* matchCase = CheckBox(this, "MATCHCASE"))
        owner->m_matchCase = matchCase->m_checked;
    if (SGuiBase* text = FindCtrlByName("TEXT"))
        owner->m_searchText = text->GetCaption();
    if (m_replaceMode)
    {
        if (SGuiBase* replacement = FindCtrlByName("REPLACE"))
            owner->m_replaceText = replacement->GetCaption();
        owner->ReplaceNext();
    }
    else
    {
        owner->FindNext(false);
    }
    // The owner's hooks ran during the search and may have let the box go.
    if (!m_owner)
        return;
    if (SGui* window = m_owner->GetWindow())
        window->SetFocusCtrl(m_owner, true);
}

// --- Opening the boxes -----------------------------------------------------------------------

void SGuiText::Find()
{
    SString preset;
    GetSelectedText(&preset);
    if (preset.GetLength() > PRESET_LIMIT)
        preset.SetLength(PRESET_LIMIT);
    ShowFind(preset.IsEmpty() ? nullptr : preset.GetText());
}

void SGuiText::Replace()
{
    if (HasTextOption(TEXT_OPTION_READONLY))
        return;
    SString preset;
    GetSelectedText(&preset);
    if (preset.GetLength() > PRESET_LIMIT)
        preset.SetLength(PRESET_LIMIT);
    ShowReplace(preset.IsEmpty() ? nullptr : preset.GetText());
}

void SGuiText::Goto()
{
    ShowGoto();
}

void SGuiText::ShowFind(const char* preset)
{
    OpenFindBox(preset, false);
}

void SGuiText::ShowReplace(const char* preset)
{
    OpenFindBox(preset, true);
}

void SGuiText::OpenFindBox(const char* preset, bool replaceMode)
{
    _SGuiBox* box = m_findBox;
    if (box && box->m_hwnd && IsWindow(box->m_hwnd) && box->m_replaceMode == replaceMode)
    {
        // An open box keeps its fields; the preset is not applied to it.
        if (SGuiText* field = TextField(box, "TEXT"))
            field->SelectAll();
        ShowBox(box);
    }
    else
    {
        ReleaseFindBox();
        if (preset)
            m_searchText = preset;
        box = new _SGuiBox(this, replaceMode);
        m_findBox = box;
        SGuiText* field = nullptr;
        if (box->Create(replaceMode ? BOX_TYPE_REPLACE : BOX_TYPE_FIND, replaceMode ? "Replace" : "Find",
                        GetWindow()))
            field = TextField(box, "TEXT");
        // A box that could not be built is given up quietly.
        if (!field)
        {
            ReleaseFindBox();
            return;
        }
        field->SetCaption(m_searchText);
        field->SelectAll();
        if (replaceMode)
        {
            if (SGuiBase* replacement = box->FindCtrlByName("REPLACE"))
                replacement->SetCaption(m_replaceText);
        }
        if (SGuiButton* matchCase = CheckBox(box, "MATCHCASE"))
            matchCase->m_checked = m_matchCase;
        ShowBox(box);
    }
    if (SGuiText* field = TextField(box, "TEXT"))
        box->SetFocusCtrl(field, true);
}

void SGuiText::ReleaseFindBox()
{
    _SGuiBox* box = m_findBox;
    if (!box)
        return;
    box->m_owner = nullptr;
    m_findBox = nullptr;
    SGui::DeleteLater(box);
}

void SGuiText::ShowGoto()
{
    if (m_gotoBox)
    {
        if (m_gotoBox->m_hwnd)
            SetForegroundWindow(m_gotoBox->m_hwnd);
        return;
    }
    SString caption;
    caption.Format("1 - %d", GetLineCount());
    SGuiBox* box = new SGuiBox;
    // A box that could not be built is given up quietly: nothing modal.
    if (!box->Create(BOX_TYPE_GOTO, caption.GetText(), GetWindow()) || !box->m_items[0])
    {
        SGui::DeleteLater(box);
        return;
    }
    m_gotoBox = box;
    bool alive = true;
    m_gotoAlive = &alive;
    const int64_t result = box->DoModal(box->m_items[0]->m_id, nullptr, nullptr);
    if (!alive)
    {
        // The control was deleted while the box was open.
        SGui::DeleteLater(box);
        return;
    }
    m_gotoAlive = nullptr;
    m_gotoBox = nullptr;
    if (result == BOX_RESULT_OK)
    {
        const int32_t value = SListParseInt(box->GetItemText(0).GetText());
        if (value >= 1 && value <= GetLineCount())
        {
            m_model.SetSelectionRaw(value - 1, 0, -1, -1, -1);
            m_scrollRequest = STextModel::SCROLL_CENTER;
        }
    }
    SGui::DeleteLater(box);
    InvalidateIfShown();
    if (SGui* window = GetWindow())
        window->SetFocusCtrl(this, true);
}

void SGuiText::EndGotoBox()
{
    if (m_gotoBox)
        m_gotoBox->EndModal(BOX_RESULT_CANCEL);
}

// --- Searching ----------------------------------------------------------------------------------

bool SGuiText::FindNext(bool includeSelection)
{
    if (!m_model.FindNext(m_searchText.GetText(), IsMatchCase(), includeSelection))
        return false;
    int line;
    int column;
    m_model.GetCaret(&line, &column);
    ScrollToLine(line);
    // ScrollToLine returns the view to column 0; the next paint brings a hit
    // beyond the view's width back into view.
    m_scrollRequest = STextModel::SCROLL_CARET;
    return true;
}

bool SGuiText::ReplaceNext()
{
    if (!m_model.ReplaceNext(m_searchText.GetText(), m_replaceText.GetText(), IsMatchCase()))
        return false;
    ScrollToLine(m_model.GetSelection().startLine);
    m_scrollRequest = STextModel::SCROLL_CARET;
    return true;
}
