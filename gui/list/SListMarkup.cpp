/*
 * Cuts marked-up cell text into runs in one pass. Every '<', every '>' and the terminating zero
 * ends the current run, which is emitted with the colour on top of the colour stack and with bold
 * set while the bold count is positive. A parallel span stack records what each opening pushed, so
 * a '>' undoes the right kind (colour pop or bold decrement). Text between delimiters is never
 * copied; runs only index into it.
 */
#include "gui/list/SListMarkup.h"

#include <cctype>
#include <cstring>

#include "core/SColor.h"

namespace
{
constexpr int COLOR_DIGITS = 6;
}  // namespace

void SListParseMarkup(const char* text, uint32_t baseColor, SArray<LIST_MARKUP_RUN>* runs)
{
    if (!runs)
        return;
    runs->SetCount(0);
    if (!text)
        return;
    const int length = static_cast<int>(std::strlen(text));
    // Each open span: true for a colour span (its colour on the colour
    // stack), false for a bold span.
    SArray<bool> spans;
    SArray<uint32_t> colors;
    colors.Add(baseColor);
    int bold = 0;
    int runStart = 0;
    // i runs up to length, so the terminating zero acts as a last delimiter that flushes the final
    // run.
    for (int i = 0; i <= length; i++)
    {
        const char c = text[i];
        if (c != '<' && c != '>' && c != '\0')
            continue;
        if (i > runStart)
            runs->Add(LIST_MARKUP_RUN{runStart, i - runStart, colors[colors.GetCount() - 1], bold > 0});
        if (c == '\0')
            break;
        if (c == '<' && text[i + 1] == '#')
        {
            // The digits end at the end of the text at the latest.
            const int available = length - (i + 2);
            // Stays 0 (black) unless all six characters are hexadecimal digits.
            uint32_t color = 0;
            bool hex = available >= COLOR_DIGITS;
            for (int d = 0; hex && d < COLOR_DIGITS; d++)
                hex = std::isxdigit(static_cast<unsigned char>(text[i + 2 + d])) != 0;
            if (hex)
            {
                char digits[COLOR_DIGITS + 1];
                std::memcpy(digits, text + i + 2, COLOR_DIGITS);
                digits[COLOR_DIGITS] = '\0';
                color = SHexToRGB(digits);
            }
            spans.Add(true);
            colors.Add(color);
            // At most six characters are skipped after "<#". In "ab<#ff", available is 2, i moves
            // to the final 'f' and runStart equals the length, so no run follows.
            const int skip = available >= COLOR_DIGITS ? COLOR_DIGITS : available;
            i += 1 + skip;
            runStart = i + 1;
        }
        else if (c == '<')
        {
            spans.Add(false);
            bold++;
            runStart = i + 1;
        }
        else
        {
            // A '>' with no open span only ends the run and changes nothing else.
            if (!spans.IsEmpty())
            {
                if (spans[spans.GetCount() - 1])
                    colors.RemoveAt(colors.GetCount() - 1);
                else
                    bold--;
                spans.RemoveAt(spans.GetCount() - 1);
            }
            runStart = i + 1;
        }
    }
}
