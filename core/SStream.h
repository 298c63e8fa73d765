#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/SUniString.h"

class SMem;

// A block of bytes handed to SStream::WriteBuffer.
struct STREAM_BUFFER
{
    const void* data;
    int size;
};

// The one byte-stream interface of the framework: SFile over a run-time
// library file, SMem over a growable memory block. Positions, sizes and counts
// are signed 32-bit values; remaining means GetSize() - Tell().
//
// Failures come back as 0, -1, false or an empty text: a null data pointer or
// a count <= 0 makes reads and writes return 0 without touching the stream,
// and reads never go past the end of the data (short reads return what was
// there). Multi-byte integers are little-endian.
class SStream
{
public:
    SStream() : m_isMemory(false) {}
    SStream(const SStream&) = delete;
    SStream& operator=(const SStream&) = delete;

    // --- Virtual operations, in this order ---------------------------------
    virtual ~SStream() {}
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // CRC-32 of the whole content; false when there is no content to read.
    virtual bool GetCrc32(uint32_t* crc) = 0;
    // Lowercase hexadecimal MD5 / SHA-1 of the whole content, or empty.
    virtual SString GetMd5() = 0;
    virtual SString GetSha1() = 0;
    // Writes n bytes at the position, the last byte first.
    virtual int WriteReversed(const void* data, int n) = 0;
    // WriteRaw of the record's bytes; 0 for a null record or data pointer.
    virtual int WriteBuffer(const STREAM_BUFFER* buffer);
    // Exactly WriteRaw; the typed writers write through it.
    virtual int Write(const void* data, int n);
    // n < 0 writes up to the text's NUL; a null text writes nothing.
    virtual int WriteString(const char* text, int n = -1);
    // Writes n bytes at the position and moves past them; returns the count
    // the stream took (a file may take fewer).
    virtual int WriteRaw(const void* data, int n) = 0;
    // 2, 3, 4 or 8 bytes little-endian; the 24-bit writer takes the low three
    // bytes of the value.
    virtual int WriteInt16(int value);
    virtual int WriteInt24(int value);
    virtual int WriteInt32(int value);
    virtual int WriteInt64(int64_t value);
    // n < 0 counts the UTF-16 units up to the terminating 0; writes 2n bytes,
    // each unit little-endian, and returns the bytes of the units written.
    virtual int WriteWide(const wchar_t* text, int n = -1);
    // The text, then CR LF; returns all bytes written. Null writes nothing.
    virtual int WriteLine(const char* text);
    // min(n, remaining) bytes (n < 0: the rest) as a text; empty for n == 0
    // or at the end.
    virtual SString ReadString(int n = -1) = 0;
    // Exactly ReadRaw; the typed readers read through it.
    virtual int Read(void* data, int n);
    // Reads min(n, remaining) bytes and moves past them.
    virtual int ReadRaw(void* data, int n) = 0;
    // 2, 3, 4 or 8 bytes little-endian into a value that starts as 0, so
    // bytes missing at the end read as 0. The 16-bit value is unsigned, the
    // 24-bit value zero-extended.
    virtual uint16_t ReadInt16();
    virtual int ReadInt24();
    virtual int ReadInt32();
    virtual int64_t ReadInt64();
    // min(n, remaining / 2) little-endian UTF-16 units (n < 0: the rest);
    // empty for n == 0 or at the end.
    virtual SUniString ReadWide(int n = -1);
    // One text line. maxChars 0 reads nothing, < 0 means no limit. Without
    // keepBlanks, spaces and TABs are trimmed from both ends. *gotEol (may be
    // null) tells whether a line end was consumed. Files drop every CR and
    // zero byte; memory streams end a line at LF or CR LF and keep a lone CR.
    virtual SString ReadLine(bool keepBlanks, int maxChars, bool* gotEol) = 0;
    // ReadLine, with CR LF appended when a line end was consumed.
    virtual SString ReadLineEol(bool keepBlanks, int maxChars);
    // Consumes up to and including the next zero byte (or to the end); with
    // keep returns the bytes before it, else the empty text.
    virtual SString ReadStringZ(bool keep) = 0;
    // Absolute; a negative offset or one past the size moves to the end.
    // Returns the new position.
    virtual int Seek(int offset) = 0;
    virtual int Tell() const = 0;
    // Truncates or extends; the position stays within the new size.
    virtual bool SetSize(int n) = 0;
    virtual int GetSize() const = 0;
    virtual int GetRemaining() const;
    virtual bool IsEof() const = 0;
    // Find with the text's length.
    virtual int FindString(const char* text, bool after);
    // First occurrence of the n bytes at or after the position. Found: the
    // position moves to the match (or past it, with after) and is returned.
    // Not found: -1; a memory stream is then left at its end, a file at
    // size - n + 1. Fewer than n bytes remaining: -1, position unchanged.
    virtual int Find(const void* data, int n, bool after) = 0;
    // Moves back to the nearest non-zero byte before the position (the byte
    // at offset 0 is never examined) and returns its offset; -1 with the
    // position at 0 when there is none; -1 when closed or at position 0.
    virtual int SeekBackNonZero();

    // --- Non-virtual operations -------------------------------------------
    // The whole content; the position is left where it was.
    SString ReadAll();
    // Copies the source's remaining bytes to this stream's position and
    // returns the bytes written. Bytes after the copied range are kept; a
    // memory stream grows only as far as the copy reaches.
    int WriteFrom(SStream* source);
    // n TAB characters, one Write each, stopping at the first refused write;
    // returns how many were written.
    int WriteTabs(int n);
    // 7-bit groups, lowest first, bit 7 set on every byte but the last; 0 is
    // one byte 00. Returns the number of bytes.
    int WriteVarUInt(uint64_t value);
    // At most 10 bytes; bytes missing at the end count as 0xFF.
    uint64_t ReadVarUInt();
    // Continuation bytes as ReadVarUInt; the last byte carries 6 value bits
    // and, in bit 6, the sign of the magnitude.
    int64_t ReadVarInt();
    // Archive operations of the zip reader, defined with it: inflate a zlib
    // stream held in this stream into the destination; unpack the zip archive
    // held in this stream into one memory stream per entry.
    int InflateTo(SStream* destination);
    bool UnzipAll(SArray<SMem*>* entries);

    // What the content is called (the zip reader sets an entry's path here).
    SString m_name;
    // Set by every SMem: lets WriteFrom and UnzipAll use its buffer in place.
    bool m_isMemory;
};
