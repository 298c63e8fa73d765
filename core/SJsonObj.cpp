/*
 * Implements an object's members and its name index. Members live in the parallel arrays names and
 * items, and every addition goes through AddNamed, which claims the name in nameIndex before
 * storing anything, so a duplicate leaves the object unchanged. The index finds a name by scanning
 * the names, plus any the text reader still holds waiting, until a claim reaches
 * JSON_INDEXED_ABOVE positions; it then builds a map once and keeps it until DeleteMembers. The
 * Set methods reuse a member of the wanted kind or replace it at the same position, and the Read
 * methods treat a member of another kind or type as missing.
 */
#include "core/SJsonObj.h"

#include "core/SJsonArray.h"
#include "core/SJsonParse.h"
#include "core/SJsonText.h"
#include "core/SJsonValue.h"
#include "core/SStream.h"

#include <cstring>

// --- Name index -------------------------------------------------------------

int SJsonNameIndex::Find(const char* text, int length, const SString* whole, SString* const* waiting,
                         int waitingCount) const
{
    // The map already holds waiting names, because Claim entered them at their future positions,
    // so the waiting arguments only matter to the scan. Without a whole string, the lookup uses
    // the C text, which ends at its first NUL.
    if (m_map)
    {
        int index = -1;
        const bool found = whole ? m_map->Get(*whole, &index) : m_map->Get(text, &index);
        return found ? index : -1;
    }
    const int count = m_names.GetCount();
    for (int i = 0; i < count + waitingCount; i++)
    {
        const SString& candidate = i < count ? *m_names[i] : *waiting[i - count];
        // Length first, then bytes, so a name holding NUL bytes matches only a name with exactly
        // the same bytes.
        if (candidate.GetLength() == length && std::memcmp(candidate.GetText(), text, length) == 0)
            return i;
    }
    return -1;
}

bool SJsonNameIndex::Get(const SString& name, int* index) const
{
    const int found = Find(name.GetText(), name.GetLength(), &name, nullptr, 0);
    if (found >= 0 && index)
        *index = found;
    return found >= 0;
}

bool SJsonNameIndex::Get(const char* name, int* index) const
{
    // A null name is looked up as the empty name.
    if (!name)
        name = "";
    const int found = Find(name, static_cast<int>(std::strlen(name)), nullptr, nullptr, 0);
    if (found >= 0 && index)
        *index = found;
    return found >= 0;
}

int SJsonNameIndex::GetCount() const
{
    // During a text parse the map already counts waiting names, so the two counts differ until the
    // reader stores them.
    return m_map ? m_map->GetCount() : m_names.GetCount();
}

bool SJsonNameIndex::Claim(const SString& name, SString* const* waiting, int waitingCount)
{
    // Waiting names are checked too, so a name repeated inside one object is refused as soon as it
    // is read.
    if (Find(name.GetText(), name.GetLength(), &name, waiting, waitingCount) >= 0)
        return false;
    const int count = m_names.GetCount();
    const int position = count + waitingCount;
    // Example: with 8 stored names and none waiting, a ninth claim has position 8, so the map is
    // filled with positions 0 to 7 and the new name gets 8.
    if (!m_map && position >= JSON_INDEXED_ABOVE)
    {
        m_map = std::make_unique<SMapString<int>>();
        for (int i = 0; i < position; i++)
            m_map->Add(i < count ? *m_names[i] : *waiting[i - count], i);
    }
    if (m_map)
        m_map->Add(name, position);
    return true;
}

// --- Object -----------------------------------------------------------------

SJsonObj::SJsonObj() : SJsonContainer(JSON_KIND_OBJECT), nameIndex(&names)
{
}

SJsonObj::~SJsonObj()
{
    // Children go first, so the observer sees the destroyed event only after every member node is
    // gone.
    DeleteMembers();
    if (observer)
        observer(this, JSON_EVENT_DESTROYED);
}

void SJsonObj::DeleteMembers()
{
    items.DeleteAll();
    names.DeleteAll();
    // Dropping the map sends later lookups back to scanning the now empty names.
    nameIndex.Clear();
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
    // The old content is removed even when the text is refused, so a text not starting with "{"
    // leaves the object empty.
    DeleteMembers();
    if (!text || text[0] != '{')
        return false;
    // A failed parse still keeps the members read before the error.
    return SJsonParseObject(text + 1, this) != nullptr;
}

// --- Copies and tests -------------------------------------------------------

SJsonObj* SJsonObj::Clone() const
{
    // NewObject gives the copy this object's observer and sends its created event.
    SJsonObj* copy = NewObject();
    for (int i = 0; i < items.GetCount(); i++)
    {
        SJsonItem* member = items[i]->Clone();
        SString* name = new SString(*names[i]);
        // If the name is refused, both copies are freed instead of leaking.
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
    // Example: {"a":"","b":{}} is empty when tested deep, since "" is an empty value and {} has no
    // members; an object without members is empty either way.
    for (const SJsonItem* item : items)
    {
        if (!item->IsEmpty(true))
            return false;
    }
    return true;
}

uint64_t SJsonObj::GetBinaryTag(int nameLength) const
{
    // An object's type code is 0: a member name of 5 bytes gives the tag 40.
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
    // No waiting names here: members added outside a parse are checked only against stored names.
    // Names and items grow together, keeping names[i] paired with items[i].
    if (!nameIndex.Claim(*name, nullptr, 0))
        return false;
    names.Add(name);
    items.Add(item);
    return true;
}

int SJsonObj::IndexOf(const char* name) const
{
    int index = -1;
    return nameIndex.Get(name, &index) ? index : -1;
}

SJsonItem* SJsonObj::Get(const char* name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : items[index];
}

void SJsonObj::ReplaceAt(int index, SJsonItem* item)
{
    // The position stays the same; only the node held there is deleted.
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
    // Any kind other than JSON_KIND_OBJECT yields an array.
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
    // A value member is refilled in place and may change type, for example from an integer to a
    // string.
    if (index >= 0 && items[index]->kind == JSON_KIND_VALUE)
    {
        SJsonValue* value = static_cast<SJsonValue*>(items[index]);
        fill(value);
        return value;
    }
    // Example: SetString("a", ReadObject("a")->ReadString("b")) copies the text into the new value
    // before ReplaceAt deletes the object that held it.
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
    // Going through uint32_t stores the identifier's low 32 bits read as unsigned, from 0 to
    // 4294967295.
    return SetInt("id", static_cast<int64_t>(static_cast<uint32_t>(id)));
}

// --- Readings -----------------------------------------------------------------

int64_t SJsonObj::ReadInt(const char* name) const
{
    const SJsonItem* item = Get(name);
    if (!item || item->kind != JSON_KIND_VALUE)
        return 0;
    const SJsonValue* value = static_cast<const SJsonValue*>(item);
    // A float such as 2.5 reads as 0, not truncated to 2.
    return value->type == JSON_TYPE_INT ? value->integer : 0;
}

const char* SJsonObj::ReadString(const char* name) const
{
    const SJsonItem* item = Get(name);
    if (!item || item->kind != JSON_KIND_VALUE)
        return "";
    const SJsonValue* value = static_cast<const SJsonValue*>(item);
    // The pointer is into the member's own text.
    return value->type == JSON_TYPE_STRING ? value->text.GetText() : "";
}

bool SJsonObj::ReadFlag(const char* name) const
{
    const SJsonItem* item = Get(name);
    // An object member reads false through SJsonItem::GetBool.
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
