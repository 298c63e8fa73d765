#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/SJsonContainer.h"
#include "core/SString.h"

class SJsonObj;
class SJsonValue;
struct SJsonReader;
struct SJsonBinaryReader;

// A JSON array. Callers append elements to items directly (the array takes
// ownership), or a new object through AddObject.
class SJsonArray : public SJsonContainer
{
public:
    SArray<SJsonItem*> items;

    SJsonArray();
    // Deletes the elements, then sends JSON_EVENT_DESTROYED.
    ~SJsonArray() override;

    bool Write(SStream* stream, int indent, int flags) const override;
    void AppendText(SString& out, int flags = 0) const override;
    bool WriteBinary(SStream* stream) const override;
    bool Parse(const char* text) override;
    bool ReadBinary(SStream* stream) override;
    SJsonArray* Clone() const override;
    SString ToString() const override;
    bool IsEmpty(bool deep) const override;
    uint64_t GetBinaryTag(int nameLength) const override;

    // Appends a new empty object carrying this array's observer.
    SJsonObj* AddObject();
    // The first object element whose "id" reads as the text (a missing "id",
    // or one that is not a string, reads as ""); null when none matches.
    SJsonObj* FindById(const char* id) const;

private:
    friend class SJsonObj;
    friend struct SJsonReader;
    friend struct SJsonBinaryReader;

    // Deletes every element (Parse and ReadBinary start with it).
    void DeleteElements();
};
