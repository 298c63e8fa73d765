/*
 * Character and name tests plus power-of-two rounding; letter classes come from a 256-entry table
 * built at compile time from byte ranges.
 */
#include "core/SHelpers.h"

#include "core/SBytes.h"

#include <array>

namespace {

constexpr std::array<bool, 256> MakeLetterTable()
{
    std::array<bool, 256> table{};
    const struct
    {
        int first;
        int last;
    } ranges[] = {
        {'A', 'Z'}, {'a', 'z'}, {0x8C, 0x8C}, {0x9C, 0x9C}, {0xC0, 0xC4}, {0xC7, 0xCF}, {0xD1, 0xD6},
        {0xD9, 0xDC}, {0xE0, 0xE4}, {0xE7, 0xEF}, {0xF1, 0xF6}, {0xF9, 0xFC},
    };
    for (const auto& range : ranges)
    {
        for (int c = range.first; c <= range.last; c++)
            table[c] = true;
    }
    return table;
}

constexpr std::array<bool, 256> g_letters = MakeLetterTable();

}  // namespace

bool SIsAlpha(unsigned char c)
{
    // The unsigned parameter keeps the index within 0..255 for bytes above 0x7F.
    return g_letters[c];
}

bool SIsIdentifier(const char* text)
{
    if (!text || !*text || SIsDigit(*text))
        return false;
    bool onlyUnderscores = true;
    const char* c = text;
    for (; *c; c++)
    {
        if (*c != '_')
        {
            if (!SIsAsciiLetter(*c) && !SIsDigit(*c))
                return false;
            onlyUnderscores = false;
        }
    }
    // c[-1] is the last character, which exists because empty text was refused; "a_b" passes and
    // "ab_" fails.
    return !onlyUnderscores && c[-1] != '_';
}

bool SIsConstantName(const char* text)
{
    if (!text || !*text || SIsDigit(*text))
        return false;
    bool hasLetter = false;
    const char* c = text;
    for (; *c; c++)
    {
        // Lower-case letters reach the else branch and reject the name, so "MAX_size" fails.
        if (*c >= 'A' && *c <= 'Z')
            hasLetter = true;
        else if (!SIsDigit(*c) && *c != '_')
            return false;
    }
    return hasLetter && c[-1] != '_';
}

int SNextPowerOfTwo(int n)
{
    const int largest = 0x1000000;
    if (n >= largest)
        return largest;
    int power = 1;
    // Doubling from 1 stops at the first power not below n: 5 steps through 1, 2, 4, 8 and returns
    // 8.
    while (power < n)
        power <<= 1;
    return power;
}
