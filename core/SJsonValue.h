#pragma once

#include <cstdint>

#include "core/SJsonItem.h"
#include "core/SString.h"

// A JSON scalar. Only the field of the current type is meaningful; the setters
// change the type and their own field and leave the others as they were.
// A value has no observer.
class SJsonValue : public SJsonItem
{
public:
    // The small fields come first and share the node's first 16 bytes with
    // its kind: a value takes 64 bytes rather than 72.
    uint8_t type;
    bool flag;
    float number;
    SString text;
    int64_t integer;

    // The empty string.
    SJsonValue();
    // A string; null gives the empty text.
    explicit SJsonValue(const char* value);
    explicit SJsonValue(int64_t value);
    explicit SJsonValue(float value);
    explicit SJsonValue(bool value);
    ~SJsonValue() override;

    bool Write(SStream* stream, int indent, int flags) const override;
    void AppendText(SString& out, int flags = 0) const override;
    bool WriteBinary(SStream* stream) const override;
    // A value has nothing to parse or read: false, nothing consumed.
    bool ParseStream(SStream* stream) override;
    bool Parse(const char* text) override;
    bool ReadBinary(SStream* stream) override;
    SJsonValue* Clone() const override;
    // Integers in decimal, floats as SString::SetFloat gives them, "true",
    // "false", "null"; a string is its text unescaped.
    SString ToString() const override;
    bool IsNull() const override;
    bool GetBool() const override;
    bool IsFalse() const override;
    bool IsEmpty(bool deep) const override;
    uint64_t GetBinaryTag(int nameLength) const override;

    void SetString(const char* value);
    void SetInt(int64_t value);
    void SetFloat(float value);
    void SetBool(bool value);
    void SetNull();
};
