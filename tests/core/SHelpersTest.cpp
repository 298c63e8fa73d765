/*
 * Table-driven tests for the character and name classifiers and for power-of-two rounding. Each
 * case is labelled with its input, so a failure names the byte, text or number that went wrong.
 */
#include "core/SHelpers.h"

#include <gtest/gtest.h>

namespace
{

TEST(SHelpers, IsAlphaKnowsAsciiAndWestern1252Letters)
{
    // Byte ranges that must count as letters. Every other of the 256 byte values must not, so for
    // example 0xC5, which falls between two ranges, is expected to fail.
    const int letterRanges[][2] = {{'A', 'Z'}, {'a', 'z'}, {0x8C, 0x8C}, {0x9C, 0x9C}, {0xC0, 0xC4}, {0xC7, 0xCF},
                                   {0xD1, 0xD6}, {0xD9, 0xDC}, {0xE0, 0xE4}, {0xE7, 0xEF}, {0xF1, 0xF6}, {0xF9, 0xFC}};
    for (int c = 0; c < 256; c++)
    {
        bool expected = false;
        for (const auto& range : letterRanges)
            expected = expected || (c >= range[0] && c <= range[1]);
        EXPECT_EQ(expected, SIsAlpha(static_cast<unsigned char>(c))) << "byte " << c;
    }
    // Plain char arguments, negative on this platform, reach the same bytes.
    EXPECT_TRUE(SIsAlpha('\xE9'));
    // 0xE5 lies in the gap between the 0xE0–0xE4 and 0xE7–0xEF ranges.
    EXPECT_FALSE(SIsAlpha('\xE5'));
}

TEST(SHelpers, IsIdentifier)
{
    // Underscore-only names, a trailing underscore, a leading digit and bytes above ASCII are all
    // rejected. This holds even for 0xE9, which SIsAlpha counts as a letter.
    const struct
    {
        const char* text;
        bool identifier;
    } cases[] = {
        {"int", true},       {"_name", true},  {"a1_b2", true},   {"x", true},  {"__init", true},
        {"", false},         {nullptr, false}, {"___", false},    {"_", false}, {"name_", false},
        {"1abc", false},     {"a-b", false},   {"a b", false},    {"\xe9t\xe9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.identifier, SIsIdentifier(c.text)) << (c.text ? c.text : "null");
}

TEST(SHelpers, IsConstantName)
{
    // Lowercase letters, a leading digit, a trailing underscore and names with no letter, such as
    // "_1", are rejected.
    const struct
    {
        const char* text;
        bool constant;
    } cases[] = {
        {"MAX", true},    {"ID_USER", true}, {"_A1", true},    {"A", true},      {"X2Y", true},
        {"", false},      {nullptr, false},  {"123", false},   {"___", false},   {"MAX_", false},
        {"1A", false},    {"Max", false},    {"A-B", false},   {"_1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.constant, SIsConstantName(c.text)) << (c.text ? c.text : "null");
}

TEST(SHelpers, NextPowerOfTwo)
{
    // Zero rounds up to 1 and exact powers stay as they are. Any input from 0xFFFFFF upward gives
    // 0x1000000, including 0x7FFFFFFF, so the result never overflows.
    const struct
    {
        int n;
        int power;
    } cases[] = {
        {0, 1},           {1, 1},           {2, 2},          {3, 4},          {1000, 1024},
        {1024, 1024},     {1025, 2048},     {0x1000000, 0x1000000}, {0xFFFFFF, 0x1000000},
        {20000000, 0x1000000}, {0x7FFFFFFF, 0x1000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.power, SNextPowerOfTwo(c.n)) << c.n;
}

}  // namespace
