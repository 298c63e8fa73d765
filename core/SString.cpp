/*
 * Implements SString, a byte text with a known length and a NUL after its last byte, stored either
 * in an inline room inside the object or in a heap buffer; it also holds the collation tables and
 * compare used to sort texts. Every change goes through Resize, which picks the room and the
 * power-of-two capacity and hands back the buffer it replaced. The caller copies what it still
 * needs from that old buffer and only then frees it with ReleaseReplaced. SetRaw and Insert first
 * copy a source that lies inside the string's own room, because resizing could move or free it.
 * Strings marked with SetStatic are listed in g_staticStrings, so SReleaseStaticStrings can free
 * all their buffers at once.
 */
#include "core/SString.h"

#include "core/SBytes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Builds a byte-to-rank table in which the ranks 0x30 to 0x7E are handed out again in a new order
// and fill exactly that range: 17 punctuation bytes, 10 digits, 26 capitals and 26 small letters
// make 79, which is 0x7E - 0x30 + 1. Worked: ':' gets 0x30, '0' gets 0x41, 'A' gets 0x4B and 'a'
// gets 0x65. With noCase each small letter takes its capital's rank, so 'a' and 'A' both rank 0x4B
// and the ranks 0x65 to 0x7E go unused.
constexpr SCollationTable BuildCollation(bool noCase)
{
    SCollationTable table{};
    for (int b = 0; b < 256; b++)
        table[b] = static_cast<unsigned char>(b);
    // Punctuation first, then digits, capitals and small letters; the bytes
    // below 0x30 and from 0x7F keep their own value.
    int rank = 0x30;
    const int ranges[][2] = {{0x3A, 0x40}, {0x5B, 0x60}, {0x7B, 0x7E}, {0x30, 0x39}, {0x41, 0x5A}, {0x61, 0x7A}};
    for (const auto& range : ranges)
    {
        for (int b = range[0]; b <= range[1]; b++)
            table[b] = static_cast<unsigned char>(rank++);
    }
    if (noCase)
    {
        for (int b = 'a'; b <= 'z'; b++)
            table[b] = table[b - 'a' + 'A'];
    }
    return table;
}

// Placeholder byte that WrapText uses for blanks coming from TABs or WRAP_INDENT. Trimming there
// strips only ' ', so these bytes survive it and are turned back into spaces afterwards.
const unsigned char kHardBlank = 0xFF;

}  // namespace

// Constant-initialised: valid before any constructor of another global runs.
SCollationTable g_collate = BuildCollation(false);
SCollationTable g_collateNoCase = BuildCollation(true);
// Addresses of the strings marked by SetStatic. SetStatic inserts each one at FindInsertPos, so
// the order suits FindSorted, and an address appears at most once.
SArray<SString*> g_staticStrings;

// The inline room uses the padding between the static flag and the buffer
// pointer: a string stays as large as it was without it.
static_assert(sizeof(void*) != 8 || sizeof(SString) == 40, "the inline room must not grow the string");

// Writes both tables again from BuildCollation, giving the same values their initialisers gave and
// undoing any change made to them since.
void SInitCollation()
{
    g_collate = BuildCollation(false);
    g_collateNoCase = BuildCollation(true);
}

// Compares by rank up to the first NUL, and a null text counts as empty. Worked, case-sensitive:
// "a" against "B" compares 0x65 with 0x4C and returns 1; with noCase, 'a' ranks 0x4B and the
// result is -1. ':' (rank 0x30) sorts before '9' (rank 0x4A).
int SCollateCompare(const char* first, const char* second, bool noCase)
{
    const unsigned char* table = noCase ? g_collateNoCase.data() : g_collate.data();
    const unsigned char* a = reinterpret_cast<const unsigned char*>(first ? first : "");
    const unsigned char* b = reinterpret_cast<const unsigned char*>(second ? second : "");
    // NUL keeps rank 0, below every other byte, so a prefix sorts first.
    for (;; a++, b++)
    {
        const int rankA = table[*a];
        const int rankB = table[*b];
        if (rankA != rankB)
            return rankA < rankB ? -1 : 1;
        // Both ranks are equal at this point, and only byte 0 has rank 0, so this means both texts
        // ended together.
        if (rankA == 0)
            return 0;
    }
}

void SReleaseStaticStrings()
{
    // Walks backwards because SetStatic(false) removes the entry at the current index, and the
    // lower indices stay where they are. Each string is left with no buffer, length 0 and capacity
    // 0.
    for (int i = g_staticStrings.GetCount() - 1; i >= 0; i--)
    {
        SString* text = g_staticStrings[i];
        text->ReleaseReplaced(text->m_buffer);
        text->m_buffer = nullptr;
        text->m_length = 0;
        text->m_capacity = 0;
        text->SetStatic(false);
    }
    g_staticStrings.Free();
}

// ---------------------------------------------------------------------------
// Construction and buffer management

SString::SString() : m_static(false), m_buffer(nullptr), m_length(0), m_capacity(0), m_userValues{0, 0}
{
    // Resize places the empty text in the inline room, so a default string takes no heap buffer.
    SetRaw("", 0);
}

// The copying constructors allocate the buffer once, at the text's size.
SString::SString(const char* text) : m_static(false), m_buffer(nullptr), m_length(0), m_capacity(0), m_userValues{0, 0}
{
    Set(text);
}

// Copies the text only; m_userValues start at 0 and are not taken from other.
SString::SString(const SString& other)
    : m_static(false), m_buffer(nullptr), m_length(0), m_capacity(0), m_userValues{0, 0}
{
    SetRaw(other.GetText(), other.m_length);
}

SString::SString(int number) : SString()
{
    Format("%d", number);
}

SString::SString(unsigned int number) : SString()
{
    Format("%u", number);
}

SString::SString(const SString& first, const SString& second) : SString()
{
    // Sizes the buffer once for both parts. The buffer Resize replaces is the fresh string's
    // inline room, which ReleaseReplaced leaves alone. Resize has already set m_length to the sum,
    // so the NUL lands after the second part.
    ReleaseReplaced(Resize(first.m_length + second.m_length, 0));
    std::memcpy(m_buffer, first.GetText(), first.m_length);
    std::memcpy(m_buffer + first.m_length, second.GetText(), second.m_length);
    m_buffer[m_length] = 0;
}

SString::SString(const SString& first, const char* second) : SString()
{
    // A null second text adds nothing.
    const int secondLength = second ? static_cast<int>(std::strlen(second)) : 0;
    ReleaseReplaced(Resize(first.m_length + secondLength, 0));
    std::memcpy(m_buffer, first.GetText(), first.m_length);
    if (secondLength)
        std::memcpy(m_buffer + first.m_length, second, secondLength);
    m_buffer[m_length] = 0;
}

SString::~SString()
{
    // Unregisters first, so SReleaseStaticStrings never reaches a destroyed string.
    if (m_static)
        SetStatic(false);
    ReleaseReplaced(m_buffer);
}

SString& SString::operator=(const SString& other)
{
    // Self-assignment is skipped. Only the text is copied, so this string keeps its own
    // m_userValues.
    if (this != &other)
        Assign(other, true);
    return *this;
}

SString& SString::operator=(const char* text)
{
    Set(text);
    return *this;
}

// Returns the smallest power of two at or above length + 1, never below 8. Worked: length 7 needs
// 8 and gets 8; length 8 needs 9 and gets 16; length 300 gets 512.
int SString::CapacityFor(int length)
{
    long long capacity = 8;
    while (capacity < static_cast<long long>(length) + 1)
        capacity <<= 1;
    // A text above 1 GB cannot hold a power of two in 32 bits: exact fit.
    return capacity > INT_MAX ? length + 1 : static_cast<int>(capacity);
}

// Sets the length and capacity for newLength and keeps the first keep bytes, clamped to both
// lengths; it writes no NUL. It returns the buffer it moved away from, or null when the buffer
// stayed, so the caller can still read old bytes (a tail to shift) before passing it to
// ReleaseReplaced. Worked: length 20 in a 32-byte buffer with Resize(40, 20) needs capacity 64, so
// a new buffer receives 20 bytes and the 32-byte one is returned.
char* SString::Resize(int newLength, int keep)
{
    if (newLength < 0)
        newLength = 0;
    const int capacity = CapacityFor(newLength);
    keep = std::min(keep, std::min(m_length, newLength));
    char* replaced = nullptr;
    // A short text uses the inline room; if it already lives there, nothing is copied and its
    // bytes simply stay. m_capacity is still set from CapacityFor, which is why Owns uses
    // INLINE_ROOM for the inline case.
    if (newLength < INLINE_ROOM)
    {
        // A short text moves into the object (or stays there).
        if (m_buffer != m_inline)
        {
            if (keep > 0 && m_buffer)
                std::memcpy(m_inline, m_buffer, keep);
            replaced = m_buffer;
            m_buffer = m_inline;
        }
    }
    else if (capacity != m_capacity || !m_buffer || m_buffer == m_inline)
    {
        // A new heap buffer is taken when the capacity changes, when there is none yet or when the
        // text was inline. Otherwise the same buffer is kept with all its bytes.
        char* buffer = new char[capacity];
        if (keep > 0 && m_buffer)
            std::memcpy(buffer, m_buffer, keep);
        replaced = m_buffer;
        m_buffer = buffer;
    }
    m_capacity = capacity;
    m_length = newLength;
    return replaced;
}

void SString::ReleaseReplaced(char* replaced) const
{
    // The inline room belongs to the object and is never deleted; delete[] on null does nothing.
    if (replaced != m_inline)
        delete[] replaced;
}

// Tells whether the pointer lies inside the room this string currently writes into. A source there
// could be moved or freed by Resize, so callers copy it first.
bool SString::Owns(const char* text) const
{
    if (!text || !m_buffer)
        return false;
    const auto address = reinterpret_cast<uintptr_t>(text);
    const auto start = reinterpret_cast<uintptr_t>(m_buffer);
    const int size = m_buffer == m_inline ? INLINE_ROOM : m_capacity;
    return address >= start && address < start + static_cast<uintptr_t>(size);
}

void SString::SetRaw(const char* text, int length)
{
    if (Owns(text))
    {
        // The copy lives in a separate string, so the recursive call copies from that string's
        // buffer, not from this one.
        SString part;
        part.SetRaw(text, length);
        SetRaw(part.m_buffer, part.m_length);
        return;
    }
    // keep is 0 because the text comes from elsewhere. The old buffer is freed only after the
    // copy.
    char* replaced = Resize(length, 0);
    if (length > 0)
        std::memcpy(m_buffer, text, length);
    m_buffer[length] = 0;
    ReleaseReplaced(replaced);
}

char* SString::GetBuffer()
{
    // SReleaseStaticStrings leaves m_buffer null; this gives such a string an empty text again.
    if (!m_buffer)
        SetRaw("", 0);
    return m_buffer;
}

// ---------------------------------------------------------------------------
// Setting

void SString::Set(const char* text)
{
    // A null text becomes the empty text.
    SetRaw(text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0);
}

void SString::Assign(const SString& source, bool textOnly)
{
    // With textOnly the two user values stay as they were; otherwise they are copied too.
    SetRaw(source.GetText(), source.m_length);
    if (!textOnly)
    {
        m_userValues[0] = source.m_userValues[0];
        m_userValues[1] = source.m_userValues[1];
    }
}

void SString::SetChar(char c)
{
    // A NUL character gives the empty string rather than a one-byte string.
    SetRaw(&c, c ? 1 : 0);
}

void SString::SetLength(int n)
{
    if (n < 0)
        n = 0;
    // Keeps the first min(n, old length) bytes. When the string grows, the bytes after the old
    // length are left as the buffer held them, and only the NUL at n is written.
    char* replaced = Resize(n, n);
    m_buffer[n] = 0;
    ReleaseReplaced(replaced);
}

void SString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void SString::FormatV(const char* format, va_list args)
{
    if (!format)
    {
        SetRaw("", 0);
        return;
    }
    // Short results are formatted on the stack; longer ones straight into a
    // buffer of their measured size. Either way the old buffer outlives the
    // formatting, so arguments may point into this string.
    char local[256];
    va_list measure;
    // vsnprintf consumes the list it is given, so the measuring pass works on a copy and args
    // stays usable for the second pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(local, sizeof(local), format, measure);
    va_end(measure);
    if (length < 0)
    {
        SetRaw("", 0);
        return;
    }
    // A result of 255 characters still fits in local together with its NUL.
    if (length < static_cast<int>(sizeof(local)))
    {
        SetRaw(local, length);
        return;
    }
    // Worked: a 300-character result gets a 512-byte buffer from CapacityFor and is formatted
    // straight into it. The old buffer, inline or heap, is released only afterwards.
    const int capacity = CapacityFor(length);
    char* buffer = new char[capacity];
    std::vsnprintf(buffer, length + 1, format, args);
    ReleaseReplaced(m_buffer);
    m_buffer = buffer;
    m_capacity = capacity;
    m_length = length;
}

// Prints with six decimals, drops trailing zeros but keeps one after the point, then strips the
// padding. Worked: 2.5 prints as "        2.500000" and becomes "2.5". 10 prints as "10.000000";
// the zero-stripping stops at the point, end++ brings one zero back, and the result is "10.0".
void SString::SetFloat(float value)
{
    // The widest float ("-" and 39 digits, point, six decimals) fits easily.
    char text[64];
    int end = std::snprintf(text, sizeof(text), "%16f", static_cast<double>(value));
    if (end < 0)
    {
        SetRaw("", 0);
        return;
    }
    while (end > 0 && text[end - 1] == '0')
        end--;
    if (end > 0 && text[end - 1] == '.')
        end++;
    int start = 0;
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        start++;
    SetRaw(text + start, end - start);
}

// Adds or removes this string's address in g_staticStrings. The index check stops an address from
// being listed twice or removed when it is absent.
void SString::SetStatic(bool isStatic)
{
    SString* self = this;
    const int index = g_staticStrings.FindSorted(self);
    m_static = isStatic;
    if (isStatic && index < 0)
        g_staticStrings.InsertAt(self, g_staticStrings.FindInsertPos(self));
    else if (!isStatic && index >= 0)
        g_staticStrings.RemoveAt(index);
}

// ---------------------------------------------------------------------------
// Editing in place

void SString::InsertRaw(const char* text, int length, int position)
{
    // Makes room at position (tail moved up), then fills it.
    const int oldLength = m_length;
    // Requires 0 <= position <= m_length. Resize keeps only the head. The tail is read from the
    // replaced buffer when there is one; otherwise it is moved within the same buffer, where
    // source and target overlap and need memmove. Worked: "abcdef" with "XY" at 2 moves "cdef" to
    // offset 4 and gives "abXYcdef".
    const int tail = oldLength - position;
    char* replaced = Resize(oldLength + length, position);
    if (tail > 0)
        std::memmove(m_buffer + position + length, (replaced ? replaced : m_buffer) + position, tail);
    // A null text leaves the gap unfilled for the caller; InsertChars fills it with memset.
    if (text)
        std::memcpy(m_buffer + position, text, length);
    m_buffer[m_length] = 0;
    ReleaseReplaced(replaced);
}

void SString::Append(const char* text)
{
    Insert(text, -1);
}

void SString::Insert(const char* text, int position)
{
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    // A negative position means the end. A position past the end, or an empty text, changes
    // nothing.
    if (position < 0)
        position = m_length;
    if (position > m_length || length == 0)
        return;
    // Text inside this string's own room is copied first, because Resize may free it and the tail
    // move may shift it.
    if (Owns(text))
    {
        const SString copy(text);
        InsertRaw(copy.m_buffer, length, position);
        return;
    }
    InsertRaw(text, length, position);
}

void SString::InsertChars(char c, int position, int count)
{
    // The range check comes before a negative position is mapped to the end, so -1 still appends.
    if (count <= 0 || position > m_length)
        return;
    if (position < 0)
        position = m_length;
    InsertRaw(nullptr, count, position);
    std::memset(m_buffer + position, c, count);
}

int SString::Delete(int start, int count)
{
    // Clamps start to 0 and count to the rest of the text, and returns how many bytes were
    // removed. Worked: "abcdef".Delete(1, 2) moves the tail "def" down to offset 1, leaves "adef"
    // and returns 2.
    if (start < 0)
        start = 0;
    if (start >= m_length)
        return 0;
    if (count < 0 || count > m_length - start)
        count = m_length - start;
    if (count == 0)
        return 0;
    const int oldLength = m_length;
    const int tail = oldLength - start - count;
    char* replaced = Resize(oldLength - count, start);
    if (tail > 0)
        std::memmove(m_buffer + start, (replaced ? replaced : m_buffer) + start + count, tail);
    m_buffer[m_length] = 0;
    ReleaseReplaced(replaced);
    return count;
}

int SString::TrimLeft(int n, bool spacesOnly)
{
    // For n > 0, deletes n leading bytes and returns 0; n == 0 does nothing; n < 0 strips leading
    // spaces (and TABs unless spacesOnly) and returns how many were removed.
    if (n > 0)
    {
        Delete(0, n);
        return 0;
    }
    if (n == 0)
        return 0;
    int blanks = 0;
    while (blanks < m_length && (m_buffer[blanks] == ' ' || (!spacesOnly && m_buffer[blanks] == '\t')))
        blanks++;
    Delete(0, blanks);
    return blanks;
}

void SString::EscapeJson()
{
    // Escapes the backslash, the double quote and the five listed control characters with letter
    // escapes; other bytes pass unchanged. A first pass counts them so the new buffer is sized
    // exactly, and a text with none is left alone. Worked: a"b (3 bytes) becomes a\"b (4 bytes).
    int extra = 0;
    for (int i = 0; i < m_length; i++)
    {
        switch (m_buffer[i])
        {
        case '\b': case '\t': case '\n': case '\f': case '\r': case '"': case '\\':
            extra++;
            break;
        default:
            break;
        }
    }
    if (extra == 0)
        return;
    const int length = m_length + extra;
    char* buffer = new char[length + 1];
    char* out = buffer;
    for (int i = 0; i < m_length; i++)
    {
        const char c = m_buffer[i];
        char escape = 0;
        switch (c)
        {
        case '\b': escape = 'b'; break;
        case '\t': escape = 't'; break;
        case '\n': escape = 'n'; break;
        case '\f': escape = 'f'; break;
        case '\r': escape = 'r'; break;
        case '"': escape = '"'; break;
        case '\\': escape = '\\'; break;
        default: break;
        }
        if (escape)
        {
            *out++ = '\\';
            *out++ = escape;
        }
        else
        {
            *out++ = c;
        }
    }
    *out = 0;
    ReleaseReplaced(m_buffer);
    m_buffer = buffer;
    m_length = length;
    // m_capacity here is the exact size, not a CapacityFor value; Resize compares against it when
    // it decides whether to reallocate.
    m_capacity = length + 1;
}

bool SString::Unquote(char quote)
{
    // Accepts only a text wrapped in the quote whose inner quotes all come in doubled pairs. It
    // then drops the outer pair and turns each inner pair into one quote; otherwise it returns
    // false and leaves the text unchanged. Worked with ': 'it''s' becomes it's, while 'a'b' is
    // refused.
    if (m_length < 2 || m_buffer[0] != quote || m_buffer[m_length - 1] != quote)
        return false;
    const int innerEnd = m_length - 1;
    for (int i = 1; i < innerEnd; i++)
    {
        if (m_buffer[i] != quote)
            continue;
        // A pair must lie wholly inside the outer quotes, so a quote right before the closing one
        // is unpaired.
        if (i + 1 >= innerEnd || m_buffer[i + 1] != quote)
            return false;
        i++;
    }
    std::string inner;
    inner.reserve(m_length);
    for (int i = 1; i < innerEnd; i++)
    {
        inner += m_buffer[i];
        if (m_buffer[i] == quote)
            i++;
    }
    SetRaw(inner.data(), static_cast<int>(inner.size()));
    return true;
}

void SString::WrapText(int flags, int width)
{
    // Reflows the text into lines exactly width characters wide, joined by CR LF, with no line end
    // after the last one. Each source line is trimmed of spaces and broken after its last word
    // that fits; the rest of that line starts the next output line. width <= 0 takes the longest
    // source line; if every line is empty, the text is left as it is.
    if (width <= 0)
    {
        width = 0;
        int position = 0;
        while (position < m_length)
        {
            int next = m_length;
            width = std::max(width, GetLines(position, &next, 1).m_length);
            position = next;
        }
        if (width == 0)
            return;
    }

    // Working copy: optional TAB indentation, then every TAB as four hard
    // blanks, which survive the trimming of spaces below.
    const char hardBlanks[4] = {char(kHardBlank), char(kHardBlank), char(kHardBlank), char(kHardBlank)};
    std::string work;
    work.reserve(m_length + 16);
    // WRAP_INDENT puts four hard blanks before the first line and after every LF.
    if (flags & WRAP_INDENT)
        work.append(hardBlanks, 4);
    for (int i = 0; i < m_length; i++)
    {
        const char c = m_buffer[i];
        if (c == '\t')
        {
            work.append(hardBlanks, 4);
            continue;
        }
        work += c;
        if (c == '\n' && (flags & WRAP_INDENT))
            work.append(hardBlanks, 4);
    }
    SString copy;
    copy.SetRaw(work.data(), static_cast<int>(work.size()));

    std::string out;
    // p is the working-copy offset where the next output line starts; a continued line resumes
    // there rather than at its source line's start.
    int p = 0;
    bool firstPiece = true;
    while (p < copy.m_length)
    {
        if (!firstPiece)
            out += "\r\n";
        firstPiece = false;

        int next = copy.m_length;
        const SString line = copy.GetLines(p, &next, 1);
        int begin = 0;
        int end = line.m_length;
        // Only real spaces are trimmed; hard blanks stop the trimming, so indentation is kept.
        while (end > begin && line.m_buffer[end - 1] == ' ')
            end--;
        while (begin < end && line.m_buffer[begin] == ' ')
            begin++;
        SString piece = line.MidRange(begin, end);
        for (int i = 0; i < piece.m_length; i++)
        {
            if (static_cast<unsigned char>(piece.m_buffer[i]) == kHardBlank)
                piece.m_buffer[i] = ' ';
        }
        // An empty line, or one of spaces only, becomes width spaces.
        if (piece.IsEmpty())
        {
            out.append(width, ' ');
            p = next;
            continue;
        }

        // Break after the last word that ends within the width; a first word
        // longer than the width is cut, and a piece of blanks alone (TAB
        // indentation on an empty line) is kept up to the width.
        int breakAt = -1;
        int wordStart = 0;
        for (;;)
        {
            int wordEnd = wordStart;
            if (piece.GetWord(wordStart, &wordEnd).IsEmpty() || wordEnd > width)
                break;
            breakAt = wordEnd;
            wordStart = wordEnd;
        }
        if (breakAt < 0)
            breakAt = std::min(width, piece.m_length);

        // Whitespace after the break is skipped. If anything is left, the next output line starts
        // there, in working-copy offsets, with begin undoing the leading trim. Worked, width 10,
        // "hello world again": "world" ends at 11 > 10, so breakAt is 5 and the next line starts
        // at "world again".
        int rest = breakAt;
        while (rest < piece.m_length && SIsWhiteSpace(piece.m_buffer[rest]))
            rest++;
        const bool continued = rest < piece.m_length;
        p = continued ? p + begin + rest : next;

        std::string head(piece.m_buffer, breakAt);
        const int fill = width - breakAt;
        // Each case pads head with fill = width - breakAt spaces. Centering puts fill / 2 on the
        // left and the rest on the right; fill 5 gives 2 and 3.
        switch (flags & WRAP_ALIGN_MASK)
        {
        case WRAP_CENTER:
            out.append(fill / 2, ' ');
            out += head;
            out.append(fill - fill / 2, ' ');
            break;
        case WRAP_RIGHT:
            out.append(fill, ' ');
            out += head;
            break;
        case WRAP_JUSTIFY:
            // Only continued lines are justified; the last line of a paragraph is padded on the
            // right, as with left alignment.
            if (continued)
            {
                for (int added = 0; added < fill; added++)
                {
                    // The narrowest run of spaces between two words (the
                    // rightmost among equals) takes the next space.
                    int bestStart = -1;
                    int bestLength = INT_MAX;
                    const int size = static_cast<int>(head.size());
                    // A run counts only between two non-space bytes, so leading indentation never
                    // grows, and a head without such a run gets its spaces at the end. Worked,
                    // fill 2 on "a b  c": the 1-space run grows first to give "a  b  c"; then both
                    // runs are 2 wide, the rightmost grows, and the result is "a  b   c".
                    for (int i = 1; i < size;)
                    {
                        if (head[i] != ' ' || head[i - 1] == ' ')
                        {
                            i++;
                            continue;
                        }
                        int runEnd = i;
                        while (runEnd < size && head[runEnd] == ' ')
                            runEnd++;
                        if (runEnd < size && runEnd - i <= bestLength)
                        {
                            bestStart = i;
                            bestLength = runEnd - i;
                        }
                        i = runEnd;
                    }
                    if (bestStart < 0)
                        head += ' ';
                    else
                        head.insert(head.begin() + bestStart, ' ');
                }
                out += head;
                break;
            }
            out += head;
            out.append(fill, ' ');
            break;
        default:
            out += head;
            out.append(fill, ' ');
            break;
        }
    }
    SetRaw(out.data(), static_cast<int>(out.size()));
}

// ---------------------------------------------------------------------------
// Copies

SString SString::Mid(int start, int count) const
{
    SString result;
    // A negative start counts from 0. A negative count, or one reaching past the end, takes the
    // rest. A start at or past the end, or a count of 0, gives the empty text.
    if (start < 0)
        start = 0;
    if (start >= m_length || count == 0)
        return result;
    if (count < 0 || count > m_length - start)
        count = m_length - start;
    result.SetRaw(m_buffer + start, count);
    return result;
}

SString SString::MidRange(int start, int end) const
{
    // end is exclusive, and a negative end or one past the length means the length. Worked:
    // "abcdef".MidRange(1, 4) is "bcd".
    if (end < 0 || end > m_length)
        end = m_length;
    if (start < 0)
        start = 0;
    if (start >= m_length || end <= start)
        return SString();
    return Mid(start, end - start);
}

SString SString::Left(int n) const
{
    if (n <= 0)
        return SString();
    return Mid(0, n);
}

SString SString::Right(int n) const
{
    if (n <= 0)
        return SString();
    // An n above the length gives the whole text.
    if (n > m_length)
        n = m_length;
    return Mid(m_length - n, n);
}

SString SString::ToLower() const
{
    // Moves A to Z, and the bytes 0xC0 to 0xDD other than 0xC6, 0xD0, 0xD7 and 0xD8, up by 0x20.
    // ToUpper moves exactly the resulting bytes back down, so the two undo each other on them.
    SString result(*this);
    for (int i = 0; i < result.m_length; i++)
    {
        const unsigned char c = static_cast<unsigned char>(result.m_buffer[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDD && c != 0xC6 && c != 0xD0 && c != 0xD7 && c != 0xD8))
            result.m_buffer[i] = static_cast<char>(c + 0x20);
    }
    return result;
}

SString SString::ToUpper() const
{
    SString result(*this);
    for (int i = 0; i < result.m_length; i++)
    {
        const unsigned char c = static_cast<unsigned char>(result.m_buffer[i]);
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFD && c != 0xE6 && c != 0xF0 && c != 0xF7 && c != 0xF8))
            result.m_buffer[i] = static_cast<char>(c - 0x20);
    }
    return result;
}

SString SString::GetWord(int start, int* next) const
{
    // Skips whitespace from start, returns the following run of non-whitespace bytes and sets
    // *next just past it, where the next call should begin. With no word left, the result is empty
    // and *next is where the scan stopped; a negative start leaves *next untouched. Worked: "  ab
    // cd" from 0 gives "ab" with *next 4.
    if (start < 0)
        return SString();
    int position = start;
    while (position < m_length && SIsWhiteSpace(m_buffer[position]))
        position++;
    int end = position;
    while (end < m_length && !SIsWhiteSpace(m_buffer[end]))
        end++;
    if (next)
        *next = end;
    return MidRange(position, end);
}

SString SString::GetLines(int start, int* next, int count) const
{
    // Returns count lines from start, leaving out the final line break but keeping any inside, and
    // sets *next past that break. CR LF counts as one two-byte break. With fewer breaks it returns
    // the rest and sets *next to the length. Worked on ab CR LF cd LF e: from 0 gives "ab" and 4,
    // from 4 gives "cd" and 7, from 7 gives "e" and 8.
    if (start < 0 || count <= 0)
        return SString();
    int passed = 0;
    for (int position = start; position < m_length; position++)
    {
        const char c = m_buffer[position];
        if (c != '\r' && c != '\n')
            continue;
        const int breakLength = (c == '\r' && position + 1 < m_length && m_buffer[position + 1] == '\n') ? 2 : 1;
        if (++passed == count)
        {
            if (next)
                *next = position + breakLength;
            return MidRange(start, position);
        }
        position += breakLength - 1;
    }
    if (next)
        *next = m_length;
    return Mid(start, -1);
}

// ---------------------------------------------------------------------------
// Searching and comparing

int SString::Find(const char* text, int start, int count) const
{
    // Looks for the text within the count bytes from start and returns its offset or -1; a
    // negative or oversized count means up to the end. A null or empty text, or a window shorter
    // than the text, gives -1. memchr jumps to each candidate first byte and memcmp checks the
    // rest. Worked: "abcabc".Find("ca", 0, -1) stops memchr at 2, matches and returns 2.
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    if (length == 0 || start >= m_length)
        return -1;
    if (start < 0)
        start = 0;
    if (count < 0 || count > m_length - start)
        count = m_length - start;
    if (count < length)
        return -1;
    // last is the final start at which the whole text still fits in the window.
    const char* last = m_buffer + start + count - length;
    for (const char* p = m_buffer + start; p <= last; p++)
    {
        p = static_cast<const char*>(std::memchr(p, text[0], last - p + 1));
        if (!p)
            return -1;
        if (std::memcmp(p, text, length) == 0)
            return static_cast<int>(p - m_buffer);
    }
    return -1;
}

int SString::ReverseFindAny(int start, int n, ...) const
{
    // start -1 means the last byte. The characters are tried in argument order, each searched
    // backwards from start, and the first one found wins, not the rightmost of all. In "a,b;c",
    // passing ';' then ',' returns 3, while ',' then ';' returns 1.
    if (start == -1)
        start = m_length - 1;
    if (start < 0 || start >= m_length)
        return -1;
    va_list args;
    va_start(args, n);
    int found = -1;
    for (int k = 0; k < n && found < 0; k++)
    {
        const char c = static_cast<char>(va_arg(args, int));
        for (int i = start; i >= 0; i--)
        {
            if (m_buffer[i] == c)
            {
                found = i;
                break;
            }
        }
    }
    va_end(args);
    return found;
}

int SString::Compare(const char* text, bool noCase) const
{
    // Stops at the first NUL, unlike CompareBytes.
    return SCollateCompare(GetText(), text, noCase);
}

int SString::CompareBytes(const SString& other) const
{
    // Compares ranks over all m_length bytes, embedded NULs included, and on a tie the shorter
    // string sorts first. Case always counts here.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(GetText());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(other.GetText());
    const int common = std::min(m_length, other.m_length);
    for (int i = 0; i < common; i++)
    {
        const int rankA = g_collate[a[i]];
        const int rankB = g_collate[b[i]];
        if (rankA != rankB)
            return rankA < rankB ? -1 : 1;
    }
    if (m_length == other.m_length)
        return 0;
    return m_length < other.m_length ? -1 : 1;
}

int SString::CompareBytes(const char* text) const
{
    // Walks this string's bytes. The C text ending first makes this string greater; reaching this
    // string's end with text left makes it smaller.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(GetText());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (int i = 0; i < m_length; i++)
    {
        // The text ended first: it is a prefix of this string.
        if (b[i] == 0)
            return 1;
        const int rankA = g_collate[a[i]];
        const int rankB = g_collate[b[i]];
        if (rankA != rankB)
            return rankA < rankB ? -1 : 1;
    }
    return b[m_length] == 0 ? 0 : -1;
}

bool SString::operator==(const char* text) const
{
    // Plain byte equality up to the first NUL, not collation: Compare with noCase calls "a" and
    // "A" equal, this never does.
    return std::strcmp(GetText(), text ? text : "") == 0;
}

bool SString::operator!=(const char* text) const
{
    return !(*this == text);
}

bool SString::operator==(const SString& other) const
{
    // The lengths and every byte must match, embedded NULs included.
    return m_length == other.m_length && std::memcmp(GetText(), other.GetText(), m_length) == 0;
}

bool SString::operator!=(const SString& other) const
{
    return !(*this == other);
}

SString operator+(const SString& first, const SString& second)
{
    // Both operators build the result in one allocation through the two-part constructors.
    return SString(first, second);
}

SString operator+(const SString& first, const char* second)
{
    return SString(first, second);
}

bool operator==(const char* first, const SString& second)
{
    return second == first;
}

bool operator!=(const char* first, const SString& second)
{
    return second != first;
}
