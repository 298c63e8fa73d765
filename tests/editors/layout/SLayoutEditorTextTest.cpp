/*
 * Checks the layout editor's text helpers: colours shown as hex text and parsed back, #define
 * lines for control identifiers, and the rewrite of a header file that swaps one layout's marked
 * block for new lines. Each test walks a table of cases and prints the input with any failed
 * expectation.
 */
#include "editors/layout/SLayoutEditorText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

TEST(SLayoutEditorColor, ShownTextReadsBackAsTheSameColour)
{
    const struct
    {
        uint32_t color;
        const char* shown;
    } cases[] = {
        {0x00332211, "112233"},
        {0xFF000000, "FF000000"},
        {0x80332211, "80112233"},
        {0x00FFFFFF, "FFFFFF"},
        {0x01ABCDEF, "01EFCDAB"},
        {0x00000000, "000000"},
    };
    for (const auto& c : cases)
    {
        // The shown text is the alpha byte, and only when it is not zero, followed by the three
        // low bytes, lowest first. For example, 0x80332211 gives "80", then "11", "22", "33",
        // which is "80112233"; 0x00332211 drops the zero alpha and gives "112233".
        EXPECT_STREQ(c.shown, SEditorColorText(c.color).GetText()) << std::hex << c.color;
        // The parser must undo that byte order, so every shown string reads back as the colour it
        // came from.
        EXPECT_EQ(c.color, SEditorParseColor(c.shown)) << c.shown;
    }
}

TEST(SLayoutEditorColor, TypedTextOfEightOrSixDigitsOnly)
{
    // A typed colour may have one leading '#', then exactly six or eight characters; five or seven
    // characters, a second '#', empty text and null all give 0.
    const struct
    {
        const char* text;
        uint32_t color;
    } cases[] = {
        {"#80112233", 0x80332211},
        {"112233", 0x00332211},
        {"#112233", 0x00332211},
        {"aabbcc", 0x00CCBBAA},
        {"12345", 0},
        {"1234567", 0},
        {"##112233", 0},
        {"", 0},
        {nullptr, 0},
        // A pair that does not start with a digit gives 0 for its byte; one
        // that stops after a digit keeps that digit.
        {"GG2233", 0x00332200},
        {"1G2233", 0x00332201},
    };
    // Traced for "1G2233": the first pair reads the digit 1 and stops at G, giving low byte 0x01;
    // "22" and "33" fill the next bytes, giving 0x00332201.
    for (const auto& c : cases)
        EXPECT_EQ(c.color, SEditorParseColor(c.text)) << (c.text ? c.text : "(null)");
}

TEST(SLayoutEditorHeader, DefineLinePadsToEightyCharactersThenTheIdentifier)
{
    // "#define GUI_" is 12 characters, the upper-cased layout name "DLGMAIN" is 7, the underscore
    // is 1 and "OK" is 2, making 22. Spaces then pad to column 80, and "33" brings the length to
    // 82.
    const SString line = SEditorDefineLine("dlgMain", "OK", 33);
    ASSERT_EQ(82, line.GetLength());
    EXPECT_EQ(0, strncmp(line.GetText(), "#define GUI_DLGMAIN_OK ", 23));
    // 80 - 22 = 58 spaces fill the gap between the identifier and the value.
    EXPECT_EQ(std::string(80 - 22, ' '), std::string(line.GetText() + 22, 80 - 22));
    EXPECT_STREQ("33", line.GetText() + 80);

    // 12 + 7 + 1 + 60 = 80 characters already: one space.
    const std::string longName(60, 'N');
    // A value above the signed 32-bit range is still written as unsigned decimal.
    const SString longLine = SEditorDefineLine("dlgMain", longName.c_str(), 4000000000u);
    EXPECT_EQ("#define GUI_DLGMAIN_" + longName + " 4000000000", std::string(longLine.GetText()));
}

TEST(SLayoutEditorHeader, NamesThatWouldBreakTheHeaderGetNoLine)
{
    // Each of these names is empty or holds a tab, CR or LF, which would break the one-line
    // define. The second name would also put a "//>dlgMain" marker line into the header.
    const char* names[] = {"", "A\r\n//>dlgMain", "TAB\there", "LF\n"};
    for (const char* name : names)
        EXPECT_TRUE(SEditorDefineLine("dlgMain", name, 40).IsEmpty()) << name;
    EXPECT_TRUE(SEditorDefineLine("dlgMain", nullptr, 40).IsEmpty());
}

TEST(SLayoutEditorHeader, RewriteReplacesTheOwnBlockAndKeepsTheRest)
{
    // The prepared lines go into the new block unchanged, between the begin and end markers.
    const std::string lines = "#define GUI_DLGMAIN_OK 33\r\n";
    const struct
    {
        const char* name;
        std::string content;
        std::string expected;
    } cases[] = {
        {"old block between user lines moves to the end",
         "// mine\r\n//<dlgMain\r\n#define OLD 1\r\n#define OLD2 2\r\n//>dlgMain\r\nint x;\n",
         "// mine\r\nint x;\n//<dlgMain\r\n" + lines + "//>dlgMain\r\n"},
        {"no block yet", "// mine\r\n", "// mine\r\n//<dlgMain\r\n" + lines + "//>dlgMain\r\n"},
        {"empty file", "", "//<dlgMain\r\n" + lines + "//>dlgMain\r\n"},
        {"block without its end marker stays",
         "//<dlgMain\r\n#define OLD 1\r\n",
         "//<dlgMain\r\n#define OLD 1\r\n//<dlgMain\r\n" + lines + "//>dlgMain\r\n"},
        {"end marker before the begin marker: nothing removed",
         "//>dlgMain\r\n//<dlgMain\r\n",
         "//>dlgMain\r\n//<dlgMain\r\n//<dlgMain\r\n" + lines + "//>dlgMain\r\n"},
        {"another layout's block stays",
         "//<dlgOther\r\n#define X 1\r\n//>dlgOther\r\n",
         "//<dlgOther\r\n#define X 1\r\n//>dlgOther\r\n//<dlgMain\r\n" + lines + "//>dlgMain\r\n"},
        {"a marker without CR LF is no marker",
         "//<dlgMainX\r\n//>dlgMain\n",
         "//<dlgMainX\r\n//>dlgMain\n//<dlgMain\r\n" + lines + "//>dlgMain\r\n"},
        {"zero bytes survive", std::string("a\0b\r\n", 5),
         std::string("a\0b\r\n", 5) + "//<dlgMain\r\n" + lines + "//>dlgMain\r\n"},
    };
    // A block counts only when "//<dlgMain\r\n" comes before "//>dlgMain\r\n". That block is
    // removed with its markers, and the new block is always appended at the end. Unmatched
    // markers, other layouts' blocks, lines ending in a bare LF and zero bytes are all kept as
    // they are.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, SEditorRewriteHeader(c.content, "dlgMain", lines)) << c.name;
}

}  // namespace
