#include "core/SZip.h"

#include <windows.h>

#include <string>

#include "core/SDisk.h"
#include "core/SFile.h"
#include "core/SStringParser.h"

namespace {

// A file mapped read-only into memory as one block. Extraction reads the
// archive in place: copying a product archive into freshly allocated memory
// first costs more than inflating it.
class MappedFile
{
public:
    explicit MappedFile(const char* path) : m_file(INVALID_HANDLE_VALUE), m_mapping(nullptr), m_view(nullptr), m_size(0)
    {
        m_file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER size;
        if (m_file == INVALID_HANDLE_VALUE || !GetFileSizeEx(m_file, &size) || size.QuadPart <= 0)
            return;
        // The whole file in one view, whatever its size: the address space
        // of a 64-bit process holds archives far beyond 4 GiB.
        m_mapping = CreateFileMappingA(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (m_mapping)
            m_view = MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0);
        if (m_view)
            m_size = size.QuadPart;
    }
    ~MappedFile()
    {
        if (m_view)
            UnmapViewOfFile(m_view);
        if (m_mapping)
            CloseHandle(m_mapping);
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Null when the file cannot be opened and mapped, or is empty.
    const void* GetData() const { return m_view; }
    int64_t GetSize() const { return m_size; }

private:
    HANDLE m_file;
    HANDLE m_mapping;
    void* m_view;
    int64_t m_size;
};

bool EndsWithSeparator(const SString& path)
{
    int length = path.GetLength();
    return length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/');
}

}  // namespace

bool SZipNameFromUtf8(const char* utf8, SString* name)
{
    if (!utf8 || !*utf8) {
        name->Set("");
        return true;
    }
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (units <= 0)
        return false;
    std::wstring wide(size_t(units), L'\0');
    if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, &wide[0], units))
        return false;
    // A UTF-8 code page takes neither flag: every character fits it.
    const UINT codePage = GetACP();
    const bool utf8CodePage = codePage == CP_UTF8;
    const DWORD flags = utf8CodePage ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultFlag = utf8CodePage ? nullptr : &usedDefault;
    int bytes = WideCharToMultiByte(codePage, flags, wide.c_str(), -1, nullptr, 0, nullptr, usedDefaultFlag);
    if (bytes <= 0 || usedDefault)
        return false;
    SString converted;
    converted.SetLength(bytes - 1);
    if (!WideCharToMultiByte(codePage, flags, wide.c_str(), -1, converted.GetBuffer(), bytes, nullptr,
                             usedDefaultFlag) ||
        usedDefault)
        return false;
    *name = converted;
    return true;
}

void SZipEnsureFolder(const char* base, const char* folder)
{
    SString path(base);
    path.Append(folder);
    SDisk disk;
    // Not reported: creating the file (or reading into it) fails afterwards
    // when the folder is missing.
    disk.CreateFolder(path);
}

int SZipExtractToFile(ZIP_HANDLE* handle, int index, const char* name)
{
    ZIP_ITEM item;
    SString folderPart;
    SString target;
    int code = SZipPrepareEntry(handle, index, name, &item, &folderPart, &target);
    if (code != ZIP_OK)
        return code;
    const char* base = handle->state.baseFolder;
    if (item.isFolder) {
        SZipEnsureFolder(base, name);
        return ZIP_OK;
    }
    SZipEnsureFolder(base, folderPart);
    if (EndsWithSeparator(target))
        return ZIP_OK;

    SFile file;
    if (!file.Open(target, true, true, true))
        return ZIP_ERR_OPEN;
    code = SZipReadEntry(handle, index, &file);
    // Buffered writes that the disk refuses show only here.
    if (!file.Flush() && code == ZIP_OK)
        code = ZIP_ERR_OPEN;
    file.Close();
    return code;
}

namespace {

// The lower-case extension of an entry name, empty when its last segment has
// no dot.
SString EntryExtension(const char* name)
{
    const char* extension = nullptr;
    for (const char* p = name; *p; ++p) {
        if (*p == '.')
            extension = p + 1;
        else if (*p == '\\' || *p == '/')
            extension = nullptr;
    }
    return extension ? SString(extension).ToLower() : SString();
}

}  // namespace

bool SDisk::ExtractZip(const char* zipPath, const char* folder, const char* keepExisting)
{
    SStringParser keep(SString(keepExisting).ToLower());
    keep.Parse("|");

    MappedFile archive(zipPath);
    ZIP_HANDLE* handle = nullptr;
    if (SZipStartsWithLocalHeader(archive.GetData(), archive.GetSize()))
        handle = SZipOpenMemory(archive.GetData(), archive.GetSize());
    if (!handle)
        return false;

    int code = SZipSetBaseFolder(handle, folder);
    ZIP_ITEM item;
    if (code == ZIP_OK)
        code = SZipGetItem(handle, -1, &item);
    int count = code == ZIP_OK ? item.index : 0;
    for (int index = 0; code == ZIP_OK && index < count; ++index) {
        code = SZipGetItem(handle, index, &item);
        if (code != ZIP_OK)
            break;
        if (keepExisting && *keepExisting && !item.isFolder && SZipIsNameInside(item.name) &&
            keep.FindToken(EntryExtension(item.name)) >= 0 &&
            FileExists(SString(handle->state.baseFolder) + item.name))
            continue;
        code = SZipExtractToFile(handle, index, item.name);
    }
    SZipClose(handle);
    return code == ZIP_OK;
}
