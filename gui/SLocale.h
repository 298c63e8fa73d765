#pragma once

// Names of days, months and seasons in one language, each in a 16-byte entry
// (at most 15 characters and a NUL).
constexpr int LOCALE_NAME_SIZE = 16;

struct SLOCALE
{
    char days[7][LOCALE_NAME_SIZE];
    char months[12][LOCALE_NAME_SIZE];
    char seasons[4][LOCALE_NAME_SIZE];
};

// The framework's locale settings, read at start-up.
extern char g_decimalSeparator;
extern char g_thousandsSeparator;
extern int g_decimalDigits;
extern SLOCALE g_localeEnglish;
extern SLOCALE g_localeFrench;

// Copies the comma-separated names of the list into consecutive entries, at
// most maxCount of them; a name longer than 15 characters is cut. Entries
// past the last name are left as they were. Returns the number of names
// copied.
int SSplitNames(const char* list, char (*entries)[LOCALE_NAME_SIZE], int maxCount);

// Fills both locale records with their names.
void SFillLocaleNames();
// The separators from the registry's texts (the first character; "." and ","
// when a text is empty) and the digit count from its text (2 when empty).
void SSetLocaleNumbers(const char* decimal, const char* thousands, const char* digits);
