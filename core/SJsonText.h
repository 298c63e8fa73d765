#pragma once

#include <cstdint>
#include <cstring>

#include "core/SString.h"

class SJsonItem;
class SStream;

// The JSON text writers of the three node classes. One walk over the tree
// serves both: the stream writer (compact for indent < 0, otherwise CR LF
// line ends and TAB indentation) and the compact text in memory.
//
// Escaping replaces backspace, TAB, LF, form feed, CR, the double quote and
// the backslash by a backslash and b, t, n, f, r, " and \; every other byte
// (other control bytes, DEL, bytes from 0x80) goes out unchanged.

// Writes the node through SStream::WriteString (TABs through
// SStream::WriteTabs). False when the stream did not take every byte; the
// writing stops there.
bool SJsonWriteText(SStream* stream, const SJsonItem* item, int indent, int flags);

// Appends the compact form of the node; appends nothing when the text
// cannot hold it (beyond INT_MAX - 1 bytes).
void SJsonAppendCompact(SString& out, const SJsonItem* item, int flags);

// The decimal form of the number ("%I64d").
SString SJsonIntText(int64_t value);

// Writes n bytes; false unless the stream took them all. Nothing to write is
// success.
bool SJsonWriteBytes(SStream* stream, const char* data, int n);

// Copies n bytes. Names and values are short, and a call into the run-time
// library's memcpy for each costs more than the copy itself on Windows.
inline void SJsonCopyBytes(char* to, const char* from, int n)
{
    for (; n >= 8; n -= 8, to += 8, from += 8)
        std::memcpy(to, from, 8);
    while (n-- > 0)
        *to++ = *from++;
}
