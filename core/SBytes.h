#pragma once

#include <cstdint>

// Small byte and character helpers shared across the core library, one
// meaning per name.

// A folder separator of a path or address: backslash or slash.
inline bool SIsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A-Z and a-z only, whatever the code page.
inline bool SIsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// 0-9.
inline bool SIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A blank within a line: space or TAB.
inline bool SIsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Space, TAB, LF or CR: the blanks between the words of a text and between
// the tokens of JSON.
inline bool SIsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Lower-case hexadecimal digits by value.
inline constexpr char HEX_DIGITS[] = "0123456789abcdef";

inline uint32_t SLoadLittleEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void SStoreLittleEndian32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// The most bytes SEncodeVarUInt gives: 64 bits in 7-bit groups.
constexpr int VARUINT_MAX_BYTES = 10;

// The variable-length form of value: 7-bit groups, lowest first, bit 7 set on
// every byte but the last; 0 is the one byte 00. Fills out (room for
// VARUINT_MAX_BYTES) and returns the number of bytes.
inline int SEncodeVarUInt(uint64_t value, unsigned char* out)
{
    int n = 0;
    do
    {
        unsigned char byte = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
        if (value)
            byte |= 0x80;
        out[n++] = byte;
    } while (value);
    return n;
}
