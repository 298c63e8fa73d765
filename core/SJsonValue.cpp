#include "core/SJsonValue.h"

#include <cstring>

#include "core/SJsonText.h"
#include "core/SStream.h"

SJsonValue::SJsonValue() : SJsonItem(JSON_KIND_VALUE), type(JSON_TYPE_STRING), integer(0), number(0.0f), flag(false)
{
}

SJsonValue::SJsonValue(const char* value)
    : SJsonItem(JSON_KIND_VALUE), type(JSON_TYPE_STRING), text(value), integer(0), number(0.0f), flag(false)
{
}

SJsonValue::SJsonValue(int64_t value) : SJsonItem(JSON_KIND_VALUE), type(JSON_TYPE_INT), integer(value), number(0.0f), flag(false)
{
}

SJsonValue::SJsonValue(float value) : SJsonItem(JSON_KIND_VALUE), type(JSON_TYPE_FLOAT), integer(0), number(value), flag(false)
{
}

SJsonValue::SJsonValue(bool value) : SJsonItem(JSON_KIND_VALUE), type(JSON_TYPE_BOOL), integer(0), number(0.0f), flag(value)
{
}

SJsonValue::~SJsonValue()
{
}

bool SJsonValue::Write(SStream* stream, int indent, int flags) const
{
    if (!stream)
        return false;
    if (type == JSON_TYPE_STRING)
        return SJsonWriteQuoted(stream, text.GetText(), text.GetLength());
    const SString plain = ToString();
    return SJsonWriteBytes(stream, plain.GetText(), plain.GetLength());
}

void SJsonValue::AppendText(SString& out, int flags) const
{
    switch (type)
    {
    case JSON_TYPE_STRING:
        SJsonAppendQuoted(out, text.GetText(), text.GetLength());
        break;
    case JSON_TYPE_INT:
        SJsonAppendInt(out, integer);
        break;
    case JSON_TYPE_BOOL:
        if (flag)
            SJsonAppend(out, "true", 4);
        else
            SJsonAppend(out, "false", 5);
        break;
    case JSON_TYPE_NULL:
        SJsonAppend(out, "null", 4);
        break;
    default:
    {
        const SString plain = ToString();
        SJsonAppend(out, plain.GetText(), plain.GetLength());
        break;
    }
    }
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
    SString result;
    switch (type)
    {
    case JSON_TYPE_STRING:
        result = text;
        break;
    case JSON_TYPE_INT:
        SJsonAppendInt(result, integer);
        break;
    case JSON_TYPE_FLOAT:
        result.SetFloat(number);
        break;
    case JSON_TYPE_BOOL:
        result = flag ? "true" : "false";
        break;
    case JSON_TYPE_NULL:
        result = "null";
        break;
    default:
        break;
    }
    return result;
}

bool SJsonValue::IsNull() const
{
    return type == JSON_TYPE_NULL;
}

bool SJsonValue::GetBool() const
{
    return type == JSON_TYPE_BOOL && flag;
}

bool SJsonValue::IsFalse() const
{
    return type == JSON_TYPE_BOOL && !flag;
}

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

void SJsonValue::SetNull()
{
    type = JSON_TYPE_NULL;
}
