#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/SStringArray.h"
#include "core/Types.h"
#include "gui/SGuiBase.h"
#include "gui/SGuiFactory.h"
#include "gui/STextGeometry.h"
#include "gui/STextModel.h"
#include "gui/TextStyles.h"

class SStream;

// The toolkit's text control. Without TEXT_STYLE_EDIT a label: its text drawn
// into the control, optionally word-wrapped, as bullets, or with the status
// bar or group-title look. With it a plain-text editor of 8-bit lines with a
// caret, one selection, undo, the clipboard, a line-number gutter and
// coloured keywords, strings, comments and upper-case names.
//
// Lines, selection, editing primitives and undo live in the text model; the
// control forwards to it and adds what needs the window: the clipboard, the
// change notifications, scrolling, layout and drawing.
class SGuiText : public SGuiBase, public STextModelHost
{
public:
    SGuiText();
    ~SGuiText() override;

    // --- Virtual operations of the control base ------------------------------
    SString GetTypeName() override;
    // The base's Create, the default style; a label gets margins of 2, middle
    // alignment and the colours of its look; an editor serves the edit
    // shortcuts from undo to deselect.
    bool Create(uint64_t style) override;
    // SetText; answers its result.
    int64_t SetCaption(const char* text) override;
    SString GetCaption() override;
    bool HasCaption() override;
    void Undo() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    // Deletes forward; with Shift held and no selection, the caret line.
    void Delete() override;
    void SelectAll() override;
    void Deselect() override;
    void Draw(SGpu* gpu, REC2* inner) override;
    // Lays the control out on CTRL_EVENT_LAYOUT; everything then goes on to
    // the base.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    // --- Own virtual operations, in this order -----------------------------------
    // The option word takes the value widened with its sign; a single-line
    // value first drops every line after the first.
    virtual void SetTextOption(uint32_t option);
    // SetSelectionRaw, then the caret is kept in view at the next paint
    // (centred with center).
    virtual void SetSelection(int caretLine, int caretColumn, int anchorLine, int anchorColumn, int mode, bool center);
    // Replaces the selection with the text, one undo step.
    virtual void ReplaceSelection(const char* text);
    // Adds or removes "//" on the lines of the selection.
    virtual void Comment();
    virtual void Uncomment();
    // Hooks of the keyboard, mouse and menu handling.
    virtual bool OnKeyHook(int key, bool shift, bool ctrl);
    virtual void OnKeyDone(int key, bool shift, bool ctrl);
    virtual bool IsCharAllowed(char character);
    virtual void OnCharTyped(char character);
    void OnCaretMoved() override;
    virtual bool OnShowMenu(int screenX, int screenY);
    // Nonzero keeps the keyword (its index in the keyword table) between the
    // two columns of the line from being coloured.
    virtual int SkipKeyword(int keyword, int line, int columnBefore, int columnAfter);

    // --- Text model host -----------------------------------------------------------
    uint64_t GetTextOptions() const override;
    void OnGutterDigitsChanged() override;

    // --- Text as a whole -------------------------------------------------------------
    bool SetText(const char* text);
    // False for a null stream; else replaces all text.
    bool LoadText(SStream* stream);
    // Removes the text and what the control keeps about it.
    void ClearText();
    // Colours, margins, fonts and options back to their defaults; the text
    // is cleared.
    void ResetStyle();

    // --- Lines and positions --------------------------------------------------------
    int GetLineCount() const { return m_model.GetLineCount(); }
    SString* GetLine(int index) { return m_model.GetLine(index); }
    SString* InsertLine(int index) { return m_model.InsertLine(index); }
    void RemoveLine(int index) { m_model.RemoveLine(index); }
    int GetLineColumns(int line, bool raw) const { return m_model.GetLineColumns(line, raw); }
    int GetMaxColumns() const { return m_model.GetMaxColumns(); }
    const STextSelection& GetSelection() const { return m_model.GetSelection(); }
    void SetSelectionRaw(int caretLine, int caretColumn, int anchorLine, int anchorColumn, int mode)
    {
        m_model.SetSelectionRaw(caretLine, caretColumn, anchorLine, anchorColumn, mode);
    }
    void MovePosition(int line, int column, int n, int* firstLine, int* firstColumn, int* secondLine,
                      int* secondColumn, bool* reversed) const
    {
        m_model.MovePosition(line, column, n, firstLine, firstColumn, secondLine, secondColumn, reversed);
    }
    void GetSelectedText(SString* out) const { m_model.GetSelectedText(out); }

    // --- Editing primitives and undo (no notifications) ------------------------------
    bool InsertText(const char* text) { return m_model.InsertText(text); }
    bool DeleteSelection() { return m_model.DeleteSelection(); }
    bool DeleteBackward() { return m_model.DeleteBackward(); }
    bool DeleteForward() { return m_model.DeleteForward(); }
    bool CommentLines(bool add, int first, int last) { return m_model.CommentLines(add, first, last); }
    void PushUndo(int first, int count, int extra) { m_model.PushUndo(first, count, extra); }
    bool PopUndo() { return m_model.PopUndo(); }

    // --- Keywords ---------------------------------------------------------------------
    // Inserts the word at its sorted place with its colour and bold flag.
    void AddKeyword(const char* word, uint32_t colour, bool bold);

    // --- Accessors ----------------------------------------------------------------------
    // The control's own match-case flag when it keeps its own find state,
    // else the shared one.
    bool IsMatchCase() const;
    // Line height of the normal font.
    float GetLineHeight();

    // --- Layout and geometry ------------------------------------------------------------
    // Places the gutter and the text area inside the control.
    void UpdateLayout();
    int GetGutterWidth();
    void GetPointFromPos(VEC2* point, int line, int column);
    // (-1, -1) outside the text area.
    void GetPosFromPoint(int x, int y, int* line, int* column);
    int GetVisibleLines();
    int GetVisibleLinesCeil();
    int GetVisibleColumns();
    // Brings the line into view (centred when it was out of view) and the
    // view back to column 0.
    void ScrollToLine(int line);
    // Runs the pending scroll request and places the caret.
    void UpdateCaretPos();

    // --- Drawing steps ---------------------------------------------------------------------
    void DrawBackground(SGpu* gpu, const REC2* rect);
    void DrawContent(SGpu* gpu);
    void DrawLine(SGpu* gpu, int row);
    // Draws one run of a line from *displayColumn, which advances past it.
    void DrawRun(SGpu* gpu, const SString& text, int top, int* displayColumn, bool string, bool comment,
                 int keyword);

    // --- Fields, in order ---------------------------------------------------------------
    REC2 m_textArea;
    REC2 m_gutter;
    int m_marginLeft;
    int m_marginTop;
    int m_marginRight;
    int m_marginBottom;
    int m_minGutterWidth;
    // Colours, 0xAABBGGRR.
    uint32_t m_selectionColor;
    uint32_t m_selectionUnfocusedColor;
    uint32_t m_currentLineColor;
    uint32_t m_readOnlyBackColor;
    uint32_t m_disabledBackColor;
    uint32_t m_gutterColor;
    uint32_t m_gutterBelowColor;
    uint32_t m_keywordColor;
    uint32_t m_stringColor;
    uint32_t m_upperColor;
    uint32_t m_commentColor;
    uint32_t m_lineNumberColor;
    uint32_t m_disabledTextColor;
    // What the next editor paint does to keep the caret in view
    // (STextModel::SCROLL_).
    int m_scrollRequest;
    // Sorted as SStringArray::FindSorted searches; colours and bold flags at
    // the same indexes.
    SStringArray m_keywords;
    SArray<uint32_t> m_keywordColors;
    SArray<bool> m_keywordBold;
    SString m_searchText;
    SString m_replaceText;
    bool m_matchCase;
    // Set by the constructor: every text control keeps its own find state.
    bool m_ownFindState;
    // Characters after which the auto-completion is offered.
    SArray<char> m_triggerChars;
    // Lines, selection and undo records.
    STextModel m_model{*this};

private:
    // After an edit changed the text: the change notifications, the caret
    // kept in view and a repaint.
    void OnTextChanged();
    // A repaint when the control is shown in a window.
    void InvalidateIfShown();
    bool HasTextOption(uint64_t option) const { return (m_option & option) != 0; }
    bool IsEditor() const { return (m_style & TEXT_STYLE_EDIT) != 0; }
    // Content 0 x 0, scroll position 0, scroll steps 5 and 5.
    void ResetScrollState();
    STextGrid GetGrid();
    float GetCharWidth();
    // The label's look: status grip, colour, margins, font, wrapping.
    void DrawLabel(SGpu* gpu, const REC2* rect);
};
