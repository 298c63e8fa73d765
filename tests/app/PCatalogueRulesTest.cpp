/*
 * Checks the catalogue's input rules: reading text from parsed JSON, which folder names,
 * executable paths and product ids are accepted, whether a path is a direct product folder under
 * the user folder, the thumbnail key and the MD5 text form. The table-driven suites pass NameCase
 * rows through one shared assertion each, which prints the quoted input when a row fails.
 */
#include "app/PCatalogueRules.h"

#include <gtest/gtest.h>

#include "core/SJsonObj.h"

namespace {

TEST(PCatalogueRulesTest, ReadingRuleTakesOnlyStrings)
{
    SJsonObj object;
    // Every JSON kind sits in one object, so each non-string key shows that numbers, booleans,
    // null, objects and arrays all read back as empty text.
    ASSERT_TRUE(object.Parse(R"({"s":"text","n":2023,"f":1.5,"t":true,"z":null,"o":{},"a":[],"e":""})"));
    EXPECT_STREQ("text", PReadText(&object, "s"));
    // "missing" shows that an absent key also gives empty text, and "S" shows that keys match by
    // exact case.
    for (const char* key : {"n", "f", "t", "z", "o", "a", "e", "missing", "S"})
        EXPECT_STREQ("", PReadText(&object, key)) << key;
    // A null object is accepted and reads as empty.
    EXPECT_STREQ("", PReadText(nullptr, "s"));
}

// One table row: the input text and whether the rule must accept it.
struct NameCase
{
    const char* text;
    bool valid;
};

class FolderNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(FolderNameTest, OneSafeName)
{
    EXPECT_EQ(GetParam().valid, PIsValidFolderName(GetParam().text)) << "\"" << GetParam().text << "\"";
}

// Reserved device names are refused in any letter case, even with an extension or with a blank
// before it ("aux .log"). Near misses such as Console, COM0 and LPT10 pass. A trailing dot or
// space, either slash, a drive colon, wildcard and redirection characters, and control bytes such
// as tab and 0x7f are refused.
INSTANTIATE_TEST_SUITE_P(
    Rows, FolderNameTest,
    ::testing::Values(NameCase{"Game", true}, NameCase{"My Game 2", true}, NameCase{"a.b", true},
                      NameCase{"Console", true}, NameCase{"COM0", true}, NameCase{"LPT10", true},
                      NameCase{"", false}, NameCase{".", false}, NameCase{"..", false}, NameCase{"Game.", false},
                      NameCase{"Game ", false}, NameCase{"a\\b", false}, NameCase{"a/b", false},
                      NameCase{"C:", false}, NameCase{"a*", false}, NameCase{"a?", false}, NameCase{"a\"b", false},
                      NameCase{"a<b", false}, NameCase{"a>b", false}, NameCase{"a|b", false},
                      NameCase{"a\tb", false}, NameCase{"a\x7f", false}, NameCase{"CON", false},
                      NameCase{"con", false}, NameCase{"Nul.txt", false}, NameCase{"aux .log", false},
                      NameCase{"PRN", false}, NameCase{"COM1", false}, NameCase{"lpt9", false},
                      NameCase{"CONIN$", false}));

class ExePathTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(ExePathTest, RelativeAndInside)
{
    EXPECT_EQ(GetParam().valid, PIsValidExePath(GetParam().text)) << "\"" << GetParam().text << "\"";
}

// ".." counts only as a whole path part, so "..game.exe" and "a..b" pass while any step up fails,
// whichever slash separates it. Absolute and drive-relative paths, a colon anywhere, a trailing
// separator, wildcards and control bytes are refused.
INSTANTIATE_TEST_SUITE_P(Rows, ExePathTest,
                         ::testing::Values(NameCase{"game.exe", true}, NameCase{"bin\\game.exe", true},
                                           NameCase{"bin/x64/game.exe", true}, NameCase{"..game.exe", true},
                                           NameCase{"a..b\\g.exe", true}, NameCase{"", false},
                                           NameCase{"..\\game.exe", false}, NameCase{"bin\\..\\..\\g.exe", false},
                                           NameCase{"bin/../g.exe", false}, NameCase{"..", false},
                                           NameCase{"\\game.exe", false}, NameCase{"/game.exe", false},
                                           NameCase{"C:\\game.exe", false}, NameCase{"C:game.exe", false},
                                           NameCase{"game.exe:stream", false}, NameCase{"bin\\", false},
                                           NameCase{"g*.exe", false}, NameCase{"g\n.exe", false}));

class ProductIdTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(ProductIdTest, LettersDigitsAndMarks)
{
    EXPECT_EQ(GetParam().valid, PIsValidProductId(GetParam().text)) << "\"" << GetParam().text << "\"";
}

// Only ASCII letters, digits, '.', '_' and '-' pass; a blank, either slash, '?', '%', bytes above
// 0x7f and empty text fail.
INSTANTIATE_TEST_SUITE_P(Rows, ProductIdTest,
                         ::testing::Values(NameCase{"ORBIT001", true}, NameCase{"a.b_c-d", true},
                                           NameCase{"", false}, NameCase{"a b", false}, NameCase{"a/b", false},
                                           NameCase{"a\\b", false}, NameCase{"a?b", false}, NameCase{"a%20", false},
                                           NameCase{"\xe9t\xe9", false}));

TEST(PCatalogueRulesTest, ProductFolderPathIsADirectChild)
{
    // The user folder ends in a backslash; a product folder must add exactly one further name plus
    // its own trailing backslash.
    const char* user = "C:\\Users\\u\\AppData\\Roaming\\Tavrik\\";
    EXPECT_TRUE(PIsProductFolderPath(user, "C:\\Users\\u\\AppData\\Roaming\\Tavrik\\Game\\"));
    EXPECT_FALSE(PIsProductFolderPath(user, user));
    EXPECT_FALSE(PIsProductFolderPath(user, "C:\\Users\\u\\AppData\\Roaming\\Tavrik\\Game"));
    // "." and ".." are refused as the child name, so the path cannot point back at the user folder
    // or above it.
    EXPECT_FALSE(PIsProductFolderPath(user, "C:\\Users\\u\\AppData\\Roaming\\Tavrik\\..\\"));
    EXPECT_FALSE(PIsProductFolderPath(user, "C:\\Users\\u\\AppData\\Roaming\\Tavrik\\.\\"));
    EXPECT_FALSE(PIsProductFolderPath(user, "C:\\Users\\u\\AppData\\Roaming\\Tavrik\\a\\b\\"));
    EXPECT_FALSE(PIsProductFolderPath(user, "C:\\Users\\u\\AppData\\Roaming\\Other\\Game\\"));
    EXPECT_FALSE(PIsProductFolderPath(user, ""));
    // An empty user folder matches nothing, not even a relative child.
    EXPECT_FALSE(PIsProductFolderPath("", "Game\\"));
}

TEST(PCatalogueRulesTest, ThumbnailKeyIsTheFirstEightBytes)
{
    EXPECT_STREQ("ORBIT001", PThumbnailKey("ORBIT001.png"));
    EXPECT_STREQ("ORBIT001", PThumbnailKey("ORBIT001"));
    EXPECT_STREQ("ABC", PThumbnailKey("ABC"));
    // The key is a plain cut of the first eight bytes, so a leading folder counts towards them;
    // shorter names come back whole.
    EXPECT_STREQ("img/ORBI", PThumbnailKey("img/ORBIT001.png"));
    EXPECT_STREQ("", PThumbnailKey(""));
}

TEST(PCatalogueRulesTest, Md5Text)
{
    // Exactly 32 lowercase hex digits are accepted; uppercase, 31 or 33 characters, a non-hex
    // letter, empty text and null are refused.
    EXPECT_TRUE(PIsMd5Text("0123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(PIsMd5Text("0123456789ABCDEF0123456789abcdef"));
    EXPECT_FALSE(PIsMd5Text("0123456789abcdef0123456789abcde"));
    EXPECT_FALSE(PIsMd5Text("0123456789abcdef0123456789abcdef0"));
    EXPECT_FALSE(PIsMd5Text("0123456789abcdeg0123456789abcdef"));
    EXPECT_FALSE(PIsMd5Text(""));
    EXPECT_FALSE(PIsMd5Text(nullptr));
}

}  // namespace
