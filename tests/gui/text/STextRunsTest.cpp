#include "gui/text/STextRuns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/text/TextStyles.h"

namespace
{

// Runs written as "kind:text", a word run with its keyword index:
// "word0:int"; plain runs as the bare text.
std::vector<std::string> Describe(const std::vector<STextRun>& runs)
{
    std::vector<std::string> described;
    for (const STextRun& run : runs)
    {
        switch (run.kind)
        {
        case TEXT_RUN_PLAIN:
            described.push_back(run.text.GetText());
            break;
        case TEXT_RUN_STRING:
            described.push_back(std::string("string:") + run.text.GetText());
            break;
        case TEXT_RUN_COMMENT:
            described.push_back(std::string("comment:") + run.text.GetText());
            break;
        case TEXT_RUN_WORD:
            described.push_back("word" + std::to_string(run.keyword) + ":" + run.text.GetText());
            break;
        }
    }
    return described;
}

struct TextRunsTest : testing::Test
{
    TextRunsTest()
    {
        // Sorted: "NULL" (index 0) before "int" (index 1).
        keywords.InsertSorted("int");
        keywords.InsertSorted("NULL");
    }

    std::vector<std::string> Split(const char* line, uint64_t options, const STextSkipKeyword& skip = nullptr)
    {
        const std::vector<STextRun> runs = SSplitTextRuns(line, static_cast<int>(strlen(line)), keywords, options, skip);
        // The runs cover the line in order, each where the previous ended.
        int column = 0;
        for (const STextRun& run : runs)
        {
            EXPECT_EQ(column, run.column) << line;
            column += run.text.GetLength();
        }
        EXPECT_EQ(static_cast<int>(strlen(line)), column) << line;
        return Describe(runs);
    }

    SStringArray keywords;
};

TEST_F(TextRunsTest, SplitsLinesIntoColouredRuns)
{
    typedef std::vector<std::string> Runs;
    const uint64_t comments = TEXT_OPTION_COMMENTCOLOR;
    const uint64_t upper = TEXT_OPTION_UPPERCOLOR;
    const struct
    {
        const char* line;
        uint64_t options;
        Runs runs;
    } rows[] = {
        // "//" inside a string starts no comment.
        {"x = \"a//b\"; // c", comments, {"x = ", "string:\"a//b\"", "; ", "comment:// c"}},
        {"x = \"a//b\"; // c", 0, {"x = ", "string:\"a//b\"", "; ", "/", "/ ", "c"}},
        // Without comment colouring, keywords after "//" are still coloured.
        {"// int", 0, {"/", "/ ", "word1:int"}},
        {"// int", comments, {"comment:// int"}},
        {"print", 0, {"print"}},
        {"int_value", 0, {"int_value"}},
        {"x(int)", 0, {"x(", "word1:int", ")"}},
        {"int x", 0, {"word1:int", " ", "x"}},
        // An unterminated string runs to the line's end.
        {"a \"bc int", 0, {"a ", "string:\"bc int"}},
        {"\"", 0, {"string:\""}},
        {"a/b", comments, {"a", "/", "b"}},
        {"MAX_SIZE", upper, {"word-1:MAX_SIZE"}},
        {"A1 _A", upper, {"word-1:A1", " ", "word-1:_A"}},
        // A plain stretch ends where a word starts.
        {"A_ 1A __ Max", upper, {"A_ ", "1A ", "__ ", "Max"}},
        {"MAX_SIZE", 0, {"MAX_SIZE"}},
        {"", 0, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.runs, Split(row.line, row.options)) << row.line;
}

TEST_F(TextRunsTest, SkipKeywordRefusalLeavesUpperCaseNamesTheirKeywordIndex)
{
    std::vector<std::string> asked;
    auto refuse = [&asked](int keyword, int before, int after) {
        asked.push_back(std::to_string(keyword) + "@" + std::to_string(before) + ".." + std::to_string(after));
        return 1;
    };
    typedef std::vector<std::string> Runs;
    EXPECT_EQ(Runs({"int ", "NULL;"}), Split("int NULL;", 0, refuse));
    EXPECT_EQ(Runs({"1@-1..3", "0@3..8"}), asked);

    asked.clear();
    EXPECT_EQ(Runs({"int ", "word0:NULL", ";"}), Split("int NULL;", TEXT_OPTION_UPPERCOLOR, refuse));
    // At the line's end the word is asked about the same way.
    EXPECT_EQ(Runs({"x ", "word0:NULL"}), Split("x NULL", TEXT_OPTION_UPPERCOLOR, refuse));
    EXPECT_EQ(Runs({"x ", "NULL"}), Split("x NULL", 0, refuse));

    auto accept = [](int, int, int) { return 0; };
    EXPECT_EQ(Runs({"word1:int", " ", "word0:NULL", ";"}), Split("int NULL;", 0, accept));
}

}  // namespace
