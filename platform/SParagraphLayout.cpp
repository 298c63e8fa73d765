#include "platform/SParagraphLayout.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace
{
// Truncated toward zero into the int range; NaN gives 0. Metrics are the
// caller's: absurd ones must not make the conversion undefined.
int ClampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}
}  // namespace

SParagraphLayout::SParagraphLayout()
    : m_charsPerLine(0), m_columns(0), m_lineCount(0), m_linesPerColumn(0), m_height(0)
{
}

void SParagraphLayout::ComputeColumns(int boxWidth, float averageCharWidth, int* charsPerLine, int* columns)
{
    int chars = 0;
    // A font without metrics (or a nonsense width) gives no usable line width.
    if (averageCharWidth > 0.0f)
    {
        chars = ClampToInt(static_cast<double>(boxWidth) / averageCharWidth);
    }
    int count = 1;
    if (chars > COLUMN_CHARS)
    {
        count = chars / COLUMN_CHARS;
        chars = (chars - COLUMN_GAP * count + COLUMN_GAP) / count;
    }
    *charsPerLine = chars;
    *columns = count;
}

void SParagraphLayout::PrepareText(const char* text, SString* out)
{
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    int breaks = 0;
    for (int i = 0; i < length; i++)
        breaks += text[i] == '\n';
    out->SetLength(length + breaks + 1);
    char* write = out->GetBuffer();
    *write++ = '\t';
    // Every replacement turns a blank into a hard blank next to a character
    // that is never a blank itself, so one pass over the original text gives
    // what replacing each pattern over the whole text in turn gives.
    for (int i = 0; i < length; i++)
    {
        const char c = text[i];
        if (c == '\n')
        {
            *write++ = '\n';
            *write++ = '\t';
            continue;
        }
        if (c == ' ')
        {
            const unsigned char before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0;
            const unsigned char after = i + 1 < length ? static_cast<unsigned char>(text[i + 1]) : 0;
            if (before == 0x95 || before == 0xAB || after == ':' || after == ';' || after == '!' || after == 0xBB)
            {
                *write++ = HARD_BLANK;
                continue;
            }
        }
        *write++ = c;
    }
}

int SParagraphLayout::CountLines(const char* text, int length)
{
    int lines = 1;
    // A CR LF counts at its LF; a lone CR does not count.
    for (int i = 0; i + 1 < length; i++)
        lines += text[i] == '\n';
    return lines;
}

int SParagraphLayout::LinesPerColumn(int lineCount, int columns)
{
    if (columns < 1)
        columns = 1;
    int lines = lineCount / columns + lineCount % columns;
    if (lines < MIN_COLUMN_LINES)
        lines = lineCount < MIN_COLUMN_LINES ? lineCount : MIN_COLUMN_LINES;
    return lines;
}

bool SParagraphLayout::Build(const char* text, int boxWidth, float averageCharWidth, float lineHeight)
{
    m_charsPerLine = m_columns = m_lineCount = m_linesPerColumn = m_height = 0;
    m_text.Set("");
    if (!text || !*text)
        return false;
    ComputeColumns(boxWidth, averageCharWidth, &m_charsPerLine, &m_columns);
    PrepareText(text, &m_text);
    m_text.WrapText(SString::WRAP_LEFT, m_charsPerLine);
    m_lineCount = CountLines(m_text.GetText(), m_text.GetLength());
    m_linesPerColumn = LinesPerColumn(m_lineCount, m_columns);
    m_height = ClampToInt(std::ceil(static_cast<double>(m_linesPerColumn) * lineHeight));
    return true;
}
