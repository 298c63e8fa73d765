/*
 * Table-driven gtest cases for SUniString, a wide-character string whose buffer capacity follows a
 * power-of-two rule. The cases cover in-place editing with out-of-range arguments and
 * self-overlapping input, decimal text for numbers, copies and moves that must stay independent,
 * trimming, explicit resizing, and a bounded formatter. Strings are built with Make and read back
 * with Text, which copies exactly GetLength units. That way the content and the terminator at
 * GetLength are checked separately. Several cases also check that the terminator survives each
 * edit.
 */
#include "core/SUniString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

// Copies exactly GetLength units from the buffer, so the comparison covers the logical content and
// never runs to a terminator.
std::wstring Text(const SUniString& s)
{
    return std::wstring(s.GetText(), s.GetLength());
}

SUniString Make(const wchar_t* text)
{
    // Concat returns a new string and leaves the empty temporary unchanged, as
    // CopiesLeaveTheSourceAlone checks.
    return SUniString().Concat(text);
}

// FormatV takes a va_list, so this variadic wrapper lets tests pass plain arguments; va_end runs
// after the call and before returning.
int FormatInto(wchar_t* buffer, int size, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = SUniString::FormatV(buffer, size, format, args);
    va_end(args);
    return written;
}

TEST(SUniString, CapacityFollowsPowerOfTwoRuleBothWays)
{
    const struct
    {
        int length;
        int capacity;
    } cases[] = {{0, 8}, {7, 8}, {8, 16}, {15, 16}, {16, 32}, {100, 128}, {3, 8}};
    SUniString s;
    EXPECT_EQ(8, s.GetCapacity());
    for (const auto& c : cases)
    {
        s.SetLength(c.length);
        EXPECT_EQ(c.capacity, s.GetCapacity()) << "length " << c.length;
        // After every resize, growing or shrinking, the unit at the new length must be zero.
        EXPECT_EQ(0, s.GetText()[c.length]);
    }
}

TEST(SUniString, ReplaceEditsInPlace)
{
    // A start below 0 is clamped to 0, so -3 replaces the first unit. A start equal to the length
    // appends, and a start past it (7 on six units) changes nothing. A negative count, or one past
    // the end, runs to the end. A null replacement with count 0 leaves the text as it was.
    const struct
    {
        const wchar_t* text;
        int start;
        int count;
        const wchar_t* replacement;
        const wchar_t* result;
    } cases[] = {
        {L"abcdef", 2, 2, L"XY", L"abXYef"},
        {L"abcdef", 2, 1, L"XYZ", L"abXYZdef"},
        {L"abcdef", 1, 4, L"X", L"aXf"},
        {L"abcdef", 0, 6, L"", L""},
        {L"abcdef", -3, 1, L"X", L"Xbcdef"},
        {L"abcdef", 6, 0, L"gh", L"abcdefgh"},
        {L"abcdef", 6, 5, L"gh", L"abcdefgh"},
        {L"abcdef", 7, 0, L"gh", L"abcdef"},
        {L"abcdef", 4, -1, L"X", L"abcdX"},
        {L"abcdef", 4, 99, L"X", L"abcdX"},
        {L"abcdef", 3, 0, nullptr, L"abcdef"},
        {L"abc", 1, 1, L"0123456789012345", L"a0123456789012345c"},
        {L"a0123456789012345c", 1, 16, L"b", L"abc"},
        {L"", 0, 0, L"new", L"new"},
    };
    for (const auto& c : cases)
    {
        SUniString s = Make(c.text);
        s.Replace(c.start, c.count, c.replacement);
        EXPECT_EQ(std::wstring(c.result), Text(s)) << c.text << " at " << c.start << " count " << c.count;
        EXPECT_EQ(0, s.GetText()[s.GetLength()]);
        // The power-of-two rule holds after Replace too. The 18-unit result lands on capacity 32,
        // and shrinking it back to "abc" returns the capacity to 8.
        EXPECT_EQ(s.GetLength() < 8 ? 8 : s.GetLength() < 16 ? 16 : 32, s.GetCapacity());
    }
}

TEST(SUniString, ReplaceWithPartOfItself)
{
    SUniString s = Make(L"abcdefgh");
    // The replacement points into the string's own buffer. The expected "efghcdefgh" needs Replace
    // to take "efgh" before it shifts the tail.
    s.Replace(0, 2, s.GetText() + 4);
    EXPECT_EQ(L"efghcdefgh", Text(s));
    SUniString t = Make(L"abc");
    // Appends the string to itself, so the source is the very buffer being grown from 3 to 6
    // units.
    t.Replace(3, 0, t.GetText());
    EXPECT_EQ(L"abcabc", Text(t));
}

TEST(SUniString, NumberUsesDecimalText)
{
    const struct
    {
        int number;
        const wchar_t* text;
    } cases[] = {{0, L"0"}, {42, L"42"}, {-7, L"-7"}, {INT_MAX, L"2147483647"}, {INT_MIN, L"-2147483648"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.text), Text(SUniString(c.number)));
}

TEST(SUniString, CopiesLeaveTheSourceAlone)
{
    const SUniString s = Make(L"quoted");
    // Each call on the const string returns a new string. Left and Mid clamp their argument to the
    // range 0 to length, so Left(99) gives the whole text and Mid(-2) starts at 0.
    EXPECT_EQ(L"quoted text", Text(s.Concat(L" text")));
    EXPECT_EQ(L"quoted", Text(s.Concat(nullptr)));
    EXPECT_EQ(L"quo", Text(s.Left(3)));
    EXPECT_EQ(L"quoted", Text(s.Left(99)));
    EXPECT_EQ(L"", Text(s.Left(0)));
    EXPECT_EQ(L"", Text(s.Left(-1)));
    EXPECT_EQ(L"ted", Text(s.Mid(3)));
    EXPECT_EQ(L"quoted", Text(s.Mid(-2)));
    EXPECT_EQ(L"", Text(s.Mid(6)));
    EXPECT_EQ(L"quoted", Text(s));

    // Copy construction and assignment must give separate buffers: cutting the copy to one unit
    // leaves the assigned string whole.
    SUniString copy(s);
    SUniString assigned;
    assigned = copy;
    copy.SetLength(1);
    EXPECT_EQ(L"quoted", Text(assigned));
}

TEST(SUniString, StripEndsDropsFirstAndLastUnit)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* result;
    } cases[] = {{L"\"path\"", L"path"}, {L"\"\"", L""}, {L"ab", L""}, {L"a", L""}, {L"", L""}, {L"abc", L"b"}};
    for (const auto& c : cases)
    {
        SUniString s = Make(c.text);
        s.StripEnds();
        EXPECT_EQ(std::wstring(c.result), Text(s)) << c.text;
    }
}

TEST(SUniString, SetLengthAndReserveKeepWhatTheySay)
{
    SUniString s = Make(L"abcdefghij");
    s.SetLength(4);
    EXPECT_EQ(L"abcd", Text(s));
    // Shrinking from 10 units (capacity 16) to 4 also drops the capacity to 8.
    EXPECT_EQ(8, s.GetCapacity());
    // A negative length is clamped to 0.
    s.SetLength(-5);
    EXPECT_EQ(0, s.GetLength());

    // A negative length on a string whose capacity then shrinks copies
    // nothing into the new buffer.
    for (bool keep : {false, true})
    {
        SUniString longer = Make(L"0123456789abcdefghij");
        longer.Reserve(-1, keep);
        EXPECT_EQ(0, longer.GetLength());
        EXPECT_EQ(8, longer.GetCapacity());
        EXPECT_EQ(0, longer.GetText()[0]);
    }
    SUniString longer = Make(L"0123456789abcdefghij");
    longer.SetLength(-1);
    EXPECT_EQ(0, longer.GetLength());
    EXPECT_EQ(8, longer.GetCapacity());

    SUniString kept = Make(L"abc");
    // With keep true, Reserve grows the length to 20 and keeps the old units. Only the first 3
    // units and the terminator at 20 are compared, since the units between them carry no set
    // value.
    kept.Reserve(20, true);
    EXPECT_EQ(L"abc", std::wstring(kept.GetText(), 3));
    EXPECT_EQ(20, kept.GetLength());
    EXPECT_EQ(0, kept.GetText()[20]);
}

TEST(SUniString, FormatVBoundsTheOutput)
{
    wchar_t buffer[8];
    // The result counts the units written without the terminator: 5 for "12-34" in a buffer of 8.
    EXPECT_EQ(5, FormatInto(buffer, 8, L"%d-%d", 12, 34));
    EXPECT_EQ(L"12-34", std::wstring(buffer));
    // Six digits plus a terminator need 7 units, more than the 4 given, so the call reports -1. A
    // buffer size of 0 reports -1 as well.
    EXPECT_EQ(-1, FormatInto(buffer, 4, L"%d", 123456));
    EXPECT_EQ(-1, FormatInto(buffer, 0, L"%d", 1));
}

TEST(SUniString, MovedFromStringIsEmptyAndUsable)
{
    SUniString source = Make(L"content");
    // After a move the source has length 0 and a readable terminator, and it can still receive a
    // move back.
    SUniString target(std::move(source));
    EXPECT_EQ(L"content", Text(target));
    EXPECT_EQ(0, source.GetLength());
    EXPECT_EQ(0, source.GetText()[0]);
    source = std::move(target);
    EXPECT_EQ(L"content", Text(source));
}

}  // namespace
