#pragma once

#include <cstdint>
#include <cstdio>

#include "core/SStream.h"

// A binary file opened through the run-time library's buffered FILE
// functions. A closed file answers reads, writes and size queries with 0 and
// empty results.
//
// Writes are buffered: the count a write returns says what the run-time
// library took, and a full disk may only show when the buffer goes out.
// Writers that must know that the data reached the file call Flush (and
// check its result) before closing.
class SFile : public SStream
{
public:
    SFile();
    // Opens with SFile::Open (path, write, true, read).
    SFile(const char* path, bool write, bool read);
    ~SFile() override;

    // Closes any open file first. Modes by (write, create, read):
    //   (false, any, true)   "rb"   read only; the file must exist
    //   (true, true, true)   "w+b"  read and write; created or emptied
    //   (true, false, true)  "r+b"  read and write; must exist, keeps content
    //   (true, true, false)  "wb"   write only; created or emptied
    //   (true, false, false) "a+b"  read anywhere, every write appends;
    //                               created when missing
    //   (false, any, false)  fails
    // False for an empty path or when the file does not open.
    bool Open(const char* path, bool write, bool create, bool read);

    // Sends buffered writes to the file. False when closed or when the file
    // refused them (full disk, write error) now or in an earlier write.
    bool Flush();

    // 64-bit forms of Seek, Tell and GetSize, for files of 2 GB and more.
    // Seek64: a negative or too large offset moves to the end; when the seek
    // fails, the current position (or the size when that cannot be read).
    int64_t Seek64(int64_t offset);
    // The size when the position cannot be read; 0 when closed.
    int64_t Tell64() const;
    // Measured by seeking to the end and back; 0 when closed or on error.
    int64_t GetSize64() const;

    FILE* GetHandle() const { return m_file; }
    const SString& GetPath() const { return m_path; }

    // Reads the whole content from offset 0 in pieces of up to DIGEST_PIECE
    // bytes, handing each to feed(const void* piece, int n), then returns to
    // the position the file had. False when a read returns nothing before the
    // measured size is reached; the file then stays where that read stopped.
    template <class Feed>
    bool FeedContent(Feed feed);
    static constexpr int DIGEST_PIECE = 16384;

    // --- SStream ------------------------------------------------------------
    // The 32-bit operations report positions and sizes beyond 2 GB as
    // INT32_MAX; use the 64-bit forms there.
    bool IsOpen() const override { return m_file != nullptr; }
    void Close() override;
    bool GetCrc32(uint32_t* crc) override;
    SString GetMd5() override;
    SString GetSha1() override;
    // Byte by byte; returns n whatever the file took.
    int WriteReversed(const void* data, int n) override;
    int WriteRaw(const void* data, int n) override;
    SString ReadString(int n = -1) override;
    int ReadRaw(void* data, int n) override;
    // Character by character: LF ends the line; CR and zero bytes are dropped
    // wherever they stand and do not count towards maxChars.
    SString ReadLine(bool keepBlanks, int maxChars, bool* gotEol) override;
    SString ReadStringZ(bool keep) override;
    // When the seek fails, the current position; 0 when closed.
    int Seek(int offset) override;
    int Tell() const override;
    // Seeks to n, then sets the file's length to n; false when closed or
    // when the length cannot be set.
    bool SetSize(int n) override;
    int GetSize() const override;
    bool IsEof() const override;
    int Find(const void* data, int n, bool after) override;

private:
    // The run-time library needs a flush or a seek between a write and a
    // read on one FILE (and a seek between a read and a write); these keep
    // track of the last direction and insert it.
    void PrepareRead();
    void PrepareWrite();

    enum LastAccess
    {
        ACCESS_NONE,
        ACCESS_READ,
        ACCESS_WRITE,
    };

    FILE* m_file;
    SString m_path;
    LastAccess m_lastAccess;
};

template <class Feed>
bool SFile::FeedContent(Feed feed)
{
    if (!m_file)
        return false;
    int64_t saved = Tell64();
    Seek64(0);
    int64_t size = GetSize64();
    unsigned char piece[DIGEST_PIECE];
    for (int64_t offset = 0; offset < size;) {
        int got = ReadRaw(piece, DIGEST_PIECE);
        if (got <= 0)
            return false;
        feed(static_cast<const void*>(piece), got);
        offset += got;
    }
    Seek64(saved);
    return true;
}
