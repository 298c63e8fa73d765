#pragma once

#include <cstdint>
#include <memory>

#include "core/SArray.h"
#include "core/SJsonContainer.h"
#include "core/SMap.h"
#include "core/SString.h"
#include "core/Types.h"

class SJsonArray;
class SJsonValue;
struct SJsonReader;
struct SJsonBinaryReader;

// Objects with more members than this keep a map of their names.
constexpr int JSON_INDEXED_ABOVE = 8;

// The name index of an object (SJsonObj::nameIndex): each member name maps to
// its position. Up to JSON_INDEXED_ABOVE members it holds no map and finds a
// name by going through the object's names, which is as quick for so few and
// saves a map with a block per name in every small object; a larger object
// keeps a map. Names compare byte for byte, whole (a name read from the binary
// form may hold NUL bytes).
class SJsonNameIndex
{
public:
    SJsonNameIndex(const SJsonNameIndex&) = delete;
    SJsonNameIndex& operator=(const SJsonNameIndex&) = delete;

    // The name's position in *index (when index is not null); false when no
    // member has the name.
    bool Get(const SString& name, int* index) const;
    bool Get(const char* name, int* index) const;
    bool Contains(const char* name) const { return Get(name, nullptr); }
    // The number of names indexed: the object's member count.
    int GetCount() const;

private:
    friend class SJsonObj;
    friend struct SJsonReader;

    explicit SJsonNameIndex(const SArray<SString*>* names) : m_names(*names) {}

    // Position of the name (its length bytes from text; whole is the name as
    // a string when the caller has one) among the object's names followed by
    // the waiting ones (members read but not yet stored), or -1.
    int Find(const char* text, int length, const SString* whole, SString* const* waiting, int waitingCount) const;
    // Takes the name for the position after the object's names and the
    // waiting ones, building the map when that makes more than
    // JSON_INDEXED_ABOVE. False, and nothing changes, when the name is taken.
    bool Claim(const SString& name, SString* const* waiting, int waitingCount);
    void Clear() { m_map.reset(); }

    // The names of the object that holds this index.
    const SArray<SString*>& m_names;
    std::unique_ptr<SMapString<int>> m_map;
};

// A JSON object: members in the order they were added, names unique (byte for
// byte). names[i] names items[i]; nameIndex finds each name's position.
// Callers walk names and items by index, or look a member up with Get.
class SJsonObj : public SJsonContainer
{
public:
    SJsonNameIndex nameIndex;
    SArray<SString*> names;
    SArray<SJsonItem*> items;

    SJsonObj();
    // Deletes the members, then sends JSON_EVENT_DESTROYED.
    ~SJsonObj() override;

    bool Write(SStream* stream, int indent, int flags) const override;
    void AppendText(SString& out, int flags = 0) const override;
    bool WriteBinary(SStream* stream) const override;
    bool Parse(const char* text) override;
    bool ReadBinary(SStream* stream) override;
    SJsonObj* Clone() const override;
    SString ToString() const override;
    bool IsEmpty(bool deep) const override;
    uint64_t GetBinaryTag(int nameLength) const override;

    // Appends the member and returns the item. Null, and nothing changes, when
    // the item is null or the name is present: the caller then still owns the
    // item. The object keeps its own copy of the name.
    SJsonItem* Add(const char* name, SJsonItem* item);
    // Position of the member, or -1.
    int IndexOf(const char* name) const;
    // The member, or null.
    SJsonItem* Get(const char* name) const;

    // The member if it is an object; otherwise a new empty object (carrying
    // this object's observer) that replaces the member in place, or is appended
    // when there is no such member.
    SJsonObj* SetObject(const char* name);
    // The same for an array.
    SJsonArray* SetArray(const char* name);
    // A value member takes the new type and value in place; a container member
    // is replaced in place by a new value; a missing member is appended.
    SJsonValue* SetString(const char* name, const char* text);
    SJsonValue* SetInt(const char* name, int64_t value);
    SJsonValue* SetBool(const char* name, bool value);
    SJsonValue* SetTrue(const char* name);
    // SetInt of the member "id", the identifier taken as unsigned.
    SJsonValue* SetId(ID id);

    // The readings the system uses: a member of another kind or type reads as
    // missing.
    // The integer of an integer value, else 0.
    int64_t ReadInt(const char* name) const;
    // The text of a string value, else "". Valid while the member lives.
    const char* ReadString(const char* name) const;
    // GetBool of the member; false when it is missing.
    bool ReadFlag(const char* name) const;
    // The member if it is an object, else null.
    SJsonObj* ReadObject(const char* name) const;
    // The member if it is an array, else null.
    SJsonArray* ReadArray(const char* name) const;

private:
    friend struct SJsonReader;
    friend struct SJsonBinaryReader;

    // Deletes every member (Parse and ReadBinary start with it).
    void DeleteMembers();
    // Appends a member whose name the object takes over. False when the name
    // is present: nothing changes and the caller still owns both.
    bool AddNamed(SString* name, SJsonItem* item);
    // Stores item at the member's position and deletes the node it replaces.
    void ReplaceAt(int index, SJsonItem* item);
    // The member of that name if it is a container of the kind; otherwise a
    // new one carrying this object's observer that replaces the member in
    // place, or is appended.
    SJsonItem* SetContainer(const char* name, uint8_t containerKind);
    // The value member of that name, given to fill; a container member is
    // replaced in place by a new value and a missing one appended, but only
    // once fill has run: the setter's argument may lie inside the member that
    // is replaced.
    template <class Fill>
    SJsonValue* SetValue(const char* name, Fill fill);
};
