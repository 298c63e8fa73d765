#pragma once

#include <cstdint>

#include "core/SString.h"

class SFile;
class SMem;

// MD5 (RFC 1321) working context: Init, any number of Update calls, Final;
// the digest is then in m_digest. A plain record, kept on the caller's stack.
struct SMd5
{
    uint32_t m_state[4];
    // Bit count of the input so far, low word first.
    uint32_t m_count[2];
    // Bytes of an unfinished 64-byte block.
    unsigned char m_buffer[64];
    unsigned char m_digest[16];

    SMd5() { Init(); }
    void Init();
    // Adds n bytes; every full 64-byte block goes through Transform.
    void Update(const void* data, uint32_t n);
    // Pads the input, writes m_digest and clears state, count and buffer.
    void Final();
    // The 64-step compression of one block into m_state.
    void Transform(const unsigned char* block);
    // m_digest as 32 lowercase hexadecimal digits.
    SString GetText() const;
};

// Digest texts are lowercase hexadecimal, two digits per byte; the empty text
// stands for "no digest".

// MD5 of the text's bytes up to its NUL; empty for a null pointer (an empty
// text gives the digest of empty input).
SString SMd5String(const char* text);
// MD5 of the stream's whole stored content, whatever its position (which is
// not touched); empty for a null stream or one without a buffer.
SString SMd5Mem(const SMem* mem);
// MD5 of the file's whole content; the file is left at its position. Empty
// for a null or closed file, or when a read returns nothing before the
// measured size is reached (the file then stays where that read stopped).
SString SMd5File(SFile* file);
