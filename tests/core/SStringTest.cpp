/*
 * Checks SString, a byte string whose capacity follows a power-of-two rule and whose texts of up
 * to six bytes sit inside the object. It also checks the collation tables g_collate and
 * g_collateNoCase and the g_staticStrings registry. Most cases are tables checked row by row, and
 * the Text helper builds a std::string from GetText and GetLength so every byte up to the length
 * is compared. Many edits take an argument that points into the string's own storage while that
 * storage is being replaced. The static-string cases share global state: registering keeps
 * g_staticStrings sorted by address, and SReleaseStaticStrings empties it and leaves each
 * registered string with capacity zero.
 */
#include "core/SString.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>

namespace
{

std::string Text(const SString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

// --- Capacity rule -----------------------------------------------------------

TEST(SStringCapacity, FollowsPowerOfTwoRuleForLength)
{
    // Capacity is the smallest power of two above the length, and at least 8, so the terminating
    // zero always fits: length 7 gets 8, length 8 gets 16, and length 100 gets 128.
    const struct
    {
        int length;
        int capacity;
    } cases[] = {{0, 8}, {1, 8}, {7, 8}, {8, 16}, {15, 16}, {16, 32}, {31, 32}, {32, 64}, {100, 128}, {1000, 1024}};
    for (const auto& c : cases)
    {
        const SString s(std::string(c.length, 'x').c_str());
        EXPECT_EQ(c.length, s.GetLength());
        EXPECT_EQ(c.capacity, s.GetCapacity()) << "length " << c.length;
    }
}

TEST(SStringCapacity, ShrinksWhenTextGetsShorter)
{
    SString s(std::string(100, 'x').c_str());
    ASSERT_EQ(128, s.GetCapacity());
    // Capacity also shrinks: setting a 3-byte text drops it from 128 to 8.
    s.Set("abc");
    EXPECT_EQ(8, s.GetCapacity());
    // Growing to 20 bytes takes capacity 32 and keeps the first three bytes; the bytes after them
    // are not checked.
    s.SetLength(20);
    EXPECT_EQ(32, s.GetCapacity());
    EXPECT_EQ(0, std::memcmp(s.GetText(), "abc", 3));
    // A count of -1 deletes to the end, leaving 2 bytes and capacity 8 again.
    s.Delete(2, -1);
    EXPECT_EQ("ab", Text(s));
    EXPECT_EQ(8, s.GetCapacity());
}

TEST(SStringCapacity, EmptyAndNullTextsGiveTheEmptyString)
{
    // A null pointer, Set(nullptr) and SetChar('\0') all end at the empty string with the minimum
    // capacity of 8.
    SString none(static_cast<const char*>(nullptr));
    SString set("abc");
    set.Set(nullptr);
    SString chr("abc");
    chr.SetChar('\0');
    for (SString* s : {&none, &set, &chr})
    {
        EXPECT_EQ(0, s->GetLength());
        EXPECT_EQ(8, s->GetCapacity());
        EXPECT_STREQ("", s->GetText());
    }
}

// Texts of up to six bytes live inside the string object; longer ones in an
// allocated buffer. Each case crosses or touches that line, most with an
// argument that points into the storage being left.
TEST(SStringCapacity, TextMovesBetweenObjectAndBufferIntact)
{
    // Each row gives a start text, an edit, and the expected text and capacity. Inserting "abcd"
    // into itself at 2 makes 8 bytes and so capacity 16. EscapeJson leaves the capacity at exactly
    // length plus one (4 bytes, capacity 5), and the next append returns to the rule: 5 bytes,
    // capacity 8.
    const struct
    {
        const char* start;
        void (*edit)(SString& s);
        const char* expected;
        int capacity;
    } cases[] = {
        {"abcdef", [](SString& s) { s.Append(s.GetText() + 3); }, "abcdefdef", 16},
        {"abcdefg", [](SString& s) { s.Delete(3, -1); }, "abc", 8},
        {"abcdefghij", [](SString& s) { s.Delete(1, 6); }, "ahij", 8},
        {"abcdefg", [](SString& s) { s.Set(s.GetText() + 4); }, "efg", 8},
        {"abc", [](SString& s) { s.Insert(s.GetText(), 1); }, "aabcbc", 8},
        {"abcd", [](SString& s) { s.Insert(s.GetText(), 2); }, "ababcdcd", 16},
        {"abcdef", [](SString& s) { s.InsertChars('-', 3, 1); }, "abc-def", 8},
        {"abcdef", [](SString& s) { s.SetLength(7); s.GetBuffer()[6] = 'g'; }, "abcdefg", 8},
        {"abcdefghij", [](SString& s) { s.SetLength(2); }, "ab", 8},
        {"abcd", [](SString& s) { s.Format("%s%s", s.GetText(), s.GetText()); }, "abcdabcd", 16},
        {"abcdefgh", [](SString& s) { s.Format("<%.2s>", s.GetText() + 6); }, "<gh>", 8},
        {"\"abc\"", [](SString& s) { s.Unquote('"'); }, "abc", 8},
        {"a\"b", [](SString& s) { s.EscapeJson(); }, "a\\\"b", 5},
        {"a\"b", [](SString& s) { s.EscapeJson(); s.Append("c"); }, "a\\\"bc", 8},
        {"ab\"cd", [](SString& s) { s.EscapeJson(); }, "ab\\\"cd", 7},
        {"x", [](SString& s) { s.Assign(SString("longer than six"), true); s.Set("y"); }, "y", 8},
    };
    for (const auto& c : cases)
    {
        SString s(c.start);
        c.edit(s);
        EXPECT_EQ(c.expected, Text(s)) << "from " << c.start;
        EXPECT_EQ(c.capacity, s.GetCapacity()) << "from " << c.start;
        // Every result must stay zero-terminated at GetLength.
        EXPECT_EQ(0, s.GetText()[s.GetLength()]) << "from " << c.start;
    }
}

TEST(SStringCapacity, CopiesOfShortTextsAreIndependent)
{
    SString a("short");
    SString b(a);
    SString c;
    c = a;
    b.GetBuffer()[0] = 'S';
    c.GetBuffer()[1] = 'H';
    EXPECT_EQ("short", Text(a));
    EXPECT_EQ("Short", Text(b));
    EXPECT_EQ("sHort", Text(c));
    // The distinct addresses show that each copy of a short text holds its own bytes, so editing
    // one leaves the others unchanged.
    EXPECT_NE(a.GetText(), b.GetText());
}

// --- Collation ---------------------------------------------------------------

TEST(SStringCollation, RanksFollowTheTable)
{
    // In these rows, zero, space, '/', 0x7F, 0xC9 and 0xFF keep their own value. The other
    // punctuation moves to 48..64, digits to 65..74, capitals to 75..100 and small letters to
    // 101..126, and the no-case table folds small letters onto the capitals.
    const struct
    {
        int byte;
        int rank;
        int rankNoCase;
    } cases[] = {
        {0x00, 0, 0},      {' ', 0x20, 0x20}, {'/', 0x2F, 0x2F}, {':', 48, 48},  {'@', 54, 54},
        {'[', 55, 55},     {'_', 59, 59},     {'`', 60, 60},     {'{', 61, 61},  {'~', 64, 64},
        {'0', 65, 65},     {'9', 74, 74},     {'A', 75, 75},     {'Z', 100, 100}, {'a', 101, 75},
        {'z', 126, 100},   {0x7F, 0x7F, 0x7F}, {0xC9, 0xC9, 0xC9}, {0xFF, 0xFF, 0xFF},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.rank, g_collate[c.byte]) << "byte " << c.byte;
        EXPECT_EQ(c.rankNoCase, g_collateNoCase[c.byte]) << "byte " << c.byte;
    }
}

TEST(SStringCollation, TableIsAPermutation)
{
    // Every byte must get a different rank, so in case-sensitive order only identical bytes
    // compare equal.
    bool seen[256] = {};
    for (int b = 0; b < 256; b++)
    {
        EXPECT_FALSE(seen[g_collate[b]]) << "rank " << int(g_collate[b]) << " twice";
        seen[g_collate[b]] = true;
    }
}

TEST(SStringCollation, StartUpRebuildsTheSameTablesThatExistAtLoad)
{
    const SCollationTable atLoad = g_collate;
    const SCollationTable noCaseAtLoad = g_collateNoCase;
    // Rebuilding must give back the tables present before the call, so calling SInitCollation
    // again changes no order.
    SInitCollation();
    EXPECT_EQ(atLoad, g_collate);
    EXPECT_EQ(noCaseAtLoad, g_collateNoCase);
}

TEST(SStringCollation, OrdersTexts)
{
    // SCollateCompare returns -1, 0 or 1 from the ranks. "Z" precedes "a" because capitals rank
    // below small letters, a prefix precedes the longer text, a null text equals "", and 0xC9
    // outranks 'z' (201 against 126).
    const struct
    {
        const char* first;
        const char* second;
        bool noCase;
        int expected;
    } cases[] = {
        {"Z", "a", false, -1},       {"_", "0", false, -1},        {"abc", "abcd", false, -1},
        {"abcd", "abc", false, 1},   {"ABC", "abc", true, 0},      {"ABC", "abc", false, -1},
        {"", "a", false, -1},        {nullptr, "", false, 0},      {"10", "Zeta", false, -1},
        {"Zeta", "alpha", false, -1}, {"alpha", "Zeta", true, -1}, {"a~", "a0", false, -1},
        {"x\xC9", "xz", false, 1},   {"same", "same", false, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.expected, SCollateCompare(c.first, c.second, c.noCase))
            << (c.first ? c.first : "(null)") << " vs " << c.second;
        // Swapping the operands must negate the result.
        EXPECT_EQ(-c.expected, SCollateCompare(c.second, c.first, c.noCase));
    }
    EXPECT_EQ(-1, SString("Z").Compare("a"));
    // A second argument of true folds case, so "MiXeD" equals "mixed".
    EXPECT_EQ(0, SString("MiXeD").Compare("mixed", true));
}

TEST(SStringCollation, EqualityIsByteEquality)
{
    const SString abc("abc");
    // == and != compare exact bytes, with no collation or case folding.
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE(abc != "abC");
    EXPECT_TRUE(abc != "ab");
    EXPECT_TRUE(abc == SString("abc"));
    EXPECT_TRUE(abc != SString("abcd"));
    EXPECT_TRUE("abc" == abc);
    EXPECT_FALSE("abd" == abc);
    // A default string equals a null pointer.
    EXPECT_TRUE(SString() == nullptr);
}

// --- Construction and setting --------------------------------------------------

TEST(SStringConstruction, NumbersAsDecimalText)
{
    EXPECT_EQ("0", Text(SString(0)));
    EXPECT_EQ("-5", Text(SString(-5)));
    EXPECT_EQ("-2147483648", Text(SString(INT_MIN)));
    EXPECT_EQ("2147483647", Text(SString(2147483647u)));
    // Unsigned values from 2^31 up stay positive.
    EXPECT_EQ("2147483648", Text(SString(2147483648u)));
    EXPECT_EQ("4294967295", Text(SString(4294967295u)));
}

TEST(SStringConstruction, ConcatenationAndCopies)
{
    const SString a("abc");
    const SString b("defghi");
    // Two-part construction joins the texts into 9 bytes, so the capacity is 16.
    const SString joined(a, b);
    EXPECT_EQ("abcdefghi", Text(joined));
    EXPECT_EQ(16, joined.GetCapacity());
    EXPECT_EQ("abcxyz", Text(SString(a, "xyz")));
    // A null second part adds nothing.
    EXPECT_EQ("abc", Text(SString(a, static_cast<const char*>(nullptr))));
    EXPECT_EQ("abcdefghi", Text(a + b));
    EXPECT_EQ("abc!", Text(a + "!"));
}

TEST(SStringConstruction, UserValuesCopiedOnlyWhenAsked)
{
    SString source("text");
    source.m_userValues[0] = 7;
    source.m_userValues[1] = 9;

    // Copy construction leaves the user values at zero; Assign copies them only when its second
    // argument is false.
    const SString copy(source);
    EXPECT_EQ(0, copy.m_userValues[0]);
    EXPECT_EQ(0, copy.m_userValues[1]);

    SString textOnly;
    textOnly.Assign(source, true);
    EXPECT_EQ("text", Text(textOnly));
    EXPECT_EQ(0, textOnly.m_userValues[0]);

    SString all;
    all.Assign(source, false);
    EXPECT_EQ("text", Text(all));
    EXPECT_EQ(7, all.m_userValues[0]);
    EXPECT_EQ(9, all.m_userValues[1]);
}

TEST(SStringConstruction, SetLengthKeepsThePrefix)
{
    SString s("abcdef");
    s.SetLength(3);
    EXPECT_EQ("abc", Text(s));
    // A negative length clamps to zero, and the capacity falls to the minimum of 8.
    s.SetLength(-4);
    EXPECT_EQ(0, s.GetLength());
    EXPECT_EQ(8, s.GetCapacity());
}

// --- Formatting ------------------------------------------------------------------

TEST(SStringFormat, FormatsLikePrintf)
{
    SString s;
    // The result is 31 bytes, so the capacity is 32.
    s.Format("%d|%u|%.2x|%.8x|%s|%c", -3, 3000000000u, 10, 0xABCu, "str", 'z');
    EXPECT_EQ("-3|3000000000|0a|00000abc|str|z", Text(s));
    EXPECT_EQ(32, s.GetCapacity());
}

TEST(SStringFormat, SizesTheBufferFromTheFormattedLength)
{
    const std::string longText(10000, 'q');
    SString s;
    s.Format("<%s>", longText.c_str());
    // "<", 10000 bytes and ">" make 10002 bytes, and the next power of two above that is 16384.
    EXPECT_EQ(10002, s.GetLength());
    EXPECT_EQ(16384, s.GetCapacity());
    EXPECT_EQ("<" + longText + ">", Text(s));

    // Wide float conversions that no fixed estimate anticipates.
    s.Format("%400.2f|%f", 1.0, -DBL_MAX);
    EXPECT_EQ(std::string(396, ' ') + "1.00|-", Text(s).substr(0, 402));
    EXPECT_GT(s.GetLength(), 700);
    // The padded field gives 400 bytes, the '|' gives one, and -DBL_MAX in %f gives 317 (a sign,
    // 309 integer digits and ".000000"). That makes 718 bytes, hence capacity 1024.
    EXPECT_EQ(1024, s.GetCapacity());
}

TEST(SStringFormat, ArgumentsMayPointIntoTheString)
{
    // Short result (formatted on the stack) and long result (own buffer).
    SString shortText("abc");
    // Both arguments point at the 3-byte text that the 7-byte result replaces.
    shortText.Format("%s-%s", shortText.GetText(), shortText.GetText());
    EXPECT_EQ("abc-abc", Text(shortText));

    const std::string body(300, 'k');
    SString longText(body.c_str());
    // Here the 300-byte argument sits in the buffer that the 302-byte result fills.
    longText.Format("[%s]", longText.GetText());
    EXPECT_EQ("[" + body + "]", Text(longText));
}

TEST(SStringFormat, SetFloatTrimsZeros)
{
    // SetFloat drops trailing zeros but keeps one digit after the point. Six decimals are kept, so
    // 1e-7 becomes "0.0" while 0.000001 survives, and FLT_MAX prints every integer digit.
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {1.5f, "1.5"}, {2.0f, "2.0"}, {0.1f, "0.1"}, {-3.25f, "-3.25"}, {0.0f, "0.0"}, {100.0f, "100.0"},
        {-0.25f, "-0.25"}, {123456.5f, "123456.5"}, {1e-7f, "0.0"}, {0.000001f, "0.000001"},
        {FLT_MAX, "340282346638528859811704183484516925440.0"},
    };
    for (const auto& c : cases)
    {
        // Starting from "previous" checks that SetFloat replaces the old text whole.
        SString s("previous");
        s.SetFloat(c.value);
        EXPECT_EQ(c.text, Text(s)) << c.value;
    }
}

// --- Editing in place -------------------------------------------------------------

TEST(SStringEdit, InsertDeleteAndTrim)
{
    SString s("abcdef");
    s.Insert("XY", 2);
    EXPECT_EQ("abXYcdef", Text(s));
    // Position -1 appends.
    s.Insert("!", -1);
    EXPECT_EQ("abXYcdef!", Text(s));
    // A position past the end, an empty text and a null text all leave the string unchanged.
    s.Insert("?", 100);
    s.Insert("", 0);
    s.Insert(nullptr, 0);
    EXPECT_EQ("abXYcdef!", Text(s));
    s.Insert("<", 0);
    EXPECT_EQ("<abXYcdef!", Text(s));

    s.Set("abc");
    s.InsertChars('-', 1, 3);
    EXPECT_EQ("a---bc", Text(s));
    // Position -1 appends the two '+' bytes; below, a position past the end or a count of zero
    // changes nothing.
    s.InsertChars('+', -1, 2);
    EXPECT_EQ("a---bc++", Text(s));
    s.InsertChars('x', 9, 1);
    s.InsertChars('x', 0, 0);
    EXPECT_EQ("a---bc++", Text(s));
    // The 8 bytes need capacity 16.
    EXPECT_EQ(16, s.GetCapacity());

    // Delete returns the number of bytes removed. A negative start clamps to 0, a count beyond the
    // end or -1 stops at the end, and a start at the length or a count of 0 removes nothing.
    const struct
    {
        int start;
        int count;
        int removed;
        const char* left;
    } deletes[] = {
        {1, 2, 2, "adef"}, {-3, 1, 1, "bcdef"}, {4, 10, 2, "abcd"}, {2, -1, 4, "ab"}, {6, 1, 0, "abcdef"}, {3, 0, 0, "abcdef"},
    };
    for (const auto& d : deletes)
    {
        SString t("abcdef");
        EXPECT_EQ(d.removed, t.Delete(d.start, d.count));
        EXPECT_EQ(d.left, Text(t));
    }

    // With n above zero, TrimLeft cuts n bytes (or all of a shorter text) and returns 0. With -1
    // it strips leading spaces and TABs, or only spaces when spacesOnly is set, and returns how
    // many it removed.
    const struct
    {
        const char* text;
        int n;
        bool spacesOnly;
        int result;
        const char* left;
    } trims[] = {
        {"abcdef", 2, false, 0, "cdef"}, {"abc", 5, false, 0, ""},        {" \t x", -1, false, 3, "x"},
        {" \t x", -1, true, 1, "\t x"},  {"abc", 0, false, 0, "abc"},     {"   ", -1, false, 3, ""},
    };
    for (const auto& t : trims)
    {
        SString u(t.text);
        EXPECT_EQ(t.result, u.TrimLeft(t.n, t.spacesOnly));
        EXPECT_EQ(t.left, Text(u));
    }
}

TEST(SStringEdit, TextArgumentsMayPointIntoTheString)
{
    // Most cases cross a capacity boundary, so the old buffer is replaced
    // while the argument still points into it.
    SString s("abcdefg");
    // Seven bytes in capacity 8 grow to 14 bytes in capacity 16 while the argument still points at
    // the old bytes.
    s.Append(s.GetText());
    EXPECT_EQ("abcdefgabcdefg", Text(s));

    s.Set("abcdefghijklmno");
    s.Append(s.GetText() + 10);
    EXPECT_EQ("abcdefghijklmnoklmno", Text(s));

    s.Set("0123456");
    // Inserting "123456" at 3 gives "012" + "123456" + "3456", which is 13 bytes and crosses from
    // capacity 8 to 16.
    s.Insert(s.GetText() + 1, 3);
    EXPECT_EQ("0121234563456", Text(s));

    // Room in the same buffer: the tail moves over the text being inserted.
    s.Set("0123456789");
    // The 15 bytes still fit in capacity 16, so no new buffer is made, and the result is "01" +
    // "56789" + "23456789".
    s.Insert(s.GetText() + 5, 2);
    EXPECT_EQ("015678923456789", Text(s));
    EXPECT_EQ(16, s.GetCapacity());

    s.Set("0123456789abcdefghij");
    // The 5-byte tail of a 20-byte text moves into the object, at capacity 8.
    s.Set(s.GetText() + 15);
    EXPECT_EQ("fghij", Text(s));
    EXPECT_EQ(8, s.GetCapacity());

    s.Set("xyz");
    // Self-assignment keeps the text.
    s = s;
    EXPECT_EQ("xyz", Text(s));
}

TEST(SStringEdit, EscapeJsonEscapesSevenBytes)
{
    // Backspace, TAB, newline, form feed, carriage return, quote and backslash become two-byte
    // escapes, while vertical TAB and '/' stay as they are.
    SString s("a\bb\tc\nd\fe\rf\"g\\h\vi/");
    s.EscapeJson();
    EXPECT_EQ("a\\bb\\tc\\nd\\fe\\rf\\\"g\\\\h\vi/", Text(s));
    // 18 bytes plus seven escapes make 25, with capacity exactly 26; appending one byte returns to
    // the rule, as 26 bytes give 32.
    EXPECT_EQ(s.GetLength() + 1, s.GetCapacity());
    s.Append("x");
    EXPECT_EQ(32, s.GetCapacity());
}

TEST(SStringEdit, Unquote)
{
    // Unquote needs the quote byte at both ends and in pairs inside, and each pair becomes one
    // quote, so "'ab'''" yields "ab'". On failure it returns false and leaves the text unchanged,
    // as the lone inner quote in "'a'b'" shows.
    const struct
    {
        const char* text;
        char quote;
        bool result;
        const char* after;
    } cases[] = {
        {"plain", '\'', false, "plain"},
        {"'it''s'", '\'', true, "it's"},
        {"''", '\'', true, ""},
        {"'", '\'', false, "'"},
        {"'abc", '\'', false, "'abc"},
        {"'a'b'", '\'', false, "'a'b'"},
        {"'ab'''", '\'', true, "ab'"},
        {"\"say \"\"hi\"\"\"", '"', true, "say \"hi\""},
        {"'x'", '"', false, "'x'"},
    };
    for (const auto& c : cases)
    {
        SString s(c.text);
        EXPECT_EQ(c.result, s.Unquote(c.quote)) << c.text;
        EXPECT_EQ(c.after, Text(s)) << c.text;
    }
}

// --- Copies -------------------------------------------------------------------------

TEST(SStringCopies, MidLeftRight)
{
    const SString s("abcdef");
    // Mid clamps a negative start to 0 without shortening the count, and a count of -1 runs to the
    // end. MidRange takes an exclusive end, where -1 again means the end. Left and Right clamp
    // counts to the length, and a negative count gives an empty copy.
    const struct
    {
        SString result;
        const char* expected;
    } cases[] = {
        {s.Mid(2, 3), "cde"},      {s.Mid(-2, 2), "ab"},      {s.Mid(6, 1), ""},        {s.Mid(4, -1), "ef"},
        {s.Mid(4, 10), "ef"},      {s.Mid(1, 0), ""},         {s.MidRange(1, 3), "bc"}, {s.MidRange(2, -1), "cdef"},
        {s.MidRange(-1, 2), "ab"}, {s.MidRange(3, 3), ""},    {s.MidRange(6, 9), ""},   {s.MidRange(4, 99), "ef"},
        {s.Left(2), "ab"},         {s.Left(0), ""},           {s.Left(9), "abcdef"},    {s.Right(2), "ef"},
        {s.Right(-1), ""},         {s.Right(9), "abcdef"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Text(c.result));
}

TEST(SStringCopies, CaseConversionCoversLatin1)
{
    EXPECT_EQ("abc xyz 09_", Text(SString("ABC xYz 09_").ToLower()));
    EXPECT_EQ("ABC XYZ 09_", Text(SString("abc xYz 09_").ToUpper()));
    // Beyond ASCII, the pairs 0xC0/0xE0, 0xC9/0xE9 and 0xDD/0xFD convert, while every other listed
    // byte stays the same in both directions.
    const struct
    {
        unsigned char byte;
        unsigned char lower;
        unsigned char upper;
    } cases[] = {
        {0xC0, 0xE0, 0xC0}, {0xC6, 0xC6, 0xC6}, {0xC9, 0xE9, 0xC9}, {0xD0, 0xD0, 0xD0}, {0xD7, 0xD7, 0xD7},
        {0xD8, 0xD8, 0xD8}, {0xDD, 0xFD, 0xDD}, {0xDE, 0xDE, 0xDE}, {0xE0, 0xE0, 0xC0}, {0xE6, 0xE6, 0xE6},
        {0xE9, 0xE9, 0xC9}, {0xF0, 0xF0, 0xF0}, {0xF7, 0xF7, 0xF7}, {0xF8, 0xF8, 0xF8}, {0xFD, 0xFD, 0xDD},
        {0xFF, 0xFF, 0xFF},
    };
    for (const auto& c : cases)
    {
        const char text[2] = {static_cast<char>(c.byte), 0};
        EXPECT_EQ(c.lower, static_cast<unsigned char>(SString(text).ToLower().GetText()[0])) << int(c.byte);
        EXPECT_EQ(c.upper, static_cast<unsigned char>(SString(text).ToUpper().GetText()[0])) << int(c.byte);
    }
}

TEST(SStringCopies, GetWord)
{
    const SString s("  one\ttwo\r\n three ");
    // In this 18-byte text, GetWord skips blanks from the start, copies up to the next blank and
    // sets next to that blank's index: from 5 it skips the TAB, copies "two" and stops at 9. From
    // 3 it copies "ne". Trailing blanks give an empty copy with next at the length, a start past
    // the end comes back as next, and a negative start leaves next unwritten.
    const struct
    {
        int start;
        const char* word;
        int next;
    } cases[] = {
        {0, "one", 5}, {2, "one", 5}, {3, "ne", 5}, {5, "two", 9}, {9, "three", 17}, {17, "", 18}, {18, "", 18}, {40, "", 40},
    };
    for (const auto& c : cases)
    {
        int next = -99;
        EXPECT_EQ(c.word, Text(s.GetWord(c.start, &next))) << c.start;
        EXPECT_EQ(c.next, next) << c.start;
    }
    int untouched = -99;
    EXPECT_EQ("", Text(s.GetWord(-1, &untouched)));
    EXPECT_EQ(-99, untouched);
}

TEST(SStringCopies, GetLines)
{
    const SString s("a\r\nb\nc");
    const struct
    {
        int start;
        int count;
        const char* lines;
        int next;
    } cases[] = {
        {0, 2, "a\r\nb", 5}, {0, 1, "a", 3}, {0, 3, "a\r\nb\nc", 6}, {0, 9, "a\r\nb\nc", 6}, {3, 1, "b", 5},
        {5, 1, "c", 6},      {6, 1, "", 6},
    };
    for (const auto& c : cases)
    {
        int next = -99;
        EXPECT_EQ(c.lines, Text(s.GetLines(c.start, &next, c.count))) << c.start << "/" << c.count;
        EXPECT_EQ(c.next, next) << c.start << "/" << c.count;
    }
    int next = -99;
    EXPECT_EQ("a", Text(SString("a\rb").GetLines(0, &next, 1)));
    EXPECT_EQ(2, next);
    EXPECT_EQ("\n", Text(SString("\n\nx").GetLines(0, &next, 2)));
    EXPECT_EQ(2, next);
    next = -99;
    EXPECT_EQ("", Text(s.GetLines(-1, &next, 1)));
    EXPECT_EQ("", Text(s.GetLines(0, &next, 0)));
    // Neither a negative start nor a count of 0 writes next, so it still holds -99.
    EXPECT_EQ(-99, next);
}

TEST(SStringCopies, WrapText)
{
    // WrapText pads every line with blanks to the width and joins lines with CR LF, splitting
    // words longer than the width. Flags 1 centre, 2 align right and 3 justify, and width 0 takes
    // the longest line.
    const struct
    {
        const char* text;
        int flags;
        int width;
        const char* wrapped;
    } cases[] = {
        {"ab cdefgh", 0, 5, "ab   \r\ncdefg\r\nh    "},
        // Leading blanks are trimmed, and every word occurs exactly once.
        {"  abc defg", 0, 6, "abc   \r\ndefg  "},
        {"one two three", 1, 9, " one two \r\n  three  "},
        {"one two three", 2, 9, "  one two\r\n    three"},
        // Justified: the narrowest inner run (rightmost among equals) grows;
        // the last line of a paragraph stays left-aligned.
        {"a bb c dddddd", 3, 10, "a   bb   c\r\ndddddd    "},
        {"ab x", 3, 3, "ab \r\nx  "},
        {"x\n\ny", 0, 2, "x \r\n  \r\ny "},
        // TABs become four blanks that survive the trimming.
        {"\tab", 0, 6, "    ab"},
        {"ab\ncd", 4, 6, "    ab\r\n    cd"},
        // A line of TAB blanks alone is as wide as its blanks, never wider.
        {"ab\n\ncd", 4, 8, "    ab  \r\n        \r\n    cd  "},
        {"\t", 0, 10, "          "},
        {"\t\t", 0, 6, "      "},
        // Width 0: the longest line.
        {"abc\nde", 0, 0, "abc\r\nde "},
        {"", 0, 0, ""},
        {"abcdefghij", 0, 4, "abcd\r\nefgh\r\nij  "},
    };
    for (const auto& c : cases)
    {
        SString s(c.text);
        s.WrapText(c.flags, c.width);
        EXPECT_EQ(c.wrapped, Text(s)) << "'" << c.text << "' flags " << c.flags << " width " << c.width;
    }
}

// --- Searching ------------------------------------------------------------------------

TEST(SStringSearch, Find)
{
    const SString s("abcabcab");
    const struct
    {
        const char* text;
        int start;
        int count;
        int found;
    } cases[] = {
        {"", 0, -1, -1},   {nullptr, 0, -1, -1}, {"abc", 0, -1, 0}, {"abc", 1, -1, 3}, {"abc", -5, -1, 0},
        {"abc", 8, -1, -1}, {"abc", 4, -1, -1},   {"cab", 0, -1, 2}, {"abc", 1, 4, -1}, {"abc", 1, 5, 3},
        {"ab", 6, 99, 6},  {"b", 0, 1, -1},      {"abcabcabc", 0, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, s.Find(c.text, c.start, c.count)) << (c.text ? c.text : "(null)") << " " << c.start << " " << c.count;
}

TEST(SStringSearch, ReverseFindAny)
{
    const SString s("a/b\\c/d");
    // Start -1 searches from the end, and start 4 searches back from there to find '/' at 1; a
    // start of 7, the length, or -2 finds nothing.
    EXPECT_EQ(5, s.ReverseFindAny(-1, 2, '/', '\\'));
    EXPECT_EQ(3, s.ReverseFindAny(-1, 2, '\\', '/'));
    EXPECT_EQ(1, s.ReverseFindAny(4, 1, '/'));
    EXPECT_EQ(-1, s.ReverseFindAny(-1, 1, ':'));
    EXPECT_EQ(-1, s.ReverseFindAny(7, 1, '/'));
    EXPECT_EQ(-1, s.ReverseFindAny(-2, 1, '/'));
    EXPECT_EQ(-1, SString().ReverseFindAny(-1, 1, 'a'));
}

// --- Static strings ---------------------------------------------------------------------

TEST(SStringStatic, RegistryStaysSortedAndFollowsFlags)
{
    // The strings live on the heap so that deleting them shows the destructor removing them from
    // the registry.
    SString* strings[3] = {new SString("one"), new SString("two"), new SString("three")};
    const int before = g_staticStrings.GetCount();
    for (SString* s : strings)
        s->SetStatic(true);
    // Registering a string twice adds no second entry.
    strings[0]->SetStatic(true);
    EXPECT_EQ(before + 3, g_staticStrings.GetCount());
    // Entries must stay in ascending address order.
    for (int i = 1; i < g_staticStrings.GetCount(); i++)
        EXPECT_LT(g_staticStrings[i - 1], g_staticStrings[i]);

    strings[1]->SetStatic(false);
    EXPECT_FALSE(strings[1]->IsStatic());
    EXPECT_LT(g_staticStrings.Find(strings[1]), 0);
    delete strings[0];
    EXPECT_LT(g_staticStrings.Find(strings[0]), 0);
    EXPECT_EQ(before + 1, g_staticStrings.GetCount());
    delete strings[1];
    delete strings[2];
    EXPECT_EQ(before, g_staticStrings.GetCount());
}

TEST(SStringStatic, ReleaseFreesBuffersAndLeavesUsableStrings)
{
    SString a("first static");
    SString b("second");
    a.SetStatic(true);
    b.SetStatic(true);
    // Release empties the registry to capacity 0. It resets each registered string to not static,
    // with length and capacity 0 and an empty text that Find, Mid and later edits still accept;
    // Append then grows "again" to capacity 8.
    SReleaseStaticStrings();

    EXPECT_EQ(0, g_staticStrings.GetCount());
    EXPECT_EQ(0, g_staticStrings.GetCapacity());
    for (SString* s : {&a, &b})
    {
        EXPECT_FALSE(s->IsStatic());
        EXPECT_EQ(0, s->GetLength());
        EXPECT_EQ(0, s->GetCapacity());
        EXPECT_STREQ("", s->GetText());
        EXPECT_EQ(-1, s->Find("x"));
        EXPECT_EQ("", Text(s->Mid(0, 3)));
    }
    a.Append("again");
    EXPECT_EQ("again", Text(a));
    EXPECT_EQ(8, a.GetCapacity());
    b.InsertChars('z', 0, 2);
    EXPECT_EQ("zz", Text(b));
}

}  // namespace
