/*
 * Implements the text control's creation, styling and editing commands as thin wrappers over the
 * text model. Each edit calls the model first. Only when the model reports a change does
 * OnTextChanged send the change notifications, request a caret scroll and repaint. Selection
 * changes instead store the scroll request the model returns in m_scrollRequest, which the next
 * editor paint consumes. The find box is let go by ResetStyle, by the destructor, and by ClearText
 * when the model reports that it cleared the text.
 */
#include "gui/text/SGuiText.h"

#include <windows.h>

#include "core/SClipboard.h"
#include "core/SStream.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiFactory.h"
#include "gui/SInit.h"
#include "platform/SFont.h"

namespace
{
// The tab width that ResetStyle gives the model.
constexpr int DEFAULT_TAB_WIDTH = 4;
// The margin on all four sides of a label.
constexpr int LABEL_MARGIN = 2;
// The scroll step on both axes, set by ResetScrollState.
constexpr int SCROLL_STEP = 5;
}  // namespace

// Everything starts at zero. ResetStyle, run from Create, supplies the real colours.
SGuiText::SGuiText()
    : m_textArea{0, 0, 0, 0}, m_gutter{0, 0, 0, 0}, m_marginLeft(0), m_marginTop(0), m_marginRight(0),
      m_marginBottom(0), m_minGutterWidth(0), m_selectionColor(0), m_selectionUnfocusedColor(0),
      m_currentLineColor(0), m_readOnlyBackColor(0), m_disabledBackColor(0), m_gutterColor(0), m_gutterBelowColor(0),
      m_keywordColor(0), m_stringColor(0), m_upperColor(0), m_commentColor(0), m_lineNumberColor(0),
      m_disabledTextColor(0), m_scrollRequest(STextModel::SCROLL_NONE), m_gotoBox(nullptr), m_findBox(nullptr), m_matchCase(false),
      m_ownFindState(true), m_gotoAlive(nullptr)
{
    m_typeCode = CTRL_TYPE_TXT;
    // '.' is the only trigger character a new control has.
    m_triggerChars.Add('.');
}

SGuiText::~SGuiText()
{
    // The find box is released first. The go-to flag is cleared before EndGotoBox, so the
    // returning modal loop sees that the control is gone.
    ReleaseFindBox();
    if (m_gotoAlive)
        *m_gotoAlive = false;
    EndGotoBox();
}

SString SGuiText::GetTypeName()
{
    return SString("Text");
}

bool SGuiText::Create(uint64_t style)
{
    // When base creation fails, no style is applied and false is returned.
    if (!SGuiBase::Create(style))
        return false;
    ResetStyle();
    if (!IsEditor())
    {
        m_marginLeft = m_marginTop = m_marginRight = m_marginBottom = LABEL_MARGIN;
        m_align = ALIGN_MIDDLE;
        const bool status = (style & TEXT_STYLE_STATUS) != 0;
        const bool group = (style & TEXT_STYLE_GROUP) != 0;
        if (status || group)
        {
            // When both bits are set, group decides the background and status decides the text
            // colour.
            m_backColor = group ? 0x282828 : 0x101010;
            m_textColor = status ? 0x606060 : 0x808080;
        }
    }
    else
    {
        m_capabilities = CTRL_CAN_UNDO | CTRL_CAN_CUT | CTRL_CAN_COPY | CTRL_CAN_PASTE | CTRL_CAN_DELETE |
                         CTRL_CAN_SELECTALL | CTRL_CAN_FIND | CTRL_CAN_REPLACE | CTRL_CAN_GOTO | CTRL_CAN_DESELECT;
        // Only editors get the edit capabilities and the context menu.
        BuildContextMenu();
    }
    return true;
}

void SGuiText::ResetStyle()
{
    ClearText();
    m_selectionColor = 0x91603D;
    m_selectionUnfocusedColor = 0x303030;
    m_currentLineColor = 0x3D372B;
    m_readOnlyBackColor = 0x303030;
    m_disabledBackColor = 0x303030;
    m_gutterColor = 0x303030;
    m_gutterBelowColor = 0x303030;
    m_keywordColor = 0xD69C56;
    m_stringColor = 0x89D0D1;
    m_upperColor = 0xC563BD;
    m_commentColor = 0x606060;
    m_lineNumberColor = 0x606060;
    m_disabledTextColor = 0x707070;
    m_marginLeft = m_marginTop = m_marginRight = m_marginBottom = 0;
    m_option = TEXT_OPTION_INDENT;
    m_align = 0;
    m_model.SetTabWidth(DEFAULT_TAB_WIDTH);
    m_minGutterWidth = 0;
    // Editor-only state follows. A label keeps its font and its back and text colours here.
    if (IsEditor())
    {
        ResetScrollState();
        SetFonts(&g_fonts[2], &g_fonts[3]);
        m_backColor = 0x25201C;
        m_textColor = 0xC0C0C0;
        m_keywords.DeleteAll();
        // The three keyword arrays are emptied together so their indexes stay aligned.
        m_keywordColors.SetCount(0);
        m_keywordBold.SetCount(0);
        m_searchText = "";
        m_replaceText = "";
        m_matchCase = false;
        ReleaseFindBox();
        EndGotoBox();
    }
    // The layout comes last because the margins and options that the gutter width depends on have
    // just changed.
    UpdateLayout();
}

void SGuiText::ResetScrollState()
{
    SetContentSize(0, 0);
    m_scrollX = 0;
    m_scrollY = 0;
    m_scrollStepX = SCROLL_STEP;
    m_scrollStepY = SCROLL_STEP;
}

// --- Text as a whole -------------------------------------------------------------

bool SGuiText::SetText(const char* text)
{
    // ClearText runs first, so the find box and scroll state go with the old text.
    ClearText();
    return m_model.SetText(text);
}

bool SGuiText::LoadText(SStream* stream)
{
    if (!stream)
        return false;
    ClearText();
    return m_model.LoadText(stream);
}

void SGuiText::ClearText()
{
    // When the model reports that nothing was cleared, the find box, scroll request and scroll
    // state are left as they are.
    if (!m_model.ClearText())
        return;
    ReleaseFindBox();
    m_scrollRequest = STextModel::SCROLL_NONE;
    ResetScrollState();
}

int64_t SGuiText::SetCaption(const char* text)
{
    // Turns SetText's result into the 1 or 0 that the base interface returns.
    return SetText(text) ? 1 : 0;
}

SString SGuiText::GetCaption()
{
    SString caption;
    m_model.GetCaption(&caption);
    return caption;
}

bool SGuiText::HasCaption()
{
    return m_model.HasCaption();
}

void SGuiText::SetTextOption(uint32_t option)
{
    // Lines are trimmed only while the flag is set. Clearing the flag later brings no lines back.
    if (option & TEXT_OPTION_SINGLELINE)
        m_model.KeepFirstLineOnly();
    // The value is sign-extended. For example, 0x80000000 is stored as 0xFFFFFFFF80000000, which
    // sets every upper option bit.
    m_option = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(option)));
}

uint64_t SGuiText::GetTextOptions() const
{
    return m_option;
}

void SGuiText::OnGutterDigitsChanged()
{
    UpdateLayout();
}

// --- Editing operations -------------------------------------------------------------

void SGuiText::OnTextChanged()
{
    // The control's listeners are told first, then the owner. The caret is then scrolled into view
    // on the next paint.
    Notify(CTRL_NOTIFY_TEXT_CHANGE, 0, 0, nullptr);
    NotifyOwner(GUI_NOTIFY_CHANGE, 0, 0, nullptr);
    m_scrollRequest = STextModel::SCROLL_CARET;
    InvalidateIfShown();
}

void SGuiText::InvalidateIfShown()
{
    SGui* window = GetWindow();
    if (m_shown && window)
        window->Invalidate();
}

void SGuiText::Undo()
{
    if (m_model.Undo())
        OnTextChanged();
}

void SGuiText::Cut()
{
    SString cutText;
    if (!m_model.Cut(&cutText))
        return;
    // The text is gone even when the clipboard refuses it.
    SSetClipboardText(cutText.GetText());
    OnTextChanged();
}

void SGuiText::Copy()
{
    SString copyText;
    if (m_model.Copy(&copyText))
        SSetClipboardText(copyText.GetText());
}

void SGuiText::Paste()
{
    // Read-only stops the paste before the clipboard is read.
    if (HasTextOption(TEXT_OPTION_READONLY))
        return;
    const SString clipboardText = SGetClipboardText();
    if (m_model.Paste(clipboardText.GetText()))
        OnTextChanged();
}

void SGuiText::Delete()
{
    // The high bit of GetKeyState means Shift is down at this moment.
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (m_model.Delete(shift))
        OnTextChanged();
}

void SGuiText::SelectAll()
{
    // SelectAll always stores the request and repaints. Deselect, by contrast, does nothing when
    // the model asks for no scroll.
    m_scrollRequest = m_model.SelectAll();
    InvalidateIfShown();
}

void SGuiText::Deselect()
{
    const int request = m_model.Deselect();
    if (request == STextModel::SCROLL_NONE)
        return;
    m_scrollRequest = request;
    InvalidateIfShown();
}

void SGuiText::SetSelection(int caretLine, int caretColumn, int anchorLine, int anchorColumn, int mode, bool center)
{
    // The model's request replaces any pending one, even SCROLL_NONE.
    m_scrollRequest = m_model.SetSelection(caretLine, caretColumn, anchorLine, anchorColumn, mode, center);
    InvalidateIfShown();
}

void SGuiText::ReplaceSelection(const char* text)
{
    if (m_model.ReplaceSelection(text))
        OnTextChanged();
}

void SGuiText::Comment()
{
    if (m_model.Comment())
        OnTextChanged();
}

void SGuiText::Uncomment()
{
    if (m_model.Uncomment())
        OnTextChanged();
}

// --- Hooks with their default answers ------------------------------------------------

bool SGuiText::OnKeyHook(int, bool, bool)
{
    return true;
}

void SGuiText::OnKeyDone(int, bool, bool)
{
}

bool SGuiText::IsCharAllowed(char)
{
    return true;
}

void SGuiText::OnCharTyped(char)
{
}

void SGuiText::OnCaretMoved()
{
}

bool SGuiText::OnShowMenu(int, int)
{
    return true;
}

int SGuiText::SkipKeyword(int, int, int, int)
{
    return 0;
}

// --- Keywords and accessors -------------------------------------------------------------

void SGuiText::AddKeyword(const char* word, uint32_t colour, bool bold)
{
    // The index returned by InsertSorted places the colour and the bold flag at the same position,
    // keeping the arrays aligned for DrawRun.
    const int index = m_keywords.InsertSorted(word);
    m_keywordColors.InsertAt(colour, index);
    m_keywordBold.InsertAt(bold, index);
}

bool SGuiText::IsMatchCase() const
{
    // When m_ownFindState is false, the shared g_matchCase decides instead.
    return m_ownFindState ? m_matchCase : g_matchCase;
}

float SGuiText::GetLineHeight()
{
    return GetFont(false)->GetLineHeight();
}
