#include "core/SJsonText.h"

#include <cstring>

#include "core/SStream.h"

namespace
{

// The letter that follows the backslash for each byte that is escaped; 0 for
// bytes written as they are.
struct EscapeTable
{
    unsigned char letter[256];

    constexpr EscapeTable() : letter()
    {
        letter[0x08] = 'b';
        letter[0x09] = 't';
        letter[0x0A] = 'n';
        letter[0x0C] = 'f';
        letter[0x0D] = 'r';
        letter['"'] = '"';
        letter['\\'] = '\\';
    }
};

constexpr EscapeTable kEscape;

inline unsigned char EscapeLetter(char c)
{
    return kEscape.letter[static_cast<unsigned char>(c)];
}

// Decimal digits of the value into the end of a 20-byte area; returns the
// first character.
char* FormatInt(int64_t value, char* end)
{
    // The magnitude as unsigned, so the most negative value has one too.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char* p = end;
    do
    {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    return p;
}

// Grows the text by the quoted form of the text plus `before` and `after`
// bytes around it, writes the quoted form, and returns where it begins; the
// caller fills the bytes around it.
char* AppendQuotedWithRoom(SString& out, const char* text, int length, int before, int after)
{
    int escapes = 0;
    for (int i = 0; i < length; i++)
        escapes += EscapeLetter(text[i]) != 0;

    const int old = out.GetLength();
    out.SetLength(old + before + length + escapes + 2 + after);
    char* start = out.GetBuffer() + old + before;
    char* p = start;
    *p++ = '"';
    if (escapes == 0)
    {
        if (length > 0)
            std::memcpy(p, text, length);
        p += length;
    }
    else
    {
        for (int i = 0; i < length; i++)
        {
            const unsigned char letter = EscapeLetter(text[i]);
            if (letter)
            {
                *p++ = '\\';
                *p++ = static_cast<char>(letter);
            }
            else
            {
                *p++ = text[i];
            }
        }
    }
    *p = '"';
    return start;
}

}  // namespace

void SJsonAppend(SString& out, const char* data, int n)
{
    if (n <= 0)
        return;
    const int old = out.GetLength();
    out.SetLength(old + n);
    std::memcpy(out.GetBuffer() + old, data, n);
}

void SJsonAppendQuoted(SString& out, const char* text, int length)
{
    AppendQuotedWithRoom(out, text, length, 0, 0);
}

void SJsonAppendName(SString& out, bool first, const char* name, int length)
{
    const int before = first ? 0 : 1;
    char* quoted = AppendQuotedWithRoom(out, name, length, before, 1);
    if (!first)
        quoted[-1] = ',';
    out.GetBuffer()[out.GetLength() - 1] = ':';
}

void SJsonAppendInt(SString& out, int64_t value)
{
    char digits[24];
    char* end = digits + sizeof(digits);
    const char* first = FormatInt(value, end);
    SJsonAppend(out, first, static_cast<int>(end - first));
}

bool SJsonWriteBytes(SStream* stream, const char* data, int n)
{
    if (n <= 0)
        return true;
    return stream->WriteString(data, n) == n;
}

bool SJsonWriteQuoted(SStream* stream, const char* text, int length)
{
    // Escaped text is gathered in a small block so a long string costs a few
    // stream calls, not one per byte.
    char block[512];
    int used = 0;
    block[used++] = '"';
    for (int i = 0; i < length; i++)
    {
        if (used > static_cast<int>(sizeof(block)) - 2)
        {
            if (!SJsonWriteBytes(stream, block, used))
                return false;
            used = 0;
        }
        const unsigned char letter = EscapeLetter(text[i]);
        if (letter)
        {
            block[used++] = '\\';
            block[used++] = static_cast<char>(letter);
        }
        else
        {
            block[used++] = text[i];
        }
    }
    if (used > static_cast<int>(sizeof(block)) - 1)
    {
        if (!SJsonWriteBytes(stream, block, used))
            return false;
        used = 0;
    }
    block[used++] = '"';
    return SJsonWriteBytes(stream, block, used);
}

bool SJsonWriteTabs(SStream* stream, int n)
{
    if (n <= 0)
        return true;
    return stream->WriteTabs(n) == n;
}
