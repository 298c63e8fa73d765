#include "core/SMem.h"

#include "core/SBytes.h"
#include "core/SCrc32.h"
#include "core/SMd5.h"
#include "core/SSha1.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

SMem::SMem() : m_buffer(nullptr), m_size(0), m_capacity(0), m_position(0)
{
    m_isMemory = true;
}

SMem::~SMem()
{
    free(m_buffer);
}

// --- Growth ----------------------------------------------------------------------

int SMem::CapacityFor(int n)
{
    int capacity = MIN_CAPACITY;
    // Stops at MAX_CAPACITY: doubling once more would overflow 32 bits.
    while (capacity < n && capacity < MAX_CAPACITY)
        capacity *= 2;
    return capacity;
}

bool SMem::Resize(int n, bool keep)
{
    if (n < 0)
        n = 0;
    if (n > MAX_CAPACITY)
        return false;
    int capacity = CapacityFor(n);
    if (capacity == m_capacity && m_buffer) {
        m_size = n;
        return true;
    }
    unsigned char* block;
    if (keep && m_buffer) {
        // realloc keeps the first min(old, new) capacity bytes, which covers
        // min(n, old size); the rest is unspecified anyway.
        block = static_cast<unsigned char*>(realloc(m_buffer, size_t(capacity)));
        if (!block)
            return false;
    } else {
        block = static_cast<unsigned char*>(malloc(size_t(capacity)));
        if (!block)
            return false;
        free(m_buffer);
    }
    m_buffer = block;
    m_capacity = capacity;
    m_size = n;
    return true;
}

bool SMem::MakeRoomAtPosition(int n)
{
    int64_t end = int64_t(m_position) + n;
    if (end <= m_size)
        return true;
    return end <= MAX_CAPACITY && SetSize(int(end));
}

bool SMem::RemoveBytes(int n)
{
    if (n < 1 || int64_t(m_position) + n > m_size)
        return false;
    int newSize = m_size - n;
    int capacity = CapacityFor(newSize);
    unsigned char* block = static_cast<unsigned char*>(malloc(size_t(capacity)));
    if (!block)
        return false;
    memcpy(block, m_buffer, size_t(m_position));
    memcpy(block + m_position, m_buffer + m_position + n, size_t(newSize - m_position));
    free(m_buffer);
    m_buffer = block;
    m_capacity = capacity;
    m_size = newSize;
    return true;
}

// --- Files -----------------------------------------------------------------------

namespace {

// Size of an open file, 64-bit, or -1.
int64_t MeasureFile(FILE* file)
{
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return -1;
    int64_t size = _ftelli64(file);
    _fseeki64(file, 0, SEEK_SET);
#else
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    int64_t size = ftello(file);
    fseeko(file, 0, SEEK_SET);
#endif
    return size;
}

}  // namespace

bool SMem::LoadFile(const char* path)
{
    if (!path || !*path)
        return false;
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    int64_t size = MeasureFile(file);
    bool loaded = size >= 0 && size <= MAX_CAPACITY && Resize(int(size), false);
    if (loaded && size > 0)
        loaded = fread(m_buffer, 1, size_t(size), file) == size_t(size);
    fclose(file);
    if (!loaded) {
        // A part of a file must not pass for the file.
        Close();
        return false;
    }
    m_position = 0;
    return true;
}

bool SMem::SaveFile(const char* path) const
{
    if (!path || !*path)
        return false;
    FILE* file = fopen(path, "wb");
    if (!file)
        return false;
    bool saved = m_size == 0 || fwrite(m_buffer, 1, size_t(m_size), file) == size_t(m_size);
    // The run-time library buffers the bytes: a full disk often shows only
    // when the buffer goes out, and not every library reports that from
    // fclose, so the flush is checked on its own.
    if (fflush(file) != 0 || ferror(file))
        saved = false;
    if (fclose(file) != 0)
        saved = false;
    return saved;
}

// --- SStream -----------------------------------------------------------------------

void SMem::Close()
{
    free(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
    m_capacity = 0;
    m_position = 0;
}

bool SMem::GetCrc32(uint32_t* crc)
{
    if (!m_buffer || !crc)
        return false;
    *crc = ~SCrc32Update(0xFFFFFFFFu, m_buffer, size_t(m_size));
    return true;
}

SString SMem::GetMd5()
{
    return SMd5Mem(this);
}

SString SMem::GetSha1()
{
    return SSha1Mem(this);
}

bool SMem::InBuffer(const void* data) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(data);
    uintptr_t bufferStart = reinterpret_cast<uintptr_t>(m_buffer);
    return m_buffer && address >= bufferStart && address < bufferStart + uintptr_t(m_capacity);
}

int SMem::WriteReversed(const void* data, int n)
{
    if (!data || n <= 0)
        return 0;
    // Bytes taken from this stream's own buffer are copied out first: a
    // growth may move them, and the reversed copy would overwrite some of
    // them before reading them.
    std::vector<unsigned char> own;
    if (InBuffer(data)) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        own.assign(bytes, bytes + n);
        data = own.data();
    }
    if (!MakeRoomAtPosition(n))
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    unsigned char* out = m_buffer + m_position;
    for (int i = 0; i < n; ++i)
        out[i] = bytes[n - 1 - i];
    m_position += n;
    return n;
}

int SMem::WriteRaw(const void* data, int n)
{
    if (!data || n <= 0)
        return 0;
    // Bytes taken from this stream's own buffer are found again after a
    // growth has moved it.
    bool fromOwnBuffer = InBuffer(data);
    size_t ownOffset = fromOwnBuffer ? size_t(static_cast<const unsigned char*>(data) - m_buffer) : 0;
    if (!MakeRoomAtPosition(n))
        return 0;
    if (fromOwnBuffer)
        data = m_buffer + ownOffset;
    memmove(m_buffer + m_position, data, size_t(n));
    m_position += n;
    return n;
}

SString SMem::ReadString(int n)
{
    int remaining = m_size - m_position;
    if (n < 0)
        n = remaining;
    if (n > remaining)
        n = remaining;
    if (n < 1)
        return SString();
    SString text;
    text.SetLength(n);
    memcpy(text.GetBuffer(), m_buffer + m_position, size_t(n));
    m_position += n;
    return text;
}

int SMem::ReadRaw(void* data, int n)
{
    int remaining = m_size - m_position;
    if (!data || n <= 0 || remaining <= 0)
        return 0;
    if (n > remaining)
        n = remaining;
    memcpy(data, m_buffer + m_position, size_t(n));
    m_position += n;
    return n;
}

namespace {

// The bytes [start, end) without the spaces and TABs at both ends, unless
// blanks are kept.
SString LineText(const char* start, const char* end, bool keepBlanks)
{
    if (!keepBlanks) {
        while (start < end && SIsBlank(*start))
            ++start;
        while (end > start && SIsBlank(end[-1]))
            --end;
    }
    SString text;
    text.SetLength(int(end - start));
    memcpy(text.GetBuffer(), start, size_t(end - start));
    return text;
}

}  // namespace

SString SMem::ReadLine(bool keepBlanks, int maxChars, bool* gotEol)
{
    if (gotEol)
        *gotEol = false;
    if (maxChars == 0 || !m_buffer)
        return SString();
    const char* start = reinterpret_cast<const char*>(m_buffer) + m_position;
    int available = m_size - m_position;
    int limit = maxChars > 0 && maxChars < available ? maxChars : available;
    // The line ends at the first LF, or at the CR of a CR LF, within the limit.
    int length = 0;
    int consumed = 0;
    bool eol = false;
    for (; length < limit; ++length) {
        char c = start[length];
        if (c == '\n') {
            eol = true;
            consumed = 1;
            break;
        }
        if (c == '\r' && length + 1 < available && start[length + 1] == '\n') {
            eol = true;
            consumed = 2;
            break;
        }
    }
    // A line that filled the limit ends there; its line end stays unread.
    m_position += length + consumed;
    if (gotEol)
        *gotEol = eol;
    return LineText(start, start + length, keepBlanks);
}

SString SMem::ReadStringZ(bool keep)
{
    int available = m_size - m_position;
    if (available <= 0)
        return SString();
    const unsigned char* start = m_buffer + m_position;
    const void* zero = memchr(start, 0, size_t(available));
    int length = zero ? int(static_cast<const unsigned char*>(zero) - start) : available;
    m_position += zero ? length + 1 : length;
    if (!keep)
        return SString();
    SString text;
    text.SetLength(length);
    memcpy(text.GetBuffer(), start, size_t(length));
    return text;
}

int SMem::Seek(int offset)
{
    m_position = offset < 0 || offset > m_size ? m_size : offset;
    return m_position;
}

bool SMem::SetSize(int n)
{
    if (!Resize(n, true))
        return false;
    if (m_position > m_size)
        m_position = m_size;
    return true;
}

int SMem::Find(const void* data, int n, bool after)
{
    int remaining = m_size - m_position;
    if (!data || n <= 0 || remaining < n)
        return -1;
    const unsigned char* pattern = static_cast<const unsigned char*>(data);
    const unsigned char* p = m_buffer + m_position;
    // The last start that still leaves n bytes.
    const unsigned char* last = m_buffer + m_size - n;
    while (p <= last) {
        p = static_cast<const unsigned char*>(memchr(p, pattern[0], size_t(last - p) + 1));
        if (!p)
            break;
        if (memcmp(p, pattern, size_t(n)) == 0) {
            int found = int(p - m_buffer);
            m_position = after ? found + n : found;
            return m_position;
        }
        ++p;
    }
    m_position = m_size;
    return -1;
}
