#include "core/SDisk.h"

#include "core/SBytes.h"
#include "core/SFile.h"
#include "core/SMd5.h"
#include "core/SPath.h"
#include "core/SStringArray.h"
#include "core/SStringParser.h"

#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <io.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The folder text with a final separator, so that "*.*" lists its content
// and not the names beside it that share its prefix.
std::string WithSeparator(const char* folder)
{
    std::string text(folder);
    if (!text.empty() && !SIsPathSeparator(text.back()))
        text += '\\';
    return text;
}

bool IsSkipped(const WIN32_FIND_DATAA& entry, int flags)
{
    const char* name = entry.cFileName;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
        return true;
    return (flags & DISK_FIND_NOHIDDEN) && (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
}

bool IsFolderEntry(const WIN32_FIND_DATAA& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

const int FOLDER_FILTERS =
    DISK_FIND_SKIP_WITH_FILES | DISK_FIND_SKIP_NO_FILES | DISK_FIND_SKIP_WITH_FOLDERS | DISK_FIND_SKIP_NO_FOLDERS;

// Whether the folder filters of flags turn down a folder (given with its
// final separator), judged by what it directly holds.
bool IsRejectedFolder(const std::string& folder, int flags)
{
    bool hasFile = false;
    bool hasFolder = false;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "*.*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (IsSkipped(entry, flags))
                continue;
            if (IsFolderEntry(entry))
                hasFolder = true;
            else
                hasFile = true;
        } while (!(hasFile && hasFolder) && FindNextFileA(find, &entry));
        FindClose(find);
    }
    return ((flags & DISK_FIND_SKIP_WITH_FILES) && hasFile) || ((flags & DISK_FIND_SKIP_NO_FILES) && !hasFile) ||
           ((flags & DISK_FIND_SKIP_WITH_FOLDERS) && hasFolder) ||
           ((flags & DISK_FIND_SKIP_NO_FOLDERS) && !hasFolder);
}

void Report(SStringArray* names, const std::string& text, int* counter)
{
    if (names)
        names->Insert(text.c_str(), -1);
    if (counter)
        ++*counter;
}

// Listing with flags already reduced to what can be reported.
int FindMatches(SStringArray* names, const std::string& pattern, int flags, int* fileCount, int* folderCount)
{
    size_t split = pattern.find_last_of("\\/");
    std::string folderPart = split == std::string::npos ? std::string() : pattern.substr(0, split + 1);
    std::string namePart = split == std::string::npos ? pattern : pattern.substr(split + 1);
    bool filterFolders = (flags & DISK_FIND_FOLDERS) && (flags & FOLDER_FILTERS);
    bool first = (flags & DISK_FIND_FIRST) != 0;
    int found = 0;

    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern.c_str(), &entry);

    if (namePart.find('*') == std::string::npos) {
        // An exact name: entries are reported bare, without recursion.
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        do {
            if (IsSkipped(entry, flags))
                continue;
            if (IsFolderEntry(entry)) {
                if (!(flags & DISK_FIND_FOLDERS))
                    continue;
                std::string name = std::string(entry.cFileName) + '\\';
                if (filterFolders && IsRejectedFolder(folderPart + name, flags))
                    continue;
                Report(names, name, folderCount);
            } else {
                if (!(flags & DISK_FIND_FILES))
                    continue;
                Report(names, entry.cFileName, fileCount);
            }
            ++found;
        } while (!(first && found > 0) && FindNextFileA(find, &entry));
        FindClose(find);
        return found;
    }

    // A wildcard pattern: the matches are noted first, then reported in the
    // order of a full listing, which also walks into every sub-folder.
    std::unordered_set<std::string> noted;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!IsSkipped(entry, flags) && (flags & (IsFolderEntry(entry) ? DISK_FIND_FOLDERS : DISK_FIND_FILES)))
                noted.insert(entry.cFileName);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    if (noted.empty() && !(flags & DISK_FIND_RECURSIVE))
        return 0;

    find = FindFirstFileA((folderPart + "*.*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (IsSkipped(entry, flags))
            continue;
        std::string path = folderPart + entry.cFileName;
        if (IsFolderEntry(entry)) {
            path += '\\';
            if (noted.erase(entry.cFileName) && !(filterFolders && IsRejectedFolder(path, flags))) {
                Report(names, path, folderCount);
                ++found;
                if (first)
                    break;
            }
            // A folder link (junction or symbolic link) is listed but not
            // entered: its target lies elsewhere, and deleting a product
            // folder must remove only the link, never what it points to.
            bool isLink = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            if ((flags & DISK_FIND_RECURSIVE) && !isLink) {
                found += FindMatches(names, path + namePart, flags, fileCount, folderCount);
                if (first && found > 0)
                    break;
            }
        } else if (noted.erase(entry.cFileName)) {
            Report(names, path, fileCount);
            ++found;
            if (first)
                break;
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return found;
}

// Deepest first: every entry of a listing shares the listed folder's prefix,
// so the number of separators orders them as their depth does.
int SeparatorCount(const char* path)
{
    int count = 0;
    for (; *path; ++path)
        count += SIsPathSeparator(*path);
    return count;
}

// The order in which the listed files are deleted. When running processes
// may be ended, executables go first: a running product may hold one of its
// data files open, and deleting its executable is what ends it.
std::vector<int> DeletionOrder(const SStringArray& files, bool endProcesses)
{
    std::vector<int> order(files.GetCount());
    for (int i = 0; i < files.GetCount(); ++i)
        order[i] = i;
    if (endProcesses)
        std::stable_partition(order.begin(), order.end(),
                              [&](int i) { return SPath(*files[i]).GetExtension() == "exe"; });
    return order;
}

bool EndsWithAtFolderBoundary(const SString& text, const SString& tail)
{
    int start = text.GetLength() - tail.GetLength();
    if (start < 0 || memcmp(text.GetText() + start, tail.GetText(), tail.GetLength()) != 0)
        return false;
    return start == 0 || tail[0] == '\\' || text[start - 1] == '\\';
}

}  // namespace

int SDisk::FindFiles(SStringArray* names, const char* pattern, int flags, int* fileCount, int* folderCount)
{
    if ((flags & DISK_FIND_FOLDERS) &&
        ((flags & DISK_FIND_SKIP_WITH_FILES && flags & DISK_FIND_SKIP_NO_FILES) ||
         (flags & DISK_FIND_SKIP_WITH_FOLDERS && flags & DISK_FIND_SKIP_NO_FOLDERS)))
        flags &= ~DISK_FIND_FOLDERS;
    if (!(flags & (DISK_FIND_FILES | DISK_FIND_FOLDERS)) || !pattern || !*pattern)
        return 0;
    return FindMatches(names, pattern, flags, fileCount, folderCount);
}

bool SDisk::FileExists(const char* path)
{
    if (!path || !*path || SIsPathSeparator(path[strlen(path) - 1]))
        return false;
    if (!_fullpath(m_scratch, path, sizeof(m_scratch) - 1) || _access(m_scratch, 0) != 0)
        return false;
    return FindFiles(nullptr, m_scratch, DISK_FIND_FILES | DISK_FIND_FIRST) == 1;
}

bool SDisk::FolderExists(const char* path)
{
    if (!path || !*path)
        return false;
    if (!_fullpath(m_scratch, path, sizeof(m_scratch) - 1) || _access(m_scratch, 0) != 0)
        return false;
    size_t length = strlen(m_scratch);
    if (length > 1 && SIsPathSeparator(m_scratch[length - 1]))
        m_scratch[length - 1] = 0;
    return FindFiles(nullptr, m_scratch, DISK_FIND_FOLDERS | DISK_FIND_FIRST) == 1;
}

bool SDisk::IsFolderEmpty(const char* folder)
{
    if (!FolderExists(folder))
        return false;
    std::string pattern = WithSeparator(folder) + "*.*";
    return FindFiles(nullptr, pattern.c_str(), DISK_FIND_FOLDERS | DISK_FIND_FILES | DISK_FIND_FIRST) == 0;
}

bool SDisk::CreateFolder(const char* path)
{
    if (!path || !*path)
        return false;
    SPath folder;
    if (!folder.SetFolder(path) || !folder.IsFolder())
        return false;
    if (FolderExists(folder.GetPath()))
        return true;
    if (CreateDirectoryA(folder.GetPath(), nullptr))
        return true;
    switch (GetLastError()) {
    case ERROR_PATH_NOT_FOUND:
        return CreateFolder(folder.GetParent()) && CreateDirectoryA(folder.GetPath(), nullptr);
    case ERROR_ALREADY_EXISTS:
        // Made by someone else in the meantime, or a file of that name.
        return FolderExists(folder.GetPath());
    default:
        return false;
    }
}

bool SDisk::DeleteFolder(const char* path, bool deleteContent, bool deleteItself, bool endProcesses)
{
    if (!path || !*path)
        return false;
    SPath parsed;
    if (!parsed.SetFolder(path) || !parsed.IsFolder())
        return false;
    SString folder = parsed.GetRoot() + parsed.GetFolders();
    folder.SetLength(folder.GetLength() - 1);

    if (deleteContent) {
        SString pattern = folder + "\\*.*";
        SStringArray files;
        FindFiles(&files, pattern, DISK_FIND_RECURSIVE | DISK_FIND_FILES);
        for (int index : DeletionOrder(files, endProcesses))
            if (!RemoveFile(*files[index], endProcesses))
                return false;

        SStringArray folders;
        FindFiles(&folders, pattern, DISK_FIND_RECURSIVE | DISK_FIND_FOLDERS);
        std::vector<int> order(folders.GetCount());
        std::vector<int> depth(folders.GetCount());
        for (int i = 0; i < folders.GetCount(); ++i) {
            order[i] = i;
            depth[i] = SeparatorCount(*folders[i]);
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return depth[a] > depth[b]; });
        for (int index : order) {
            SString& subFolder = *folders[index];
            subFolder.SetLength(subFolder.GetLength() - 1);
            if (!RemoveDirectoryA(subFolder))
                return false;
        }
    }
    if (deleteItself)
        return RemoveDirectoryA(folder) != 0;
    return true;
}

bool SDisk::EmptyFolder(const char* folder, const char* keepList)
{
    if (!folder || !*folder)
        return false;
    std::string base = WithSeparator(folder);
    if (FolderExists(base.c_str())) {
        if (!keepList || !*keepList)
            return DeleteFolder(base.c_str(), true, false, true);

        SStringParser keep(SString(keepList).ToLower());
        keep.Parse("|");
        SStringArray files;
        FindFiles(&files, (base + "*.*").c_str(), DISK_FIND_RECURSIVE | DISK_FIND_FILES);
        for (int index : DeletionOrder(files, true)) {
            SPath file(*files[index]);
            // A file that cannot be deleted stays; the rest goes on.
            if (keep.FindToken(file.GetExtension()) < 0)
                RemoveFile(*files[index], true);
        }
        DeleteEmptyFolders(base.c_str());
    }
    return CreateFolder(base.c_str());
}

bool SDisk::DeleteEmptyFolders(const char* folder)
{
    if (!folder || !*folder || !FolderExists(folder))
        return false;
    SStringArray subFolders;
    FindFiles(&subFolders, (WithSeparator(folder) + "*.*").c_str(), DISK_FIND_FOLDERS);
    for (int i = 0; i < subFolders.GetCount(); ++i) {
        const SString& subFolder = *subFolders[i];
        // A folder link is neither entered nor removed: what it points to
        // lies outside the tree being cleaned, and keeps what the user put
        // there. Its attributes are asked without the final separator, which
        // would name the target.
        SString linkPath = subFolder;
        linkPath.SetLength(linkPath.GetLength() - 1);
        DWORD attributes = GetFileAttributesA(linkPath);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        if (!IsFolderEmpty(subFolder)) {
            if (!DeleteEmptyFolders(subFolder))
                return false;
            if (!IsFolderEmpty(subFolder))
                continue;
        }
        // A folder that cannot be removed now is simply left behind.
        DeleteFolder(subFolder, false, true, false);
    }
    return true;
}

bool SDisk::RemoveFile(const char* path, bool endProcesses)
{
    if (!path || !*path)
        return false;
    if (DeleteFileA(path))
        return true;
    int attributes = GetAttributes(path);
    if (attributes >= 0 && (attributes & ATTRIBUTE_READONLY)) {
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileA(path))
            return true;
    }
    if (!endProcesses)
        return false;
    SPath file(path);
    if (file.GetExtension() != "exe" || !FileExists(path))
        return false;
    // Image names come in the system's device form (no drive letter), so the
    // match is on the path below its root.
    if (KillProcesses(file.GetFolders() + file.GetName()) == 0)
        return false;
    // The system releases the image of an ended process a moment later.
    for (int attempt = 0; attempt < 10; ++attempt) {
        Sleep(100);
        if (DeleteFileA(path))
            return true;
    }
    return false;
}

int SDisk::KillProcesses(const char* path)
{
    if (!path || !*path)
        return 0;
    SString target = SString(path).ToLower();
    for (char* c = target.GetBuffer(); *c; ++c)
        if (*c == '/')
            *c = '\\';
    int length = target.GetLength();
    if (length < 4 || strcmp(target.GetText() + length - 4, ".exe") != 0)
        return 0;

    static const int MAX_PROCESSES = 8192;
    std::vector<DWORD> processes(MAX_PROCESSES);
    DWORD bytes = 0;
    if (!K32EnumProcesses(processes.data(), MAX_PROCESSES * sizeof(DWORD), &bytes))
        return 0;

    DWORD self = GetCurrentProcessId();
    int ended = 0;
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        // Ending the caller would leave it no chance to use the result.
        if (processes[i] == self)
            continue;
        HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, processes[i]);
        if (!process)
            continue;
        char image[MAX_PATH];
        DWORD imageLength = K32GetProcessImageFileNameA(process, image, MAX_PATH);
        // "\MyGames\x\game.exe" must not pass for "Games\x\game.exe": the
        // match starts at a folder boundary.
        if (imageLength > 0 && EndsWithAtFolderBoundary(SString(image).ToLower(), target) &&
            TerminateProcess(process, 0))
            ++ended;
        CloseHandle(process);
    }
    return ended;
}

int SDisk::GetAttributes(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return -1;
    return data.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

SString SDisk::GetTempFile()
{
    DWORD length = GetTempPathA(MAX_PATH, m_scratch);
    if (length == 0 || length >= MAX_PATH)
        return SString();
    // Short (8.3) names in the temporary path would leak into every caller's
    // paths; without a long form the short one serves.
    GetLongPathNameA(m_scratch, m_scratch, sizeof(m_scratch) - 1);
    size_t folderLength = strlen(m_scratch);
    if (folderLength > 0)
        m_scratch[folderLength - 1] = 0;
    char file[MAX_PATH];
    if (!GetTempFileNameA(m_scratch, "tmp", 0, file))
        return SString();
    return SString(file);
}

SString SDisk::GetFileMd5(const char* path)
{
    SFile file;
    if (!file.Open(path, false, false, true))
        return SString();
    return SMd5File(&file);
}

bool SDisk::Execute(const char* file, const char* parameters, bool wait, const char* workingFolder)
{
    if (!file || !*file)
        return false;
    const char* folder = workingFolder && *workingFolder ? workingFolder : nullptr;
    if (!wait)
        return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", file, parameters, folder, SW_SHOWNORMAL)) > 32;
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    // The caller reports a failure in its own words: no box of the shell's.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.lpDirectory = folder;
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&info))
        return false;
    // A document opened in a program that was already running gives no
    // process to wait for.
    if (info.hProcess) {
        WaitForSingleObject(info.hProcess, INFINITE);
        CloseHandle(info.hProcess);
    }
    return true;
}
