#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/SStringArray.h"
#include "core/Types.h"
#include "gui/SGuiBase.h"
#include "gui/dialogs/SGuiBox.h"
#include "gui/SGuiFactory.h"
#include "gui/menu/SGuiMenu.h"
#include "gui/text/STextGeometry.h"
#include "gui/text/STextModel.h"
#include "gui/text/TextStyles.h"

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
    // The selection (at most 256 characters of it) presets the Find box.
    void Find() override;
    // As Find, with the Replace box; refused when read-only.
    void Replace() override;
    void Goto() override;
    void Deselect() override;
    void Draw(SGpu* gpu, REC2* inner) override;
    // An editor's keys, typing, mouse, wheel, pointer shape, caret and
    // layout; every event then goes on to the base, so handled keys still
    // reach the owner. A label only lays itself out.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    // The context menu's commands (CTRL_NOTIFY_MENU_COMMAND, 1000 Undo to
    // 1005 Select All); everything else is ignored.
    int64_t OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data) override;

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

    // --- Keyboard and mouse (control coordinates) ----------------------------------
    void OnKeyDown(int key);
    void OnChar(char character);
    // A left press: whole lines from the gutter, followed while the button
    // is held; in the text area OnMouseDown with a drag.
    void OnGutterDown(VEC2 point);
    // Places the caret (extends with Shift from a caret at the selection's
    // start); with drag follows the held button, scrolling the view when the
    // pointer leaves the text area, and returns after the release. False
    // when the point is not over the text.
    bool OnMouseDown(VEC2 point, bool drag);
    // The word at the caret (the double click's first press placed it).
    void SelectWord(VEC2 point);
    // A right press outside the selection places the caret; inside it keeps
    // the selection for the context menu.
    void OnRightButton(VEC2 point, bool click);
    // Tells the owner a trigger character was typed (CTRL_NOTIFY_TEXT_AUTOCOMPLETE).
    void TriggerAutoComplete(char character);

    // --- Find, replace, go to line ----------------------------------------------
    // The Find box (modeless), preset with the text when given; an open one
    // is brought forward instead.
    void ShowFind(const char* preset);
    void ShowReplace(const char* preset);
    // The modal go-to-line box.
    void ShowGoto();
    // The next hit of the search text, selected and brought into view.
    bool FindNext(bool includeSelection);
    // The hit at or after the selection replaced by the replacement text.
    bool ReplaceNext();

    // The Find or Replace box: a stock box that searches its owner on OK
    // and stays open for the next search.
    class _SGuiBox : public SGuiBox
    {
    public:
        _SGuiBox(SGuiText* owner, bool replaceMode);
        // Tells the owner the box is gone.
        ~_SGuiBox() override;
        // The fields into the owner's search state, then one search or
        // replacement, and the focus back to the owner.
        void OnOk() override;

        // Cleared by the owner when it lets the box go.
        SGuiText* m_owner;
        bool m_replaceMode;
    };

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
    // Built by Create for an editor outside design mode; its commands come
    // back to OnNotify.
    SGuiMenu m_contextMenu;
    // Sorted as SStringArray::FindSorted searches; colours and bold flags at
    // the same indexes.
    SStringArray m_keywords;
    SArray<uint32_t> m_keywordColors;
    SArray<bool> m_keywordBold;
    // Exists only while ShowGoto runs its modal loop.
    SGuiBox* m_gotoBox;
    // Owned; released only through SGui::DeleteLater. Cleared when it is let
    // go, and by the box's destructor.
    _SGuiBox* m_findBox;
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
    // The six editing rows of the context menu, owned by this control's
    // window; nothing in design mode.
    void BuildContextMenu();
    // ShowFind and ShowReplace.
    void OpenFindBox(const char* preset, bool replaceMode);
    // Lets the find box go: it forgets this control and is deleted once its
    // own messages are handled.
    void ReleaseFindBox();
    // Ends a running go-to-line loop; ShowGoto then deletes its box.
    void EndGotoBox();
    // The caret shown and its blink timer started, when this control holds
    // the focus.
    void StartCaret();
    // Event handling of an editor.
    void OnEditorEvent(int code, int64_t a);
    // Moves the view by lines (the wheel, Ctrl+Up, Ctrl+Down), limited to
    // the text, and repaints.
    void ScrollLines(int lines);
    // The pointer in control coordinates.
    VEC2 GetPointerPos();
    // Enabled and not TEXT_OPTION_STATIC.
    bool InputAllowed() const;
    // ShowGoto's flag while its modal loop runs; the destructor clears the
    // flag, so ShowGoto touches nothing of a control deleted meanwhile.
    bool* m_gotoAlive;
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
