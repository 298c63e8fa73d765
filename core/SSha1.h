#pragma once

#include <cstdint>

#include "core/SString.h"

class SFile;
class SMem;

// SHA-1 (FIPS 180-1) working context: Init, any number of Update calls,
// Final; the digest is then in m_digest. A plain record, kept on the caller's
// stack.
struct SSha1
{
    uint32_t m_state[5];
    // Bit count of the input so far, low word first.
    uint32_t m_count[2];
    // Bytes of an unfinished 64-byte block.
    unsigned char m_buffer[64];
    unsigned char m_digest[20];

    SSha1() { Init(); }
    void Init();
    // Adds n bytes; every full 64-byte block goes through Transform.
    void Update(const void* data, uint32_t n);
    // Pads the input, writes m_digest and clears the rest of the context.
    void Final();
    // The 80-step compression of one block into m_state.
    void Transform(const unsigned char* block);
    // m_digest as 40 lowercase hexadecimal digits.
    SString GetText() const;
};

// SHA-1 of the stream's whole stored content, whatever its position (which is
// not touched); empty for a null stream or one without a buffer.
SString SSha1Mem(const SMem* mem);
// SHA-1 of the file's whole content; the file is left at its position. Empty
// for a null or closed file, or when a read returns nothing before the
// measured size is reached (the file then stays where that read stopped).
SString SSha1File(SFile* file);
