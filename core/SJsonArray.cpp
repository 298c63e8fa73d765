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
    if (!stream)
        return false;
    const int count = items.GetCount();
    if (indent < 0)
    {
        if (!SJsonWriteBytes(stream, "[", 1))
            return false;
        for (int i = 0; i < count; i++)
        {
            if ((i > 0 && !SJsonWriteBytes(stream, ",", 1)) || !items[i]->Write(stream, indent, flags))
                return false;
        }
        return SJsonWriteBytes(stream, "]", 1);
    }

    // Unlike an empty object ("{}"), an empty array keeps its line break and
    // indentation: "[", CR LF, indent TABs, "]".
    const int childIndent = indent == 0 ? 0 : indent + 1;
    if (!SJsonWriteBytes(stream, "[\r\n", 3) || !SJsonWriteTabs(stream, indent))
        return false;
    for (int i = 0; i < count; i++)
    {
        if (!items[i]->Write(stream, childIndent, flags))
            return false;
        if (i < count - 1)
        {
            if (!SJsonWriteBytes(stream, ",\r\n", 3) || !SJsonWriteTabs(stream, indent))
                return false;
        }
        else if (!SJsonWriteBytes(stream, "\r\n", 2) || !SJsonWriteTabs(stream, indent - 1))
        {
            return false;
        }
    }
    return SJsonWriteBytes(stream, "]", 1);
}

void SJsonArray::AppendText(SString& out, int flags) const
{
    SJsonAppend(out, "[", 1);
    for (int i = 0; i < items.GetCount(); i++)
    {
        if (i > 0)
            SJsonAppend(out, ",", 1);
        items[i]->AppendText(out, flags);
    }
    SJsonAppend(out, "]", 1);
}

bool SJsonArray::Parse(const char* text)
{
    DeleteElements();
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
    return static_cast<uint64_t>(nameLength) * 8 + 1;
}

// --- Elements ---------------------------------------------------------------

SJsonObj* SJsonArray::AddObject()
{
    SJsonObj* object = NewObject();
    items.Add(object);
    return object;
}

SJsonValue* SJsonArray::AddInt(int64_t value)
{
    SJsonValue* element = new SJsonValue(value);
    items.Add(element);
    return element;
}

SJsonObj* SJsonArray::FindById(const char* id) const
{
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
