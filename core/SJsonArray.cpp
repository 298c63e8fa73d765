/*
 * A JSON array node that owns its elements in items and hands text output and parsing to shared
 * JSON writer and parser functions. Clone deep-copies each element through that element's own
 * Clone; FindById scans object elements only.
 */
#include "core/SJsonArray.h"

#include <cstring>

#include "core/SJsonObj.h"
#include "core/SJsonParse.h"
#include "core/SJsonText.h"
#include "core/SJsonValue.h"
#include "core/SStream.h"

SJsonArray::SJsonArray() : SJsonContainer(JSON_KIND_ARRAY)
{
}

SJsonArray::~SJsonArray()
{
    DeleteElements();
    // The observer is told only after the elements are gone.
    if (observer)
        observer(this, JSON_EVENT_DESTROYED);
}

void SJsonArray::DeleteElements()
{
    items.DeleteAll();
}

// --- Text form --------------------------------------------------------------

bool SJsonArray::Write(SStream* stream, int indent, int flags) const
{
    return SJsonWriteText(stream, this, indent, flags);
}

void SJsonArray::AppendText(SString& out, int flags) const
{
    SJsonAppendCompact(out, this, flags);
}

bool SJsonArray::Parse(const char* text)
{
    DeleteElements();
    // The elements are deleted before the check, so a failed parse leaves the array empty; the
    // parser starts just after the opening bracket.
    if (!text || text[0] != '[')
        return false;
    return SJsonParseValue(text + 1, this, nullptr) != nullptr;
}

// --- Copies and tests -------------------------------------------------------

SJsonArray* SJsonArray::Clone() const
{
    SJsonArray* copy = NewArray();
    for (const SJsonItem* item : items)
        copy->items.Add(item->Clone());
    return copy;
}

SString SJsonArray::ToString() const
{
    return SString();
}

bool SJsonArray::IsEmpty(bool deep) const
{
    return items.IsEmpty();
}

uint64_t SJsonArray::GetBinaryTag(int nameLength) const
{
    // Elements carry no name, so nameLength 0 gives tag 1, the array code; a member named "ab"
    // gets 2 * 8 + 1 = 17.
    return static_cast<uint64_t>(nameLength) * 8 + 1;
}

// --- Elements ---------------------------------------------------------------

SJsonObj* SJsonArray::AddObject()
{
    SJsonObj* object = NewObject();
    items.Add(object);
    return object;
}

SJsonObj* SJsonArray::FindById(const char* id) const
{
    // A null id is compared as empty text, so it matches objects whose "id" reads as "".
    const char* wanted = id ? id : "";
    for (SJsonItem* item : items)
    {
        if (item->kind != JSON_KIND_OBJECT)
            continue;
        SJsonObj* object = static_cast<SJsonObj*>(item);
        if (std::strcmp(object->ReadString("id"), wanted) == 0)
            return object;
    }
    return nullptr;
}
