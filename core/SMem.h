#pragma once

#include <cstdint>

#include "core/SStream.h"

// A growable byte buffer used as a stream. 0 <= position <= size <=
// capacity; the capacity is 0 without a buffer, otherwise the smallest power
// of two that is at least 256 and at least the size. Bytes between the size
// and the capacity are unspecified.
//
// The largest capacity is MAX_CAPACITY (2^30 bytes): growing beyond it, or an
// allocation that fails, is refused and leaves the stream as it was.
class SMem : public SStream
{
public:
    SMem();
    ~SMem() override;

    static constexpr int MIN_CAPACITY = 256;
    static constexpr int MAX_CAPACITY = 1 << 30;

    // Replaces the content with the whole file and seeks to 0. False for an
    // empty path, a file that does not open for reading, one too large for a
    // memory stream, or a read that does not deliver the whole file; the
    // stream is then left empty (as after Close) unless the file did not open,
    // which leaves it untouched.
    bool LoadFile(const char* path);
    // Writes the stored bytes to a file created or emptied for them; the
    // position is not used. False for an empty path, a file that cannot be
    // created, or when the file did not take every byte (full disk, write
    // error, failed close): the file may then hold only part of the content.
    bool SaveFile(const char* path) const;
    // Size n (negative: 0) by the capacity rule, reallocating whenever the
    // rule gives another capacity (the buffer shrinks too); with keep the
    // first min(n, old size) bytes survive. The position is not moved:
    // callers keep it within the size. False, and nothing changed, when n
    // exceeds MAX_CAPACITY or the allocation fails.
    bool Resize(int n, bool keep);
    // Removes n bytes at the position; the position stays. False when n < 1
    // or the range passes the end (or the smaller buffer cannot be had).
    bool RemoveBytes(int n);

    // The stored bytes (GetSize of them); null without a buffer.
    unsigned char* GetBuffer() { return m_buffer; }
    const unsigned char* GetBuffer() const { return m_buffer; }
    int GetCapacity() const { return m_capacity; }

    // --- SStream ------------------------------------------------------------
    bool IsOpen() const override { return m_buffer != nullptr; }
    void Close() override;
    bool GetCrc32(uint32_t* crc) override;
    SString GetMd5() override;
    SString GetSha1() override;
    int WriteReversed(const void* data, int n) override;
    int WriteRaw(const void* data, int n) override;
    SString ReadString(int n = -1) override;
    int ReadRaw(void* data, int n) override;
    // Scans the buffer: LF or CR LF ends the line; a lone CR and zero bytes
    // belong to the line.
    SString ReadLine(bool keepBlanks, int maxChars, bool* gotEol) override;
    SString ReadStringZ(bool keep) override;
    int Seek(int offset) override;
    int Tell() const override { return m_position; }
    // Resize keeping the content; the position moves to the new end when it
    // lay beyond it. False only when the growth is refused.
    bool SetSize(int n) override;
    int GetSize() const override { return m_size; }
    bool IsEof() const override { return m_position == m_size; }
    int Find(const void* data, int n, bool after) override;

private:
    // Grows the size so that n bytes fit at the position; false when refused.
    bool MakeRoomAtPosition(int n);
    // Whether the bytes lie in this stream's own block.
    bool InBuffer(const void* data) const;
    static int CapacityFor(int n);

    unsigned char* m_buffer;
    int m_size;
    int m_capacity;
    int m_position;
};
