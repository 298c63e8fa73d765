#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/SStringArray.h"

class SStream;

// Word characters of the text editor: letters (SIsAlpha), digits and '_'.
bool STextIsWordChar(char c);
// Blanks of the text editor: space and TAB.
bool STextIsBlank(char c);

// Bounds of the word, blank run or single other character at a column of a
// line; used for double-click and Ctrl+Left/Right. A start or end of -1 on
// entry is computed, any other value is kept. A blank right after a word
// belongs to that word. An empty (or null) line gives 0 and 0. Always true.
bool SFindWordBounds(const SString* line, int column, int* start, int* end);

// What a typed byte does once the filters let it through.
enum
{
    TEXT_TYPED_INSERT = 0,  // inserted as it is
    TEXT_TYPED_ENTER = 1,   // a line break
    TEXT_TYPED_DROP = 2,    // a control character: its key acts through the key handler
};

// The option word lets the byte be typed: the control is not read-only, an
// integer control takes only digits and '-', a float control also '.'.
bool STextTypingAllowed(uint64_t options, char c);
// TEXT_TYPED_ kind of a byte: Enter (13), the other codes below 31 dropped,
// 31 and every byte from 32 up (127 and 128 to 255 included) inserted.
int STextTypedKind(char c);

// Caret movement keys of the editor.
enum
{
    TEXT_NAV_UP,
    TEXT_NAV_DOWN,
    TEXT_NAV_PAGEUP,
    TEXT_NAV_PAGEDOWN,
    TEXT_NAV_LEFT,
    TEXT_NAV_RIGHT,
    TEXT_NAV_HOME,
    TEXT_NAV_END,
};

// What the text model needs of the control that holds it.
class STextModelHost
{
public:
    virtual ~STextModelHost() = default;
    // The control's option word (TEXT_OPTION_ bits), read at every use: the
    // owner may change it at any time.
    virtual uint64_t GetTextOptions() const = 0;
    // The caret or the selection changed while the text exists.
    virtual void OnCaretMoved() = 0;
    // With TEXT_OPTION_LINENUMBER only: text was loaded, or an edit changed
    // the number of decimal digits of the line count, so the gutter must be
    // laid out again.
    virtual void OnGutterDigitsChanged() = 0;
};

// Positions are (line, column) with the column a byte index into the line.
// An end line of -1 means no selection: the caret is at the start. With a
// selection, start is never after end; the caret is at the start when
// caretAtStart is set, else at the end, and the other end is the anchor.
// A start line of -1 means there is no caret (no text).
struct STextSelection
{
    int startLine;
    int startColumn;
    int endLine;
    int endColumn;
    bool caretAtStart;
};

// The text editor's model: its lines, caret and selection, the editing
// primitives and the undo records. The control holds one, forwards its
// editing operations here and keeps the clipboard, notifications, scrolling
// and repaint to itself.
//
// The primitives (InsertText, DeleteSelection, DeleteBackward, DeleteForward,
// CommentLines) change text and caret only; their callers push and drop the
// undo record. The editing operations (Undo to Uncomment) do both and answer
// true exactly when the text changed, which is when the control sends its
// change notifications; they refuse what TEXT_OPTION_READONLY forbids.
class STextModel
{
public:
    // One undo step: copies of `count` lines from `first`, the number of
    // lines the edit added after them (`extra`, which undo removes) and the
    // caret before the edit.
    struct _SUndo
    {
        SStringArray lines;
        int first;
        int count;
        int extra;
        int caretLine;
        int caretColumn;
    };

    static constexpr int UNDO_LIMIT = 256;

    // Scroll requests: what the next paint does to keep the caret in view.
    enum
    {
        SCROLL_NONE = 0,
        SCROLL_CARET = 1,
        SCROLL_CENTER = 3,
    };

    explicit STextModel(STextModelHost& host);
    ~STextModel();
    STextModel(const STextModel&) = delete;
    STextModel& operator=(const STextModel&) = delete;

    // --- Text as a whole ----------------------------------------------------
    // LoadText from a memory copy of the text.
    bool SetText(const char* text);
    // Replaces all text with the stream's lines (a memory stream ends a line
    // at LF or CR LF; a lone CR stays in its line). A final line break gives
    // an empty last line; a single-line control keeps the last line read.
    // Caret at (0, 0). False for a null stream.
    bool LoadText(SStream* stream);
    // Removes lines, caret and undo records. True when there was text, so
    // the control resets what it keeps about it.
    bool ClearText();
    bool HasText() const { return m_hasText; }
    // The lines joined with CR LF; empty without text.
    void GetCaption(SString* out) const;
    // Text exists and is not a single empty line.
    bool HasCaption() const;
    // Removes every line after the first (a control becoming single-line).
    // The undo records then name lines that are gone and are dropped.
    void KeepFirstLineOnly();

    // --- Lines --------------------------------------------------------------
    int GetLineCount() const { return m_lines.GetCount(); }
    // Null out of range.
    SString* GetLine(int index);
    const SString* GetLine(int index) const;
    // An empty line before index (outside the lines: appended); a
    // single-line control with a line inserts nothing and gives line 0.
    SString* InsertLine(int index);
    // Deletes the line; the only line is emptied instead.
    void RemoveLine(int index);
    // Length in bytes (raw), or width in display columns; 0 out of range.
    int GetLineColumns(int line, bool raw) const;
    // Widest line in display columns.
    int GetMaxColumns() const;
    int GetTabWidth() const { return m_tabWidth; }
    // Values below 1 count as 1.
    void SetTabWidth(int tabWidth);

    // --- Selection ----------------------------------------------------------
    const STextSelection& GetSelection() const { return m_selection; }
    bool HasCaret() const { return m_selection.startLine != -1; }
    bool HasSelection() const { return m_selection.endLine != -1; }
    void GetCaret(int* line, int* column) const;
    // The fixed end of the selection; the caret without one.
    void GetAnchor(int* line, int* column) const;
    // Caret and anchor, limited to the text; equal positions or a -1 give no
    // selection. mode 0 puts the caret at the start of a selection, mode 1
    // at its end, any other mode where the caret position lies.
    void SetSelectionRaw(int caretLine, int caretColumn, int anchorLine, int anchorColumn, int mode);
    // SetSelectionRaw; returns the scroll request the control makes
    // (SCROLL_CENTER with center, else SCROLL_CARET).
    int SetSelection(int caretLine, int caretColumn, int anchorLine, int anchorColumn, int mode, bool center);
    // Moves n characters (a line break counts as one) from (line, column):
    // forward gives the start then the result (reversed false), backward the
    // result then the start (reversed true); stops at the text's ends. n = 0
    // gives the start and (-1, -1), reversed true.
    void MovePosition(int line, int column, int n, int* firstLine, int* firstColumn, int* secondLine, int* secondColumn,
                      bool* reversed) const;
    // The selected bytes with CR LF between lines; empty without a selection.
    void GetSelectedText(SString* out) const;

    // --- Editing primitives ---------------------------------------------------
    // Replaces the selection with the text: split at LF, one final CR of each
    // piece dropped; the caret ends after the inserted text. False without a
    // caret, and for several lines in a single-line control (nothing changes).
    bool InsertText(const char* text);
    // True when a selection was removed.
    bool DeleteSelection();
    // The selection, else the byte before the caret or the line break before
    // the line. False when nothing was deleted.
    bool DeleteBackward();
    // The selection, else the byte at the caret or the line break after it.
    bool DeleteForward();
    // Adds "//" after the leading TABs of each line from first to last (-1:
    // the last line), or removes a "//" that follows the leading blanks;
    // lines of blanks only are left alone. The selection moves with the
    // text. True when a line changed.
    bool CommentLines(bool add, int first, int last);

    // --- Undo -----------------------------------------------------------------
    // Records lines first..first + count - 1 (as far as they exist), extra
    // and the caret; the oldest record goes when UNDO_LIMIT exist.
    void PushUndo(int first, int count, int extra);
    // Restores the newest record and deletes it; false without records.
    bool PopUndo();
    // Deletes the newest record unapplied: its edit changed nothing.
    void RemoveNewestUndo();
    int GetUndoCount() const { return m_undo.GetCount(); }

    // --- Editing operations -----------------------------------------------------
    bool Undo();
    // With a selection: its text into cutText (for the clipboard), then the
    // selection is deleted.
    bool Cut(SString* cutText);
    // With a selection, its text into copyText; false without one. Allowed
    // when read-only.
    bool Copy(SString* copyText) const;
    // ReplaceSelection with the clipboard text; an empty text does nothing.
    bool Paste(const char* clipboardText);
    // Not refused when read-only: the owner's program changes the text here.
    bool ReplaceSelection(const char* text);
    // The Del key: with shift and no selection, the caret line with its line
    // break (on the last line, the first character of it).
    bool Delete(bool shift);
    // Caret at the text's end, anchor at (0, 0); returns SCROLL_CARET.
    int SelectAll();
    // Collapses a selection to its caret end; returns SCROLL_CARET, or
    // SCROLL_NONE when there was no selection.
    int Deselect();
    bool Comment();
    bool Uncomment();

    // --- Keys and typing: each edit is one undo step, and each answers true
    // exactly when the text changed -------------------------------------------
    // Moves the caret for a TEXT_NAV_ key, or with shift extends the
    // selection from its anchor. Up and Down measure the display column anew
    // on each press; PageUp and PageDown move by visibleLines; Ctrl moves by
    // words (Left, Right) or to the text's ends (Home, End). Home goes to the
    // end of the line's leading TABs, or to column 0 when the caret is there
    // already. False, with nothing moved, without a caret and for Ctrl with
    // Up, Down, PageUp and PageDown (the control scrolls or ignores those).
    bool Navigate(int key, bool shift, bool ctrl, int visibleLines);
    // Backspace; nothing at (0, 0) without a selection.
    bool Backspace();
    // Tab: a selection within one line (or none) is replaced by a TAB; a
    // selection over several lines indents every line it touches (the last
    // one only when the selection reaches into it), or with shift removes one
    // leading TAB from each, and then selects those lines whole. Refused in
    // read-only and numeric controls.
    bool TabKey(bool shift);
    // The "<br>" of Ctrl+Enter, replacing the selection.
    bool InsertBreakTag();
    // A typed byte replacing the selection.
    bool TypeChar(char c);
    // Enter: CR LF, and with TEXT_OPTION_INDENT the TABs that lead the
    // selection's start line before its start column. Nothing in a
    // single-line control.
    bool TypeEnter();
    // The position lies from the selection's start to its end, both
    // included; without a selection, it is the caret.
    bool IsInSelection(int line, int column) const;
    // Selects the word, blank run or single character at the caret (the
    // caret at its end); false when the caret's line is empty.
    bool SelectWordAtCaret();
    // Selects lines first..last whole (either order): the caret at the start
    // of the upper one, the anchor at the end of the lower one.
    void SelectLines(int first, int last);
    // Number of TABs that lead the line.
    int GetLeadingTabs(int line) const;

    // --- Search ------------------------------------------------------------------
    // The next occurrence of the text (without its case in the letters A to Z
    // unless matchCase), searched forward from the selection's end (its start
    // with includeSelection) to the text's end, then from the text's start
    // up to the selection's start. A hit is selected with the caret at its
    // end. False, with nothing changed, for an empty text, without a caret or
    // without a hit. Never across a line break.
    bool FindNext(const char* text, bool matchCase, bool includeSelection);
    // FindNext including the selection, then the hit is replaced in one undo
    // step and the replacement selected, the caret at its start. False
    // without a hit, when read-only, or when the insertion fails.
    bool ReplaceNext(const char* text, const char* replacement, bool matchCase);

private:
    bool HasOption(uint64_t option) const;
    int LineLength(int line) const;
    // Inserts count empty lines before index (index = count appends).
    void InsertEmptyLines(int index, int count);
    // Deletes count lines from index.
    void EraseLines(int index, int count);
    // Appends the next line to line and removes it.
    void JoinWithNextLine(int line);
    // Tells the host when the line count went from oldCount to a number of
    // another digit count while the gutter shows line numbers.
    void CheckGutterDigits(int oldCount);
    void DeleteUndoRecord(int index);
    // The text from (startLine, startColumn) to (endLine, endColumn) with CR
    // LF between lines.
    void JoinLines(int startLine, int startColumn, int endLine, int endColumn, SString* out) const;
    bool CommentSelection(bool add);
    // The first column from `from` at which the text occurs entirely within
    // the first `limit` bytes of the line; -1 when none.
    int FindInLine(int line, int from, int limit, const char* text, int length, bool matchCase) const;
    // Start and end of the selection; the end is the start without one.
    void GetRange(int* startLine, int* startColumn, int* endLine, int* endColumn) const;

    STextModelHost& m_host;
    SStringArray m_lines;
    STextSelection m_selection;
    bool m_hasText;
    int m_tabWidth;
    // Oldest first.
    SArray<_SUndo*> m_undo;
};
