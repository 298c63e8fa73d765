/*
 * Holds one scalar JSON node. The type field decides which of text, integer, number or flag
 * counts, and each setter changes the type and that one field, leaving the others as they were.
 * Writing goes through the shared walk in SJsonText, which formats strings, integers, booleans and
 * null itself and asks ToString only for floats and unknown types.
 */
#include "core/SJsonValue.h"

#include <cstring>

#include "core/SJsonText.h"
#include "core/SStream.h"

// A default value is an empty string.
SJsonValue::SJsonValue() : SJsonItem(JSON_KIND_VALUE), type(JSON_TYPE_STRING), flag(false), number(0.0f), integer(0)
{
}

SJsonValue::SJsonValue(const char* value)
    : SJsonItem(JSON_KIND_VALUE), type(JSON_TYPE_STRING), flag(false), number(0.0f), text(value), integer(0)
{
}

SJsonValue::SJsonValue(int64_t value) : SJsonItem(JSON_KIND_VALUE), type(JSON_TYPE_INT), flag(false), number(0.0f), integer(value)
{
}

SJsonValue::SJsonValue(float value) : SJsonItem(JSON_KIND_VALUE), type(JSON_TYPE_FLOAT), flag(false), number(value), integer(0)
{
}

SJsonValue::SJsonValue(bool value) : SJsonItem(JSON_KIND_VALUE), type(JSON_TYPE_BOOL), flag(value), number(0.0f), integer(0)
{
}

SJsonValue::~SJsonValue()
{
}

bool SJsonValue::Write(SStream* stream, int indent, int flags) const
{
    return SJsonWriteText(stream, this, indent, flags);
}

void SJsonValue::AppendText(SString& out, int flags) const
{
    SJsonAppendCompact(out, this, flags);
}

bool SJsonValue::ParseStream(SStream* stream)
{
    return false;
}

bool SJsonValue::Parse(const char* source)
{
    return false;
}

bool SJsonValue::ReadBinary(SStream* stream)
{
    return false;
}

// Every field is copied whatever the type, so the copy carries the same leftover fields as the
// original.
SJsonValue* SJsonValue::Clone() const
{
    SJsonValue* copy = new SJsonValue(text.GetText());
    copy->type = type;
    copy->integer = integer;
    copy->number = number;
    copy->flag = flag;
    return copy;
}

SString SJsonValue::ToString() const
{
    switch (type)
    {
    case JSON_TYPE_STRING:
        return text;
    case JSON_TYPE_INT:
        return SJsonIntText(integer);
    case JSON_TYPE_FLOAT:
    {
        SString result;
        result.SetFloat(number);
        return result;
    }
    case JSON_TYPE_BOOL:
        return flag ? "true" : "false";
    case JSON_TYPE_NULL:
        return "null";
    default:
        return SString();
    }
}

bool SJsonValue::IsNull() const
{
    return type == JSON_TYPE_NULL;
}

// For any non-boolean type both GetBool and IsFalse return false; an integer 1 is neither true nor
// false here.
bool SJsonValue::GetBool() const
{
    return type == JSON_TYPE_BOOL && flag;
}

bool SJsonValue::IsFalse() const
{
    return type == JSON_TYPE_BOOL && !flag;
}

// Null falls to the default and is never empty, so JSON_WRITE_SKIP_EMPTY still writes null
// members.
bool SJsonValue::IsEmpty(bool deep) const
{
    switch (type)
    {
    case JSON_TYPE_STRING:
        return text.IsEmpty();
    case JSON_TYPE_INT:
        return integer == 0;
    case JSON_TYPE_FLOAT:
        // Both zeros compare equal to 0; NaN compares equal to nothing.
        return number == 0.0f;
    case JSON_TYPE_BOOL:
        return !flag;
    default:
        return false;
    }
}

// The type code takes the low three bits and the name length the rest; a float under a four-byte
// name gives 4 * 8 + 4 = 36.
uint64_t SJsonValue::GetBinaryTag(int nameLength) const
{
    uint64_t code;
    switch (type)
    {
    case JSON_TYPE_STRING:
        code = 2;
        break;
    case JSON_TYPE_INT:
        code = 3;
        break;
    case JSON_TYPE_FLOAT:
        code = 4;
        break;
    case JSON_TYPE_BOOL:
        code = flag ? 5 : 6;
        break;
    default:
        code = 7;
        break;
    }
    return static_cast<uint64_t>(nameLength) * 8 + code;
}

void SJsonValue::SetString(const char* value)
{
    type = JSON_TYPE_STRING;
    text = value;
}

void SJsonValue::SetInt(int64_t value)
{
    type = JSON_TYPE_INT;
    integer = value;
}

void SJsonValue::SetFloat(float value)
{
    type = JSON_TYPE_FLOAT;
    number = value;
}

void SJsonValue::SetBool(bool value)
{
    type = JSON_TYPE_BOOL;
    flag = value;
}

// Only the type changes; ToString and IsEmpty look at nothing else for null.
void SJsonValue::SetNull()
{
    type = JSON_TYPE_NULL;
}
