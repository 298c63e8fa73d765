#pragma once

// Pieces shared by the 64-byte-block digests (SMd5, SSha1): input buffering,
// the hexadecimal text and the whole-buffer and whole-file helpers. A context
// type provides m_count[2] (bit count, low word first), m_buffer[64],
// m_digest, Transform(block) and Final().

#include <cstdint>
#include <cstring>

#include "core/SBytes.h"
#include "core/SFile.h"
#include "core/SMem.h"
#include "core/SString.h"

namespace digest {

// Adds n bytes: fills the pending block first, then compresses whole blocks
// straight from the caller's bytes without copying them.
template <class Context>
void Update(Context& context, const void* data, uint32_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t buffered = (context.m_count[0] >> 3) & 63;
    uint32_t bitsLow = n << 3;
    context.m_count[0] += bitsLow;
    if (context.m_count[0] < bitsLow)
        ++context.m_count[1];
    context.m_count[1] += n >> 29;

    if (buffered) {
        uint32_t room = 64 - buffered;
        if (n < room) {
            memcpy(context.m_buffer + buffered, p, n);
            return;
        }
        memcpy(context.m_buffer + buffered, p, room);
        context.Transform(context.m_buffer);
        p += room;
        n -= room;
    }
    for (; n >= 64; p += 64, n -= 64)
        context.Transform(p);
    memcpy(context.m_buffer, p, n);
}

// Bytes of padding that bring the input to 56 bytes past a block boundary.
inline uint32_t PaddingLength(const uint32_t count[2])
{
    uint32_t buffered = (count[0] >> 3) & 63;
    return buffered < 56 ? 56 - buffered : 120 - buffered;
}

inline SString ToHex(const unsigned char* bytes, int n)
{
    SString text;
    text.SetLength(2 * n);
    char* out = text.GetBuffer();
    for (int i = 0; i < n; ++i) {
        *out++ = HEX_DIGITS[bytes[i] >> 4];
        *out++ = HEX_DIGITS[bytes[i] & 15];
    }
    return text;
}

template <class Context>
SString OfMem(const SMem* mem)
{
    if (!mem || !mem->IsOpen())
        return SString();
    Context context;
    context.Update(mem->GetBuffer(), uint32_t(mem->GetSize()));
    context.Final();
    return context.GetText();
}

template <class Context>
SString OfFile(SFile* file)
{
    if (!file || !file->IsOpen())
        return SString();
    Context context;
    if (!file->FeedContent([&context](const void* piece, int n) { context.Update(piece, uint32_t(n)); }))
        return SString();
    context.Final();
    return context.GetText();
}

}  // namespace digest
