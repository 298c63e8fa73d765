/*
 * Checks that SListParseMarkup splits a string into runs of offsets, colour and weight. A '<' not
 * followed by '#' opens a bold run, "<#" plus six hex digits opens a coloured run, and '>' closes
 * the innermost one. Each table case cuts the run texts back out of the source and compares them
 * with the expected pieces.
 */
#include "gui/list/SListMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Colour handed to the parser for text outside any colour tag.
constexpr uint32_t BASE = 0xC0C0C0;

// A run as text, colour and weight, for comparing.
struct Piece
{
    std::string text;
    uint32_t color;
    bool bold;
    bool operator==(const Piece& other) const
    {
        return text == other.text && color == other.color && bold == other.bold;
    }
};

// Lets gtest print a Piece in failure messages, with the colour in hex.
void PrintTo(const Piece& run, std::ostream* out)
{
    *out << "{\"" << run.text << "\", " << std::hex << run.color << ", " << run.bold << "}";
}

struct MarkupCase
{
    const char* name;
    const char* text;
    std::vector<Piece> runs;
};

class ListMarkup : public testing::TestWithParam<MarkupCase>
{
};
}  // namespace

TEST_P(ListMarkup, SplitsIntoRuns)
{
    const MarkupCase& c = GetParam();
    SArray<LIST_MARKUP_RUN> runs;
    SListParseMarkup(c.text, BASE, &runs);
    std::vector<Piece> actual;
    for (const LIST_MARKUP_RUN& run : runs)
        actual.push_back(Piece{std::string(c.text + run.start, run.length), run.color, run.bold});
    EXPECT_EQ(actual, c.runs);
}

// Written colours come back with the first and last byte pairs swapped: #FF4040 gives 0x4040FF.
// Tag characters never appear in a run.
INSTANTIATE_TEST_SUITE_P(
    Table, ListMarkup,
    testing::Values(
        MarkupCase{"Plain", "plain text", {{"plain text", BASE, false}}},
        MarkupCase{"Colour", "Size <#FF4040big>", {{"Size ", BASE, false}, {"big", 0x4040FF, false}}},
        MarkupCase{"Bold", "<bold> text", {{"bold", BASE, true}, {" text", BASE, false}}},
        MarkupCase{"UnclosedColour", "<#00FF00green to the end", {{"green to the end", 0x00FF00, false}}},
        MarkupCase{"UnmatchedClose", "a>b", {{"a", BASE, false}, {"b", BASE, false}}},
        // Fewer than six characters before the end: black, nothing more.
        MarkupCase{"ShortColourAtTheEnd", "x<#00", {{"x", BASE, false}}},
        MarkupCase{"HashAtTheEnd", "x<#", {{"x", BASE, false}}},
        MarkupCase{"NotHex", "<#zz0000q>r", {{"q", 0, false}, {"r", BASE, false}}},
        MarkupCase{"Nested",
                   "<b<#0000FFc>d>e",
                   {{"b", BASE, true}, {"c", 0xFF0000, true}, {"d", BASE, true}, {"e", BASE, false}}},
        MarkupCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<MarkupCase>& info) { return info.param.name; });

TEST(ListMarkupNull, NullTextGivesNoRuns)
{
    SArray<LIST_MARKUP_RUN> runs;
    // The run already in the array shows that a null text empties it rather than leaving old runs
    // in place.
    runs.Add(LIST_MARKUP_RUN{0, 1, 0, false});
    SListParseMarkup(nullptr, BASE, &runs);
    EXPECT_TRUE(runs.IsEmpty());
}
