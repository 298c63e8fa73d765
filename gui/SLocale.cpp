/*
 * Holds the number-format settings and the English and French name tables. SSplitNames cuts a
 * comma-separated list into fixed-size entries, SFillLocaleNames fills both tables with it, and
 * SSetLocaleNumbers replaces the number defaults from given texts.
 */
#include "gui/SLocale.h"

#include <cstdlib>
#include <cstring>

// These defaults stay in force until SSetLocaleNumbers runs.
char g_decimalSeparator = '.';
char g_thousandsSeparator = ',';
int g_decimalDigits = 2;
SLOCALE g_localeEnglish = {};
SLOCALE g_localeFrench = {};

int SSplitNames(const char* list, char (*entries)[LOCALE_NAME_SIZE], int maxCount)
{
    if (!list || !entries)
        return 0;
    int count = 0;
    const char* start = list;
    while (count < maxCount)
    {
        const char* end = std::strchr(start, ',');
        const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
        // A 20-character name keeps its first 15 characters, leaving room for the NUL written
        // next.
        const size_t kept = length < LOCALE_NAME_SIZE - 1 ? length : LOCALE_NAME_SIZE - 1;
        std::memcpy(entries[count], start, kept);
        entries[count][kept] = '\0';
        count++;
        // The last name has no comma after it, so the loop ends once it is copied; an empty list
        // still yields one empty entry.
        if (!end)
            break;
        // Two commas in a row, as in "a,,b", give an empty middle entry.
        start = end + 1;
    }
    return count;
}

void SFillLocaleNames()
{
    SSplitNames("Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday", g_localeEnglish.days, 7);
    SSplitNames("January,February,March,April,May,June,July,August,September,October,November,December",
                g_localeEnglish.months, 12);
    SSplitNames("Spring,Summer,Autumn,Winter", g_localeEnglish.seasons, 4);
    // Accented letters as the active code page (Windows-1252) holds them.
    SSplitNames("Dimanche,Lundi,Mardi,Mercredi,Jeudi,Vendredi,Samedi", g_localeFrench.days, 7);
    SSplitNames("Janvier,F\xE9vrier,Mars,Avril,Mai,Juin,Juillet,Ao\xFBt,Septembre,Octobre,Novembre,D\xE9""cembre",
                g_localeFrench.months, 12);
    SSplitNames("Printemps,Et\xE9,Automne,Hiver", g_localeFrench.seasons, 4);
}

void SSetLocaleNumbers(const char* decimal, const char* thousands, const char* digits)
{
    g_decimalSeparator = decimal && decimal[0] ? decimal[0] : '.';
    g_thousandsSeparator = thousands && thousands[0] ? thousands[0] : ',';
    // A text that is not a number makes atoi return 0 digits.
    g_decimalDigits = digits && digits[0] ? std::atoi(digits) : 2;
}
