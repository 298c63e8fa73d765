/*
 * Tests the locale helpers: SSplitNames cutting a comma list into fixed-size entries,
 * SFillLocaleNames filling the English and French name tables, and SSetLocaleNumbers setting the
 * decimal separator, thousands separator and digit-count globals from texts.
 */
#include "gui/SLocale.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Locale, SplitNamesFillsEntriesAndCutsLongNames)
{
    char entries[4][LOCALE_NAME_SIZE];
    // Filling with 'x' shows which entries a call wrote, and that each written one ends in a
    // terminator.
    std::memset(entries, 'x', sizeof(entries));
    // Five names but four entries: the count stops at 4, the empty name between two commas still
    // takes an entry, and Five is never written.
    EXPECT_EQ(SSplitNames("One,Seventeen-letters!!,,Four,Five", entries, 4), 4);
    EXPECT_STREQ(entries[0], "One");
    // Seventeen letters are cut to the 15 characters that fit before the terminator.
    EXPECT_STREQ(entries[1], "Seventeen-lette");
    EXPECT_STREQ(entries[2], "");
    EXPECT_STREQ(entries[3], "Four");
    // Fewer names than entries leave the rest as they were.
    std::memset(entries, 'x', sizeof(entries));
    EXPECT_EQ(SSplitNames("A", entries, 4), 1);
    EXPECT_STREQ(entries[0], "A");
    EXPECT_EQ(entries[1][0], 'x');
    EXPECT_EQ(SSplitNames(nullptr, entries, 4), 0);
}

TEST(Locale, NamesOfBothLanguages)
{
    SFillLocaleNames();
    EXPECT_STREQ(g_localeEnglish.days[0], "Sunday");
    EXPECT_STREQ(g_localeEnglish.months[11], "December");
    EXPECT_STREQ(g_localeEnglish.seasons[3], "Winter");
    EXPECT_STREQ(g_localeFrench.days[6], "Samedi");
    EXPECT_STREQ(g_localeFrench.seasons[1], "Et\xE9");
}

struct NumberCase
{
    const char* decimal;
    const char* thousands;
    const char* digits;
    char expectedDecimal;
    char expectedThousands;
    int expectedDigits;
};

class LocaleNumbers : public testing::TestWithParam<NumberCase>
{
};

TEST_P(LocaleNumbers, FirstCharactersWithDefaultsForEmptyTexts)
{
    const NumberCase& row = GetParam();
    // Only the first character of each separator text counts; an empty text falls back to '.', ','
    // and 2 digits, as the second row shows.
    SSetLocaleNumbers(row.decimal, row.thousands, row.digits);
    EXPECT_EQ(g_decimalSeparator, row.expectedDecimal);
    EXPECT_EQ(g_thousandsSeparator, row.expectedThousands);
    EXPECT_EQ(g_decimalDigits, row.expectedDigits);
}

INSTANTIATE_TEST_SUITE_P(Table, LocaleNumbers,
                         testing::Values(NumberCase{",", " ", "3", ',', ' ', 3}, NumberCase{"", "", "", '.', ',', 2},
                                         NumberCase{".x", "'y", "0", '.', '\'', 0}));
