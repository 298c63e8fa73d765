// The text model's keys, typing and search: what each key does to the text,
// the caret and the undo records, decided without a window.
#include <gtest/gtest.h>

#include <string>

#include "gui/text/STextModel.h"
#include "gui/text/TextStyles.h"
#include "tests/gui/text/TextTestSupport.h"

namespace
{

// Returns whatever option bits a test stores in options, so one fixture covers read-only, numeric,
// indent and single-line behaviour.
class KeysHost : public STextModelHost
{
public:
    uint64_t GetTextOptions() const override { return options; }
    void OnCaretMoved() override {}
    void OnGutterDigitsChanged() override {}

    uint64_t options = 0;
};

// "start-end" with the caret marked: "0,1-0,3 >" has the caret at the end,
// "0,1-0,3 <" at the start; a plain caret is "0,1".
std::string Selection(const STextModel& model)
{
    const STextSelection& s = model.GetSelection();
    const std::string start = std::to_string(s.startLine) + "," + std::to_string(s.startColumn);
    // An endLine of -1 marks a plain caret, whose position is in the start fields.
    if (s.endLine == -1)
        return start;
    return start + "-" + std::to_string(s.endLine) + "," + std::to_string(s.endColumn) + (s.caretAtStart ? " <" : " >");
}

struct TextKeysTest : testing::Test
{
    // The text ('|' between lines) with the caret at (line, column) and,
    // when given, the anchor at (anchorLine, anchorColumn).
    void Load(const char* text, int line = 0, int column = 0, int anchorLine = -1, int anchorColumn = -1)
    {
        // Tests write '|' for a line break; the copy turns each one into '\n' before SetText
        // splits the text.
        std::string lines(text);
        for (char& c : lines)
            c = c == '|' ? '\n' : c;
        model.SetText(lines.c_str());
        // Mode -1 keeps the caret on the side given, and an anchor of -1 leaves a plain caret.
        model.SetSelectionRaw(line, column, anchorLine, anchorColumn, -1);
    }

    KeysHost host;
    STextModel model{host};
};

}  // namespace

// The record of a Tab must fit the edit: one Undo gives back every byte.
TEST_F(TextKeysTest, TabAndItsUndoRestoreTheTextExactly)
{
    // Tab over a selection within one line replaces it with a TAB. Over a selection that reaches
    // another line, Tab puts a TAB before each line it covers; a last line entered only at column
    // 0 does not count. The lines are then selected from column 0 with the caret at the start,
    // ending at column 0 of the next line. On the text's last line there is no next line, so the
    // selection ends at that line's end, 3 for "\tl4".
    const struct
    {
        const char* name;
        int caretLine, caretColumn, anchorLine, anchorColumn;
        bool shift;
        const char* after;
        const char* selection;
    } rows[] = {
        // A selection that reaches column 0 of the next line spans a line
        // break: it indents its first line instead of being replaced.
        {"to the next line's start", 3, 0, 2, 3, false, "l0|l1|\tabcd|efgh|l4", "2,0-3,0 <"},
        {"inside one line", 0, 1, 0, 2, false, "l\t|l1|abcd|efgh|l4", "0,2"},
        {"plain caret", 2, 1, -1, -1, false, "l0|l1|a\tbcd|efgh|l4", "2,2"},
        {"over three lines", 1, 1, 3, 2, false, "l0|\tl1|\tabcd|\tefgh|l4", "1,0-4,0 <"},
        {"to the last line", 3, 1, 4, 1, false, "l0|l1|abcd|\tefgh|\tl4", "3,0-4,3 <"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Load("l0|l1|abcd|efgh|l4", row.caretLine, row.caretColumn, row.anchorLine, row.anchorColumn);
        ASSERT_TRUE(model.TabKey(row.shift));
        EXPECT_EQ(row.after, Lines(model));
        EXPECT_EQ(row.selection, Selection(model));
        // One Undo restores every byte and leaves no record, so the single record covers every
        // line Tab changed.
        ASSERT_TRUE(model.Undo());
        EXPECT_EQ("l0|l1|abcd|efgh|l4", Lines(model));
        EXPECT_EQ(0, model.GetUndoCount());
    }
}

TEST_F(TextKeysTest, ShiftTabRemovesOneLeadingTabAndNothingIsNoEdit)
{
    // One of three lines has no leading TAB: the other two lose one each.
    Load("\t\ta|b|\tc|d", 0, 1, 2, 1);
    ASSERT_TRUE(model.TabKey(true));
    EXPECT_EQ("\ta|b|c|d", Lines(model));
    EXPECT_EQ("0,0-3,0 <", Selection(model));

    // Over lines without leading TABs nothing changes and no record stays,
    // so the next Undo undoes the edit before.
    Load("a|b|c");
    // The typed 'x' leaves the one record that the refused Shift+Tab must neither add to nor
    // remove.
    ASSERT_TRUE(model.TypeChar('x'));
    model.SetSelectionRaw(0, 0, 2, 1, -1);
    EXPECT_FALSE(model.TabKey(true));
    EXPECT_EQ(1, model.GetUndoCount());
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ("a|b|c", Lines(model));
}

TEST_F(TextKeysTest, TabIsRefusedInReadOnlyAndNumericControls)
{
    // Each of these options makes Tab return false before any change, leaving text and records as
    // they were.
    for (uint64_t options : {TEXT_OPTION_READONLY, TEXT_OPTION_INTEGER, TEXT_OPTION_FLOAT})
    {
        host.options = options;
        Load("ab", 0, 1);
        EXPECT_FALSE(model.TabKey(false));
        EXPECT_EQ("ab", Lines(model));
        EXPECT_EQ(0, model.GetUndoCount());
    }
}

TEST_F(TextKeysTest, TypingFiltersByOptionAndByte)
{
    // Integer controls take digits and '-', and float controls also take '.', though not 'e'.
    // Read-only takes nothing, and a control without options takes anything.
    const struct
    {
        uint64_t options;
        char c;
        bool allowed;
    } filters[] = {
        {TEXT_OPTION_INTEGER, '1', true},   {TEXT_OPTION_INTEGER, '-', true},  {TEXT_OPTION_INTEGER, '.', false},
        {TEXT_OPTION_INTEGER, 'a', false},  {TEXT_OPTION_FLOAT, '.', true},    {TEXT_OPTION_FLOAT, '7', true},
        {TEXT_OPTION_FLOAT, 'e', false},    {TEXT_OPTION_READONLY, 'a', false}, {0, 'a', true},
        // The shared numeric bit alone makes neither filter.
        {TEXT_OPTION_NUMERIC, 'a', true},
    };
    for (const auto& row : filters)
        EXPECT_EQ(row.allowed, STextTypingAllowed(row.options, row.c)) << row.options << " " << row.c;

    const struct
    {
        int byte;
        int kind;
    } kinds[] = {
        {13, TEXT_TYPED_ENTER}, {9, TEXT_TYPED_DROP},     {8, TEXT_TYPED_DROP},       {0, TEXT_TYPED_DROP},
        {30, TEXT_TYPED_DROP},  {31, TEXT_TYPED_INSERT},  {0x7F, TEXT_TYPED_INSERT},  {128, TEXT_TYPED_INSERT},
        {255, TEXT_TYPED_INSERT}, {'a', TEXT_TYPED_INSERT}, {'.', TEXT_TYPED_INSERT},
    };
    for (const auto& row : kinds)
        EXPECT_EQ(row.kind, STextTypedKind(static_cast<char>(row.byte))) << row.byte;

    // Bytes classed as inserted go into the line unchanged, after the 'a' at column 1.
    for (int byte : {0x7F, 31, 128, 255})
    {
        Load("ab", 0, 1);
        ASSERT_TRUE(model.TypeChar(static_cast<char>(byte)));
        EXPECT_EQ(static_cast<char>(byte), model.GetLine(0)->GetText()[1]) << byte;
    }
}

TEST_F(TextKeysTest, EnterRepeatsTheLeadingTabsBeforeTheCaret)
{
    // With the indent option the new line starts with the TABs that lead the old line up to the
    // caret. At column 1 one TAB is copied, so the remaining "\tx" becomes "\t\tx"; at column 3
    // both TABs are copied. Without the option the line is only split.
    const struct
    {
        uint64_t options;
        int column;
        const char* after;
    } rows[] = {
        {TEXT_OPTION_INDENT, 1, "\t|\t\tx"},
        {TEXT_OPTION_INDENT, 3, "\t\tx|\t\t"},
        {0, 1, "\t|\tx"},
    };
    for (const auto& row : rows)
    {
        host.options = row.options;
        Load("\t\tx", 0, row.column);
        ASSERT_TRUE(model.TypeEnter());
        EXPECT_EQ(row.after, Lines(model));
        ASSERT_TRUE(model.Undo());
        EXPECT_EQ("\t\tx", Lines(model));
    }
    // A single-line control refuses Enter and leaves no record.
    host.options = TEXT_OPTION_SINGLELINE;
    Load("ab", 0, 1);
    EXPECT_FALSE(model.TypeEnter());
    EXPECT_EQ(0, model.GetUndoCount());
}

TEST_F(TextKeysTest, BreakTagAndEnterAreTwoUndoSteps)
{
    Load("");
    // The tag and the line break each push their own record, so the first Undo takes back only the
    // break.
    ASSERT_TRUE(model.InsertBreakTag());
    ASSERT_TRUE(model.TypeEnter());
    EXPECT_EQ("<br>|", Lines(model));
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ("<br>", Lines(model));
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ("", Lines(model));
}

TEST_F(TextKeysTest, BackspaceRecordsWhatItJoins)
{
    Load("ab|cd", 0, 0);
    // At the start of the text there is nothing to delete and no record is pushed.
    EXPECT_FALSE(model.Backspace());
    EXPECT_EQ(0, model.GetUndoCount());

    Load("ab|cd", 1, 0);
    ASSERT_TRUE(model.Backspace());
    EXPECT_EQ("abcd", Lines(model));
    EXPECT_EQ("0,2", Selection(model));
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ("ab|cd", Lines(model));

    // A selection from (0, 1) to (2, 1) is deleted across three lines, and one Undo brings them
    // all back.
    Load("ab|cd|ef", 0, 1, 2, 1);
    ASSERT_TRUE(model.Backspace());
    EXPECT_EQ("af", Lines(model));
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ("ab|cd|ef", Lines(model));

    host.options = TEXT_OPTION_READONLY;
    Load("ab", 0, 1);
    EXPECT_FALSE(model.Backspace());
    EXPECT_EQ("ab", Lines(model));
}

TEST_F(TextKeysTest, MovementKeysFindTheirTargets)
{
    // Page keys move by this many lines.
    const int page = 2;
    const struct
    {
        const char* name;
        int caretLine, caretColumn, anchorLine, anchorColumn;
        int key;
        bool shift, ctrl;
        const char* selection;
    } rows[] = {
        // Up and Down keep the display column: the TAB is 4 wide.
        {"up onto a tab", 2, 2, -1, -1, TEXT_NAV_UP, false, false, "1,0"},
        {"up into a line with a tab", 2, 6, -1, -1, TEXT_NAV_UP, false, false, "1,3"},
        {"down past a tab", 1, 3, -1, -1, TEXT_NAV_DOWN, false, false, "2,6"},
        {"up on line 0", 0, 1, -1, -1, TEXT_NAV_UP, false, false, "0,1"},
        {"down onto a short line", 2, 6, -1, -1, TEXT_NAV_DOWN, false, false, "3,2"},
        {"down on the last line", 3, 1, -1, -1, TEXT_NAV_DOWN, false, false, "3,1"},
        {"down from a selection's end", 2, 0, 3, 2, TEXT_NAV_DOWN, false, false, "3,2"},
        {"up from a selection's start", 2, 1, 3, 2, TEXT_NAV_UP, false, false, "1,0"},
        {"shift down from the caret", 1, 1, 0, 0, TEXT_NAV_DOWN, true, false, "0,0-2,4 >"},
        {"page down", 0, 0, -1, -1, TEXT_NAV_PAGEDOWN, false, false, "2,0"},
        {"page up stops at line 0", 1, 0, -1, -1, TEXT_NAV_PAGEUP, false, false, "0,0"},
        {"left over a line break", 1, 0, -1, -1, TEXT_NAV_LEFT, false, false, "0,2"},
        {"left with a selection", 1, 1, 1, 5, TEXT_NAV_LEFT, false, false, "1,1"},
        {"right with a selection", 1, 5, 1, 1, TEXT_NAV_RIGHT, false, false, "1,5"},
        {"shift left extends", 1, 5, 1, 1, TEXT_NAV_LEFT, true, false, "1,1-1,4 >"},
        {"ctrl right over a word", 1, 1, -1, -1, TEXT_NAV_RIGHT, false, true, "1,4"},
        {"ctrl left to a word's start", 1, 3, -1, -1, TEXT_NAV_LEFT, false, true, "1,1"},
        {"ctrl home", 2, 1, -1, -1, TEXT_NAV_HOME, false, true, "0,0"},
        {"end of the selection's end line", 0, 0, 1, 1, TEXT_NAV_END, false, false, "1,8"},
        {"shift end of the caret line", 0, 1, 1, 1, TEXT_NAV_END, true, false, "0,2-1,1 <"},
        {"ctrl end", 0, 0, -1, -1, TEXT_NAV_END, false, true, "3,2"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Load("ab|\tfoo bar|cdefgh|xy", row.caretLine, row.caretColumn, row.anchorLine, row.anchorColumn);
        ASSERT_TRUE(model.Navigate(row.key, row.shift, row.ctrl, page));
        EXPECT_EQ(row.selection, Selection(model));
    }
}

TEST_F(TextKeysTest, HomeAlternatesBetweenTheLeadingTabsAndColumnZero)
{
    // Home goes first to the end of the leading TABs, column 2, then to column 0, then back to
    // column 2.
    Load("\t\tx", 0, 3);
    const char* const expected[] = {"0,2", "0,0", "0,2"};
    for (const char* selection : expected)
    {
        ASSERT_TRUE(model.Navigate(TEXT_NAV_HOME, false, false, 1));
        EXPECT_EQ(selection, Selection(model));
    }
    // A selection over two lines goes to column 0 of its start line.
    Load("\t\tx|\ty", 1, 1, 0, 3);
    ASSERT_TRUE(model.Navigate(TEXT_NAV_HOME, false, false, 1));
    EXPECT_EQ("0,0", Selection(model));
    // With Shift the caret line's TABs end the extension.
    Load("\t\tx", 0, 3);
    ASSERT_TRUE(model.Navigate(TEXT_NAV_HOME, true, false, 1));
    EXPECT_EQ("0,2-0,3 <", Selection(model));
}

TEST_F(TextKeysTest, CtrlScrollKeysAndNoCaretMoveNothing)
{
    // With Ctrl these keys move nothing and return false; the caret stays at (1, 1).
    Load("ab|cd", 1, 1);
    for (int key : {TEXT_NAV_UP, TEXT_NAV_DOWN, TEXT_NAV_PAGEUP, TEXT_NAV_PAGEDOWN})
        EXPECT_FALSE(model.Navigate(key, false, true, 5));
    EXPECT_EQ("1,1", Selection(model));

    // A model never given text has no caret, so even Right returns false.
    STextModel empty(host);
    EXPECT_FALSE(empty.Navigate(TEXT_NAV_RIGHT, false, false, 5));
    EXPECT_FALSE(empty.HasCaret());
}

TEST_F(TextKeysTest, SelectionHitsWordsAndLines)
{
    // Both ends of the selection count as inside, column 5 included; columns past it and other
    // lines do not. A plain caret is inside only at its own column.
    Load("foo bar|x", 0, 1, 0, 5);
    EXPECT_TRUE(model.IsInSelection(0, 1));
    EXPECT_TRUE(model.IsInSelection(0, 5));
    EXPECT_FALSE(model.IsInSelection(0, 6));
    EXPECT_FALSE(model.IsInSelection(1, 0));

    Load("foo bar|x", 0, 5);
    EXPECT_TRUE(model.IsInSelection(0, 5));
    EXPECT_FALSE(model.IsInSelection(0, 4));
    // From column 5 the word is "bar", selected from 4 to 7 with the caret at its end.
    ASSERT_TRUE(model.SelectWordAtCaret());
    EXPECT_EQ("0,4-0,7 >", Selection(model));

    Load("|x", 0, 0);
    // An empty line holds no word, so nothing is selected.
    EXPECT_FALSE(model.SelectWordAtCaret());

    Load("ab|cd|ef");
    model.SelectLines(2, 1);
    EXPECT_EQ("1,0-2,2 <", Selection(model));
}

// --- Search ---------------------------------------------------------------------------

TEST_F(TextKeysTest, FindNextSearchesForwardThenWraps)
{
    // Without includeSelection the search starts after the selection or at the caret and then
    // wraps to the text's start. A hit that spans the caret, such as "ab" around column 2 of
    // "xaby", is found on neither pass. Only A to Z fold, a search never matches across a line
    // break, an empty search finds nothing, and a hit is selected with the caret at its end.
    const struct
    {
        const char* name;
        const char* text;
        int caretLine, caretColumn, anchorLine, anchorColumn;
        const char* search;
        bool matchCase;
        bool includeSelection;
        bool found;
        const char* selection;
    } rows[] = {
        // Including the selection starts at its start, on its start line.
        {"hit inside a multi-line selection", "ab cd ef|gh|ij", 0, 2, 2, 1, "cd", false, true, true, "0,3-0,5 >"},
        {"caret inside the only hit", "xaby", 0, 2, -1, -1, "ab", false, false, false, "0,2"},
        {"wraps to before the caret", "xab", 0, 3, -1, -1, "ab", false, false, true, "0,1-0,3 >"},
        {"without case", "abc", 0, 0, -1, -1, "ABC", false, false, true, "0,0-0,3 >"},
        {"with case", "abc", 0, 0, -1, -1, "ABC", true, false, false, "0,0"},
        {"only A to Z fold", "\xC4x", 0, 0, -1, -1, "\xE4x", false, false, false, "0,0"},
        {"after the selection", "ab ab ab", 0, 3, 0, 5, "ab", false, false, true, "0,6-0,8 >"},
        {"never across a line break", "a|b", 0, 0, -1, -1, "a\r\nb", false, false, false, "0,0"},
        {"empty search", "abc", 0, 1, -1, -1, "", false, false, false, "0,1"},
        {"next line from column 0", "xy|yx", 0, 1, -1, -1, "yx", false, false, true, "1,0-1,2 >"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Load(row.text, row.caretLine, row.caretColumn, row.anchorLine, row.anchorColumn);
        EXPECT_EQ(row.found, model.FindNext(row.search, row.matchCase, row.includeSelection));
        EXPECT_EQ(row.selection, Selection(model));
    }
}

TEST_F(TextKeysTest, ReplaceNextReplacesTheHitAtTheSelectionAndUndoesInOneStep)
{
    Load("a");
    // The replacement stays selected with the caret at its start, here from 0 to 2.
    ASSERT_TRUE(model.ReplaceNext("a", "ab", false));
    EXPECT_EQ("ab", Lines(model));
    EXPECT_EQ("0,0-0,2 <", Selection(model));
    // The 'a' at the selection's start is found again.
    ASSERT_TRUE(model.ReplaceNext("a", "ab", false));
    EXPECT_EQ("abb", Lines(model));

    Load("one two|two", 0, 0);
    // Matching ignores case here and only the first "two" after the caret is replaced; one Undo
    // restores it and leaves no record.
    ASSERT_TRUE(model.ReplaceNext("TWO", "2", false));
    EXPECT_EQ("one 2|two", Lines(model));
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ("one two|two", Lines(model));
    EXPECT_EQ(0, model.GetUndoCount());

    // A search with no hit changes nothing and pushes no record.
    EXPECT_FALSE(model.ReplaceNext("zz", "y", false));
    EXPECT_EQ(0, model.GetUndoCount());

    host.options = TEXT_OPTION_READONLY;
    Load("abc");
    // Read-only refuses the replacement even though the text holds a hit.
    EXPECT_FALSE(model.ReplaceNext("b", "x", false));
    EXPECT_EQ("abc", Lines(model));
}
