// The binary form of a JSON tree: WriteBinary and ReadBinary of the three
// node classes.
//
// A container is its count (varuint) followed by its members or elements,
// each a tag (varuint: name length * 8 + type code; elements have no name),
// the name's bytes and the payload. Codes: 0 object, 1 array, 2 string
// (varuint length and bytes), 3 integer (sign-and-magnitude varint), 4 float
// (four bytes, least significant first), 5 true, 6 false, 7 null.
//
// The reader trusts nothing it reads: every count, length and payload is
// checked against the bytes that remain before anything is allocated or
// added, a cut-off number is an error rather than a guess, and containers
// nested deeper than JSON_MAX_DEPTH are refused.

#include <cstring>
#include <memory>

#include "core/SBytes.h"
#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonText.h"
#include "core/SJsonValue.h"
#include "core/SStream.h"

namespace
{

enum : unsigned
{
    CODE_OBJECT = 0,
    CODE_ARRAY = 1,
    CODE_STRING = 2,
    CODE_INT = 3,
    CODE_FLOAT = 4,
    CODE_TRUE = 5,
    CODE_FALSE = 6,
    CODE_NULL = 7,
};

constexpr int VARINT_MAX_BYTES = 10;
constexpr uint64_t INT32_LIMIT = 0x7FFFFFFF;

// One byte through SStream::Write; false when the stream did not take it.
bool WriteByte(SStream* stream, unsigned char byte)
{
    return stream->Write(&byte, 1) == 1;
}

// As SStream::WriteVarUInt, byte by byte, but a refused byte is seen.
bool WriteVarUInt(SStream* stream, uint64_t value)
{
    unsigned char bytes[VARUINT_MAX_BYTES];
    const int n = SEncodeVarUInt(value, bytes);
    for (int i = 0; i < n; i++)
    {
        if (!WriteByte(stream, bytes[i]))
            return false;
    }
    return true;
}

// Sign and magnitude: 7-bit groups while the magnitude is 64 or more, then
// a last byte of six bits with the sign in bit 6.
bool WriteVarInt(SStream* stream, int64_t value)
{
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    while (magnitude >= 64)
    {
        if (!WriteByte(stream, static_cast<unsigned char>((magnitude & 0x7F) | 0x80)))
            return false;
        magnitude >>= 7;
    }
    return WriteByte(stream, static_cast<unsigned char>(magnitude | (value < 0 ? 0x40 : 0)));
}

bool WriteName(SStream* stream, const SJsonItem* item, const SString& name)
{
    return WriteVarUInt(stream, item->GetBinaryTag(name.GetLength())) && SJsonWriteBytes(stream, name.GetText(), name.GetLength());
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing

bool SJsonObj::WriteBinary(SStream* stream) const
{
    if (!stream || !WriteVarUInt(stream, static_cast<uint64_t>(items.GetCount())))
        return false;
    for (int i = 0; i < items.GetCount(); i++)
    {
        if (!WriteName(stream, items[i], *names[i]) || !items[i]->WriteBinary(stream))
            return false;
    }
    return true;
}

bool SJsonArray::WriteBinary(SStream* stream) const
{
    if (!stream || !WriteVarUInt(stream, static_cast<uint64_t>(items.GetCount())))
        return false;
    for (const SJsonItem* item : items)
    {
        if (!WriteVarUInt(stream, item->GetBinaryTag(0)) || !item->WriteBinary(stream))
            return false;
    }
    return true;
}

bool SJsonValue::WriteBinary(SStream* stream) const
{
    if (!stream)
        return false;
    switch (type)
    {
    case JSON_TYPE_STRING:
        return WriteVarUInt(stream, static_cast<uint64_t>(text.GetLength())) && SJsonWriteBytes(stream, text.GetText(), text.GetLength());
    case JSON_TYPE_INT:
        return WriteVarInt(stream, integer);
    case JSON_TYPE_FLOAT:
    {
        uint32_t bits;
        std::memcpy(&bits, &number, sizeof(bits));
        unsigned char bytes[4];
        SStoreLittleEndian32(bytes, bits);
        return stream->Write(bytes, 4) == 4;
    }
    default:
        // Booleans and null are wholly said by their tag.
        return true;
    }
}

// ---------------------------------------------------------------------------
// Reading

struct SJsonBinaryReader
{
    SStream* stream;
    // The stream's size when reading began: nothing at or past it is read.
    int end;
    // Nesting depth of the container being filled; the root is 1.
    int depth;

    int Remaining() const { return end - stream->Tell(); }

    bool ReadByte(unsigned char* byte)
    {
        return Remaining() > 0 && stream->Read(byte, 1) == 1;
    }

    // Bytes as SStream::ReadVarUInt decodes them, but a value cut off by the
    // end of the data fails instead of being filled with one-bits.
    bool ReadVarUInt(uint64_t* value)
    {
        *value = 0;
        for (int i = 0; i < VARINT_MAX_BYTES; i++)
        {
            unsigned char byte;
            if (!ReadByte(&byte))
                return false;
            // Shifting the tenth group by 63 keeps only its lowest bit.
            *value |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
            if (!(byte & 0x80))
                break;
        }
        return true;
    }

    bool ReadVarInt(int64_t* value)
    {
        uint64_t magnitude = 0;
        bool negative = false;
        for (int i = 0; i < VARINT_MAX_BYTES; i++)
        {
            unsigned char byte;
            if (!ReadByte(&byte))
                return false;
            if (byte & 0x80)
            {
                magnitude |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
                continue;
            }
            magnitude |= static_cast<uint64_t>(byte & 0x3F) << (7 * i);
            negative = (byte & 0x40) != 0;
            break;
        }
        *value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
        return true;
    }

    // A length of bytes that must follow: below the 32-bit limit and within
    // what remains.
    bool ReadLength(int* length)
    {
        uint64_t value;
        if (!ReadVarUInt(&value) || value > INT32_LIMIT || static_cast<int64_t>(value) > Remaining())
            return false;
        *length = static_cast<int>(value);
        return true;
    }

    // Reads n bytes into the text, which is zero-filled first.
    bool ReadText(SString* text, int n)
    {
        text->SetLength(n);
        if (n == 0)
            return true;
        char* buffer = text->GetBuffer();
        std::memset(buffer, 0, n);
        return stream->Read(buffer, n) == n;
    }

    // The payload of a scalar code into a new value, or null.
    SJsonValue* ReadValue(unsigned code)
    {
        std::unique_ptr<SJsonValue> value(new SJsonValue);
        switch (code)
        {
        case CODE_STRING:
        {
            int length;
            if (!ReadLength(&length) || !ReadText(&value->text, length))
                return nullptr;
            break;
        }
        case CODE_INT:
        {
            int64_t integer;
            if (!ReadVarInt(&integer))
                return nullptr;
            value->SetInt(integer);
            break;
        }
        case CODE_FLOAT:
        {
            unsigned char bytes[4];
            if (Remaining() < 4 || stream->Read(bytes, 4) != 4)
                return nullptr;
            const uint32_t bits = SLoadLittleEndian32(bytes);
            float number;
            std::memcpy(&number, &bits, sizeof(number));
            value->SetFloat(number);
            break;
        }
        case CODE_TRUE:
            value->SetBool(true);
            break;
        case CODE_FALSE:
            value->SetBool(false);
            break;
        default:
            value->SetNull();
            break;
        }
        return value.release();
    }

    // A nested container one level down.
    template <class Container>
    bool ReadNested(Container* container)
    {
        if (depth >= JSON_MAX_DEPTH)
            return false;
        depth++;
        const bool read = Read(container);
        depth--;
        return read;
    }

    // Count, then each member: tag, name (at least one byte), payload.
    bool Read(SJsonObj* object)
    {
        object->DeleteMembers();
        uint64_t count;
        // Every member takes at least two bytes: its tag and a name byte.
        if (!ReadVarUInt(&count) || count > INT32_LIMIT || static_cast<int64_t>(count) * 2 > Remaining())
            return false;
        for (uint64_t i = 0; i < count; i++)
        {
            uint64_t tag;
            if (!ReadVarUInt(&tag))
                return false;
            const uint64_t nameLength = tag >> 3;
            if (nameLength < 1 || nameLength > INT32_LIMIT || static_cast<int64_t>(nameLength) > Remaining())
                return false;
            std::unique_ptr<SString> name(new SString);
            if (!ReadText(name.get(), static_cast<int>(nameLength)))
                return false;

            const unsigned code = static_cast<unsigned>(tag & 7);
            if (code == CODE_OBJECT || code == CODE_ARRAY)
            {
                SJsonItem* container = code == CODE_OBJECT ? static_cast<SJsonItem*>(object->NewObject()) : object->NewArray();
                if (!object->AddNamed(name.get(), container))
                {
                    delete container;
                    return false;
                }
                name.release();
                const bool read = code == CODE_OBJECT ? ReadNested(static_cast<SJsonObj*>(container))
                                                      : ReadNested(static_cast<SJsonArray*>(container));
                if (!read)
                    return false;
                continue;
            }
            SJsonValue* value = ReadValue(code);
            if (!value)
                return false;
            if (!object->AddNamed(name.get(), value))
            {
                delete value;
                return false;
            }
            name.release();
        }
        return true;
    }

    // Count, then each element: tag (its code alone), payload.
    bool Read(SJsonArray* array)
    {
        array->DeleteElements();
        uint64_t count;
        // Every element takes at least its tag byte.
        if (!ReadVarUInt(&count) || count > INT32_LIMIT || static_cast<int64_t>(count) > Remaining())
            return false;
        for (uint64_t i = 0; i < count; i++)
        {
            uint64_t tag;
            if (!ReadVarUInt(&tag))
                return false;
            const unsigned code = static_cast<unsigned>(tag & 7);
            if (code == CODE_OBJECT)
            {
                SJsonObj* object = array->NewObject();
                array->items.Add(object);
                if (!ReadNested(object))
                    return false;
            }
            else if (code == CODE_ARRAY)
            {
                SJsonArray* nested = array->NewArray();
                array->items.Add(nested);
                if (!ReadNested(nested))
                    return false;
            }
            else
            {
                SJsonValue* value = ReadValue(code);
                if (!value)
                    return false;
                array->items.Add(value);
            }
        }
        return true;
    }
};

bool SJsonObj::ReadBinary(SStream* stream)
{
    if (!stream)
        return false;
    SJsonBinaryReader reader{stream, stream->GetSize(), 1};
    return reader.Read(this);
}

bool SJsonArray::ReadBinary(SStream* stream)
{
    if (!stream)
        return false;
    SJsonBinaryReader reader{stream, stream->GetSize(), 1};
    return reader.Read(this);
}
