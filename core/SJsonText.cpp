// The JSON text writers.
//
// Sections:
//   [Escapes and numbers]
//   [Walk]           the writing rules, once, for any sink
//   [Sinks]          a stream, a text being filled
//   [Entry points]

#include "core/SJsonText.h"

#include <climits>
#include <cstring>

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonValue.h"
#include "core/SStream.h"

// ---------------------------------------------------------------------------
// [Escapes and numbers]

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

// Whether any of eight bytes (loaded as one word) may need an escape: a
// control byte, a double quote or a backslash. Texts are mostly plain, and
// this passes over them a word at a time.
inline bool MayNeedEscape(const char* eight)
{
    constexpr uint64_t ONES = 0x0101010101010101u;
    constexpr uint64_t HIGH_BITS = 0x8080808080808080u;
    uint64_t word;
    std::memcpy(&word, eight, 8);
    const uint64_t quote = word ^ (ONES * '"');
    const uint64_t backslash = word ^ (ONES * '\\');
    // Each term is non-zero exactly when some byte is below 0x20, or is zero
    // after the XOR (the classic test for a zero byte in a word).
    return (((word - ONES * 0x20) & ~word) | ((quote - ONES) & ~quote) | ((backslash - ONES) & ~backslash)) & HIGH_BITS;
}

// Writes the n bytes with their escapes; returns the end of what it wrote.
inline char* Escape(char* p, const char* text, int n)
{
    for (int i = 0; i < n; i++)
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
    return p;
}

// Room for the digits and sign of any 64-bit integer.
constexpr int INT_TEXT_SIZE = 24;

// Decimal digits of the value into the end of an INT_TEXT_SIZE area; returns
// the first character.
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

// ---------------------------------------------------------------------------
// [Walk]
//
// A sink takes Put (bytes as they are), PutQuoted (a double quote, the
// escaped text, a double quote) and PutTabs (n TABs, nothing for n <= 0).

inline bool IsLeftOut(const SJsonItem* item, int flags)
{
    return (flags & JSON_WRITE_SKIP_EMPTY) && item->IsEmpty((flags & JSON_WRITE_DEEP_EMPTY) != 0);
}

// The last member written, found scanning from the end; -1 when none is.
int LastWrittenMember(const SArray<SJsonItem*>& items, int flags)
{
    int last = items.GetCount() - 1;
    while (last >= 0 && IsLeftOut(items[last], flags))
        last--;
    return last;
}

template <class Sink>
void WriteItem(Sink& sink, const SJsonItem* item, int indent, int flags);

// In the pretty form an entry that is not the last is followed by ",", CR LF
// and n TABs; the last by CR LF and n - 1 TABs.
template <class Sink>
void EndEntry(Sink& sink, bool last, int indent)
{
    if (last)
    {
        sink.Put("\r\n", 2);
        sink.PutTabs(indent - 1);
    }
    else
    {
        sink.Put(",\r\n", 3);
        sink.PutTabs(indent);
    }
}

template <class Sink>
void WriteObject(Sink& sink, const SJsonObj* object, int indent, int flags)
{
    const SArray<SJsonItem*>& items = object->items;
    const int last = LastWrittenMember(items, flags);
    if (last < 0)
    {
        sink.Put("{}", 2);
        return;
    }
    const bool compact = indent < 0;
    const int childIndent = compact || indent == 0 ? indent : indent + 1;
    if (compact)
    {
        sink.Put("{", 1);
    }
    else
    {
        sink.Put("{\r\n", 3);
        sink.PutTabs(indent);
    }
    bool first = true;
    for (int i = 0; i <= last; i++)
    {
        const SJsonItem* member = items[i];
        if (IsLeftOut(member, flags))
            continue;
        if (compact && !first)
            sink.Put(",", 1);
        first = false;
        const SString& name = *object->names[i];
        sink.PutQuoted(name.GetText(), name.GetLength());
        if (compact)
            sink.Put(":", 1);
        else
            sink.Put(": ", 2);
        WriteItem(sink, member, childIndent, flags);
        if (!compact)
            EndEntry(sink, i == last, indent);
    }
    sink.Put("}", 1);
}

// Arrays never leave elements out. Unlike an empty object ("{}"), an empty
// array keeps its line break and indentation in the pretty form.
template <class Sink>
void WriteArray(Sink& sink, const SJsonArray* array, int indent, int flags)
{
    const SArray<SJsonItem*>& items = array->items;
    const int count = items.GetCount();
    if (indent < 0)
    {
        sink.Put("[", 1);
        for (int i = 0; i < count; i++)
        {
            if (i > 0)
                sink.Put(",", 1);
            WriteItem(sink, items[i], indent, flags);
        }
        sink.Put("]", 1);
        return;
    }
    const int childIndent = indent == 0 ? 0 : indent + 1;
    sink.Put("[\r\n", 3);
    sink.PutTabs(indent);
    for (int i = 0; i < count; i++)
    {
        WriteItem(sink, items[i], childIndent, flags);
        EndEntry(sink, i == count - 1, indent);
    }
    sink.Put("]", 1);
}

template <class Sink>
void WriteValue(Sink& sink, const SJsonValue* value)
{
    switch (value->type)
    {
    case JSON_TYPE_STRING:
        sink.PutQuoted(value->text.GetText(), value->text.GetLength());
        break;
    case JSON_TYPE_INT:
    {
        char digits[INT_TEXT_SIZE];
        char* end = digits + INT_TEXT_SIZE;
        const char* first = FormatInt(value->integer, end);
        sink.Put(first, static_cast<int>(end - first));
        break;
    }
    case JSON_TYPE_BOOL:
        if (value->flag)
            sink.Put("true", 4);
        else
            sink.Put("false", 5);
        break;
    case JSON_TYPE_NULL:
        sink.Put("null", 4);
        break;
    default:
    {
        // Floats, and the empty text of a type outside the five.
        const SString text = value->ToString();
        sink.Put(text.GetText(), text.GetLength());
        break;
    }
    }
}

template <class Sink>
void WriteItem(Sink& sink, const SJsonItem* item, int indent, int flags)
{
    switch (item->kind)
    {
    case JSON_KIND_OBJECT:
        WriteObject(sink, static_cast<const SJsonObj*>(item), indent, flags);
        break;
    case JSON_KIND_ARRAY:
        WriteArray(sink, static_cast<const SJsonArray*>(item), indent, flags);
        break;
    default:
        WriteValue(sink, static_cast<const SJsonValue*>(item));
        break;
    }
}

// ---------------------------------------------------------------------------
// [Sinks]

// Writes into a stream, gathering the text in a block of its own so that a
// document costs one stream call per few kilobytes rather than one per
// token. After the first write the stream does not take in full, nothing more
// is written: the stream holds the same bytes as if each token had gone to it
// at once.
class StreamSink
{
public:
    explicit StreamSink(SStream* stream) : m_stream(stream), m_used(0), m_ok(true) {}

    // Writes what is gathered; whether every byte so far was taken.
    bool Finish()
    {
        Flush();
        return m_ok;
    }

    void Put(const char* data, int n)
    {
        while (n > 0 && m_ok)
        {
            const int room = Room(1);
            const int part = n < room ? n : room;
            std::memcpy(m_block + m_used, data, part);
            m_used += part;
            data += part;
            n -= part;
        }
    }

    void PutTabs(int n)
    {
        while (n > 0 && m_ok)
        {
            const int room = Room(1);
            const int part = n < room ? n : room;
            std::memset(m_block + m_used, '\t', part);
            m_used += part;
            n -= part;
        }
    }

    void PutQuoted(const char* text, int length)
    {
        Put("\"", 1);
        int i = 0;
        while (i < length && m_ok)
        {
            // Every byte takes at most two.
            const int room = Room(16) / 2;
            const int part = length - i < room ? length - i : room;
            char* p = m_block + m_used;
            int done = 0;
            for (; done + 8 <= part; done += 8)
            {
                if (MayNeedEscape(text + i + done))
                {
                    p = Escape(p, text + i + done, 8);
                }
                else
                {
                    std::memcpy(p, text + i + done, 8);
                    p += 8;
                }
            }
            p = Escape(p, text + i + done, part - done);
            m_used = static_cast<int>(p - m_block);
            i += part;
        }
        Put("\"", 1);
    }

private:
    static constexpr int BLOCK_SIZE = 8192;

    // Room in the block, written out first when less than least is left.
    int Room(int least)
    {
        if (BLOCK_SIZE - m_used < least)
            Flush();
        return BLOCK_SIZE - m_used;
    }

    void Flush()
    {
        if (m_ok && m_used > 0)
            m_ok = SJsonWriteBytes(m_stream, m_block, m_used);
        m_used = 0;
    }

    SStream* m_stream;
    int m_used;
    bool m_ok;
    char m_block[BLOCK_SIZE];
};

// Appends to a text. The text is grown ahead of the writing, to lengths of
// a power of two less one, and cut to what was written by Finish: a run of
// small appends then costs no reallocation each, and the cut keeps the
// block. A text whose length would pass INT_MAX - 1 is left as it was.
class TextSink
{
public:
    explicit TextSink(SString& out) : m_out(out), m_start(out.GetLength()), m_used(m_start), m_ok(true) {}

    void Finish() { m_out.SetLength(m_ok ? m_used : m_start); }

    void Put(const char* data, int n)
    {
        if (!Reserve(n))
            return;
        SJsonCopyBytes(m_out.GetBuffer() + m_used, data, n);
        m_used += n;
    }

    void PutTabs(int n)
    {
        if (n <= 0 || !Reserve(n))
            return;
        std::memset(m_out.GetBuffer() + m_used, '\t', n);
        m_used += n;
    }

    // Room for the worst case, every byte escaped, is taken first (Finish
    // gives back what was not used); a text too long for that is measured.
    void PutQuoted(const char* text, int length)
    {
        int64_t room = 2 * int64_t(length) + 2;
        if (m_used + room > INT_MAX - 1)
        {
            room = int64_t(length) + 2;
            for (int i = 0; i < length; i++)
                room += EscapeLetter(text[i]) != 0;
        }
        if (!Reserve(room))
            return;
        char* p = m_out.GetBuffer() + m_used;
        *p++ = '"';
        int i = 0;
        for (; i + 8 <= length; i += 8)
        {
            if (MayNeedEscape(text + i))
            {
                p = Escape(p, text + i, 8);
            }
            else
            {
                std::memcpy(p, text + i, 8);
                p += 8;
            }
        }
        p = Escape(p, text + i, length - i);
        *p++ = '"';
        m_used = static_cast<int>(p - m_out.GetBuffer());
    }

private:
    // Room for n more bytes; false once the text could not hold them.
    bool Reserve(int64_t n)
    {
        const int64_t need = int64_t(m_used) + n;
        if (need <= m_out.GetLength())
            return m_ok;
        if (!m_ok || need > INT_MAX - 1)
            return m_ok = false;
        int64_t length = 7;
        while (length < need)
            length = length * 2 + 1;
        m_out.SetLength(static_cast<int>(length < INT_MAX - 1 ? length : INT_MAX - 1));
        return true;
    }

    SString& m_out;
    const int m_start;
    int m_used;
    bool m_ok;
};

}  // namespace

// ---------------------------------------------------------------------------
// [Entry points]

bool SJsonWriteText(SStream* stream, const SJsonItem* item, int indent, int flags)
{
    if (!stream || !item)
        return false;
    StreamSink sink(stream);
    WriteItem(sink, item, indent, flags);
    return sink.Finish();
}

void SJsonAppendCompact(SString& out, const SJsonItem* item, int flags)
{
    TextSink sink(out);
    WriteItem(sink, item, -1, flags);
    sink.Finish();
}

SString SJsonIntText(int64_t value)
{
    char digits[INT_TEXT_SIZE];
    char* end = digits + INT_TEXT_SIZE;
    const char* first = FormatInt(value, end);
    SString text;
    text.SetLength(static_cast<int>(end - first));
    std::memcpy(text.GetBuffer(), first, end - first);
    return text;
}

bool SJsonWriteBytes(SStream* stream, const char* data, int n)
{
    if (n <= 0)
        return true;
    return stream->WriteString(data, n) == n;
}
