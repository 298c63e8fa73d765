/*
 * Tests STextModel's storage and editing primitives without a window: loading and splitting text,
 * joining it back with CR LF, selections and their limits, insertion, deletion, comments, word
 * bounds, display columns and the undo stack. For edits that callers record themselves, a test
 * calls PushUndo first and the primitive after, as a caller does, then undoes once and compares.
 * TestHost lets each test set the option bits and counts the caret and gutter notices the model
 * sends, so refusals and notices are checked alongside the text.
 */
#include "gui/text/STextModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/SMem.h"
#include "gui/text/TextStyles.h"
#include "tests/gui/text/TextTestSupport.h"

namespace
{

// Counts notices, so tests can check both when they come and when they must not.
class TestHost : public STextModelHost
{
public:
    uint64_t GetTextOptions() const override { return options; }
    void OnCaretMoved() override { caretMoves++; }
    void OnGutterDigitsChanged() override { gutterChanges++; }

    uint64_t options = 0;
    int caretMoves = 0;
    int gutterChanges = 0;
};

std::string Caret(const STextModel& model)
{
    // Without a caret both values come back as -1, as a negative caret line in SetSelectionRaw
    // shows.
    int line;
    int column;
    model.GetCaret(&line, &column);
    return std::to_string(line) + "," + std::to_string(column);
}

std::string Selection(const STextModel& model)
{
    // A plain caret prints its missing end as "-1,-1", giving "0,0--1,-1" for a caret at (0, 0).
    const STextSelection& s = model.GetSelection();
    return std::to_string(s.startLine) + "," + std::to_string(s.startColumn) + "-" + std::to_string(s.endLine) + "," +
           std::to_string(s.endColumn) + (s.caretAtStart ? " caret at start" : " caret at end");
}

std::string Caption(const STextModel& model)
{
    SString caption;
    model.GetCaption(&caption);
    return caption.GetText();
}

struct TextModelTest : testing::Test
{
    TestHost host;
    STextModel model{host};
};

// Each kind of edit, made the way its caller makes it (undo record first,
// then the primitive or operation), and one Undo afterwards: the record must
// give back the exact bytes and caret, or its arguments do not match its edit.
TEST_F(TextModelTest, EveryEditIsUndoneByItsRecord)
{
    typedef std::function<bool(STextModel&)> Edit;
    // The record covers each line from the selection's start to its end line, or the caret line
    // alone, with 0 as the third argument; then the text goes in.
    auto typed = [](const char* text) {
        return [text](STextModel& m) {
            const STextSelection& s = m.GetSelection();
            m.PushUndo(s.startLine, (s.endLine == -1 ? s.startLine : s.endLine) - s.startLine + 1, 0);
            return m.InsertText(text);
        };
    };
    auto enter = [](STextModel& m) {
        const STextSelection& s = m.GetSelection();
        // Enter's record passes 1 as the third argument where typing passes 0; the gutter test
        // does the same before inserting a line break.
        m.PushUndo(s.startLine, (s.endLine == -1 ? s.startLine : s.endLine) - s.startLine + 1, 1);
        return m.InsertText("\r\n");
    };
    auto backspace = [](STextModel& m) {
        const STextSelection& s = m.GetSelection();
        // At column 0 without a selection Backspace joins with the line above, so the record
        // starts one line up and covers both lines.
        if (s.endLine == -1 && s.startColumn == 0)
            m.PushUndo(s.startLine - 1, 2, 0);
        else
            m.PushUndo(s.startLine, (s.endLine == -1 ? s.startLine : s.endLine) - s.startLine + 1, 0);
        return m.DeleteBackward();
    };
    // Cut writes the removed text here; only what stays in the model is compared.
    SString clipboard;
    const struct
    {
        const char* name;
        const char* text;
        int caretLine, caretColumn, anchorLine, anchorColumn;
        Edit edit;
        const char* edited;
    } rows[] = {
        {"typed character", "ab|cd", 0, 1, -1, -1, typed("x"), "axb|cd"},
        {"typed character over lines", "ab|cd|ef", 1, 1, 0, 1, typed("x"), "axd|ef"},
        {"Ctrl+Enter's <br>", "ab", 0, 1, -1, -1, typed("<br>"), "a<br>b"},
        {"Enter", "ab|cd", 0, 1, -1, -1, enter, "a|b|cd"},
        {"Enter over lines", "ab|cd|ef", 0, 1, 1, 1, enter, "a|d|ef"},
        {"Backspace inside a line", "ab|cd", 1, 2, -1, -1, backspace, "ab|c"},
        {"Backspace joining lines 2 and 3", "l0|l1|l2|l3", 3, 0, -1, -1, backspace, "l0|l1|l2l3"},
        {"Backspace over a selection", "ab|cd|ef", 0, 1, 2, 1, backspace, "af"},
        {"Delete at a line end", "ab|cd", 0, 2, -1, -1, [](STextModel& m) { return m.Delete(false); }, "abcd"},
        {"Delete inside a line", "ab|cd", 1, 0, -1, -1, [](STextModel& m) { return m.Delete(false); }, "ab|d"},
        {"Delete over a selection", "ab|cd|ef", 2, 1, 0, 1, [](STextModel& m) { return m.Delete(false); }, "af"},
        {"Shift+Delete on a middle line", "ab|cd|ef", 1, 1, -1, -1, [](STextModel& m) { return m.Delete(true); },
         "ab|ef"},
        {"Shift+Delete on the only line", "abc", 0, 2, -1, -1, [](STextModel& m) { return m.Delete(true); }, "bc"},
        {"Shift+Delete on the last line", "ab|cd", 1, 2, -1, -1, [](STextModel& m) { return m.Delete(true); },
         "ab|d"},
        {"Cut", "ab|cd|ef", 0, 1, 1, 1, [&clipboard](STextModel& m) { return m.Cut(&clipboard); }, "ad|ef"},
        {"Paste into an empty control", "", 0, 0, -1, -1, [](STextModel& m) { return m.Paste("p\nq\n"); }, "p|q|"},
        {"ReplaceSelection with LFs", "abc|def", 0, 1, 1, 2,
         [](STextModel& m) { return m.ReplaceSelection("X\nY\nZ"); }, "aX|Y|Zf"},
        {"Comment over (1, 0)-(3, 0)", "a|\tb|c|d", 3, 0, 1, 0, [](STextModel& m) { return m.Comment(); },
         "a|\t//b|//c|d"},
        {"Uncomment over (1, 0)-(3, 0)", "a|\t//b|  //c|//d", 1, 0, 3, 0, [](STextModel& m) { return m.Uncomment(); },
         "a|\tb|  c|//d"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        SString text(row.text);
        // Turns each '|' into a line feed in place before the text is loaded.
        for (char* c = text.GetBuffer(); *c; c++)
            *c = *c == '|' ? '\n' : *c;
        model.SetText(text);
        model.SetSelectionRaw(row.caretLine, row.caretColumn, row.anchorLine, row.anchorColumn, -1);
        // Undo must bring back this caption and this caret.
        const std::string before = Caption(model);
        const std::string caretBefore = Caret(model);

        EXPECT_TRUE(row.edit(model));
        EXPECT_EQ(row.edited, Lines(model));
        EXPECT_EQ(1, model.GetUndoCount());

        EXPECT_TRUE(model.Undo());
        EXPECT_EQ(before, Caption(model));
        EXPECT_EQ(caretBefore, Caret(model));
        // Undo leaves a plain caret, not the selection the edit started from.
        EXPECT_FALSE(model.HasSelection());
        EXPECT_EQ(0, model.GetUndoCount());
    }
}

TEST_F(TextModelTest, TypingIsUndoneCharacterByCharacter)
{
    model.SetText("");
    for (const char* c : {"a", "b", "c", "d", "e"})
    {
        // Each character gets its own record, so each Undo removes one character and a sixth finds
        // no record.
        model.PushUndo(0, 1, 0);
        model.InsertText(c);
    }
    ASSERT_EQ("abcde", Lines(model));
    for (const char* expected : {"abcd", "abc", "ab", "a", ""})
    {
        EXPECT_TRUE(model.Undo());
        EXPECT_EQ(expected, Lines(model));
    }
    EXPECT_FALSE(model.Undo());
}

TEST_F(TextModelTest, OnlyTheLast256EditsCanBeUndone)
{
    model.SetText("");
    // One record more than UNDO_LIMIT is pushed, so only the newest UNDO_LIMIT remain and the
    // record of the "F" edit is the one dropped.
    for (int i = 0; i < 257; i++)
    {
        model.PushUndo(0, 1, 0);
        model.InsertText(i == 0 ? "F" : "x");
    }
    EXPECT_EQ(STextModel::UNDO_LIMIT, model.GetUndoCount());
    while (model.Undo())
    {
    }
    // The first edit's record went when the 257th was pushed.
    EXPECT_EQ("F", Lines(model));
}

// Edits that change nothing answer false (so the control sends nothing) and
// leave no undo record; text and caret stay.
TEST_F(TextModelTest, EditsThatChangeNothingLeaveNoRecord)
{
    typedef std::function<bool(STextModel&)> Edit;
    SString clipboard;
    // Each row must return false, keep text and caret, and leave no record. A line of blanks and
    // TABs takes no comment, and a multi-line insertion into a single-line control is refused.
    const struct
    {
        const char* name;
        const char* text;
        int caretLine, caretColumn;
        uint64_t options;
        Edit edit;
    } rows[] = {
        {"Backspace at (0, 0)", "ab", 0, 0, 0,
         [](STextModel& m) {
             m.PushUndo(0, 1, 0);
             if (m.DeleteBackward())
                 return true;
             // Takes back the record pushed above, so the failed Backspace leaves the stack as it
             // was, the way a caller of DeleteBackward does.
             m.RemoveNewestUndo();
             return false;
         }},
        {"Delete at the text's end", "ab\ncd", 1, 2, 0, [](STextModel& m) { return m.Delete(false); }},
        {"Shift+Delete on an empty last line", "ab\n", 1, 0, 0, [](STextModel& m) { return m.Delete(true); }},
        {"Cut without a selection", "ab", 0, 1, 0, [&clipboard](STextModel& m) { return m.Cut(&clipboard); }},
        {"Paste of an empty text", "ab", 0, 1, 0, [](STextModel& m) { return m.Paste(""); }},
        {"Paste of no text", "ab", 0, 1, 0, [](STextModel& m) { return m.Paste(nullptr); }},
        {"ReplaceSelection of nothing by nothing", "ab", 0, 1, 0,
         [](STextModel& m) { return m.ReplaceSelection(""); }},
        {"Uncomment without a comment", "ab", 0, 1, 0, [](STextModel& m) { return m.Uncomment(); }},
        {"Comment on a line of blanks", " \t ", 0, 1, 0, [](STextModel& m) { return m.Comment(); }},
        {"several lines into a single-line control", "ab", 0, 1, TEXT_OPTION_SINGLELINE,
         [](STextModel& m) { return m.ReplaceSelection("x\ny"); }},
        {"Undo without records", "ab", 0, 1, 0, [](STextModel& m) { return m.Undo(); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        host.options = row.options;
        model.SetText(row.text);
        model.SetSelectionRaw(row.caretLine, row.caretColumn, -1, -1, -1);
        const std::string before = Caption(model);
        const std::string caretBefore = Caret(model);

        EXPECT_FALSE(row.edit(model));
        EXPECT_EQ(before, Caption(model));
        EXPECT_EQ(caretBefore, Caret(model));
        EXPECT_EQ(0, model.GetUndoCount());
    }
}

// A single-line control refuses a multi-line insertion before it deletes the
// selection, so the refused paste loses nothing.
TEST_F(TextModelTest, SingleLineRefusalKeepsTheSelection)
{
    host.options = TEXT_OPTION_SINGLELINE;
    model.SetText("abcd");
    model.SetSelectionRaw(0, 1, 0, 3, -1);
    EXPECT_FALSE(model.ReplaceSelection("x\ny"));
    EXPECT_EQ("abcd", Lines(model));
    EXPECT_EQ("0,1-0,3 caret at start", Selection(model));
    EXPECT_EQ(0, model.GetUndoCount());

    // A trailing CR is not a line break: it is dropped, one line remains, and "x" replaces "bc".
    EXPECT_TRUE(model.ReplaceSelection("x\r"));
    EXPECT_EQ("axd", Lines(model));
}

TEST_F(TextModelTest, ReadOnlyRefusesEditingButNotCopyOrProgramReplacement)
{
    model.SetText("ab\ncd");
    model.SetSelectionRaw(1, 1, 0, 1, -1);
    // The record is pushed before read-only is set, so Undo can be seen refused with the record
    // still there.
    model.PushUndo(0, 2, 0);
    host.options = TEXT_OPTION_READONLY;
    SString text;

    EXPECT_FALSE(model.Undo());
    EXPECT_FALSE(model.Cut(&text));
    EXPECT_FALSE(model.Paste("x"));
    EXPECT_FALSE(model.Delete(false));
    EXPECT_FALSE(model.Delete(true));
    EXPECT_FALSE(model.Comment());
    EXPECT_FALSE(model.Uncomment());
    EXPECT_EQ("ab|cd", Lines(model));
    EXPECT_EQ(1, model.GetUndoCount());

    // Copy gives (0, 1)-(1, 1) joined with CR LF, and ReplaceSelection, the program's call, still
    // edits a read-only text.
    EXPECT_TRUE(model.Copy(&text));
    EXPECT_STREQ("b\r\nc", text);
    EXPECT_TRUE(model.ReplaceSelection("Z"));
    EXPECT_EQ("aZd", Lines(model));
}

TEST_F(TextModelTest, LoadTextSplitsLines)
{
    // CR LF and LF both end a line and a lone CR stays in its line. A final break leaves an empty
    // last line, and an empty text is one empty line. A single-line control keeps only the text
    // after the last line feed, so "a\n" leaves one empty line.
    const struct
    {
        const char* text;
        uint64_t options;
        const char* lines;
        int count;
    } rows[] = {
        {"a\r\nb\r\n", 0, "a|b|", 3},
        {"a\rb", 0, "a\rb", 1},
        {"a\nb", 0, "a|b", 2},
        {"\t a \n", 0, "\t a |", 2},
        {"", 0, "", 1},
        {"a\nb", TEXT_OPTION_SINGLELINE, "b", 1},
        {"a\n", TEXT_OPTION_SINGLELINE, "", 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        host.options = row.options;
        EXPECT_TRUE(model.SetText(row.text));
        EXPECT_EQ(row.lines, Lines(model));
        EXPECT_EQ(row.count, model.GetLineCount());
        // Each load resets the selection to a plain caret at (0, 0).
        EXPECT_EQ("0,0--1,-1 caret at start", Selection(model));
    }
}

TEST_F(TextModelTest, CaptionJoinsLinesWithCrLf)
{
    // Before any SetText there are no lines. SetText("") makes one empty line, which counts as
    // text but not as a caption. A lone CR survives the round trip, while each line break comes
    // back as CR LF.
    EXPECT_FALSE(model.HasText());
    EXPECT_EQ("", Caption(model));
    model.SetText("");
    EXPECT_TRUE(model.HasText());
    EXPECT_FALSE(model.HasCaption());
    EXPECT_EQ("", Caption(model));
    model.SetText("\n");
    EXPECT_TRUE(model.HasCaption());
    EXPECT_EQ("\r\n", Caption(model));
    model.SetText("a\nb\rc\r\n");
    EXPECT_EQ("a\r\nb\rc\r\n", Caption(model));
}

TEST_F(TextModelTest, LoadTextReplacesTextAndUndo)
{
    // LoadText needs a stream; from one it replaces the text and drops the record pushed before.
    EXPECT_FALSE(model.LoadText(nullptr));
    model.SetText("a\nb");
    model.PushUndo(0, 1, 0);
    SMem stream;
    stream.WriteString("c");
    stream.Seek(0);
    EXPECT_TRUE(model.LoadText(&stream));
    EXPECT_EQ("c", Lines(model));
    EXPECT_EQ(0, model.GetUndoCount());

    // ClearText leaves no lines and no caret; a second call has nothing to clear and returns
    // false.
    EXPECT_TRUE(model.ClearText());
    EXPECT_EQ(0, model.GetLineCount());
    EXPECT_FALSE(model.HasCaret());
    EXPECT_FALSE(model.ClearText());
}

TEST_F(TextModelTest, LinesKeepAtLeastOneLine)
{
    model.SetText("a\nb");
    // Lines out of range read as nullptr. InsertLine past the end appends, and RemoveLine past the
    // end does nothing.
    EXPECT_EQ(nullptr, model.GetLine(2));
    EXPECT_EQ(nullptr, model.GetLine(-1));
    model.InsertLine(1)->Set("x");
    model.InsertLine(7)->Set("z");
    EXPECT_EQ("a|x|b|z", Lines(model));
    model.RemoveLine(0);
    model.RemoveLine(9);
    EXPECT_EQ("x|b|z", Lines(model));
    model.SetText("only");
    // Removing the only line leaves one empty line in its place.
    model.RemoveLine(0);
    EXPECT_EQ(1, model.GetLineCount());
    EXPECT_EQ("", Lines(model));

    host.options = TEXT_OPTION_SINGLELINE;
    // A single-line control answers InsertLine with its existing line instead of adding one.
    EXPECT_EQ(model.GetLine(0), model.InsertLine(0));
    EXPECT_EQ(1, model.GetLineCount());
}

TEST_F(TextModelTest, KeepFirstLineOnlyDropsLinesAndTheirRecords)
{
    model.SetText("a\nb\nc");
    model.SetSelectionRaw(2, 1, -1, -1, -1);
    model.PushUndo(0, 3, 0);
    model.KeepFirstLineOnly();
    EXPECT_EQ("a", Lines(model));
    EXPECT_EQ("0,1", Caret(model));
    EXPECT_EQ(0, model.GetUndoCount());
}

TEST_F(TextModelTest, FindWordBounds)
{
    // Letters, digits and '_' form words, and a blank right after a word picks that word. Any
    // other character is a word of one, and blanks after blanks form their own run: "a   b" at
    // column 2 gives 1 to 4. A column past the end is taken as the last character, and an empty
    // line gives 0 to 0.
    const struct
    {
        const char* line;
        int column;
        int start;
        int end;
    } rows[] = {
        {"foo bar", 3, 0, 3},   // a blank right after a word belongs to the word
        {"foo bar", 4, 4, 7},
        {"foo bar", 5, 4, 7},
        {"foo bar", 99, 4, 7},  // beyond the end: the last character
        {"a+=b", 1, 1, 2},      // other characters are words of one
        {"a   b", 2, 1, 4},     // blanks after blanks
        {"x_1 y", 0, 0, 3},     // digits and '_' are word characters
        {"\xC9t\xE9 x", 1, 0, 3},  // so are the letters of the code page
        {"", 3, 0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.line) + " at " + std::to_string(row.column));
        const SString line(row.line);
        // Both bounds start at -1, so neither is given.
        int start = -1;
        int end = -1;
        EXPECT_TRUE(SFindWordBounds(&line, row.column, &start, &end));
        EXPECT_EQ(row.start, start);
        EXPECT_EQ(row.end, end);
    }

    // A bound given on entry is kept; the other is found from it.
    const SString line("foo bar");
    int start = 4;
    int end = -1;
    SFindWordBounds(&line, 0, &start, &end);
    EXPECT_EQ(4, start);
    EXPECT_EQ(7, end);
}

TEST_F(TextModelTest, MovePositionCrossesLineEnds)
{
    model.SetText("ab\n\ncd");
    // The text is "ab", "" and "cd", and a line break counts as one step, so 3 steps from (0, 1)
    // pass (0, 2) and (1, 0) and reach (2, 0). The pair comes back ordered with reversed set for
    // backward moves, and moves stop at (0, 0) and (2, 2). A move of 0 gives no second end and
    // reports reversed.
    const struct
    {
        int line, column, n;
        int firstLine, firstColumn, secondLine, secondColumn;
        bool reversed;
    } rows[] = {
        {0, 1, 1, 0, 1, 0, 2, false},
        {0, 1, 2, 0, 1, 1, 0, false},   // the line break counts one
        {0, 1, 3, 0, 1, 2, 0, false},   // through the empty line
        {0, 1, 5, 0, 1, 2, 2, false},
        {0, 1, 99, 0, 1, 2, 2, false},  // stops at the text's end
        {2, 0, -1, 1, 0, 2, 0, true},
        {2, 0, -2, 0, 2, 2, 0, true},
        {2, 1, -4, 0, 1, 2, 1, true},
        {2, 1, -99, 0, 0, 2, 1, true},  // stops at (0, 0)
        {1, 0, 0, 1, 0, -1, -1, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.line) + "," + std::to_string(row.column) + " by " + std::to_string(row.n));
        int firstLine, firstColumn, secondLine, secondColumn;
        bool reversed;
        model.MovePosition(row.line, row.column, row.n, &firstLine, &firstColumn, &secondLine, &secondColumn,
                           &reversed);
        EXPECT_EQ(row.firstLine, firstLine);
        EXPECT_EQ(row.firstColumn, firstColumn);
        EXPECT_EQ(row.secondLine, secondLine);
        EXPECT_EQ(row.secondColumn, secondColumn);
        EXPECT_EQ(row.reversed, reversed);
    }
}

TEST_F(TextModelTest, SetSelectionRawOrdersAndLimitsTheEnds)
{
    model.SetText("ab\ncdef\nghijkl");
    // Mode -1 keeps the caret on the side it was given; 0 puts it at the start and 1 at the end
    // whatever the order. Ends that are equal, or that meet after limiting, give a plain caret.
    // Lines past the last go to the last line and columns to the line's end, while a negative
    // caret line removes the caret.
    const struct
    {
        int caretLine, caretColumn, anchorLine, anchorColumn, mode;
        const char* selection;
        const char* caret;
    } rows[] = {
        {2, 5, 0, 1, -1, "0,1-2,5 caret at end", "2,5"},
        {0, 1, 2, 5, -1, "0,1-2,5 caret at start", "0,1"},
        {2, 5, 0, 1, 0, "0,1-2,5 caret at start", "0,1"},
        {0, 1, 2, 5, 1, "0,1-2,5 caret at end", "2,5"},
        {1, 2, 1, 2, -1, "1,2--1,-1 caret at start", "1,2"},
        {1, 2, -1, -1, 1, "1,2--1,-1 caret at start", "1,2"},
        {9, 99, 0, 0, -1, "0,0-2,6 caret at end", "2,6"},    // lines and columns limited
        {0, 5, 0, 9, -1, "0,2--1,-1 caret at start", "0,2"},  // ends meeting past a line's end
        {-5, 0, 1, 1, -1, "-1,-1--1,-1 caret at start", "-1,-1"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.selection);
        model.SetSelectionRaw(row.caretLine, row.caretColumn, row.anchorLine, row.anchorColumn, row.mode);
        EXPECT_EQ(row.selection, Selection(model));
        EXPECT_EQ(row.caret, Caret(model));
    }
}

TEST_F(TextModelTest, CaretMovesAreReportedOnlyWhenSomethingChangedWithText)
{
    // Without text nothing moves and no notice comes; neither loading text nor setting the same
    // plain caret again sends one.
    model.SetSelectionRaw(0, 0, -1, -1, -1);
    EXPECT_EQ(0, host.caretMoves);
    model.SetText("abc");
    EXPECT_EQ(0, host.caretMoves);
    model.SetSelectionRaw(0, 0, -1, -1, -1);
    EXPECT_EQ(0, host.caretMoves);
    model.SetSelectionRaw(0, 2, 0, 0, -1);
    EXPECT_EQ(1, host.caretMoves);
    // Only the caret's side changes here, from end to start, and that counts as a move.
    model.SetSelectionRaw(0, 2, 0, 0, 0);
    EXPECT_EQ(2, host.caretMoves);
}

TEST_F(TextModelTest, SelectionOperationsGiveTheirScrollRequest)
{
    model.SetText("ab\ncd");
    EXPECT_EQ(STextModel::SCROLL_CARET, model.SetSelection(1, 1, -1, -1, -1, false));
    // With its last argument true the request is SCROLL_CENTER instead of SCROLL_CARET.
    EXPECT_EQ(STextModel::SCROLL_CENTER, model.SetSelection(0, 1, 1, 0, -1, true));
    EXPECT_EQ("0,1-1,0 caret at start", Selection(model));

    // Deselect keeps the caret where it was, at the selection's start here, and answers
    // SCROLL_NONE when nothing was selected.
    EXPECT_EQ(STextModel::SCROLL_CARET, model.Deselect());
    EXPECT_EQ("0,1", Caret(model));
    EXPECT_FALSE(model.HasSelection());
    EXPECT_EQ(STextModel::SCROLL_NONE, model.Deselect());

    EXPECT_EQ(STextModel::SCROLL_CARET, model.SelectAll());
    EXPECT_EQ("0,0-1,2 caret at end", Selection(model));
    EXPECT_EQ(STextModel::SCROLL_CARET, model.Deselect());
    EXPECT_EQ("1,2", Caret(model));
}

TEST_F(TextModelTest, SelectedTextJoinsLinesWithCrLf)
{
    model.SetText("abc\n\ndef\ngh");
    SString text;
    // Without a selection the text is empty; across lines each break, including the empty line's,
    // comes out as CR LF.
    model.GetSelectedText(&text);
    EXPECT_STREQ("", text);
    model.SetSelectionRaw(0, 1, 3, 1, -1);
    model.GetSelectedText(&text);
    EXPECT_STREQ("bc\r\n\r\ndef\r\ng", text);
    model.SetSelectionRaw(2, 1, 2, 3, -1);
    model.GetSelectedText(&text);
    EXPECT_STREQ("ef", text);
}

TEST_F(TextModelTest, InsertTextSplitsAtLineFeeds)
{
    const struct
    {
        // Line feeds split the insertion and a CR just before one is dropped. A single CR at the
        // very end is dropped, but of two final CRs only one goes. Inserting only a CR, or
        // nothing, still returns true.
        const char* inserted;
        const char* lines;
        const char* caret;
    } rows[] = {
        {"x\r\ny", "ax|yb", "1,1"},
        {"\n", "a|b", "1,0"},
        {"x\r", "axb", "0,2"},       // the caret counts what was inserted, not the dropped CR
        {"p\nq\r", "ap|qb", "1,1"},
        {"x\r\r", "ax\rb", "0,3"},   // only one final CR goes
        {"\r", "ab", "0,1"},
        {"", "ab", "0,1"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.lines);
        model.SetText("ab");
        model.SetSelectionRaw(0, 1, -1, -1, -1);
        EXPECT_TRUE(model.InsertText(row.inserted));
        EXPECT_EQ(row.lines, Lines(model));
        EXPECT_EQ(row.caret, Caret(model));
    }

    model.ClearText();
    // With no lines there is nowhere to insert, so InsertText fails.
    EXPECT_FALSE(model.InsertText("x"));
}

TEST_F(TextModelTest, DeleteSelectionOverWholeLines)
{
    model.SetText("l0\nl1\nl2\nl3");
    model.SetSelectionRaw(1, 0, 3, 0, -1);
    EXPECT_TRUE(model.DeleteSelection());
    EXPECT_EQ("l0|l3", Lines(model));
    EXPECT_EQ("1,0", Caret(model));
    EXPECT_FALSE(model.DeleteSelection());
}

TEST_F(TextModelTest, CommentLinesFollowsLeadingTabsAndBlanks)
{
    // Comment puts "//" after the leading TABs only, so a blank before a TAB puts it at column 0.
    // Uncomment removes the first "//" after leading TABs and blanks and keeps the blank that
    // followed it. The return value says whether the text changed.
    const struct
    {
        const char* line;
        bool add;
        const char* result;
    } rows[] = {
        {"\t\tint x;", true, "\t\t//int x;"},
        {" \tx", true, "// \tx"},        // only TABs lead the insertion point
        {"\t// a // b", false, "\t a // b"},
        {"  //x", false, "  x"},
        {"\t/x", false, "\t/x"},
        {" \t ", true, " \t "},
        {"", true, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.line);
        model.SetText(row.line);
        EXPECT_EQ(std::string(row.line) != row.result, model.CommentLines(row.add, 0, -1));
        EXPECT_EQ(row.result, Lines(model));
    }
    // A first line of -1, or of 1 with 0 as the last, changes nothing.
    EXPECT_FALSE(model.CommentLines(true, -1, 0));
    EXPECT_FALSE(model.CommentLines(true, 1, 0));
}

TEST_F(TextModelTest, CommentLinesMovesTheSelectionWithTheText)
{
    model.SetText("\tab\ncd");
    // The caret at (0, 1) is given first and the anchor at (1, 1), so the caret is at the start.
    model.SetSelectionRaw(0, 1, 1, 1, -1);
    model.Comment();
    EXPECT_EQ("\t//ab|//cd", Lines(model));
    // Column 1 on line 0 is at the insertion point and stays; column 1 on
    // line 1 is after it.
    EXPECT_EQ("0,1-1,3 caret at start", Selection(model));

    // Each selection end after the removed "//" moves back 2 columns: 5 becomes 3 and 4 becomes 2.
    model.SetSelectionRaw(0, 5, 1, 4, -1);
    model.Uncomment();
    EXPECT_EQ("\tab|cd", Lines(model));
    EXPECT_EQ("0,3-1,2 caret at start", Selection(model));
}

TEST_F(TextModelTest, GutterHearsWhenTheDigitsOfTheLineCountChange)
{
    // Without the line-number option the host hears nothing about digits.
    model.SetText("1\n2\n3\n4\n5\n6\n7\n8\n9");
    EXPECT_EQ(0, host.gutterChanges);
    host.options = TEXT_OPTION_LINENUMBER;
    model.SetText("1\n2\n3\n4\n5\n6\n7\n8\n9");
    EXPECT_EQ(1, host.gutterChanges);  // every load with line numbers

    // Notices come only when the number of digits changes, from 9 to 10 lines and from 10 back to
    // 9, not from 10 to 11 or 11 to 10.
    model.SetSelectionRaw(8, 1, -1, -1, -1);
    model.InsertText("\n");  // 9 -> 10 lines
    EXPECT_EQ(2, host.gutterChanges);
    model.InsertText("\n");  // 11 lines
    EXPECT_EQ(2, host.gutterChanges);
    model.DeleteBackward();
    EXPECT_EQ(2, host.gutterChanges);
    model.DeleteBackward();  // back to 9
    EXPECT_EQ(3, host.gutterChanges);

    model.SetSelectionRaw(0, 0, -1, -1, -1);
    // The recorded insertion and its PopUndo each cross between 9 and 10 lines, so each sends a
    // notice.
    model.PushUndo(0, 1, 1);
    model.InsertText("\n");
    EXPECT_EQ(4, host.gutterChanges);
    model.PopUndo();
    EXPECT_EQ(5, host.gutterChanges);
}

TEST_F(TextModelTest, DisplayColumnsExpandTabs)
{
    model.SetText("a\tb\n\t\t\nabcdefghij");
    // True counts bytes and false display columns: 'a', a TAB to 4 and 'b' give 5, two TABs give
    // 8, and a line that does not exist gives 0.
    EXPECT_EQ(3, model.GetLineColumns(0, true));
    EXPECT_EQ(5, model.GetLineColumns(0, false));
    EXPECT_EQ(8, model.GetLineColumns(1, false));
    EXPECT_EQ(0, model.GetLineColumns(3, false));
    // The 10-byte line is the widest until a tab width of 8 makes the two TABs 16 columns.
    EXPECT_EQ(10, model.GetMaxColumns());
    model.SetTabWidth(8);
    EXPECT_EQ(16, model.GetMaxColumns());
}

TEST_F(TextModelTest, EditingWithoutTextDoesNothing)
{
    SString text;
    // A model never given text refuses every edit; SelectAll still answers SCROLL_CARET but makes
    // no caret.
    EXPECT_FALSE(model.DeleteBackward());
    EXPECT_FALSE(model.DeleteForward());
    EXPECT_FALSE(model.Delete(true));
    EXPECT_FALSE(model.ReplaceSelection("x"));
    EXPECT_FALSE(model.Comment());
    EXPECT_FALSE(model.Cut(&text));
    EXPECT_EQ(STextModel::SCROLL_CARET, model.SelectAll());
    EXPECT_FALSE(model.HasCaret());
    EXPECT_EQ(0, model.GetLineCount());
    EXPECT_EQ(0, model.GetUndoCount());
}

}  // namespace
