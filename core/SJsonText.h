#pragma once

#include <cstdint>

#include "core/SString.h"

class SStream;

// Pieces of the JSON text writers shared by the three node classes.
//
// Escaping replaces backspace, TAB, LF, form feed, CR, the double quote and
// the backslash by a backslash and b, t, n, f, r, " and \; every other byte
// (other control bytes, DEL, bytes from 0x80) goes out unchanged.

// Appends n bytes to the text. The text's power-of-two capacity makes a run
// of appends amortised constant time per byte.
void SJsonAppend(SString& out, const char* data, int n);
// Appends a double quote, the escaped text and a double quote.
void SJsonAppendQuoted(SString& out, const char* text, int length);
// Appends a member's name as the compact form has it: a comma unless it is
// the first member, the quoted escaped name and a colon.
void SJsonAppendName(SString& out, bool first, const char* name, int length);
// Appends the decimal form of the number ("%I64d").
void SJsonAppendInt(SString& out, int64_t value);

// Writes n bytes; false unless the stream took them all. Nothing to write is
// success.
bool SJsonWriteBytes(SStream* stream, const char* data, int n);
// Writes a double quote, the escaped text and a double quote; false unless
// the stream took every byte.
bool SJsonWriteQuoted(SStream* stream, const char* text, int length);
// Writes n TABs; false unless the stream took them all.
bool SJsonWriteTabs(SStream* stream, int n);
