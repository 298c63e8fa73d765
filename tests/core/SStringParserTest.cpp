/*
 * Checks SStringParser, which splits its text at any of the given separator bytes into the public
 * m_tokens array and returns the token count. Each non-blank separator ends a token, even an empty
 * one. Runs of blank separators collapse, also into a separator that follows them, and a blank run
 * at the end adds nothing. Further cases cover empty text, parsing again, byte-exact lookup and
 * long tokens.
 */
#include "core/SStringParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> Tokens(const SStringParser& parser)
{
    std::vector<std::string> tokens;
    for (int i = 0; i < parser.m_tokens.GetCount(); i++)
        tokens.push_back(parser.m_tokens[i]->GetText());
    return tokens;
}

TEST(SStringParser, ParseSplitsByTheTokenRules)
{
    const struct
    {
        const char* text;
        const char* separators;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a,b,", ",", {"a", "b", ""}},
        {",", ",", {"", ""}},
        {"x::y", ":", {"x", "", "y"}},
        {"a  b", " ", {"a", "b"}},
        {"a b ", " ", {"a", "b"}},
        {" a", " ", {"", "a"}},
        {"a, b", ", ", {"a", "", "b"}},
        {"a ,b", " ,", {"a", "b"}},
        {"a\t \tb", " \t", {"a", "b"}},
        {"abc", ",", {"abc"}},
        {"abc", "", {"abc"}},
        // A TAB separator alone swallows only TABs.
        {"a\t\t b", "\t", {"a", " b"}},
        // A blank run at the end adds no token, however long.
        {"a   ", " ", {"a"}},
        // The separator after a blank run ends the text: one empty token.
        {"a ,", " ,", {"a", ""}},
        {"a,,", ",", {"a", "", ""}},
        {"one|two|three", "|", {"one", "two", "three"}},
        {"l1\nl2\n\nl4", "\n", {"l1", "l2", "", "l4"}},
    };
    for (const auto& c : cases)
    {
        SStringParser parser(c.text);
        // Parse's return value must equal the number of tokens it stored.
        EXPECT_EQ(static_cast<int>(c.tokens.size()), parser.Parse(c.separators)) << '"' << c.text << '"';
        EXPECT_EQ(c.tokens, Tokens(parser)) << '"' << c.text << '"';
    }
}

TEST(SStringParser, EmptyTextReturnsZeroAndKeepsTokens)
{
    SStringParser parser("a:b");
    ASSERT_EQ(2, parser.Parse(":"));
    parser.Set("");
    // Empty text returns 0 and leaves the earlier tokens in place, so only the return value shows
    // that nothing was parsed.
    EXPECT_EQ(0, parser.Parse(":"));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Tokens(parser));
}

TEST(SStringParser, ParseAgainReplacesTheTokens)
{
    SStringParser parser("a:b,c");
    ASSERT_EQ(2, parser.Parse(":"));
    // A second Parse replaces the two earlier tokens rather than adding to them.
    EXPECT_EQ(3, parser.Parse(":,"));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Tokens(parser));
    parser.Clear();
    EXPECT_EQ(0, parser.m_tokens.GetCount());
}

TEST(SStringParser, FindTokenComparesBytes)
{
    SStringParser parser("exe|Dll|");
    parser.Parse("|");
    EXPECT_EQ(0, parser.FindToken("exe"));
    EXPECT_EQ(-1, parser.FindToken("dll"));
    EXPECT_EQ(1, parser.FindToken("Dll"));
    // The trailing "|" made an empty third token, which both "" and nullptr find.
    EXPECT_EQ(2, parser.FindToken(""));
    EXPECT_EQ(2, parser.FindToken(nullptr));
    // A prefix of a token does not match.
    EXPECT_EQ(-1, parser.FindToken("ex"));
}

TEST(SStringParser, LongTokensKeepEveryByte)
{
    const std::string longWord(300, 'w');
    SStringParser parser((longWord + ";" + longWord + "x").c_str());
    ASSERT_EQ(2, parser.Parse(";"));
    EXPECT_EQ(longWord, parser.m_tokens[0]->GetText());
    EXPECT_EQ(longWord + "x", parser.m_tokens[1]->GetText());
}

}  // namespace
