#include "core/SStream.h"

#include "core/SBytes.h"
#include "core/SMem.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// WriteFrom copies in pieces of this many bytes, one WriteRaw each.
constexpr int COPY_PIECE = 100;

// Bytes examined per step of SeekBackNonZero.
constexpr int BACKWARD_SCAN_PIECE = 256;

// Varints carry at most 64 bits: nine 7-bit groups and one last bit.
constexpr int VARINT_MAX_BYTES = 10;

// A missing varint byte reads as a continuation byte of seven one-bits.
constexpr unsigned char VARINT_MISSING_BYTE = 0xFF;

}  // namespace

// --- Writing -------------------------------------------------------------------

int SStream::WriteBuffer(const STREAM_BUFFER* buffer)
{
    if (!buffer || !buffer->data)
        return 0;
    return WriteRaw(buffer->data, buffer->size);
}

int SStream::Write(const void* data, int n)
{
    return WriteRaw(data, n);
}

int SStream::WriteString(const char* text, int n)
{
    if (!text)
        return 0;
    if (n < 0)
        n = int(strlen(text));
    return WriteRaw(text, n);
}

int SStream::WriteInt16(int value)
{
    unsigned char bytes[2] = {(unsigned char)value, (unsigned char)(value >> 8)};
    return Write(bytes, 2);
}

int SStream::WriteInt24(int value)
{
    unsigned char bytes[3] = {(unsigned char)value, (unsigned char)(value >> 8), (unsigned char)(value >> 16)};
    return Write(bytes, 3);
}

int SStream::WriteInt32(int value)
{
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = (unsigned char)(uint32_t(value) >> (8 * i));
    return Write(bytes, 4);
}

int SStream::WriteInt64(int64_t value)
{
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = (unsigned char)(uint64_t(value) >> (8 * i));
    return Write(bytes, 8);
}

int SStream::WriteWide(const wchar_t* text, int n)
{
    if (!text)
        return 0;
    if (n < 0)
        n = int(wcslen(text));
    if (n == 0)
        return 0;
    // Units go out as two little-endian bytes whatever the width of wchar_t;
    // a stream that takes an odd number of bytes has taken the units before it.
    std::vector<unsigned char> bytes(size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        bytes[2 * i] = (unsigned char)(text[i] & 0xFF);
        bytes[2 * i + 1] = (unsigned char)((text[i] >> 8) & 0xFF);
    }
    int written = WriteRaw(bytes.data(), 2 * n);
    return written - written % 2;
}

int SStream::WriteLine(const char* text)
{
    if (!text)
        return 0;
    int written = WriteString(text);
    return written + WriteRaw("\r\n", 2);
}

// --- Reading -------------------------------------------------------------------

int SStream::Read(void* data, int n)
{
    return ReadRaw(data, n);
}

namespace {

// Little-endian value of the first n bytes; the caller zeroed what was not read.
uint64_t LittleEndianValue(const unsigned char* bytes, int n)
{
    uint64_t value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

uint16_t SStream::ReadInt16()
{
    unsigned char bytes[2] = {};
    Read(bytes, 2);
    return uint16_t(LittleEndianValue(bytes, 2));
}

int SStream::ReadInt24()
{
    unsigned char bytes[3] = {};
    Read(bytes, 3);
    return int(LittleEndianValue(bytes, 3));
}

int SStream::ReadInt32()
{
    unsigned char bytes[4] = {};
    Read(bytes, 4);
    return int(uint32_t(LittleEndianValue(bytes, 4)));
}

int64_t SStream::ReadInt64()
{
    unsigned char bytes[8] = {};
    Read(bytes, 8);
    return int64_t(LittleEndianValue(bytes, 8));
}

SUniString SStream::ReadWide(int n)
{
    SUniString text;
    int available = GetRemaining() / 2;
    if (n < 0 || n > available)
        n = available;
    if (n < 1)
        return text;
    std::vector<unsigned char> bytes(size_t(n) * 2);
    int units = ReadRaw(bytes.data(), 2 * n) / 2;
    text.SetLength(units);
    wchar_t* out = text.GetBuffer();
    for (int i = 0; i < units; ++i)
        out[i] = wchar_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return text;
}

SString SStream::ReadLineEol(bool keepBlanks, int maxChars)
{
    bool gotEol = false;
    SString line = ReadLine(keepBlanks, maxChars, &gotEol);
    if (gotEol)
        line.Append("\r\n");
    return line;
}

// --- Size and search -----------------------------------------------------------

int SStream::GetRemaining() const
{
    return GetSize() - Tell();
}

int SStream::FindString(const char* text, bool after)
{
    if (!text)
        return -1;
    return Find(text, int(strlen(text)), after);
}

int SStream::SeekBackNonZero()
{
    if (!IsOpen())
        return -1;
    int position = Tell();
    unsigned char piece[BACKWARD_SCAN_PIECE];
    // Pieces [start, end) walk down from the position; offset 0 is never examined.
    for (int end = position; end > 1;) {
        int start = end - BACKWARD_SCAN_PIECE < 1 ? 1 : end - BACKWARD_SCAN_PIECE;
        int wanted = end - start;
        Seek(start);
        int got = ReadRaw(piece, wanted);
        for (int i = got - 1; i >= 0; --i) {
            if (piece[i] != 0)
                return Seek(start + i);
        }
        end = start;
    }
    if (position > 0)
        Seek(0);
    return -1;
}

// --- Non-virtual operations ----------------------------------------------------

SString SStream::ReadAll()
{
    int saved = Tell();
    Seek(0);
    SString content;
    int size = GetSize();
    if (size > 0) {
        content.SetLength(size);
        int got = ReadRaw(content.GetBuffer(), size);
        content.SetLength(got > 0 ? got : 0);
    }
    Seek(saved);
    return content;
}

int SStream::WriteFrom(SStream* source)
{
    if (!source)
        return 0;
    int count = source->GetRemaining();
    if (count <= 0)
        return 0;
    // A memory destination takes its room in one step. It grows only as far
    // as the copy reaches, so copying into the middle overwrites bytes and
    // leaves no unwritten tail.
    int oldSize = GetSize();
    if (m_isMemory) {
        int64_t end = int64_t(Tell()) + count;
        if (end > oldSize && (end > INT32_MAX || !SetSize(int(end))))
            return 0;
    }
    int total = 0;
    if (source->m_isMemory) {
        // Straight out of the source's buffer; the source advances by what
        // each write took.
        SMem* memory = static_cast<SMem*>(source);
        while (count > 0) {
            int position = memory->Tell();
            int piece = count < COPY_PIECE ? count : COPY_PIECE;
            int written = WriteRaw(memory->GetBuffer() + position, piece);
            if (written <= 0)
                break;
            memory->Seek(position + written);
            total += written;
            count -= written;
        }
    } else {
        unsigned char piece[COPY_PIECE];
        while (count > 0) {
            int got = source->ReadRaw(piece, count < COPY_PIECE ? count : COPY_PIECE);
            if (got <= 0)
                break;
            int written = WriteRaw(piece, got);
            if (written > 0)
                total += written;
            if (written < got)
                break;
            count -= got;
        }
    }
    // A source that delivered less than it announced must not leave reserved,
    // never written bytes at the end of a memory destination.
    if (m_isMemory) {
        int end = Tell() > oldSize ? Tell() : oldSize;
        if (GetSize() > end)
            SetSize(end);
    }
    return total;
}

int SStream::WriteTabs(int n)
{
    int written = 0;
    while (written < n && Write("\t", 1) == 1)
        ++written;
    return written;
}

int SStream::WriteVarUInt(uint64_t value)
{
    unsigned char bytes[VARUINT_MAX_BYTES];
    const int groups = SEncodeVarUInt(value, bytes);
    for (int i = 0; i < groups; ++i)
        Write(&bytes[i], 1);
    return groups;
}

uint64_t SStream::ReadVarUInt()
{
    uint64_t value = 0;
    for (int i = 0; i < VARINT_MAX_BYTES; ++i) {
        unsigned char byte = VARINT_MISSING_BYTE;
        Read(&byte, 1);
        // Shifting the tenth group by 63 keeps only its lowest bit.
        value |= uint64_t(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80))
            break;
    }
    return value;
}

int64_t SStream::ReadVarInt()
{
    uint64_t magnitude = 0;
    for (int i = 0; i < VARINT_MAX_BYTES; ++i) {
        unsigned char byte = VARINT_MISSING_BYTE;
        Read(&byte, 1);
        if (byte & 0x80) {
            magnitude |= uint64_t(byte & 0x7F) << (7 * i);
            continue;
        }
        magnitude |= uint64_t(byte & 0x3F) << (7 * i);
        if (byte & 0x40)
            return int64_t(0 - magnitude);
        break;
    }
    return int64_t(magnitude);
}
