// The JSON text reader.
//
// Sections:
//   [Character tables]
//   [Reader state]        one SJsonReader per parse: depth, scratch text and
//                         the members waiting to be stored in their container
//   [Objects]             ParseObject, ParseName
//   [Values]              ParseValue and the containers it opens
//   [Scalars]             ParseString, ParseNumber, ParseLiteral
//   [Entry points]
//
// Every routine takes the position of the character to look at next and
// returns the position where its caller goes on, or null for an error. The
// text is NUL-terminated, and the NUL is an error wherever it stands, so no
// routine reads past the end.

#include "core/SJsonParse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/SBytes.h"
#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonText.h"
#include "core/SJsonValue.h"

// ---------------------------------------------------------------------------
// [Character tables]

namespace
{

// Bytes that end a run of plain bytes inside a member name or a string value.
struct StopTable
{
    bool name[256];
    bool string[256];

    constexpr StopTable() : name(), string()
    {
        name[0] = name['"'] = name['\\'] = true;
        string[0] = string['"'] = string['\\'] = string['\t'] = string['\n'] = string['\r'] = true;
    }
};

constexpr StopTable kStop;

// The bytes that end a value: a comma or a closing bracket.
inline bool IsValueEnd(char c)
{
    return c == ',' || c == ']' || c == '}';
}

// The byte an escape letter stands for, or -1 when the escape is refused.
// Member names do not take "\/"; string values do. "\u" is refused in both.
inline int Unescape(char letter, bool slashAllowed)
{
    switch (letter)
    {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '/':
        return slashAllowed ? '/' : -1;
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return -1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// [Reader state]

// A member name that has been read but not yet handed to its object.
typedef std::unique_ptr<SString> PendingName;

struct SJsonReader
{
    // The text of a name or string that held escapes.
    std::string scratch;
    // Nesting depth of the container being filled; the root is 1.
    int depth = 1;

    // Members and elements read but not yet stored in their container's
    // arrays. The container being filled owns the entries from runStart up;
    // they go into its arrays in one step when it ends (a Run), so each
    // array is allocated once at its final size rather than grown member by
    // member. An object's names are claimed at once, waiting ones included
    // (SJsonObj::ClaimName): a duplicate is found as it is read, and a large
    // object's index maps each name to the position it will have.
    std::vector<SJsonItem*> pendingItems;
    std::vector<SString*> pendingNames;
    size_t runStart = 0;
    // A tree with an observer stores every member at once instead: the
    // observer may read the tree whenever a container is created, and must
    // find every name in the index backed by its item. Containers inherit the
    // observer, so the container the parse starts from decides for them all.
    bool storeAtOnce = false;

    explicit SJsonReader(const SJsonItem* start)
        : storeAtOnce(start->kind != JSON_KIND_VALUE && static_cast<const SJsonContainer*>(start)->observer)
    {
    }

    const char* ParseObject(const char* p, SJsonObj* object);
    const char* ParseName(const char* p, PendingName& name);
    const char* ReadQuoted(const char* p, const bool* stop, bool slashAllowed, const char*& text, int& length);
    const char* ParseValue(const char* p, SJsonItem* container, PendingName& name);
    const char* ParseString(const char* p, SJsonItem* container, PendingName& name);
    const char* ParseNumber(const char* p, SJsonItem* container, PendingName& name);
    const char* ParseLiteral(const char* p, SJsonItem* container, PendingName& name);

    // Adds the item to the object under the pending name (which the object
    // takes over), or appends it to the array when there is no name. False
    // when the name is already present or the container is of the other kind;
    // the item is then deleted.
    bool Attach(SJsonItem* container, PendingName& name, SJsonItem* item);
    // Whether the name is among the object's members or its waiting names.
    bool NameTaken(const SJsonObj* object, const SString& name) const
    {
        const int waiting = storeAtOnce ? 0 : static_cast<int>(pendingItems.size() - runStart);
        return object->nameIndex.Find(name.GetText(), name.GetLength(), &name,
                                      pendingNames.data() + pendingNames.size() - waiting, waiting) >= 0;
    }
    // Moves the pending entries from runStart up into the container's arrays.
    void Store(SJsonItem* container);
    static SJsonObj* NewObject(SJsonItem* holder);
    static SJsonArray* NewArray(SJsonItem* holder);

    // The n bytes (which hold no NUL) as a NUL-terminated text, so that a
    // string is made at its size in one allocation: they are copied into the
    // scratch text unless they lie there already.
    const char* Terminated(const char* bytes, int n)
    {
        if (bytes != scratch.data())
            scratch.assign(bytes, n);
        else
            scratch.resize(n);
        return scratch.c_str();
    }
};

namespace
{

// The reading of one container: what it reads waits in the reader and is
// stored in it when the run ends, however reading ends (so a failed parse
// keeps what was read, as for any error).
class Run
{
public:
    Run(SJsonReader& reader, SJsonItem* container)
        : m_reader(reader), m_container(container), m_outerStart(reader.runStart)
    {
        reader.runStart = reader.pendingItems.size();
    }
    ~Run()
    {
        m_reader.Store(m_container);
        m_reader.runStart = m_outerStart;
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

private:
    SJsonReader& m_reader;
    SJsonItem* m_container;
    size_t m_outerStart;
};

}  // namespace

bool SJsonReader::Attach(SJsonItem* container, PendingName& name, SJsonItem* item)
{
    if (storeAtOnce)
    {
        if (name && container->kind == JSON_KIND_OBJECT)
        {
            if (static_cast<SJsonObj*>(container)->AddNamed(name.get(), item))
            {
                name.release();
                return true;
            }
        }
        else if (!name && container->kind == JSON_KIND_ARRAY)
        {
            static_cast<SJsonArray*>(container)->items.Add(item);
            return true;
        }
        delete item;
        return false;
    }
    const int waiting = static_cast<int>(pendingItems.size() - runStart);
    if (name)
    {
        if (container->kind == JSON_KIND_OBJECT)
        {
            SJsonObj* object = static_cast<SJsonObj*>(container);
            if (object->nameIndex.Claim(*name, pendingNames.data() + pendingNames.size() - waiting, waiting))
            {
                pendingNames.push_back(name.release());
                pendingItems.push_back(item);
                return true;
            }
        }
    }
    else if (container->kind == JSON_KIND_ARRAY)
    {
        pendingItems.push_back(item);
        return true;
    }
    delete item;
    return false;
}

void SJsonReader::Store(SJsonItem* container)
{
    const int count = static_cast<int>(pendingItems.size() - runStart);
    if (count == 0)
        return;
    SArray<SJsonItem*>& items = container->kind == JSON_KIND_OBJECT ? static_cast<SJsonObj*>(container)->items
                                                                    : static_cast<SJsonArray*>(container)->items;
    const int old = items.GetCount();
    items.SetSize(old + count, true);
    std::copy(pendingItems.begin() + runStart, pendingItems.end(), items.GetData() + old);
    pendingItems.resize(runStart);
    if (container->kind == JSON_KIND_OBJECT)
    {
        SArray<SString*>& names = static_cast<SJsonObj*>(container)->names;
        names.SetSize(old + count, true);
        std::copy(pendingNames.end() - count, pendingNames.end(), names.GetData() + old);
        pendingNames.resize(pendingNames.size() - count);
    }
}

// New containers carry the observer of the container that holds them.
SJsonObj* SJsonReader::NewObject(SJsonItem* holder)
{
    return static_cast<SJsonContainer*>(holder)->NewObject();
}

SJsonArray* SJsonReader::NewArray(SJsonItem* holder)
{
    return static_cast<SJsonContainer*>(holder)->NewArray();
}

// ---------------------------------------------------------------------------
// [Objects]

// Members until a closing bracket. A name may be followed by ":" and a value;
// "," is taken only after a name whose value was read; a closing bracket ends
// the object unless a name is still waiting for its ":".
const char* SJsonReader::ParseObject(const char* p, SJsonObj* object)
{
    Run run(*this, object);
    PendingName name;
    bool named = false;
    bool valueRead = false;
    for (;;)
    {
        switch (*p)
        {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            p++;
            break;
        case '"':
            if (named)
                return nullptr;
            p = ParseName(p + 1, name);
            if (!p)
                return nullptr;
            named = true;
            valueRead = false;
            break;
        case ':':
            if (!named || valueRead)
                return nullptr;
            p = ParseValue(p + 1, object, name);
            if (!p)
                return nullptr;
            valueRead = true;
            break;
        case ',':
            if (!named || !valueRead)
                return nullptr;
            named = false;
            // A name whose ":" met a closing bracket was never used.
            name.reset();
            p++;
            break;
        case '}':
        case ']':
            if (named && !valueRead)
                return nullptr;
            return p + 1;
        default:
            return nullptr;
        }
    }
}

// A member name from just after its opening quote; returns the position after
// the closing quote. Control bytes are taken as they are; only the seven
// escapes of the writer are understood.
const char* SJsonReader::ParseName(const char* p, PendingName& name)
{
    const char* text;
    int length;
    p = ReadQuoted(p, kStop.name, false, text, length);
    if (!p)
        return nullptr;
    name.reset(new SString(Terminated(text, length)));
    return p + 1;
}

// The text of a name or string from just after its opening quote up to its
// closing quote, which it returns (null for a refused byte or escape). Text
// without escapes is given where it stands; text with escapes is decoded
// into the scratch text.
const char* SJsonReader::ReadQuoted(const char* p, const bool* stop, bool slashAllowed, const char*& text, int& length)
{
    const char* first = p;
    while (!stop[static_cast<unsigned char>(*p)])
        p++;
    if (*p == '"')
    {
        text = first;
        length = static_cast<int>(p - first);
        return p;
    }
    scratch.assign(first, p - first);
    while (*p != '"')
    {
        if (*p != '\\')
            return nullptr;  // the end of the text, or a raw TAB, LF or CR in a string
        const int unescaped = Unescape(p[1], slashAllowed);
        if (unescaped < 0)
            return nullptr;
        scratch.push_back(static_cast<char>(unescaped));
        p += 2;
        const char* run = p;
        while (!stop[static_cast<unsigned char>(*p)])
            p++;
        scratch.append(run, p - run);
    }
    text = scratch.data();
    length = static_cast<int>(scratch.size());
    return p;
}

// ---------------------------------------------------------------------------
// [Values]

// With a name, one member value: returns the position of the "," or closing
// bracket after it. Without, the elements of an array: returns the position of
// its closing bracket. One value per member or element; a second one is an
// error.
const char* SJsonReader::ParseValue(const char* p, SJsonItem* container, PendingName& name)
{
    const bool member = name != nullptr;
    bool valueRead = false;
    for (;;)
    {
        const char c = *p;
        switch (c)
        {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            p++;
            continue;
        case '"':
            if (valueRead)
                return nullptr;
            p = ParseString(p + 1, container, name);
            break;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            if (valueRead)
                return nullptr;
            p = ParseNumber(p, container, name);
            break;
        case 't':
        case 'f':
        case 'n':
            if (valueRead)
                return nullptr;
            p = ParseLiteral(p, container, name);
            break;
        case '{':
        case '[':
        {
            if (valueRead)
                return nullptr;
            if (name && container->kind == JSON_KIND_OBJECT && NameTaken(static_cast<SJsonObj*>(container), *name))
                return nullptr;
            if (depth >= JSON_MAX_DEPTH)
                return nullptr;
            depth++;
            if (c == '{')
            {
                SJsonObj* object = NewObject(container);
                p = Attach(container, name, object) ? ParseObject(p + 1, object) : nullptr;
            }
            else
            {
                SJsonArray* array = NewArray(container);
                if (Attach(container, name, array))
                {
                    Run run(*this, array);
                    PendingName noName;
                    p = ParseValue(p + 1, array, noName);
                }
                else
                {
                    p = nullptr;
                }
                // Go on one past the bracket that closed the array.
                if (p)
                    p++;
            }
            depth--;
            break;
        }
        case ',':
            if (!valueRead)
                return nullptr;
            if (member)
                return p;
            valueRead = false;
            p++;
            continue;
        case '}':
        case ']':
            return p;
        default:
            return nullptr;
        }
        if (!p)
            return nullptr;
        valueRead = true;
    }
}

// ---------------------------------------------------------------------------
// [Scalars]

// A string from just after its opening quote. After the closing quote, blanks
// and any other bytes but a double quote or a backslash are passed over up to
// the separator, where the value is added; returns the separator's position.
const char* SJsonReader::ParseString(const char* p, SJsonItem* container, PendingName& name)
{
    const char* text;
    int length;
    p = ReadQuoted(p, kStop.string, true, text, length);
    if (!p)
        return nullptr;
    for (p++; !IsValueEnd(*p); p++)
    {
        if (*p == '"' || *p == '\\' || *p == 0)
            return nullptr;
    }
    SJsonValue* value = new SJsonValue(Terminated(text, length));
    return Attach(container, name, value) ? p : nullptr;
}

namespace
{

// A decimal text of digits with one "." (and perhaps a leading "-") to the
// nearest float. Out of range: the infinity or zero of the right sign.
float ToFloat(const char* first, const char* last)
{
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range)
    {
        const bool negative = *first == '-';
        bool large = false;
        for (const char* c = first; c < last && *c != '.'; c++)
            large = large || (*c >= '1' && *c <= '9');
        const float magnitude = large ? HUGE_VALF : 0.0f;
        value = negative ? -magnitude : magnitude;
    }
    return value;
}

}  // namespace

// A number: "+", "-", ".", digits, "E" and "e" are collected, blanks among
// them skipped, up to the separator (whose position is returned). Valid texts
// are digits with at most one "." and an optional leading "-", not ending in
// "-" or "."; "+", "E" and "e" make a text invalid.
const char* SJsonReader::ParseNumber(const char* p, SJsonItem* container, PendingName& name)
{
    const char* first = p;
    const char* lastCollected = p;
    uint64_t magnitude = 0;
    bool negative = false;
    bool hasPoint = false;
    bool hasBlank = false;
    int collected = 0;
    for (;; p++)
    {
        const char c = *p;
        if (SIsDigit(c))
        {
            // Beyond the 64-bit range the value wraps; no document holds such
            // numbers.
            magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        }
        else if (c == '-')
        {
            if (collected > 0)
                return nullptr;
            negative = true;
        }
        else if (c == '.')
        {
            if (hasPoint)
                return nullptr;
            hasPoint = true;
        }
        else if (SIsWhiteSpace(c))
        {
            hasBlank = true;
            continue;
        }
        else if (IsValueEnd(c))
        {
            break;
        }
        else
        {
            // "+", "E", "e", any other byte and the end of the text.
            return nullptr;
        }
        collected++;
        lastCollected = p;
    }
    if (*lastCollected == '-' || *lastCollected == '.')
        return nullptr;

    SJsonValue* value;
    if (!hasPoint)
    {
        value = new SJsonValue(static_cast<int64_t>(negative ? 0 - magnitude : magnitude));
    }
    else if (!hasBlank)
    {
        value = new SJsonValue(ToFloat(first, lastCollected + 1));
    }
    else
    {
        scratch.clear();
        for (const char* c = first; c <= lastCollected; c++)
        {
            if (!SIsWhiteSpace(*c))
                scratch.push_back(*c);
        }
        value = new SJsonValue(ToFloat(scratch.data(), scratch.data() + scratch.size()));
    }
    return Attach(container, name, value) ? p : nullptr;
}

// "true", "false" or "null"; the value is added at once, then everything up
// to the next separator is passed over.
const char* SJsonReader::ParseLiteral(const char* p, SJsonItem* container, PendingName& name)
{
    SJsonValue* value;
    if (std::strncmp(p, "true", 4) == 0)
    {
        value = new SJsonValue(true);
        p += 4;
    }
    else if (std::strncmp(p, "false", 5) == 0)
    {
        value = new SJsonValue(false);
        p += 5;
    }
    else if (std::strncmp(p, "null", 4) == 0)
    {
        value = new SJsonValue;
        value->SetNull();
        p += 4;
    }
    else
    {
        return nullptr;
    }
    if (!Attach(container, name, value))
        return nullptr;
    while (!IsValueEnd(*p))
    {
        if (*p == 0)
            return nullptr;
        p++;
    }
    return p;
}

// ---------------------------------------------------------------------------
// [Entry points]

const char* SJsonParseObject(const char* text, SJsonObj* object)
{
    if (!text || !object)
        return nullptr;
    SJsonReader reader(object);
    return reader.ParseObject(text, object);
}

const char* SJsonParseValue(const char* text, SJsonItem* container, const char* name)
{
    if (!text || !container)
        return nullptr;
    SJsonReader reader(container);
    Run run(reader, container);
    PendingName pending;
    if (name)
        pending.reset(new SString(name));
    return reader.ParseValue(text, container, pending);
}
