#pragma once

#include <cstdint>
#include <vector>

#include "core/SArray.h"
#include "core/SString.h"

class SMem;
class SStream;

// Reading zip archives held in memory, over minizip's unzip. The framework
// never writes archives. A handle reads from the caller's block without
// copying or owning it: the block must outlive the handle.
//
// Entry names are cleaned (drive prefixes, leading separators and everything
// up to a "\..\"-style segment are dropped) and then must stay inside the base
// folder: a cleaned name that is absolute, names a drive or stream (a colon)
// or has a ".." segment is refused, so nothing is ever written outside it.
// A name flagged as UTF-8 is converted to the active code page first (the
// framework's text is 8-bit), and then cleaned and checked like any other; an
// entry whose name the code page cannot hold exactly is refused.

// Result codes (0 is success).
enum
{
    ZIP_OK = 0,
    ZIP_ERR_OPEN = 0x200,         // archive not openable; output not creatable or writable; name leaves the base
                                  // folder or cannot be written as it is meant (a UTF-8 name outside the code page)
    ZIP_ERR_CORRUPT = 0x700,      // local header disagrees with the central directory, the directory is
                                  // unreadable, or an entry's data runs past the end of the archive
    ZIP_ERR_READ = 0x800,         // the entry's local extra field runs past the end of the archive
    ZIP_ERR_PASSWORD = 0x1000,    // the entry is encrypted (no password is ever supplied)
    ZIP_ERR_ARGUMENT = 0x10000,   // null handle or argument, index out of range, base folder too long
    ZIP_ERR_HANDLE = 0x80000,     // the handle is not an archive-reading handle
    ZIP_ERR_INFLATE = 0x5000000,  // decompression, size or checksum failure, or an unsupported method
};

// The only kind of handle: reading an archive.
constexpr int ZIP_KIND_READER = 1;
// Name and base-folder fields, terminating NUL included.
constexpr int ZIP_NAME_SIZE = 260;
// Entries reach a stream other than a memory stream in pieces of this size
// through one work buffer per handle; a memory stream receives them straight
// into its own buffer.
constexpr int ZIP_PIECE_SIZE = 16384;

struct ZIP_ITEM
{
    int index;
    // The cleaned entry name, at most ZIP_NAME_SIZE - 1 characters.
    char name[ZIP_NAME_SIZE];
    bool isFolder;
    // 64-bit: an entry of an archive in the zip64 form may hold 4 GiB and
    // more.
    uint64_t compressedSize;
    uint64_t uncompressedSize;
};

// The caller's block as the unzip core sees it: a file it can seek in.
struct ZIP_SOURCE
{
    const unsigned char* data;
    uint64_t size;
    uint64_t position;
};

struct ZIP_STATE
{
    // minizip's unzFile, reading from source.
    void* core;
    ZIP_SOURCE source;
    // Entry open for reading, -1 when none.
    int openIndex;
    // Entry the core stands on, -1 when unknown (before the first step, or
    // after a step that failed).
    int coreIndex;
    // The last item read from the archive, served again without touching it;
    // itemIndex -1 when none.
    ZIP_ITEM item;
    int itemIndex;
    // Always null: encrypted entries are refused.
    const char* password;
    // ZIP_PIECE_SIZE bytes, allocated at the first extraction.
    unsigned char* workBuffer;
    // Ends with a backslash or slash; "\" after opening.
    char baseFolder[ZIP_NAME_SIZE];
};

struct ZIP_HANDLE
{
    int kind;
    ZIP_STATE state;
};

// True when the block is long enough for a local header and begins with its
// signature, 50 4B 03 04: the drivers refuse anything else unopened.
bool SZipStartsWithLocalHeader(const void* bytes, int64_t size);
// Opens the archive in bytes[0, size); null when it has no readable central
// directory. Archives of 4 GiB and more (the zip64 form) are read as well.
ZIP_HANDLE* SZipOpenMemory(const void* bytes, int64_t size);
// Base folder for extraction; a separator is appended unless the folder ends
// with one, and an empty folder becomes "\". ZIP_ERR_ARGUMENT when the result
// does not fit ZIP_NAME_SIZE.
int SZipSetBaseFolder(ZIP_HANDLE* handle, const char* folder);
// Information on entry index; with index -1, the number of entries in
// item->index (empty name, sizes 0). Closes any entry open for reading.
// ZIP_ERR_OPEN for an entry whose name is flagged as UTF-8 and is not valid
// UTF-8 or does not fit the active code page.
int SZipGetItem(ZIP_HANDLE* handle, int index, ZIP_ITEM* item);
// Writes entry index to base folder + name, creating its folders; a folder
// entry creates the folder only. An existing file is replaced.
int SZipExtractToFile(ZIP_HANDLE* handle, int index, const char* name);
// Reads entry index into a new SMem named after the target path without its
// first character (the name itself with the base "\"), appended to entries
// before any byte is read and left at position 0. Folder entries add nothing.
int SZipExtractToMem(ZIP_HANDLE* handle, int index, const char* name, SArray<SMem*>* entries);
// Creates base + folder (or the folder alone without a base) with its parents.
void SZipEnsureFolder(const char* base, const char* folder);
// Closes the handle and frees it; the archive block stays with the caller.
int SZipClose(ZIP_HANDLE* handle);

// The steps both extraction operations share:
// SZipPrepareEntry positions on entry index, takes its information into *item
// and checks that it can be extracted under name: the name must stay inside
// the base folder, and a file entry must be unencrypted and stored or
// deflated. It gives the folder part of name (up to and including its last
// separator) and the target path, base folder + name.
int SZipPrepareEntry(ZIP_HANDLE* handle, int index, const char* name, ZIP_ITEM* item, SString* folderPart,
                     SString* target);
// Reads entry index (positioning on it first; ZIP_ERR_ARGUMENT for an index
// outside the archive) into destination at its position, inflating
// (or copying a stored entry) from the archive block in place: into a memory
// stream's buffer directly, growing it for the recorded size only as far as
// the entry's data could expand, otherwise in ZIP_PIECE_SIZE pieces written
// with WriteRaw.
// Refuses an encrypted entry (ZIP_ERR_PASSWORD) or another method
// (ZIP_ERR_INFLATE) before any byte is written, and data that runs past the
// archive (ZIP_ERR_CORRUPT). Fails with ZIP_ERR_OPEN when a write falls short
// or the memory stream cannot grow, and with ZIP_ERR_INFLATE when the data
// does not give the recorded size with the recorded CRC (reading stops at the
// recorded size). The entry is closed again in every case.
int SZipReadEntry(ZIP_HANDLE* handle, int index, SStream* destination);

// An entry's data where they lie in the archive block. SZipReadData and
// SZipCheckStored read them in place without a handle, so several threads
// may read entries of one block at once; the block must outlive them.
struct ZIP_DATA
{
    const unsigned char* bytes;
    uint64_t compressedSize;
    // The recorded size and CRC-32 of the content.
    uint64_t size;
    uint32_t crc;
    bool stored;
};
// Positions on entry index and tells where its data lie, with the checks
// SZipReadEntry makes before it reads a byte (and its results for them).
int SZipLocateData(ZIP_HANDLE* handle, int index, ZIP_DATA* data);
// Reads located data into destination as SZipReadEntry does: copied or
// inflated, into a memory stream's buffer directly, else in pieces; the
// recorded size and CRC checked.
int SZipReadData(const ZIP_DATA& data, SStream* destination);
// A stored entry's content checked where it lies, without a copy: ZIP_OK when
// its data hold the recorded size and the first that many bytes carry the
// recorded CRC, else ZIP_ERR_INFLATE. The content is then data.bytes[0, size).
int SZipCheckStored(const ZIP_DATA& data);

// One file entry of an archive as SZipListFiles gives it.
struct ZIP_FILE
{
    // The cleaned name, the one UnzipAll gives the entry's memory stream.
    SString name;
    ZIP_DATA data;
};
// The file entries (folders left out) of the archive in bytes[0, size), in
// archive order, located but not read: an archive that UnzipAll would unpack
// once their data read well. False, with files unchanged, when the block does
// not begin with a local header, has no readable central directory, or an
// entry fails a check that UnzipAll makes before reading it.
bool SZipListFiles(const void* bytes, int64_t size, std::vector<ZIP_FILE>* files);

// Cleaning of a stored entry name, repeated from the start of what remains
// until no rule applies: a drive prefix ("X:") is dropped; a leading
// backslash or slash is dropped; otherwise everything up to and including the
// first of the segments "\..\", "\../", "/../", "/..\" found anywhere is
// dropped. At most ZIP_NAME_SIZE - 1 characters are kept.
SString SZipCleanName(const char* name);
// True when the name stays below a base folder: it does not start with a
// separator, holds no colon and has no ".." segment.
bool SZipIsNameInside(const char* name);
// An entry name stored as UTF-8 (general-purpose flag bit 11) in the active
// code page; false when it is not valid UTF-8 or holds a character that the
// code page can only stand in for (a best-fit or default character would
// write, and later delete, another name). The host build, which has no code
// page, stands Latin-1 in for one.
bool SZipNameFromUtf8(const char* utf8, SString* name);
