#include "core/SZip.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <minizip/unzip.h>
#include <zlib.h>

#include "core/SBytes.h"
#include "core/SCrc32.h"
#include "core/SMem.h"
#include "core/SStream.h"

namespace {

// Host systems (high byte of "version made by") whose external attributes are
// DOS attributes: FAT, host 7, NTFS and VFAT. Others keep a Unix-style mode
// word in the upper 16 bits.
bool HasDosAttributes(unsigned host)
{
    return host == 0 || host == 7 || host == 11 || host == 14;
}

constexpr unsigned long DOS_FOLDER_ATTRIBUTE = 0x10;
constexpr unsigned long MODE_FOLDER_BIT = 0x40000000;

// General-purpose flag bit 0: the entry is encrypted; bit 11: its name is
// UTF-8.
constexpr unsigned long FLAG_ENCRYPTED = 0x1;
constexpr unsigned long FLAG_UTF8_NAME = 0x800;
constexpr unsigned long METHOD_STORED = 0;
constexpr unsigned long METHOD_DEFLATED = 8;

// --- The caller's block as a file for the unzip core --------------------------

voidpf ZCALLBACK SourceOpen(voidpf, const void* source, int mode)
{
    return (mode & ZLIB_FILEFUNC_MODE_WRITE) ? nullptr : const_cast<void*>(source);
}

uLong ZCALLBACK SourceRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    ZIP_SOURCE* source = static_cast<ZIP_SOURCE*>(stream);
    if (source->position >= source->size)
        return 0;
    uint64_t available = source->size - source->position;
    uLong count = available < size ? uLong(available) : size;
    memcpy(buffer, source->data + source->position, count);
    source->position += count;
    return count;
}

uLong ZCALLBACK SourceWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK SourceTell(voidpf, voidpf stream)
{
    return static_cast<ZIP_SOURCE*>(stream)->position;
}

// Like fseek on a file that cannot grow: a target beyond the end fails.
long ZCALLBACK SourceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    ZIP_SOURCE* source = static_cast<ZIP_SOURCE*>(stream);
    uint64_t base;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = source->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = source->size;
        break;
    default:
        return -1;
    }
    if (offset > source->size - base)
        return -1;
    source->position = base + offset;
    return 0;
}

// The block belongs to the caller: closing releases nothing.
int ZCALLBACK SourceClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK SourceError(voidpf, voidpf)
{
    return 0;
}

// --- Handle state ------------------------------------------------------------

// Null handle: ZIP_ERR_ARGUMENT; another kind: ZIP_ERR_HANDLE.
int CheckHandle(const ZIP_HANDLE* handle)
{
    if (!handle)
        return ZIP_ERR_ARGUMENT;
    return handle->kind == ZIP_KIND_READER ? ZIP_OK : ZIP_ERR_HANDLE;
}

int EntryCount(const ZIP_STATE& state)
{
    unz_global_info64 info;
    if (unzGetGlobalInfo64(state.core, &info) != UNZ_OK)
        return 0;
    return info.number_entry > uint64_t(INT_MAX) ? INT_MAX : int(info.number_entry);
}

void CloseOpenEntry(ZIP_STATE& state)
{
    if (state.openIndex < 0)
        return;
    unzCloseCurrentFile(state.core);
    state.openIndex = -1;
}

// Steps the core to entry index: back to the first entry when index lies
// behind it, then forward one entry at a time. A directory record that cannot
// be read stops the stepping for good (the core would not move on).
int PositionOn(ZIP_STATE& state, int index)
{
    if (state.coreIndex < 0 || index < state.coreIndex) {
        if (unzGoToFirstFile(state.core) != UNZ_OK) {
            state.coreIndex = -1;
            return ZIP_ERR_CORRUPT;
        }
        state.coreIndex = 0;
    }
    while (state.coreIndex < index) {
        if (unzGoToNextFile(state.core) != UNZ_OK) {
            state.coreIndex = -1;
            return ZIP_ERR_CORRUPT;
        }
        ++state.coreIndex;
    }
    return ZIP_OK;
}

// Closes any entry open for reading and positions on entry index:
// ZIP_ERR_ARGUMENT for an index outside the archive.
int CloseAndPositionOn(ZIP_STATE& state, int index)
{
    CloseOpenEntry(state);
    if (index < 0 || index >= EntryCount(state))
        return ZIP_ERR_ARGUMENT;
    return PositionOn(state, index);
}

// Reads the information of the entry the core stands on. Opening the entry
// without decompression makes the core compare its local header with the
// central directory and tells where the local extra field ends.
int ReadCurrentItem(ZIP_STATE& state, int index, ZIP_ITEM* item)
{
    unz_file_info64 info;
    char rawName[ZIP_NAME_SIZE];
    if (unzGetCurrentFileInfo64(state.core, &info, rawName, sizeof(rawName), nullptr, 0, nullptr, 0) != UNZ_OK)
        return ZIP_ERR_CORRUPT;
    // The core leaves a name that fills the buffer unterminated.
    rawName[ZIP_NAME_SIZE - 1] = 0;
    SString name(rawName);
    if (info.flag & FLAG_UTF8_NAME) {
        // Read whole: cut at the buffer's end, a character could lose bytes.
        std::string utf8(size_t(info.size_filename) + 1, '\0');
        if (unzGetCurrentFileInfo64(state.core, nullptr, &utf8[0], uLong(utf8.size()), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return ZIP_ERR_CORRUPT;
        if (!SZipNameFromUtf8(utf8.c_str(), &name))
            return ZIP_ERR_OPEN;
    }

    int opened = unzOpenCurrentFile2(state.core, nullptr, nullptr, 1);
    if (opened != UNZ_OK)
        return opened == UNZ_BADZIPFILE ? ZIP_ERR_CORRUPT : ZIP_ERR_READ;
    bool extraInside = unzGetCurrentFileZStreamPos64(state.core) <= state.source.size;
    unzCloseCurrentFile(state.core);
    if (!extraInside)
        return ZIP_ERR_READ;

    item->index = index;
    SString cleaned = SZipCleanName(name);
    memcpy(item->name, cleaned.GetText(), size_t(cleaned.GetLength()) + 1);
    unsigned host = unsigned(info.version >> 8);
    item->isFolder = (info.external_fa & (HasDosAttributes(host) ? DOS_FOLDER_ATTRIBUTE : MODE_FOLDER_BIT)) != 0;
    item->compressedSize = info.compressed_size;
    item->uncompressedSize = info.uncompressed_size;
    return ZIP_OK;
}

// The item of the positioned entry: the cached one, or read and cached.
int CurrentItem(ZIP_STATE& state, int index, ZIP_ITEM* item)
{
    if (index == state.itemIndex) {
        *item = state.item;
        return ZIP_OK;
    }
    int code = ReadCurrentItem(state, index, item);
    if (code != ZIP_OK)
        return code;
    state.item = *item;
    state.itemIndex = index;
    return ZIP_OK;
}

// --- Reading an entry's data ---------------------------------------------------

// Deflate data cannot expand more than this: at best two bits give a match
// of 258 bytes.
constexpr uint64_t MAX_DEFLATE_RATIO = 1032;

// Where an entry's bytes go, piece by piece, with their count and CRC-32:
// straight into the buffer of a memory stream, written at its position as
// WriteRaw would, or to any other stream with WriteRaw in pieces of at most
// ZIP_PIECE_SIZE. Never more than the recorded size is asked for.
//
// A memory stream is grown for the recorded size only as far as the entry's
// data could produce (mostOutput, at least ZIP_PIECE_SIZE): an honest entry
// gets its whole room at once, while a forged size on a few bytes of data
// cannot reserve more than those bytes could give. Should more be needed, the
// room asked for next is as much as has come out.
class EntryOutput
{
public:
    EntryOutput(SStream* destination, unsigned char* workBuffer, uint64_t recordedSize, uint64_t mostOutput)
        : m_destination(destination),
          m_memory(destination->m_isMemory ? static_cast<SMem*>(destination) : nullptr),
          m_workBuffer(workBuffer),
          m_piece(nullptr),
          m_recordedSize(recordedSize),
          m_trustedRoom(mostOutput > uint64_t(ZIP_PIECE_SIZE) ? mostOutput : uint64_t(ZIP_PIECE_SIZE)),
          m_total(0),
          m_crcRegister(0xFFFFFFFFu),
          m_sizeBefore(m_memory ? m_memory->GetSize() : 0)
    {
    }

    uint64_t Remaining() const { return m_recordedSize - m_total; }

    // Room for the next piece, at most Remaining() bytes (which must not be
    // 0) and at least 1; null with ZIP_ERR_OPEN in *code when a memory
    // stream cannot grow.
    unsigned char* NextPiece(uint32_t* room, int* code)
    {
        if (!m_memory) {
            *room = uint32_t(Remaining() < uint64_t(ZIP_PIECE_SIZE) ? Remaining() : uint64_t(ZIP_PIECE_SIZE));
            m_piece = m_workBuffer;
            return m_piece;
        }
        const uint64_t limit = uint64_t(SMem::MAX_CAPACITY);
        uint64_t position = uint64_t(m_memory->Tell());
        uint64_t step = m_total > m_trustedRoom ? m_total : m_trustedRoom;
        uint64_t wanted = Remaining() < step ? Remaining() : step;
        uint64_t end = position + wanted < limit ? position + wanted : limit;
        if (position >= limit || (end > uint64_t(m_memory->GetSize()) && !m_memory->SetSize(int(end)))) {
            *code = ZIP_ERR_OPEN;
            return nullptr;
        }
        *room = uint32_t(end - position);
        m_piece = m_memory->GetBuffer() + position;
        return m_piece;
    }

    // Takes n bytes of the entry: the start of the piece last handed out, or
    // n bytes elsewhere (archive bytes of a stored entry), which a memory
    // stream then copies into that piece. n is at most the piece's room.
    int Commit(const unsigned char* bytes, uint32_t n)
    {
        m_crcRegister = SCrc32Update(m_crcRegister, bytes, n);
        m_total += n;
        if (!m_memory)
            return m_destination->WriteRaw(bytes, int(n)) == int(n) ? ZIP_OK : ZIP_ERR_OPEN;
        if (bytes != m_piece)
            memcpy(m_piece, bytes, n);
        m_memory->Seek(m_memory->Tell() + int(n));
        return ZIP_OK;
    }

    // Gives back the room a memory stream was grown by and did not receive,
    // so it ends as WriteRaw would have left it; then the result of the
    // entry: code when it already failed, otherwise ZIP_ERR_INFLATE unless
    // exactly the recorded size came out with the recorded CRC.
    int Finish(int code, uint32_t recordedCrc)
    {
        if (m_memory) {
            int end = m_memory->Tell() > m_sizeBefore ? m_memory->Tell() : m_sizeBefore;
            if (m_memory->GetSize() > end)
                m_memory->SetSize(end);
        }
        if (code == ZIP_OK && (m_total != m_recordedSize || ~m_crcRegister != recordedCrc))
            code = ZIP_ERR_INFLATE;
        return code;
    }

private:
    SStream* m_destination;
    SMem* m_memory;
    unsigned char* m_workBuffer;
    unsigned char* m_piece;
    uint64_t m_recordedSize;
    uint64_t m_trustedRoom;
    uint64_t m_total;
    uint32_t m_crcRegister;
    int m_sizeBefore;
};

// A stored entry: its bytes are the content, copied from the archive.
int CopyStored(const unsigned char* data, uint64_t size, EntryOutput& output)
{
    int code = ZIP_OK;
    uint64_t done = 0;
    while (code == ZIP_OK && done < size && output.Remaining() > 0) {
        uint32_t room;
        if (!output.NextPiece(&room, &code))
            break;
        uint32_t n = size - done < room ? uint32_t(size - done) : room;
        code = output.Commit(data + done, n);
        done += n;
    }
    return code;
}

// A deflated entry: raw deflate data (no zlib header) inflated straight into
// the output's pieces. Stops at the recorded size, as the entry ends there.
// The data reaches zlib in parts that its 32-bit counts can hold.
int InflateDeflated(const unsigned char* data, uint64_t size, EntryOutput& output)
{
    z_stream stream = {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return ZIP_ERR_INFLATE;
    uint64_t unread = size;
    int code = ZIP_OK;
    int status = Z_OK;
    while (code == ZIP_OK && status != Z_STREAM_END && output.Remaining() > 0) {
        if (stream.avail_in == 0 && unread > 0) {
            uInt part = unread < uint64_t(UINT_MAX) ? uInt(unread) : uInt(UINT_MAX);
            stream.next_in = const_cast<Bytef*>(data + (size - unread));
            stream.avail_in = part;
            unread -= part;
        }
        uint32_t room;
        unsigned char* piece = output.NextPiece(&room, &code);
        if (!piece)
            break;
        stream.next_out = piece;
        stream.avail_out = room;
        status = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR here means the data ran out before the stream ended.
        if (status != Z_OK && status != Z_STREAM_END)
            code = ZIP_ERR_INFLATE;
        else
            code = output.Commit(piece, room - stream.avail_out);
    }
    inflateEnd(&stream);
    return code;
}

}  // namespace

// --- Names ---------------------------------------------------------------------

SString SZipCleanName(const char* name)
{
    static const char* const CLIMBING_SEGMENTS[] = {"\\..\\", "\\../", "/../", "/..\\"};
    const char* rest = name ? name : "";
    for (;;) {
        if (rest[0] && rest[1] == ':') {
            rest += 2;
            continue;
        }
        if (SIsPathSeparator(rest[0])) {
            ++rest;
            continue;
        }
        const char* found = nullptr;
        for (const char* segment : CLIMBING_SEGMENTS) {
            found = strstr(rest, segment);
            if (found)
                break;
        }
        if (!found)
            break;
        rest = found + 4;
    }
    SString cleaned(rest);
    if (cleaned.GetLength() > ZIP_NAME_SIZE - 1)
        cleaned.SetLength(ZIP_NAME_SIZE - 1);
    return cleaned;
}

bool SZipIsNameInside(const char* name)
{
    if (!name)
        return true;
    if (SIsPathSeparator(name[0]) || strchr(name, ':'))
        return false;
    const char* segment = name;
    for (const char* p = name;; ++p) {
        if (*p == 0 || SIsPathSeparator(*p)) {
            if (p - segment == 2 && segment[0] == '.' && segment[1] == '.')
                return false;
            if (*p == 0)
                return true;
            segment = p + 1;
        }
    }
}

#ifndef _WIN32
bool SZipNameFromUtf8(const char* utf8, SString* name)
{
    std::string latin1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
    while (*p) {
        uint32_t c = *p++;
        if (c >= 0x80) {
            // Only two-byte sequences reach beyond ASCII within Latin-1; a
            // lead byte below 0xC2 would make an overlong form.
            if (c < 0xC2 || c > 0xC3 || (*p & 0xC0) != 0x80)
                return false;
            c = ((c & 0x1F) << 6) | (*p++ & 0x3F);
        }
        latin1 += char(c);
    }
    name->Set(latin1.c_str());
    return true;
}
#endif

// --- Handles -------------------------------------------------------------------

bool SZipStartsWithLocalHeader(const void* bytes, int64_t size)
{
    static const unsigned char SIGNATURE[4] = {0x50, 0x4B, 0x03, 0x04};
    return bytes && size >= 4 && memcmp(bytes, SIGNATURE, 4) == 0;
}

ZIP_HANDLE* SZipOpenMemory(const void* bytes, int64_t size)
{
    if (!bytes || size <= 0)
        return nullptr;
    ZIP_HANDLE* handle = new (std::nothrow) ZIP_HANDLE();
    if (!handle)
        return nullptr;
    handle->kind = ZIP_KIND_READER;
    ZIP_STATE& state = handle->state;
    state.source.data = static_cast<const unsigned char*>(bytes);
    state.source.size = uint64_t(size);
    state.source.position = 0;
    state.openIndex = -1;
    state.coreIndex = -1;
    state.itemIndex = -1;
    state.password = nullptr;
    state.workBuffer = nullptr;
    strcpy(state.baseFolder, "\\");

    zlib_filefunc64_def functions;
    functions.zopen64_file = SourceOpen;
    functions.zread_file = SourceRead;
    functions.zwrite_file = SourceWrite;
    functions.ztell64_file = SourceTell;
    functions.zseek64_file = SourceSeek;
    functions.zclose_file = SourceClose;
    functions.zerror_file = SourceError;
    functions.opaque = nullptr;
    state.core = unzOpen2_64(&state.source, &functions);
    if (!state.core) {
        delete handle;
        return nullptr;
    }
    return handle;
}

int SZipSetBaseFolder(ZIP_HANDLE* handle, const char* folder)
{
    int code = CheckHandle(handle);
    if (code != ZIP_OK)
        return code;
    if (!folder)
        folder = "";
    size_t length = strlen(folder);
    bool addSeparator = length == 0 || !SIsPathSeparator(folder[length - 1]);
    if (length + (addSeparator ? 1 : 0) > size_t(ZIP_NAME_SIZE - 1))
        return ZIP_ERR_ARGUMENT;
    char* base = handle->state.baseFolder;
    memcpy(base, folder, length);
    if (addSeparator)
        base[length++] = '\\';
    base[length] = 0;
    return ZIP_OK;
}

int SZipGetItem(ZIP_HANDLE* handle, int index, ZIP_ITEM* item)
{
    int code = CheckHandle(handle);
    if (code != ZIP_OK)
        return code;
    ZIP_STATE& state = handle->state;
    int count = EntryCount(state);
    if (!item || index < -1 || index >= count)
        return ZIP_ERR_ARGUMENT;
    CloseOpenEntry(state);
    if (index == -1) {
        memset(item, 0, sizeof(*item));
        item->index = count;
        return ZIP_OK;
    }
    if (index != state.itemIndex) {
        code = PositionOn(state, index);
        if (code != ZIP_OK)
            return code;
    }
    return CurrentItem(state, index, item);
}

int SZipPrepareEntry(ZIP_HANDLE* handle, int index, const char* name, ZIP_ITEM* item, SString* folderPart,
                     SString* target)
{
    int code = CheckHandle(handle);
    if (code != ZIP_OK)
        return code;
    ZIP_STATE& state = handle->state;
    code = CloseAndPositionOn(state, index);
    if (code != ZIP_OK)
        return code;
    code = CurrentItem(state, index, item);
    if (code != ZIP_OK)
        return code;

    if (!name)
        name = "";
    if (!SZipIsNameInside(name))
        return ZIP_ERR_OPEN;
    if (!item->isFolder) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(state.core, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return ZIP_ERR_CORRUPT;
        if (info.flag & FLAG_ENCRYPTED)
            return ZIP_ERR_PASSWORD;
        // The core hands out the raw bytes of any other method as if they
        // were the content.
        if (info.compression_method != METHOD_STORED && info.compression_method != METHOD_DEFLATED)
            return ZIP_ERR_INFLATE;
    }

    int split = -1;
    for (int i = 0; name[i]; ++i)
        if (SIsPathSeparator(name[i]))
            split = i;
    folderPart->Set(name);
    folderPart->SetLength(split + 1);
    target->Set(state.baseFolder);
    target->Append(name);
    return ZIP_OK;
}

int SZipLocateData(ZIP_HANDLE* handle, int index, ZIP_DATA* data)
{
    int code = CheckHandle(handle);
    if (code != ZIP_OK)
        return code;
    if (!data)
        return ZIP_ERR_ARGUMENT;
    ZIP_STATE& state = handle->state;
    code = CloseAndPositionOn(state, index);
    if (code != ZIP_OK)
        return code;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(state.core, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ZIP_ERR_CORRUPT;
    if (info.flag & FLAG_ENCRYPTED)
        return ZIP_ERR_PASSWORD;
    if (info.compression_method != METHOD_STORED && info.compression_method != METHOD_DEFLATED)
        return ZIP_ERR_INFLATE;
    // Opened raw, the core only checks the local header and tells where the
    // entry's data begins: the data is read in place from the block.
    int opened = unzOpenCurrentFile2(state.core, nullptr, nullptr, 1);
    if (opened != UNZ_OK)
        return opened == UNZ_BADZIPFILE ? ZIP_ERR_CORRUPT : ZIP_ERR_INFLATE;
    state.openIndex = index;
    uint64_t offset = unzGetCurrentFileZStreamPos64(state.core);
    CloseOpenEntry(state);
    if (offset > state.source.size || info.compressed_size > state.source.size - offset)
        return ZIP_ERR_CORRUPT;
    data->bytes = state.source.data + offset;
    data->compressedSize = info.compressed_size;
    data->size = info.uncompressed_size;
    data->crc = uint32_t(info.crc);
    data->stored = info.compression_method == METHOD_STORED;
    return ZIP_OK;
}

namespace {

// The located data into destination; a stream other than a memory stream
// receives them through workBuffer (ZIP_PIECE_SIZE bytes).
int ReadDataThrough(const ZIP_DATA& data, SStream* destination, unsigned char* workBuffer)
{
    EntryOutput output(destination, workBuffer, data.size,
                       data.stored ? data.compressedSize : data.compressedSize * MAX_DEFLATE_RATIO);
    int code;
    if (data.stored)
        code = CopyStored(data.bytes, data.compressedSize, output);
    else
        code = InflateDeflated(data.bytes, data.compressedSize, output);
    return output.Finish(code, data.crc);
}

}  // namespace

int SZipReadData(const ZIP_DATA& data, SStream* destination)
{
    if (!destination)
        return ZIP_ERR_ARGUMENT;
    std::unique_ptr<unsigned char[]> workBuffer;
    if (!destination->m_isMemory) {
        workBuffer.reset(new (std::nothrow) unsigned char[ZIP_PIECE_SIZE]);
        if (!workBuffer)
            return ZIP_ERR_INFLATE;
    }
    return ReadDataThrough(data, destination, workBuffer.get());
}

int SZipCheckStored(const ZIP_DATA& data)
{
    if (!data.stored)
        return ZIP_ERR_ARGUMENT;
    // As a copy would end: short of the recorded size, or another CRC.
    if (data.compressedSize < data.size || data.size > SIZE_MAX)
        return ZIP_ERR_INFLATE;
    uint32_t crc = ~SCrc32Update(0xFFFFFFFFu, data.bytes, size_t(data.size));
    return crc == data.crc ? ZIP_OK : ZIP_ERR_INFLATE;
}

int SZipReadEntry(ZIP_HANDLE* handle, int index, SStream* destination)
{
    int code = CheckHandle(handle);
    if (code != ZIP_OK)
        return code;
    if (!destination)
        return ZIP_ERR_ARGUMENT;
    ZIP_DATA data;
    code = SZipLocateData(handle, index, &data);
    if (code != ZIP_OK)
        return code;
    ZIP_STATE& state = handle->state;
    if (!state.workBuffer)
        state.workBuffer = new (std::nothrow) unsigned char[ZIP_PIECE_SIZE];
    if (!state.workBuffer)
        return ZIP_ERR_INFLATE;
    return ReadDataThrough(data, destination, state.workBuffer);
}

namespace {

// Prepares entry index (SZipPrepareEntry) as a file to unpack: false when it
// fails a check (*code says which) or is a folder; else its cleaned name.
bool PrepareFileEntry(ZIP_HANDLE* handle, int index, const char* name, int* code, SString* fileName)
{
    ZIP_ITEM item;
    SString folderPart;
    SString target;
    *code = SZipPrepareEntry(handle, index, name, &item, &folderPart, &target);
    if (*code != ZIP_OK || item.isFolder || SIsPathSeparator(target[target.GetLength() - 1]))
        return false;
    *fileName = target.Mid(1, -1);
    return true;
}

}  // namespace

int SZipExtractToMem(ZIP_HANDLE* handle, int index, const char* name, SArray<SMem*>* entries)
{
    if (CheckHandle(handle) == ZIP_OK && !entries)
        return ZIP_ERR_ARGUMENT;
    int code;
    SString fileName;
    if (!PrepareFileEntry(handle, index, name, &code, &fileName))
        return code;

    SMem* entry = new SMem();
    entry->m_name = fileName;
    entries->Add(entry);
    code = SZipReadEntry(handle, index, entry);
    entry->Seek(0);
    return code;
}

int SZipClose(ZIP_HANDLE* handle)
{
    int code = CheckHandle(handle);
    if (code != ZIP_OK)
        return code;
    ZIP_STATE& state = handle->state;
    CloseOpenEntry(state);
    unzClose(state.core);
    delete[] state.workBuffer;
    delete handle;
    return ZIP_OK;
}

// --- Unpacking a stream --------------------------------------------------------

bool SZipListFiles(const void* bytes, int64_t size, std::vector<ZIP_FILE>* files)
{
    if (!files || !SZipStartsWithLocalHeader(bytes, size))
        return false;
    ZIP_HANDLE* handle = SZipOpenMemory(bytes, size);
    if (!handle)
        return false;
    SZipSetBaseFolder(handle, "");

    std::vector<ZIP_FILE> listed;
    ZIP_ITEM item;
    int code = SZipGetItem(handle, -1, &item);
    int count = item.index;
    for (int index = 0; code == ZIP_OK && index < count; ++index) {
        code = SZipGetItem(handle, index, &item);
        ZIP_FILE file;
        if (code != ZIP_OK || !PrepareFileEntry(handle, index, item.name, &code, &file.name))
            continue;
        code = SZipLocateData(handle, index, &file.data);
        listed.push_back(file);
    }
    SZipClose(handle);
    if (code != ZIP_OK)
        return false;
    files->insert(files->end(), listed.begin(), listed.end());
    return true;
}

bool SStream::UnzipAll(SArray<SMem*>* entries)
{
    if (!entries)
        return false;
    const unsigned char* bytes;
    int size;
    unsigned char* block = nullptr;
    if (m_isMemory) {
        const SMem* memory = static_cast<const SMem*>(this);
        bytes = memory->GetBuffer();
        size = memory->GetSize();
    } else {
        size = GetSize();
        block = new (std::nothrow) unsigned char[size > 0 ? size : 1];
        if (!block)
            return false;
        Seek(0);
        if (ReadRaw(block, size) != size)
            size = 0;
        Seek(0);
        bytes = block;
    }

    std::vector<ZIP_FILE> files;
    bool unpacked = SZipListFiles(bytes, size, &files);
    SArray<SMem*> read;
    for (size_t i = 0; unpacked && i < files.size(); ++i) {
        SMem* entry = new SMem();
        entry->m_name = files[i].name;
        read.Add(entry);
        unpacked = SZipReadData(files[i].data, entry) == ZIP_OK;
        entry->Seek(0);
    }
    delete[] block;
    if (!unpacked) {
        read.DeleteAll();
        return false;
    }
    for (SMem* entry : read)
        entries->Add(entry);
    return true;
}
