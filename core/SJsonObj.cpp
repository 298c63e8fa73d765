#include "core/SJsonObj.h"

#include "core/SJsonArray.h"
#include "core/SJsonParse.h"
#include "core/SJsonText.h"
#include "core/SJsonValue.h"
#include "core/SStream.h"

SJsonObj::SJsonObj() : SJsonContainer(JSON_KIND_OBJECT)
{
}

SJsonObj::~SJsonObj()
{
    DeleteMembers();
    if (observer)
        observer(this, JSON_EVENT_DESTROYED);
}

void SJsonObj::DeleteMembers()
{
    items.DeleteAll();
    names.DeleteAll();
    nameIndex.RemoveAll();
}

// --- Text form --------------------------------------------------------------

bool SJsonObj::Write(SStream* stream, int indent, int flags) const
{
    return SJsonWriteText(stream, this, indent, flags);
}

void SJsonObj::AppendText(SString& out, int flags) const
{
    SJsonAppendCompact(out, this, flags);
}

bool SJsonObj::Parse(const char* text)
{
    DeleteMembers();
    if (!text || text[0] != '{')
        return false;
    return SJsonParseObject(text + 1, this) != nullptr;
}

// --- Copies and tests -------------------------------------------------------

SJsonObj* SJsonObj::Clone() const
{
    SJsonObj* copy = NewObject();
    for (int i = 0; i < items.GetCount(); i++)
    {
        SJsonItem* member = items[i]->Clone();
        SString* name = new SString(*names[i]);
        if (!copy->AddNamed(name, member))
        {
            delete name;
            delete member;
        }
    }
    return copy;
}

SString SJsonObj::ToString() const
{
    return SString();
}

bool SJsonObj::IsEmpty(bool deep) const
{
    if (!deep)
        return items.IsEmpty();
    for (const SJsonItem* item : items)
    {
        if (!item->IsEmpty(true))
            return false;
    }
    return true;
}

uint64_t SJsonObj::GetBinaryTag(int nameLength) const
{
    return static_cast<uint64_t>(nameLength) * 8 + 0;
}

// --- Members ----------------------------------------------------------------

SJsonItem* SJsonObj::Add(const char* name, SJsonItem* item)
{
    if (!item)
        return nullptr;
    SString* ownName = new SString(name);
    if (!AddNamed(ownName, item))
    {
        delete ownName;
        return nullptr;
    }
    return item;
}

bool SJsonObj::AddNamed(SString* name, SJsonItem* item)
{
    if (!nameIndex.Add(*name, items.GetCount()))
        return false;
    names.Add(name);
    items.Add(item);
    return true;
}

int SJsonObj::IndexOf(const char* name) const
{
    int index = -1;
    if (!nameIndex.Get(name ? name : "", &index))
        return -1;
    return index;
}

SJsonItem* SJsonObj::Get(const char* name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : items[index];
}

void SJsonObj::ReplaceAt(int index, SJsonItem* item)
{
    SJsonItem* old = items[index];
    items[index] = item;
    delete old;
}

SJsonItem* SJsonObj::SetContainer(const char* name, uint8_t containerKind)
{
    const int index = IndexOf(name);
    if (index >= 0 && items[index]->kind == containerKind)
        return items[index];
    SJsonItem* member;
    if (containerKind == JSON_KIND_OBJECT)
        member = NewObject();
    else
        member = NewArray();
    if (index >= 0)
        ReplaceAt(index, member);
    else
        Add(name, member);
    return member;
}

template <class Fill>
SJsonValue* SJsonObj::SetValue(const char* name, Fill fill)
{
    const int index = IndexOf(name);
    if (index >= 0 && items[index]->kind == JSON_KIND_VALUE)
    {
        SJsonValue* value = static_cast<SJsonValue*>(items[index]);
        fill(value);
        return value;
    }
    SJsonValue* value = new SJsonValue;
    fill(value);
    if (index >= 0)
        ReplaceAt(index, value);
    else
        Add(name, value);
    return value;
}

SJsonObj* SJsonObj::SetObject(const char* name)
{
    return static_cast<SJsonObj*>(SetContainer(name, JSON_KIND_OBJECT));
}

SJsonArray* SJsonObj::SetArray(const char* name)
{
    return static_cast<SJsonArray*>(SetContainer(name, JSON_KIND_ARRAY));
}

SJsonValue* SJsonObj::SetString(const char* name, const char* text)
{
    return SetValue(name, [text](SJsonValue* value) { value->SetString(text); });
}

SJsonValue* SJsonObj::SetInt(const char* name, int64_t number)
{
    return SetValue(name, [number](SJsonValue* value) { value->SetInt(number); });
}

SJsonValue* SJsonObj::SetBool(const char* name, bool flag)
{
    return SetValue(name, [flag](SJsonValue* value) { value->SetBool(flag); });
}

SJsonValue* SJsonObj::SetTrue(const char* name)
{
    return SetBool(name, true);
}

SJsonValue* SJsonObj::SetId(ID id)
{
    return SetInt("id", static_cast<int64_t>(static_cast<uint32_t>(id)));
}

// --- Readings -----------------------------------------------------------------

int64_t SJsonObj::ReadInt(const char* name) const
{
    const SJsonItem* item = Get(name);
    if (!item || item->kind != JSON_KIND_VALUE)
        return 0;
    const SJsonValue* value = static_cast<const SJsonValue*>(item);
    return value->type == JSON_TYPE_INT ? value->integer : 0;
}

const char* SJsonObj::ReadString(const char* name) const
{
    const SJsonItem* item = Get(name);
    if (!item || item->kind != JSON_KIND_VALUE)
        return "";
    const SJsonValue* value = static_cast<const SJsonValue*>(item);
    return value->type == JSON_TYPE_STRING ? value->text.GetText() : "";
}

bool SJsonObj::ReadFlag(const char* name) const
{
    const SJsonItem* item = Get(name);
    return item && item->GetBool();
}

SJsonObj* SJsonObj::ReadObject(const char* name) const
{
    SJsonItem* item = Get(name);
    return item && item->kind == JSON_KIND_OBJECT ? static_cast<SJsonObj*>(item) : nullptr;
}

SJsonArray* SJsonObj::ReadArray(const char* name) const
{
    SJsonItem* item = Get(name);
    return item && item->kind == JSON_KIND_ARRAY ? static_cast<SJsonArray*>(item) : nullptr;
}
