/*
 * Wraps a run-time FILE stream as an SStream with 64-bit positioning, keeping the open path and
 * the last transfer direction. Every read and write goes through PrepareRead or PrepareWrite,
 * which insert the seek the library requires when the direction changes. Seek64, Open and SetSize
 * reset that direction because a seek or a fresh open already meets the rule. Find reads forward
 * from the current position and leaves the position at the match or near the end.
 */
#include "core/SFile.h"

#include "core/SBytes.h"
#include "core/SCrc32.h"
#include "core/SMd5.h"
#include "core/SSha1.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// 64-bit file positioning of the run-time library.
int SeekFile(FILE* file, int64_t offset, int origin)
{
#ifdef _WIN32
    return _fseeki64(file, offset, origin);
#else
    return fseeko(file, off_t(offset), origin);
#endif
}

int64_t TellFile(FILE* file)
{
#ifdef _WIN32
    return _ftelli64(file);
#else
    return int64_t(ftello(file));
#endif
}

bool SetFileLength(FILE* file, int64_t length)
{
#ifdef _WIN32
    return _chsize_s(_fileno(file), length) == 0;
#else
    return ftruncate(fileno(file), off_t(length)) == 0;
#endif
}

int ClampToInt(int64_t value)
{
    // Only the upper bound is clamped; a negative value passes through unchanged.
    return value > INT_MAX ? INT_MAX : int(value);
}

// Bytes read per step of Find.
constexpr int SEARCH_WINDOW = 65536;

}  // namespace

SFile::SFile() : m_file(nullptr), m_lastAccess(ACCESS_NONE) {}

SFile::SFile(const char* path, bool write, bool read) : m_file(nullptr), m_lastAccess(ACCESS_NONE)
{
    // create is true here, so a write-only open empties the file and a read-write open uses w+b.
    Open(path, write, true, read);
}

SFile::~SFile()
{
    Close();
}

bool SFile::Open(const char* path, bool write, bool create, bool read)
{
    // The path may be this stream's own (GetPath), which Close empties.
    const SString ownPath(path);
    path = ownPath;
    Close();
    if (!*path)
        return false;
    const char* mode;
    if (!write)
        mode = read ? "rb" : nullptr;
    else if (read)
        mode = create ? "w+b" : "r+b";
    else
        mode = create ? "wb" : "a+b";
    if (!mode)
        return false;
    m_file = fopen(path, mode);
    if (!m_file)
        return false;
    m_path = path;
    // A freshly opened stream has no pending direction, so the first read or write needs no seek.
    m_lastAccess = ACCESS_NONE;
    return true;
}

bool SFile::Flush()
{
    if (!m_file)
        return false;
    // ferror also reports errors left by earlier writes whose bytes the library had accepted into
    // its buffer.
    bool flushed = fflush(m_file) == 0;
    return flushed && !ferror(m_file);
}

void SFile::PrepareRead()
{
    // A zero-distance seek sends out pending output so the following read sees the file rather
    // than the buffer.
    if (m_lastAccess == ACCESS_WRITE)
        SeekFile(m_file, 0, SEEK_CUR);
    m_lastAccess = ACCESS_READ;
}

void SFile::PrepareWrite()
{
    if (m_lastAccess == ACCESS_READ)
        SeekFile(m_file, 0, SEEK_CUR);
    m_lastAccess = ACCESS_WRITE;
}

// --- Positions and sizes -----------------------------------------------------------

int64_t SFile::Seek64(int64_t offset)
{
    if (!m_file)
        return 0;
    // The size is measured first so an out-of-range offset becomes a seek to the end; for example
    // an offset of 500 on a 300-byte file seeks to 300 and returns 300.
    int64_t size = GetSize64();
    if (offset < 0 || offset > size)
        offset = size;
    if (SeekFile(m_file, offset, SEEK_SET) != 0)
        return Tell64();
    // After a successful seek either direction may follow without another seek.
    m_lastAccess = ACCESS_NONE;
    return offset;
}

int64_t SFile::Tell64() const
{
    if (!m_file)
        return 0;
    int64_t position = TellFile(m_file);
    // A failed ftell is reported as the size, the same value Seek64 gives for an out-of-range
    // offset.
    return position < 0 ? GetSize64() : position;
}

int64_t SFile::GetSize64() const
{
    if (!m_file)
        return 0;
    // The position is saved and restored, so this const query leaves the stream where it was; when
    // the seek to the end fails nothing has moved.
    int64_t saved = TellFile(m_file);
    if (saved < 0 || SeekFile(m_file, 0, SEEK_END) != 0)
        return 0;
    int64_t size = TellFile(m_file);
    SeekFile(m_file, saved, SEEK_SET);
    return size < 0 ? 0 : size;
}

int SFile::Seek(int offset)
{
    if (!m_file)
        return 0;
    return ClampToInt(Seek64(offset));
}

int SFile::Tell() const
{
    return ClampToInt(Tell64());
}

bool SFile::SetSize(int n)
{
    if (!m_file)
        return false;
    // A negative length empties the file.
    if (n < 0)
        n = 0;
    // The seek sends buffered writes out before the length changes.
    if (SeekFile(m_file, n, SEEK_SET) != 0)
        return false;
    m_lastAccess = ACCESS_NONE;
    return SetFileLength(m_file, n);
}

int SFile::GetSize() const
{
    return ClampToInt(GetSize64());
}

bool SFile::IsEof() const
{
    // Compares position with size rather than the stdio end-of-file flag, so this is true at the
    // end before any read has hit it.
    return Tell64() == GetSize64();
}

// --- SStream -----------------------------------------------------------------------

void SFile::Close()
{
    if (!m_file)
        return;
    fclose(m_file);
    m_file = nullptr;
    // Emptied so GetPath of a closed file gives an empty path.
    m_path.Set(nullptr);
    m_lastAccess = ACCESS_NONE;
}

bool SFile::GetCrc32(uint32_t* crc)
{
    return SCrc32File(this, crc);
}

SString SFile::GetMd5()
{
    return SMd5File(this);
}

SString SFile::GetSha1()
{
    return SSha1File(this);
}

int SFile::WriteReversed(const void* data, int n)
{
    if (!m_file || !data || n <= 0)
        return 0;
    PrepareWrite();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Bytes go out last to first: 01 02 03 is written as 03 02 01.
    for (int i = n - 1; i >= 0; --i)
        fputc(bytes[i], m_file);
    return n;
}

int SFile::WriteRaw(const void* data, int n)
{
    if (!m_file || !data || n <= 0)
        return 0;
    PrepareWrite();
    return int(fwrite(data, 1, size_t(n), m_file));
}

SString SFile::ReadString(int n)
{
    if (!m_file)
        return SString();
    // n is limited to the bytes between the position and the end; -1 asks for all of them.
    int remaining = GetRemaining();
    if (n < 0 || n > remaining)
        n = remaining;
    if (n < 1)
        return SString();
    SString text;
    text.SetLength(n);
    int got = ReadRaw(text.GetBuffer(), n);
    // The length is cut to what fread delivered, so a short read yields a shorter string.
    text.SetLength(got > 0 ? got : 0);
    return text;
}

int SFile::ReadRaw(void* data, int n)
{
    if (!m_file || !data || n <= 0)
        return 0;
    PrepareRead();
    return int(fread(data, 1, size_t(n), m_file));
}

SString SFile::ReadLine(bool keepBlanks, int maxChars, bool* gotEol)
{
    if (gotEol)
        *gotEol = false;
    if (!m_file || maxChars == 0)
        return SString();
    PrepareRead();
    std::string line;
    for (;;) {
        int c = getc(m_file);
        if (c == EOF)
            break;
        if (c == '\n') {
            if (gotEol)
                *gotEol = true;
            break;
        }
        if (c == '\r' || c == 0)
            continue;
        line.push_back(char(c));
        // A positive maxChars stops the line there and leaves the rest for the next call; a
        // negative one sets no limit, and zero was refused above.
        if (maxChars > 0 && int(line.size()) == maxChars)
            break;
    }
    size_t begin = 0;
    size_t end = line.size();
    // Trimming happens after the limit, so the returned text can be shorter than maxChars.
    if (!keepBlanks) {
        while (begin < end && SIsBlank(line[begin]))
            ++begin;
        while (end > begin && SIsBlank(line[end - 1]))
            --end;
    }
    line.resize(end);
    return SString(line.c_str() + begin);
}

SString SFile::ReadStringZ(bool keep)
{
    if (!m_file)
        return SString();
    PrepareRead();
    std::string text;
    for (;;) {
        int c = getc(m_file);
        // The terminating zero is consumed but not returned; with keep false the bytes are skipped
        // and an empty string comes back.
        if (c == EOF || c == 0)
            break;
        if (keep)
            text.push_back(char(c));
    }
    return SString(text.c_str());
}

int SFile::Find(const void* data, int n, bool after)
{
    if (!m_file || !data || n <= 0)
        return -1;
    int64_t start = Tell64();
    int64_t size = GetSize64();
    // With fewer than n bytes left no match can start, and the position is left untouched.
    if (size - start < n)
        return -1;
    const unsigned char* pattern = static_cast<const unsigned char*>(data);
    // A window of file bytes; n - 1 bytes carry over from one fill to the
    // next so a match across the seam is found.
    std::vector<unsigned char> window(size_t(n) * 2 > SEARCH_WINDOW ? size_t(n) * 2 : SEARCH_WINDOW);
    int64_t windowOffset = start;
    size_t held = 0;
    PrepareRead();
    for (;;) {
        size_t got = fread(window.data() + held, 1, window.size() - held, m_file);
        held += got;
        for (size_t i = 0; i + size_t(n) <= held; ++i) {
            if (window[i] == pattern[0] && memcmp(&window[i], pattern, size_t(n)) == 0) {
                int64_t found = windowOffset + int64_t(i);
                Seek64(after ? found + n : found);
                // With after true, a 4-byte pattern found at offset 1000 moves the file to 1004
                // and returns 1004.
                return ClampToInt(after ? found + n : found);
            }
        }
        if (got == 0)
            break;
        // Example: n = 4 with a full window of 65536 bytes keeps the last 3, and windowOffset
        // advances by 65533 so window[0] again maps to its file offset.
        size_t keep = held < size_t(n - 1) ? held : size_t(n - 1);
        memmove(window.data(), window.data() + held - keep, keep);
        windowOffset += int64_t(held - keep);
        held = keep;
    }
    // With no match the position ends n - 1 bytes before the end, just past the last place a match
    // could have started.
    Seek64(size - n + 1);
    return -1;
}
