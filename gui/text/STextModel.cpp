/*
 * Holds an editor's text as an array of line strings with one selection (start, end, caret side),
 * and implements loading, editing, navigation, commenting, search and undo on it. Editing
 * operations keep one order: PushUndo copies the lines about to change and the caret, a primitive
 * such as InsertText, DeleteSelection or DeleteForward changes the lines and calls
 * SetSelectionRaw, and RemoveNewestUndo drops the copy if nothing changed. Options are read from
 * the host on every HasOption call. The host hears OnCaretMoved when the selection changes and
 * OnGutterDigitsChanged when the line count gains or loses a digit. An end line of -1 marks a bare
 * caret at the start point; a start line of -1 means there is no caret.
 */
#include "gui/text/STextModel.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/SHelpers.h"
#include "core/SMem.h"
#include "core/SStream.h"
#include "core/SStringParser.h"
#include "gui/text/STextGeometry.h"
#include "gui/text/TextStyles.h"

namespace
{

// The count of characters the number prints, a minus sign included: 99 gives 2 and 100 gives 3.
int DigitCount(int n)
{
    char digits[16];
    return std::snprintf(digits, sizeof(digits), "%d", n);
}

// Character classes of the word scan: blanks, word characters, and any other
// character, which is a class of its own.
enum CharClass
{
    CLASS_BLANK,
    CLASS_WORD,
    CLASS_OTHER,
};

// Blanks are tested first, so a TAB or space is always CLASS_BLANK.
CharClass ClassOf(char c)
{
    if (STextIsBlank(c))
        return CLASS_BLANK;
    return STextIsWordChar(c) ? CLASS_WORD : CLASS_OTHER;
}

}  // namespace

bool STextIsWordChar(char c)
{
    // The byte is widened through unsigned char before SIsAlpha; ASCII digits and '_' also count
    // as word characters.
    return SIsAlpha(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9') || c == '_';
}

bool STextIsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The INTEGER and FLOAT masks are compared with ==, so every bit of each must be set. With both
// options set, only digits and '-' pass.
bool STextTypingAllowed(uint64_t options, char c)
{
    if (options & TEXT_OPTION_READONLY)
        return false;
    const bool digit = c >= '0' && c <= '9';
    if ((options & TEXT_OPTION_INTEGER) == TEXT_OPTION_INTEGER && !digit && c != '-')
        return false;
    if ((options & TEXT_OPTION_FLOAT) == TEXT_OPTION_FLOAT && !digit && c != '-' && c != '.')
        return false;
    return true;
}

int STextTypedKind(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == 13)
        return TEXT_TYPED_ENTER;
    // CR (13) is Enter; every other byte below 31 is dropped. 31, 127 and bytes from 128 up are
    // inserted.
    return byte < 31 ? TEXT_TYPED_DROP : TEXT_TYPED_INSERT;
}

// *start and *end are inputs too: only an end passed as -1 is computed, so a caller can fix one
// side. A null or empty line gives (0, 0). On "ab cd" at column 2, the blank follows 'b' and
// counts as a word character: start 0, end 2. On "a+b" at column 1, '+' is a class of its own:
// start 1, end 2.
bool SFindWordBounds(const SString* line, int column, int* start, int* end)
{
    const int length = line ? line->GetLength() : 0;
    if (length == 0)
    {
        *start = 0;
        *end = 0;
        return true;
    }
    const char* text = line->GetText();
    // A column at or past the line's end inspects the last character.
    const int at = std::clamp(column, 0, length - 1);
    if (*start == -1)
    {
        CharClass scanned = ClassOf(text[at]);
        int first = at;
        if (scanned != CLASS_OTHER)
        {
            // A blank right after a word extends that word.
            if (scanned == CLASS_BLANK && at > 0 && STextIsWordChar(text[at - 1]))
                scanned = CLASS_WORD;
            while (first > 0 && ClassOf(text[first - 1]) == scanned)
                first--;
        }
        *start = first;
    }
    if (*end == -1)
    {
        // The end scan restarts from *start and uses the class of the character there, so a blank
        // that extended a word is not itself included in the end.
        const int from = std::clamp(*start, 0, length - 1);
        const CharClass scanned = ClassOf(text[from]);
        // A CLASS_OTHER character always forms a one-byte range.
        int last = from + 1;
        if (scanned != CLASS_OTHER)
        {
            while (last < length && ClassOf(text[last]) == scanned)
                last++;
        }
        *end = last;
    }
    return true;
}

// The selection starts with no caret; the tab width starts at 4.
STextModel::STextModel(STextModelHost& host)
    : m_host(host), m_selection{-1, -1, -1, -1, true}, m_hasText(false), m_tabWidth(4)
{
}

STextModel::~STextModel()
{
    m_undo.DeleteAll();
}

// ---------------------------------------------------------------------------
// Text as a whole

bool STextModel::SetText(const char* text)
{
    // Null or empty text loads from an empty stream, which leaves a single empty line.
    SMem stream;
    if (text && *text)
    {
        stream.WriteString(text);
        // Rewound so that LoadText reads what was just written.
        stream.Seek(0);
    }
    return LoadText(&stream);
}

bool STextModel::LoadText(SStream* stream)
{
    if (!stream)
        return false;
    // ClearText also drops every undo record, since those name line indices of the old text.
    ClearText();
    while (!stream->IsEof())
    {
        const int before = stream->Tell();
        bool lineBreak = false;
        const SString text = stream->ReadLine(true, -1, &lineBreak);
        // A stream that cannot be read any further ends the text.
        if (stream->Tell() == before)
            break;
        *InsertLine(-1) = text;
        // A line break at the very end adds an empty last line: "a\n" loads as "a" and "".
        if (stream->IsEof() && lineBreak)
            InsertLine(-1)->Set(nullptr);
    }
    // The text always keeps at least one line after loading.
    if (m_lines.IsEmpty())
        InsertEmptyLines(0, 1);
    m_selection = {0, 0, -1, -1, true};
    m_hasText = true;
    if (HasOption(TEXT_OPTION_LINENUMBER))
        m_host.OnGutterDigitsChanged();
    return true;
}

bool STextModel::ClearText()
{
    // Returns whether text was loaded before the clear.
    const bool hadText = m_hasText;
    m_hasText = false;
    m_selection = {-1, -1, -1, -1, true};
    m_lines.DeleteAll();
    m_undo.DeleteAll();
    return hadText;
}

void STextModel::GetCaption(SString* out) const
{
    out->Set(nullptr);
    if (m_hasText && !m_lines.IsEmpty())
    {
        const int lastLine = m_lines.GetCount() - 1;
        // Lines are joined with CR LF between them.
        JoinLines(0, 0, lastLine, LineLength(lastLine), out);
    }
}

bool STextModel::HasCaption() const
{
    // A single empty line counts as no caption.
    return m_hasText && (m_lines.GetCount() > 1 || (m_lines.GetCount() == 1 && !m_lines[0]->IsEmpty()));
}

void STextModel::KeepFirstLineOnly()
{
    if (m_lines.GetCount() <= 1)
        return;
    // Undo records are dropped afterwards because they name lines that no longer exist.
    EraseLines(1, m_lines.GetCount() - 1);
    m_undo.DeleteAll();
    int line;
    int column;
    GetCaret(&line, &column);
    // The caret is set again so SetSelectionRaw limits it to the remaining line and the selection
    // collapses.
    SetSelectionRaw(line, column, -1, -1, -1);
}

// ---------------------------------------------------------------------------
// Lines

SString* STextModel::GetLine(int index)
{
    return index >= 0 && index < m_lines.GetCount() ? m_lines[index] : nullptr;
}

const SString* STextModel::GetLine(int index) const
{
    return index >= 0 && index < m_lines.GetCount() ? m_lines[index] : nullptr;
}

SString* STextModel::InsertLine(int index)
{
    if (HasOption(TEXT_OPTION_SINGLELINE) && !m_lines.IsEmpty())
        return m_lines[0];
    // A negative or too-large index appends at the end.
    if (index < 0 || index >= m_lines.GetCount())
        index = m_lines.GetCount();
    InsertEmptyLines(index, 1);
    return m_lines[index];
}

void STextModel::RemoveLine(int index)
{
    if (index < 0 || index >= m_lines.GetCount())
        return;
    // The last remaining line is emptied instead of erased, so the text never loses its only line.
    if (m_lines.GetCount() == 1)
        m_lines[0]->Set(nullptr);
    else
        EraseLines(index, 1);
}

int STextModel::GetLineColumns(int line, bool raw) const
{
    const SString* text = GetLine(line);
    if (!text)
        return 0;
    if (raw)
        return text->GetLength();
    // Width in display columns, with TABs expanded to the model's tab width.
    return STextDisplayColumn(text->GetText(), text->GetLength(), text->GetLength(), m_tabWidth);
}

int STextModel::GetMaxColumns() const
{
    int widest = 0;
    for (int i = 0; i < m_lines.GetCount(); i++)
        widest = std::max(widest, GetLineColumns(i, false));
    return widest;
}

void STextModel::SetTabWidth(int tabWidth)
{
    // Values below 1 are raised to 1.
    m_tabWidth = std::max(tabWidth, 1);
}

// ---------------------------------------------------------------------------
// Selection

void STextModel::GetCaret(int* line, int* column) const
{
    // Without a selection the caret is always the start point; with one, caretAtStart picks the
    // end.
    const bool atStart = m_selection.caretAtStart || !HasSelection();
    *line = atStart ? m_selection.startLine : m_selection.endLine;
    *column = atStart ? m_selection.startColumn : m_selection.endColumn;
}

void STextModel::GetAnchor(int* line, int* column) const
{
    // The anchor is the end that GetCaret does not return; with no selection it equals the caret.
    const bool atEnd = m_selection.caretAtStart && HasSelection();
    *line = atEnd ? m_selection.endLine : m_selection.startLine;
    *column = atEnd ? m_selection.endColumn : m_selection.startColumn;
}

// mode 0 puts the caret at the start of the range, mode 1 at its end, and any other value at the
// end given as the caret. The host is told only when a field really changed and text is loaded.
void STextModel::SetSelectionRaw(int caretLine, int caretColumn, int anchorLine, int anchorColumn, int mode)
{
    const STextSelection before = m_selection;
    const int lastLine = m_lines.GetCount() - 1;
    // A negative line becomes -1 (no position); a line past the end is capped at the last line.
    auto limitLine = [lastLine](int line) { return line < 0 ? -1 : std::min(line, lastLine); };
    caretLine = limitLine(caretLine);
    anchorLine = limitLine(anchorLine);

    // Columns are limited before the two ends are compared, so ends that
    // meet at a line's end give no empty selection.
    bool collapsed = caretLine == -1 || caretColumn < 0 || anchorLine == -1 || anchorColumn < 0;
    if (!collapsed)
    {
        caretColumn = std::min(caretColumn, LineLength(caretLine));
        anchorColumn = std::min(anchorColumn, LineLength(anchorLine));
        collapsed = caretLine == anchorLine && caretColumn == anchorColumn;
    }

    if (collapsed)
    {
        m_selection.startLine = caretLine;
        // A caret column of 10 on a 3-byte line becomes 3; a negative one becomes 0.
        m_selection.startColumn = caretLine == -1 ? -1 : std::clamp(caretColumn, 0, LineLength(caretLine));
        m_selection.endLine = -1;
        m_selection.endColumn = -1;
        m_selection.caretAtStart = true;
    }
    else
    {
        // With the caret at (2, 5) and the anchor at (4, 0), the caret comes first: start (2, 5),
        // end (4, 0), and with mode -1 the caret stays at the start.
        const bool caretFirst = caretLine < anchorLine || (caretLine == anchorLine && caretColumn < anchorColumn);
        m_selection.startLine = caretFirst ? caretLine : anchorLine;
        m_selection.startColumn = caretFirst ? caretColumn : anchorColumn;
        m_selection.endLine = caretFirst ? anchorLine : caretLine;
        m_selection.endColumn = caretFirst ? anchorColumn : caretColumn;
        m_selection.caretAtStart = mode == 0 ? true : mode == 1 ? false : caretFirst;
    }

    const bool changed = before.startLine != m_selection.startLine || before.startColumn != m_selection.startColumn ||
                         before.endLine != m_selection.endLine || before.endColumn != m_selection.endColumn ||
                         before.caretAtStart != m_selection.caretAtStart;
    if (changed && m_hasText)
        m_host.OnCaretMoved();
}

// Returns which scroll the caller should apply: centre on the caret or just bring it into view.
int STextModel::SetSelection(int caretLine, int caretColumn, int anchorLine, int anchorColumn, int mode, bool center)
{
    SetSelectionRaw(caretLine, caretColumn, anchorLine, anchorColumn, mode);
    return center ? SCROLL_CENTER : SCROLL_CARET;
}

void STextModel::MovePosition(int line, int column, int n, int* firstLine, int* firstColumn, int* secondLine,
                              int* secondColumn, bool* reversed) const
{
    const int count = m_lines.GetCount();
    if (n == 0 || count == 0)
    {
        *firstLine = line;
        *firstColumn = column;
        *secondLine = -1;
        *secondColumn = -1;
        *reversed = true;
        return;
    }
    // The start is clamped into the text before moving.
    line = std::clamp(line, 0, count - 1);
    column = std::clamp(column, 0, LineLength(line));

    int resultLine = line;
    int resultColumn = 0;
    if (n > 0)
    {
        // Counts are kept in long long, so large n and line lengths cannot overflow.
        long long left = n;
        long long available = LineLength(line) - column;
        for (;;)
        {
            if (available >= left)
            {
                resultColumn = static_cast<int>(resultLine == line ? column + left : left);
                break;
            }
            left -= available + 1;
            if (++resultLine == count)
            {
                // Running past the last line stops at its end.
                resultLine = count - 1;
                resultColumn = LineLength(resultLine);
                break;
            }
            available = LineLength(resultLine);
        }
        *firstLine = line;
        *firstColumn = column;
        *secondLine = resultLine;
        *secondColumn = resultColumn;
        *reversed = false;
        return;
    }

    // Negated in long long, so n = INT_MIN does not overflow.
    long long left = -static_cast<long long>(n);
    long long available = column;
    for (;;)
    {
        if (available >= left)
        {
            resultColumn = static_cast<int>(available - left);
            break;
        }
        left -= available + 1;
        if (--resultLine < 0)
        {
            resultLine = 0;
            resultColumn = 0;
            break;
        }
        available = LineLength(resultLine);
    }
    *firstLine = resultLine;
    *firstColumn = resultColumn;
    *secondLine = line;
    *secondColumn = column;
    *reversed = true;
}

void STextModel::GetSelectedText(SString* out) const
{
    out->Set(nullptr);
    if (HasSelection())
        JoinLines(m_selection.startLine, m_selection.startColumn, m_selection.endLine, m_selection.endColumn, out);
}

// ---------------------------------------------------------------------------
// Editing primitives

bool STextModel::InsertText(const char* text)
{
    // Splits at '\n'; each piece becomes one line. The std::max below also covers a piece count of
    // 0.
    SStringParser pieces(text);
    const int pieceCount = pieces.Parse("\n");
    // Refused before the selection goes: a failed insertion changes nothing.
    if (pieceCount > 1 && HasOption(TEXT_OPTION_SINGLELINE))
        return false;
    // The selection is deleted first, so insertion starts at its start.
    DeleteSelection();
    if (!HasCaret())
    {
        m_selection.caretAtStart = true;
        return false;
    }
    const int line = m_selection.startLine;
    const int column = m_selection.startColumn;
    const int oldCount = m_lines.GetCount();

    if (pieceCount > 1)
    {
        // For k pieces, k - 1 empty lines follow the caret line, and the text after the caret
        // moves to the last of them. On "abXY" with the caret at 2 and "1\n2", the lines become
        // "ab1" and "2XY", and the caret ends at (1, 1).
        InsertEmptyLines(line + 1, pieceCount - 1);
        SString* head = m_lines[line];
        *m_lines[line + pieceCount - 1] = head->MidRange(column, -1);
        head->SetLength(column);
    }
    int caretColumn = column;
    for (int i = 0; i < pieceCount; i++)
    {
        SString* piece = pieces.m_tokens[i];
        const int length = piece->GetLength();
        // A trailing CR is stripped, so CR LF text leaves no CR in the lines.
        if (length > 0 && piece->GetText()[length - 1] == '\r')
            piece->SetLength(length - 1);
        m_lines[line + i]->Insert(*piece, i == 0 ? column : 0);
        // The caret follows the bytes actually inserted, without the CR.
        caretColumn = i == 0 ? column + piece->GetLength() : piece->GetLength();
    }
    SetSelectionRaw(line + std::max(pieceCount - 1, 0), caretColumn, -1, -1, -1);
    CheckGutterDigits(oldCount);
    return true;
}

bool STextModel::DeleteSelection()
{
    if (!HasSelection())
        return false;
    const int startLine = m_selection.startLine;
    const int startColumn = m_selection.startColumn;
    const int endLine = m_selection.endLine;
    const int endColumn = m_selection.endColumn;
    const int oldCount = m_lines.GetCount();

    // Within one line, the bytes between the columns go. Otherwise the start line is cut at its
    // column, the end line keeps what follows its column, the two are joined, and the lines after
    // the start line up to and including the old end line are erased.
    if (startLine == endLine)
    {
        m_lines[startLine]->Delete(startColumn, endColumn - startColumn);
    }
    else
    {
        m_lines[startLine]->SetLength(startColumn);
        m_lines[endLine]->Delete(0, endColumn);
        *m_lines[startLine] = SString(*m_lines[startLine], *m_lines[endLine]);
        EraseLines(startLine + 1, endLine - startLine);
    }
    SetSelectionRaw(startLine, startColumn, -1, -1, -1);
    CheckGutterDigits(oldCount);
    return true;
}

// At column 0 the line is joined to the one above, and the caret moves to that line's old length.
// At (0, 0) nothing changes and false is returned.
bool STextModel::DeleteBackward()
{
    if (DeleteSelection())
        return true;
    if (!HasCaret())
    {
        m_selection.caretAtStart = true;
        return false;
    }
    const int line = m_selection.startLine;
    const int column = m_selection.startColumn;
    if (column == 0)
    {
        if (line == 0)
            return false;
        const int joinColumn = LineLength(line - 1);
        JoinWithNextLine(line - 1);
        SetSelectionRaw(line - 1, joinColumn, -1, -1, -1);
        return true;
    }
    m_lines[line]->Delete(column - 1, 1);
    SetSelectionRaw(line, column - 1, -1, -1, -1);
    return true;
}

bool STextModel::DeleteForward()
{
    if (DeleteSelection())
        return true;
    if (!HasCaret())
    {
        m_selection.caretAtStart = true;
        return false;
    }
    const int line = m_selection.startLine;
    const int column = m_selection.startColumn;
    if (column < LineLength(line))
    {
        // The caret stays where it is; the following byte moves under it.
        m_lines[line]->Delete(column, 1);
        return true;
    }
    // At the end of the last line there is nothing to delete.
    if (line + 1 >= m_lines.GetCount())
        return false;
    JoinWithNextLine(line);
    return true;
}

// Needs line + 1 to exist; DeleteBackward and DeleteForward both establish that before calling.
void STextModel::JoinWithNextLine(int line)
{
    const int oldCount = m_lines.GetCount();
    *m_lines[line] = SString(*m_lines[line], *m_lines[line + 1]);
    EraseLines(line + 1, 1);
    CheckGutterDigits(oldCount);
}

// last = -1 means up to the last line. Lines that are empty or hold only blanks are skipped.
// Adding inserts "//" after the leading TABs only; removing needs "//" right after the leading
// blanks.
bool STextModel::CommentLines(bool add, int first, int last)
{
    const int count = m_lines.GetCount();
    if (last == -1)
        last = count - 1;
    last = std::min(last, count - 1);
    if (first < 0 || last < first)
        return false;

    STextSelection moved = m_selection;
    bool changed = false;
    for (int i = first; i <= last; i++)
    {
        SString* line = m_lines[i];
        const char* text = line->GetText();
        const int length = line->GetLength();
        int blanks = 0;
        while (blanks < length && STextIsBlank(text[blanks]))
            blanks++;
        if (blanks == length)
            continue;

        int shift = 0;
        int point = 0;
        if (add)
        {
            while (point < length && text[point] == '\t')
                point++;
            line->Insert("//", point);
            shift = 2;
        }
        else
        {
            // blanks + 1 < length guarantees that both slash bytes exist.
            if (blanks + 1 >= length || text[blanks] != '/' || text[blanks + 1] != '/')
                continue;
            point = blanks;
            line->Delete(point, 2);
            shift = -2;
        }
        changed = true;

        // Selection columns past the edit point on this line move by the shift: adding at point 1
        // moves a caret at column 5 to 7.
        auto move = [&](int selectionLine, int& selectionColumn) {
            if (selectionLine != i || selectionColumn <= point)
                return;
            if (shift > 0 || selectionColumn > 1)
                selectionColumn += shift;
        };
        move(moved.startLine, moved.startColumn);
        move(moved.endLine, moved.endColumn);
    }
    // The moved ends go back through SetSelectionRaw, which limits them to the changed lines.
    SetSelectionRaw(moved.startLine, moved.startColumn, moved.endLine, moved.endColumn, -1);
    return changed;
}

// ---------------------------------------------------------------------------
// Undo

void STextModel::PushUndo(int first, int count, int extra)
{
    if (m_undo.GetCount() >= UNDO_LIMIT)
        DeleteUndoRecord(0);
    // The range is clamped to the existing lines, so a record can hold fewer lines than asked.
    first = std::clamp(first, 0, m_lines.GetCount());
    count = std::clamp(count, 0, m_lines.GetCount() - first);

    _SUndo* record = new _SUndo();
    for (int i = 0; i < count; i++)
        record->lines.Insert(*m_lines[first + i], -1);
    record->first = first;
    record->count = count;
    record->extra = std::max(extra, 0);
    GetCaret(&record->caretLine, &record->caretColumn);
    m_undo.Add(record);
}

bool STextModel::PopUndo()
{
    if (m_undo.IsEmpty())
        return false;
    // Only the newest record is applied.
    const _SUndo* record = m_undo[m_undo.GetCount() - 1];
    const int oldCount = m_lines.GetCount();

    // Records name lines by index; one that no longer fits the text (lines
    // changed behind the editing operations) is applied as far as it can be.
    const int first = std::min(record->first, m_lines.GetCount());
    InsertEmptyLines(first, record->count - 1);
    // Pads with empty lines when the record reaches past the text's end.
    if (m_lines.GetCount() < first + record->count)
        InsertEmptyLines(m_lines.GetCount(), first + record->count - m_lines.GetCount());
    for (int i = 0; i < record->count; i++)
        *m_lines[first + i] = *record->lines[i];
    const int after = first + record->count;
    EraseLines(after, std::min(record->extra, m_lines.GetCount() - after));
    // A loaded text keeps at least one line.
    if (m_lines.IsEmpty() && m_hasText)
        InsertEmptyLines(0, 1);

    // The caret returns to where it was when the record was taken, without a selection.
    SetSelectionRaw(record->caretLine, record->caretColumn, -1, -1, -1);
    DeleteUndoRecord(m_undo.GetCount() - 1);
    CheckGutterDigits(oldCount);
    return true;
}

void STextModel::RemoveNewestUndo()
{
    if (!m_undo.IsEmpty())
        DeleteUndoRecord(m_undo.GetCount() - 1);
}

// ---------------------------------------------------------------------------
// Editing operations

bool STextModel::Undo()
{
    if (HasOption(TEXT_OPTION_READONLY))
        return false;
    return PopUndo();
}

bool STextModel::Cut(SString* cutText)
{
    cutText->Set(nullptr);
    if (HasOption(TEXT_OPTION_READONLY) || !HasSelection())
        return false;
    GetSelectedText(cutText);
    // The record covers every line the selection touches; the deletion leaves them as one line,
    // which matches extra 0.
    PushUndo(m_selection.startLine, m_selection.endLine - m_selection.startLine + 1, 0);
    return DeleteSelection();
}

bool STextModel::Copy(SString* copyText) const
{
    GetSelectedText(copyText);
    return HasSelection();
}

bool STextModel::Paste(const char* clipboardText)
{
    // Null or empty clipboard text is refused without touching the undo list.
    if (HasOption(TEXT_OPTION_READONLY) || !clipboardText || !*clipboardText)
        return false;
    return ReplaceSelection(clipboardText);
}

bool STextModel::ReplaceSelection(const char* text)
{
    if (!HasCaret())
    {
        m_selection.caretAtStart = true;
        return false;
    }
    const bool hadSelection = HasSelection();
    const int first = m_selection.startLine;
    const int last = hadSelection ? m_selection.endLine : first;
    // Each '\n' adds one line after the insertion, so the count is the record's extra.
    const int lineBreaks = text ? static_cast<int>(std::count(text, text + std::strlen(text), '\n')) : 0;
    PushUndo(first, last - first + 1, lineBreaks);
    // Nothing replaced by nothing is no edit.
    if (InsertText(text) && (hadSelection || (text && *text)))
        return true;
    RemoveNewestUndo();
    return false;
}

// Three record shapes: the selected lines; with shift, the line and the next (the line is removed
// by selecting from its start to the next line's start); and the line plus the next when the caret
// at its end joins them.
bool STextModel::Delete(bool shift)
{
    if (HasOption(TEXT_OPTION_READONLY))
        return false;
    if (!HasCaret())
    {
        m_selection.caretAtStart = true;
        return false;
    }
    const int line = m_selection.startLine;
    const int lastLine = m_lines.GetCount() - 1;
    if (HasSelection())
    {
        PushUndo(line, m_selection.endLine - line + 1, 0);
    }
    else if (shift)
    {
        PushUndo(line, line < lastLine ? 2 : 1, 0);
        if (line < lastLine)
            SetSelectionRaw(line, 0, line + 1, 0, -1);
        else
            SetSelectionRaw(line, 0, -1, -1, -1);
    }
    else
    {
        // Only a caret at a line's end, with a line after it, joins two lines.
        const bool joinsNext = m_selection.startColumn == LineLength(line) && line < lastLine;
        PushUndo(line, joinsNext ? 2 : 1, 0);
    }
    if (DeleteForward())
        return true;
    RemoveNewestUndo();
    return false;
}

// The caret goes to the end of the last line and the anchor to (0, 0).
int STextModel::SelectAll()
{
    const int lastLine = m_lines.GetCount() - 1;
    SetSelectionRaw(lastLine, LineLength(lastLine), 0, 0, -1);
    return SCROLL_CARET;
}

// The caret stays; only the selection goes.
int STextModel::Deselect()
{
    if (!HasSelection())
        return SCROLL_NONE;
    int line;
    int column;
    GetCaret(&line, &column);
    SetSelectionRaw(line, column, -1, -1, -1);
    return SCROLL_CARET;
}

bool STextModel::Comment()
{
    return CommentSelection(true);
}

bool STextModel::Uncomment()
{
    return CommentSelection(false);
}

// The line count does not change, so extra is last - first and the record rule holds.
bool STextModel::CommentSelection(bool add)
{
    if (HasOption(TEXT_OPTION_READONLY))
        return false;
    if (!HasCaret())
    {
        m_selection.caretAtStart = true;
        return false;
    }
    const int first = m_selection.startLine;
    int last = first;
    if (HasSelection())
    {
        last = m_selection.endLine;
        // A selection that ends at a line's start leaves that line alone.
        if (last > first && m_selection.endColumn == 0)
            last--;
    }
    PushUndo(first, last - first + 1, last - first);
    if (CommentLines(add, first, last))
        return true;
    RemoveNewestUndo();
    return false;
}

// ---------------------------------------------------------------------------
// Keys and typing

bool STextModel::Navigate(int key, bool shift, bool ctrl, int visibleLines)
{
    if (!HasCaret())
        return false;
    int caretLine;
    int caretColumn;
    int anchorLine;
    int anchorColumn;
    int startLine;
    int startColumn;
    int endLine;
    int endColumn;
    GetCaret(&caretLine, &caretColumn);
    GetAnchor(&anchorLine, &anchorColumn);
    GetRange(&startLine, &startColumn, &endLine, &endColumn);
    const int lastLine = m_lines.GetCount() - 1;

    // The column of the target line under the display column of (line, column).
    auto columnBelow = [this](int line, int column, int targetLine) {
        const SString* from = GetLine(line);
        const SString* to = GetLine(targetLine);
        // Vertical moves keep the display column: a caret at column 1 of "\tx" (display 4) lands
        // at column 4 of "abcdef". Both lines exist because the target is clamped into the text.
        const int display = STextDisplayColumn(from->GetText(), from->GetLength(), column, m_tabWidth);
        return STextColumnAtDisplay(to->GetText(), to->GetLength(), display, m_tabWidth);
    };

    int line = caretLine;
    int column = caretColumn;
    switch (key)
    {
    case TEXT_NAV_UP:
    case TEXT_NAV_PAGEUP:
    {
        if (ctrl)
            return false;
        const int fromLine = shift ? caretLine : startLine;
        const int fromColumn = shift ? caretColumn : startColumn;
        // The page step is visibleLines; a negative value counts as 0.
        const int step = key == TEXT_NAV_UP ? 1 : std::max(visibleLines, 0);
        line = std::max(fromLine - step, 0);
        column = columnBelow(fromLine, fromColumn, line);
        break;
    }
    case TEXT_NAV_DOWN:
    case TEXT_NAV_PAGEDOWN:
    {
        if (ctrl)
            return false;
        const int fromLine = shift ? caretLine : endLine;
        const int fromColumn = shift ? caretColumn : endColumn;
        const int step = key == TEXT_NAV_DOWN ? 1 : std::max(visibleLines, 0);
        // Summed in long long, so a large page step cannot overflow.
        line = static_cast<int>(std::min<long long>(static_cast<long long>(fromLine) + step, lastLine));
        column = columnBelow(fromLine, fromColumn, line);
        break;
    }
    case TEXT_NAV_LEFT:
    {
        int n = 1;
        if (ctrl)
        {
            int wordStart = -1;
            int wordEnd = -1;
            // Word bounds are taken from the byte before the caret. On "foo bar" with the caret at
            // 7, the start is 4, so n = 3 and the caret lands at 4. At column 0, n stays 1 and the
            // caret moves to the end of the line above.
            SFindWordBounds(GetLine(caretLine), caretColumn - 1, &wordStart, &wordEnd);
            if (wordStart < caretColumn)
                n = caretColumn - wordStart;
        }
        // Without shift, an existing selection collapses to its start instead of moving.
        if (!shift && HasSelection())
        {
            line = startLine;
            column = startColumn;
        }
        else
        {
            int unusedLine;
            int unusedColumn;
            bool reversed;
            MovePosition(caretLine, caretColumn, -n, &line, &column, &unusedLine, &unusedColumn, &reversed);
        }
        break;
    }
    case TEXT_NAV_RIGHT:
    {
        int n = 1;
        if (ctrl)
        {
            int wordStart = -1;
            int wordEnd = -1;
            // On "foo bar" with the caret at 0, the word ends at 3, so n = 3.
            SFindWordBounds(GetLine(caretLine), caretColumn, &wordStart, &wordEnd);
            if (wordEnd > caretColumn)
                n = wordEnd - caretColumn;
        }
        if (!shift && HasSelection())
        {
            line = endLine;
            column = endColumn;
        }
        else
        {
            int unusedLine;
            int unusedColumn;
            bool reversed;
            // A forward move returns the target as the second end.
            MovePosition(caretLine, caretColumn, n, &unusedLine, &unusedColumn, &line, &column, &reversed);
        }
        break;
    }
    case TEXT_NAV_HOME:
    {
        if (ctrl)
        {
            line = 0;
            column = 0;
            break;
        }
        // On a range within one line, Home goes to the end of the leading TABs, or to 0 when the
        // caret is already there. On "\t\tx" the caret goes 3 to 2, then 2 to 0. Ctrl+Home goes to
        // (0, 0).
        const int tabs = GetLeadingTabs(startLine);
        const bool oneLine = startLine == endLine;
        line = shift ? caretLine : startLine;
        column = oneLine && caretColumn != tabs ? tabs : 0;
        break;
    }
    case TEXT_NAV_END:
        if (ctrl)
            line = lastLine;
        else
            line = shift ? caretLine : endLine;
        // End puts the caret at the end of its line; with Ctrl, on the last line.
        column = LineLength(line);
        break;
    default:
        return false;
    }
    if (shift)
        SetSelectionRaw(line, column, anchorLine, anchorColumn, -1);
    else
        SetSelectionRaw(line, column, -1, -1, -1);
    return true;
}

// Read-only text or a missing caret refuses the key.
bool STextModel::Backspace()
{
    if (HasOption(TEXT_OPTION_READONLY) || !HasCaret())
        return false;
    int startLine;
    int startColumn;
    int endLine;
    int endColumn;
    GetRange(&startLine, &startColumn, &endLine, &endColumn);
    if (!HasSelection())
    {
        // At (0, 0) with no selection there is nothing to erase.
        if (startColumn == 0 && startLine == 0)
            return false;
        // At a line's start the line break before it goes: both lines change.
        if (startColumn == 0)
            startLine--;
    }
    PushUndo(startLine, endLine - startLine + 1, 0);
    if (DeleteBackward())
        return true;
    RemoveNewestUndo();
    return false;
}

bool STextModel::TabKey(bool shift)
{
    if (HasOption(TEXT_OPTION_READONLY) || HasOption(TEXT_OPTION_NUMERIC) || !HasCaret())
        return false;
    int startLine;
    int startColumn;
    int endLine;
    int endColumn;
    GetRange(&startLine, &startColumn, &endLine, &endColumn);
    PushUndo(startLine, endLine - startLine + 1, endLine - startLine);
    // Only a selection inside one line is replaced: one that spans a line
    // break, even to column 0 of the next line, indents, so the record above
    // (which keeps the line count) undoes it exactly.
    if (startLine == endLine)
    {
        if (InsertText("\t"))
            return true;
        RemoveNewestUndo();
        return false;
    }
    // An end at column 0 leaves that line out, as CommentSelection does.
    const int last = endColumn == 0 ? endLine - 1 : endLine;
    bool changed = false;
    for (int i = startLine; i <= last; i++)
    {
        SString* text = m_lines[i];
        if (!shift)
        {
            text->Insert("\t", 0);
            changed = true;
        }
        else if (text->GetLength() > 0 && text->GetText()[0] == '\t')
        {
            text->Delete(0, 1);
            changed = true;
        }
    }
    // Afterwards all affected lines are selected with the caret at the start (mode 0), ending at
    // the next line's start, or at the end of the text when the last line was reached.
    if (last == m_lines.GetCount() - 1)
        SetSelectionRaw(startLine, 0, last, LineLength(last), 0);
    else
        SetSelectionRaw(startLine, 0, last + 1, 0, 0);
    // Shift+Tab over lines without leading TABs is no edit.
    if (!changed)
        RemoveNewestUndo();
    return changed;
}

bool STextModel::InsertBreakTag()
{
    if (!HasCaret())
        return false;
    int startLine;
    int startColumn;
    int endLine;
    int endColumn;
    GetRange(&startLine, &startColumn, &endLine, &endColumn);
    // The text replaces the selection, so the record covers its lines with extra 0.
    PushUndo(startLine, endLine - startLine + 1, 0);
    if (InsertText("<br>"))
        return true;
    RemoveNewestUndo();
    return false;
}

bool STextModel::TypeChar(char c)
{
    if (!HasCaret())
        return false;
    int startLine;
    int startColumn;
    int endLine;
    int endColumn;
    GetRange(&startLine, &startColumn, &endLine, &endColumn);
    PushUndo(startLine, endLine - startLine + 1, 0);
    const char text[2] = {c, 0};
    // NUL and '\n' are refused after the record was pushed, so RemoveNewestUndo below leaves the
    // undo list as it was.
    if (c != 0 && c != '\n' && InsertText(text))
        return true;
    RemoveNewestUndo();
    return false;
}

bool STextModel::TypeEnter()
{
    if (HasOption(TEXT_OPTION_SINGLELINE) || !HasCaret())
        return false;
    int startLine;
    int startColumn;
    int endLine;
    int endColumn;
    GetRange(&startLine, &startColumn, &endLine, &endColumn);
    SString text("\r\n");
    if (HasOption(TEXT_OPTION_INDENT))
        text.InsertChars('\t', text.GetLength(), std::min(GetLeadingTabs(startLine), startColumn));
    // Enter adds one line, so extra is 1.
    PushUndo(startLine, endLine - startLine + 1, 1);
    if (InsertText(text.GetText()))
        return true;
    RemoveNewestUndo();
    return false;
}

bool STextModel::IsInSelection(int line, int column) const
{
    if (!HasCaret())
        return false;
    int startLine;
    int startColumn;
    int endLine;
    int endColumn;
    GetRange(&startLine, &startColumn, &endLine, &endColumn);
    // Both ends are inclusive; without a selection only the caret position matches.
    const bool afterStart = line > startLine || (line == startLine && column >= startColumn);
    const bool beforeEnd = line < endLine || (line == endLine && column <= endColumn);
    return afterStart && beforeEnd;
}

bool STextModel::SelectWordAtCaret()
{
    if (!HasCaret())
        return false;
    int line;
    int column;
    GetCaret(&line, &column);
    int wordStart = -1;
    int wordEnd = -1;
    // An empty line gives (0, 0), which selects nothing and returns false.
    SFindWordBounds(GetLine(line), column, &wordStart, &wordEnd);
    if (wordStart == wordEnd)
        return false;
    // The word is selected with the caret at its end and the anchor at its start.
    SetSelectionRaw(line, wordEnd, line, wordStart, -1);
    return true;
}

void STextModel::SelectLines(int first, int last)
{
    const int upper = std::min(first, last);
    const int lower = std::max(first, last);
    // The order of the arguments does not matter; the selection runs from column 0 of the upper
    // line to the end of the lower one.
    SetSelectionRaw(upper, 0, lower, LineLength(lower), -1);
}

int STextModel::GetLeadingTabs(int line) const
{
    const SString* text = GetLine(line);
    if (!text)
        return 0;
    int tabs = 0;
    while (tabs < text->GetLength() && text->GetText()[tabs] == '\t')
        tabs++;
    return tabs;
}

// ---------------------------------------------------------------------------
// Search

int STextModel::FindInLine(int line, int from, int limit, const char* text, int length, bool matchCase) const
{
    const char* chars = m_lines[line]->GetText();
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (int column = std::max(from, 0); column <= limit - length; column++)
    {
        int i = 0;
        while (i < length)
        {
            const unsigned char a = static_cast<unsigned char>(chars[column + i]);
            const unsigned char b = static_cast<unsigned char>(text[i]);
            if (matchCase ? a != b : fold(a) != fold(b))
                break;
            i++;
        }
        if (i == length)
            return column;
    }
    return -1;
}

bool STextModel::FindNext(const char* text, bool matchCase, bool includeSelection)
{
    const size_t size = text ? std::strlen(text) : 0;
    if (size == 0 || size > INT_MAX || !HasCaret())
        return false;
    const int length = static_cast<int>(size);
    int startLine;
    int startColumn;
    int endLine;
    int endColumn;
    GetRange(&startLine, &startColumn, &endLine, &endColumn);
    // Including the selection starts at its start: the whole selection is
    // searched again, whichever lines it spans.
    const int fromLine = includeSelection ? startLine : endLine;
    const int fromColumn = includeSelection ? startColumn : endColumn;

    int hitLine = -1;
    int hitColumn = -1;
    for (int line = fromLine; line < m_lines.GetCount() && hitLine == -1; line++)
    {
        hitColumn = FindInLine(line, line == fromLine ? fromColumn : 0, LineLength(line), text, length, matchCase);
        if (hitColumn != -1)
            hitLine = line;
    }
    for (int line = 0; line <= startLine && hitLine == -1; line++)
    {
        // The wrap-around pass on the start line stops at the selection's start column, so a match
        // must end before the search began.
        const int limit = line == startLine ? std::min(startColumn, LineLength(line)) : LineLength(line);
        hitColumn = FindInLine(line, 0, limit, text, length, matchCase);
        if (hitColumn != -1)
            hitLine = line;
    }
    if (hitLine == -1)
        return false;
    SetSelectionRaw(hitLine, hitColumn + length, hitLine, hitColumn, -1);
    return true;
}

bool STextModel::ReplaceNext(const char* text, const char* replacement, bool matchCase)
{
    // includeSelection is true, so a match that is already selected is the one replaced.
    if (HasOption(TEXT_OPTION_READONLY) || !FindNext(text, matchCase, true))
        return false;
    const int line = m_selection.startLine;
    const int column = m_selection.startColumn;
    const int lineBreaks =
        replacement ? static_cast<int>(std::count(replacement, replacement + std::strlen(replacement), '\n')) : 0;
    // A match never spans a line break, so the record holds one line; extra counts the
    // replacement's line breaks.
    PushUndo(line, 1, lineBreaks);
    if (!InsertText(replacement))
    {
        RemoveNewestUndo();
        return false;
    }
    int caretLine;
    int caretColumn;
    GetCaret(&caretLine, &caretColumn);
    // The replacement is selected with the caret at its start (mode 0).
    SetSelectionRaw(line, column, caretLine, caretColumn, 0);
    return true;
}

// ---------------------------------------------------------------------------
// Helpers

void STextModel::GetRange(int* startLine, int* startColumn, int* endLine, int* endColumn) const
{
    *startLine = m_selection.startLine;
    *startColumn = m_selection.startColumn;
    *endLine = HasSelection() ? m_selection.endLine : m_selection.startLine;
    *endColumn = HasSelection() ? m_selection.endColumn : m_selection.startColumn;
}

bool STextModel::HasOption(uint64_t option) const
{
    // Options are read from the host on each call; any bit of the mask in common counts.
    return (m_host.GetTextOptions() & option) != 0;
}

int STextModel::LineLength(int line) const
{
    const SString* text = GetLine(line);
    return text ? text->GetLength() : 0;
}

// Columns are limited to each line's length, and CR LF goes between lines.
void STextModel::JoinLines(int startLine, int startColumn, int endLine, int endColumn, SString* out) const
{
    // Measured first and copied once: a whole text is joined in one pass.
    auto range = [&](int line, int* from, int* to) {
        const int length = LineLength(line);
        *from = line == startLine ? std::min(startColumn, length) : 0;
        *to = line == endLine ? std::clamp(endColumn, *from, length) : length;
    };
    long long total = 0;
    for (int line = startLine; line <= endLine; line++)
    {
        int from;
        int to;
        range(line, &from, &to);
        // For "ab" and "cde" from (0, 1) to (1, 2): 1 + 2 + 2 = 5 bytes, giving "b\r\ncd".
        total += to - from + (line < endLine ? 2 : 0);
    }
    // Beyond what one string can hold: nothing rather than a cut text.
    if (total >= INT_MAX)
        return;
    out->SetLength(static_cast<int>(total));
    char* buffer = out->GetBuffer();
    for (int line = startLine; line <= endLine; line++)
    {
        int from;
        int to;
        range(line, &from, &to);
        std::memcpy(buffer, m_lines[line]->GetText() + from, to - from);
        buffer += to - from;
        if (line < endLine)
        {
            std::memcpy(buffer, "\r\n", 2);
            buffer += 2;
        }
    }
}

void STextModel::InsertEmptyLines(int index, int count)
{
    // A count of 0 or less inserts nothing.
    if (count > 0)
        m_lines.SArray<SString*>::Insert(nullptr, index, count);
}

// Out-of-range requests are ignored, and count is capped at the lines that remain. Each erased
// entry goes through DeleteAt, then the later pointers move down and the count shrinks.
void STextModel::EraseLines(int index, int count)
{
    const int total = m_lines.GetCount();
    if (count <= 0 || index < 0 || index >= total)
        return;
    count = std::min(count, total - index);
    for (int i = index; i < index + count; i++)
        m_lines.DeleteAt(i);
    SString** data = m_lines.GetData();
    std::move(data + index + count, data + total, data + index);
    m_lines.SetCount(total - count);
}

void STextModel::CheckGutterDigits(int oldCount)
{
    // Going from 99 to 100 lines notifies the host; going from 100 to 101 does not.
    if (HasOption(TEXT_OPTION_LINENUMBER) && DigitCount(oldCount) != DigitCount(m_lines.GetCount()))
        m_host.OnGutterDigitsChanged();
}

// Index 0 is the oldest record and the last index the newest; later records move down by one.
void STextModel::DeleteUndoRecord(int index)
{
    m_undo.DeleteAt(index);
    m_undo.RemoveAt(index);
}
