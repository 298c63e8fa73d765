/*
 * Table-driven checks of SParagraphLayout's static helpers: fitting characters and columns to a
 * box width, spreading lines over columns, counting lines and preparing text. These are followed
 * by checks of Build, which combines them into wrapped text padded to equal-width lines joined by
 * CR LF. The Lines helper splits that text back apart so that widths and counts can be compared
 * with the getters Build fills.
 */
#include "platform/SParagraphLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

namespace
{
// One row of the column table: a box width in pixels and an average character width, and the
// characters per line and column count that ComputeColumns must write.
struct ColumnsCase
{
    int boxWidth;
    float averageWidth;
    int charsPerLine;
    int columns;
};

class ParagraphColumns : public testing::TestWithParam<ColumnsCase>
{
};

TEST_P(ParagraphColumns, SplitsWideBoxesIntoColumnsOfAboutSixtyCharacters)
{
    const ColumnsCase& row = GetParam();
    // Both outputs start at -1, so a row fails if ComputeColumns leaves either of them unwritten.
    int chars = -1;
    int columns = -1;
    SParagraphLayout::ComputeColumns(row.boxWidth, row.averageWidth, &chars, &columns);
    EXPECT_EQ(chars, row.charsPerLine);
    EXPECT_EQ(columns, row.columns);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParagraphColumns,
    testing::Values(ColumnsCase{600, 5.0f, 58, 2},    // 120 characters: two columns of (120 - 6 + 3) / 2
                    ColumnsCase{300, 5.0f, 60, 1},    // exactly 60 stays one column
                    ColumnsCase{305, 5.0f, 61, 1},    // 61 / 60 = 1 column, (61 - 3 + 3) / 1
                    ColumnsCase{1900, 5.0f, 60, 6},   // 380: 6 columns of (380 - 18 + 3) / 6
                    ColumnsCase{299, 5.5f, 54, 1},    // truncated toward zero
                    ColumnsCase{300, 0.0f, 0, 1},     // a font without metrics: no line width
                    ColumnsCase{-50, 5.0f, -10, 1},   // a negative box: non-positive width
                    ColumnsCase{1000, 1e-30f, 57, 35791394},   // absurd metrics stay in range
                    ColumnsCase{-1000, 1e-30f, INT_MIN, 1}));  // in both directions

struct LinesCase
{
    int lineCount;
    int columns;
    int linesPerColumn;
};

class ParagraphLinesPerColumn : public testing::TestWithParam<LinesCase>
{
};

TEST_P(ParagraphLinesPerColumn, SpreadsLinesAndKeepsRoomForFifteen)
{
    const LinesCase& row = GetParam();
    // The rows fit one pattern: lines divided by columns, plus one for a remainder, then raised to
    // 15 but never above the whole line count. 46 over 3 is 15 with 1 left over, so 16; 3 over 2
    // is 1 with 1 left over, so 2, raised but capped at 3.
    EXPECT_EQ(SParagraphLayout::LinesPerColumn(row.lineCount, row.columns), row.linesPerColumn);
}

INSTANTIATE_TEST_SUITE_P(Table, ParagraphLinesPerColumn,
                         testing::Values(LinesCase{20, 2, 15},  // 10 raised to 15
                                         LinesCase{31, 2, 16},  // 15 + 1 left over
                                         LinesCase{40, 1, 40}, LinesCase{15, 1, 15},
                                         LinesCase{5, 1, 5},    // fewer lines than 15: all of them
                                         LinesCase{3, 2, 3}, LinesCase{46, 3, 16}));

struct CountCase
{
    const char* text;
    int lines;
};

class ParagraphLineCount : public testing::TestWithParam<CountCase>
{
};

TEST_P(ParagraphLineCount, CountsCrLfAndLoneLfButNotLoneCr)
{
    const CountCase& row = GetParam();
    // CR LF and a lone LF each end a line while a lone CR does not, so "\n\nx" gives 3 and "a\rb"
    // gives 1.
    EXPECT_EQ(SParagraphLayout::CountLines(row.text, static_cast<int>(std::string(row.text).size())), row.lines)
        << row.text;
}

INSTANTIATE_TEST_SUITE_P(Table, ParagraphLineCount,
                         testing::Values(CountCase{"a", 1}, CountCase{"a\r\nb", 2}, CountCase{"a\nb", 2},
                                         CountCase{"a\rb", 1}, CountCase{"a\n", 1},  // the last byte is not examined
                                         CountCase{"\n\nx", 3}, CountCase{"a\r\nb\r\nc", 3}));

struct PrepareCase
{
    const char* text;
    const char* prepared;
};

class ParagraphPrepare : public testing::TestWithParam<PrepareCase>
{
};

TEST_P(ParagraphPrepare, IndentsParagraphsAndBindsBlanksToMarks)
{
    const PrepareCase& row = GetParam();
    SString prepared;
    // The rows show a TAB put before every paragraph, including after each LF, and one blank
    // beside a mark replaced by the byte \xB0, which these tests call a hard blank.
    SParagraphLayout::PrepareText(row.text, &prepared);
    EXPECT_EQ(std::string(prepared.GetText()), std::string(row.prepared));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParagraphPrepare,
    testing::Values(PrepareCase{"a b", "\ta b"}, PrepareCase{"x\ny", "\tx\n\ty"},
                    PrepareCase{"a :", "\ta\xB0:"}, PrepareCase{"a ;", "\ta\xB0;"}, PrepareCase{"a !", "\ta\xB0!"},
                    PrepareCase{"a \xBB", "\ta\xB0\xBB"}, PrepareCase{"\xAB a", "\t\xAB\xB0" "a"},
                    PrepareCase{"\x95 item", "\t\x95\xB0item"},
                    PrepareCase{"a  :", "\ta \xB0:"},              // only the blank next to the mark
                    PrepareCase{"\xAB \xBB", "\t\xAB\xB0\xBB"},    // one blank, two rules: one hard blank
                    PrepareCase{"a? b", "\ta? b"}));

// The lines of a wrapped layout, CR LF removed.
std::vector<std::string> Lines(const SParagraphLayout& layout)
{
    // Splits only on CR LF. Because the loop runs while start is at most the size, text that ends
    // in CR LF yields a final empty line, and empty text yields one empty line.
    std::vector<std::string> lines;
    const std::string text = layout.GetText().GetText();
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return lines;
}

TEST(ParagraphLayout, EmptyTextGivesNothing)
{
    SParagraphLayout layout;
    // An empty string and a null pointer both make Build report failure, and the layout keeps zero
    // height and empty text.
    EXPECT_FALSE(layout.Build("", 300, 5.0f, 14.0f));
    EXPECT_FALSE(layout.Build(nullptr, 300, 5.0f, 14.0f));
    EXPECT_EQ(layout.GetHeight(), 0);
    EXPECT_TRUE(layout.GetText().IsEmpty());
}

TEST(ParagraphLayout, OneLineIsOneLineHighRoundedUp)
{
    SParagraphLayout layout;
    // 300 / 5 gives 60 characters in one column; one line of height 14.2 rounds up to 15 pixels.
    ASSERT_TRUE(layout.Build("Short comment", 300, 5.0f, 14.2f));
    EXPECT_EQ(layout.GetLineCount(), 1);
    EXPECT_EQ(layout.GetLinesPerColumn(), 1);
    EXPECT_EQ(layout.GetHeight(), 15);
    // The paragraph's TAB became four blanks; the line is padded to 60.
    const std::vector<std::string> lines = Lines(layout);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 60u);
    EXPECT_EQ(lines[0].substr(0, 17), "    Short comment");
}

TEST(ParagraphLayout, TwentyParagraphsInTwoColumnsGetFifteenLinesOfRoom)
{
    std::string text;
    for (int i = 1; i <= 20; i++)
        text += (i > 1 ? "\n" : "") + std::string("line ") + std::to_string(i);
    SParagraphLayout layout;
    // 600 / 5 is 120 characters, so 2 columns of 58. 20 lines over 2 columns is 10, raised to 15,
    // and 15 × 10 pixels gives the height 150.
    ASSERT_TRUE(layout.Build(text.c_str(), 600, 5.0f, 10.0f));
    EXPECT_EQ(layout.GetColumns(), 2);
    EXPECT_EQ(layout.GetCharsPerLine(), 58);
    EXPECT_EQ(layout.GetLineCount(), 20);
    EXPECT_EQ(layout.GetLinesPerColumn(), 15);
    EXPECT_EQ(layout.GetHeight(), 150);
    for (const std::string& line : Lines(layout))
        EXPECT_EQ(line.size(), 58u);
}

TEST(ParagraphLayout, ABlankBeforeAMarkNeverBreaksTheLine)
{
    // 20 characters per line: a free wrap would put "!" alone on the next
    // line; the hard blank keeps it with the word before it.
    SParagraphLayout layout;
    ASSERT_TRUE(layout.Build("aaaaaaaaa bbbbbbbbbb !", 100, 5.0f, 10.0f));
    ASSERT_EQ(layout.GetCharsPerLine(), 20);
    const std::vector<std::string> lines = Lines(layout);
    bool markWithWord = false;
    for (const std::string& line : lines)
    {
        EXPECT_NE(line.find_first_not_of(' '), line.find('!')) << "the mark starts a line: " << line;
        // The hard blank byte still sits between the word and the mark in the wrapped text, so
        // PrepareText ran before wrapping.
        markWithWord |= line.find("bbbbbbbbbb\xB0!") != std::string::npos;
    }
    EXPECT_TRUE(markWithWord);
}

TEST(ParagraphLayout, HeightStaysInRangeForAbsurdLineHeights)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float lineHeight;
        int height;
    } rows[] = {{nan, 0}, {infinity, INT_MAX}, {-infinity, INT_MIN}, {-2.5f, -2}};
    for (const auto& row : rows)
    {
        SParagraphLayout layout;
        ASSERT_TRUE(layout.Build("One line", 300, 5.0f, row.lineHeight));
        EXPECT_EQ(layout.GetHeight(), row.height) << row.lineHeight;
    }
}

TEST(ParagraphLayout, WithoutAverageWidthStillWrapsIntoEqualLines)
{
    SParagraphLayout layout;
    // With an average width of 0, ComputeColumns gives 0 characters per line, as its table shows.
    // The test only asks that two paragraphs still wrap into at least two equal, non-empty lines,
    // and that GetLineCount matches them.
    ASSERT_TRUE(layout.Build("one two\nthree", 300, 0.0f, 10.0f));
    EXPECT_EQ(layout.GetColumns(), 1);
    EXPECT_LE(layout.GetCharsPerLine(), 0);
    const std::vector<std::string> lines = Lines(layout);
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.size(), lines[0].size());
    EXPECT_GT(lines[0].size(), 0u);
    EXPECT_EQ(layout.GetLineCount(), static_cast<int>(lines.size()));
}
}  // namespace
