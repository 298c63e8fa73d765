/*
 * Checks that SUniString builds wide text from narrow input: ANSI bytes widened through the active
 * code page, and UTF-8 through FromUTF8 and back through ToUTF8. Null or empty input gives an
 * empty string.
 */
#include "core/SUniString.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::wstring Text(const SUniString& s)
{
    return std::wstring(s.GetText(), s.GetLength());
}

// The test environment runs with ANSI code page 1252.
TEST(SUniStringWin32, AnsiTextWidensOneUnitPerByte)
{
    EXPECT_EQ(L"caf\u00e9 \u20ac", Text(SUniString("caf\xe9 \x80")));
    // A null char pointer gives an empty string, just as an empty one does.
    EXPECT_EQ(L"", Text(SUniString(static_cast<const char*>(nullptr))));
    EXPECT_EQ(L"", Text(SUniString("")));
}

TEST(SUniStringWin32, Utf8ConvertsBothWays)
{
    const struct
    {
        const char* utf8;
        const wchar_t* utf16;
    } cases[] = {
        {"plain", L"plain"},
        {"caf\xc3\xa9", L"caf\u00e9"},
        {"\xe2\x82\xac 5", L"\u20ac 5"},
        // Outside the basic plane: a surrogate pair.
        {"\xf0\x9f\x98\x80!", L"\xd83d\xde00!"},
    };
    for (const auto& c : cases)
    {
        SUniString s;
        // ToUTF8 must give back the input bytes exactly, so each row checks both directions. This
        // includes the four-byte sequence that becomes two UTF-16 units.
        s.FromUTF8(c.utf8);
        EXPECT_EQ(std::wstring(c.utf16), Text(s)) << c.utf8;
        EXPECT_STREQ(c.utf8, s.ToUTF8().GetText());
    }
}

TEST(SUniStringWin32, EmptyUtf8GivesEmptyString)
{
    SUniString s = SUniString().Concat(L"old");
    // FromUTF8 replaces whatever the string held; empty and null input both leave length 0.
    s.FromUTF8("");
    EXPECT_EQ(0, s.GetLength());
    s.FromUTF8(nullptr);
    EXPECT_EQ(0, s.GetLength());
    EXPECT_EQ(0, s.ToUTF8().GetLength());
}

}  // namespace
