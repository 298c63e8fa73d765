#pragma once

#include "core/SString.h"

class SStringArray;

// Listing flags of SDisk::FindFiles.
enum
{
    DISK_FIND_RECURSIVE = 0x1,          // also search sub-folders (wildcard patterns only)
    DISK_FIND_FOLDERS = 0x2,            // report folders
    DISK_FIND_FILES = 0x4,              // report files
    DISK_FIND_NOHIDDEN = 0x8,           // skip entries with the hidden attribute
    DISK_FIND_SKIP_WITH_FILES = 0x10,   // skip folders that directly hold a file
    DISK_FIND_SKIP_NO_FILES = 0x20,     // skip folders that directly hold no file
    DISK_FIND_SKIP_WITH_FOLDERS = 0x40, // skip folders that directly hold a sub-folder
    DISK_FIND_SKIP_NO_FOLDERS = 0x80,   // skip folders that directly hold no sub-folder
    DISK_FIND_FIRST = 0x100,            // stop at the first match
};

// The framework's file-system operations. Paths are 8-bit text in the active
// code page; backslash and slash both separate where these operations split
// paths themselves. Failures are reported by the result only.
//
// An object carries a scratch buffer that FolderExists, FileExists and
// GetTempFile overwrite, so it must not be used by two threads at once; it is
// cheap, and every owner embeds its own.
class SDisk
{
public:
    SDisk() { m_scratch[0] = 0; }
    virtual ~SDisk() {}

    // Lists the entries that match pattern (a folder part and a name part; the
    // name part is a wildcard pattern when it contains '*'). Exact names are
    // reported bare ("Data\" for a folder), wildcard matches as the pattern's
    // folder part + name; folders always end with a backslash, and come before
    // their content. Appends to names when given; the counters, when given,
    // are increased, not reset. Returns the number of entries reported.
    int FindFiles(SStringArray* names, const char* pattern, int flags, int* fileCount = nullptr,
                  int* folderCount = nullptr);
    // True for an existing file (not a folder); false for a path that ends
    // with a separator.
    bool FileExists(const char* path);
    // True for an existing folder, given with or without a final separator.
    bool FolderExists(const char* path);
    // True for an existing folder that holds nothing, hidden entries included.
    bool IsFolderEmpty(const char* folder);
    // Creates the folder and any missing parents; true when it exists
    // afterwards.
    bool CreateFolder(const char* path);
    // With deleteContent, deletes every file below the folder (RemoveFile,
    // with endProcesses; executables first then, since ending a product
    // releases the data files it holds open), then every sub-folder, deepest
    // first; with deleteItself, then the folder. Stops with false at the
    // first entry that cannot be deleted; true when everything asked for is
    // gone.
    bool DeleteFolder(const char* path, bool deleteContent, bool deleteItself, bool endProcesses);
    // Deletes the folder's content, except (with a keep list such as
    // "sav|cfg") the files whose extension is listed, in any letter case, and
    // the folders that hold them; files that cannot be deleted are then
    // skipped. A folder that does not exist is created. True when the folder
    // exists afterwards and, without a keep list, its content is gone.
    bool EmptyFolder(const char* folder, const char* keepList);
    // Removes every empty sub-folder below the folder, bottom up; the folder
    // itself stays. Folder links are left as they are, never entered.
    bool DeleteEmptyFolders(const char* folder);
    // Deletes one file, clearing a read-only attribute when needed. With
    // endProcesses, an executable that is kept locked by running copies of it
    // is deleted after ending them. True when the file was deleted.
    bool RemoveFile(const char* path, bool endProcesses);
    // Ends the running processes whose image file ends with path at a folder
    // boundary. Callers pass the path without its root ("Games\x\game.exe"),
    // since image names come in the system's device form. Returns how many
    // processes were ended.
    int KillProcesses(const char* path);
    // Read-only (1), hidden (2) and system (4) bits, or -1.
    int GetAttributes(const char* path);
    // Creates a new empty file in the user's temporary folder and returns its
    // full path (empty on failure). The caller deletes the file.
    SString GetTempFile();
    // Lowercase hexadecimal MD5 of the file's content; empty when the file
    // cannot be read.
    SString GetFileMd5(const char* path);
    // Opens a program, document or URL through the shell. With wait, returns
    // once the started process has ended. False when the shell cannot open
    // it; the shell shows no message of its own then, the caller reports it.
    // A working folder, when given and not empty, is the started program's
    // current folder; otherwise it inherits this process's.
    bool Execute(const char* file, const char* parameters, bool wait, const char* workingFolder = nullptr);
    // Extracts every entry of a zip file below the destination folder. With a
    // keep list (extensions as EmptyFolder takes them, "sav|cfg", any letter
    // case), an entry with a listed extension does not replace a file that
    // is already there: an update keeps the user's saves even when the
    // archive ships files of the same name.
    bool ExtractZip(const char* zipPath, const char* folder, const char* keepExisting = nullptr);

    enum
    {
        ATTRIBUTE_READONLY = 1,
        ATTRIBUTE_HIDDEN = 2,
        ATTRIBUTE_SYSTEM = 4,
    };

private:
    // Full path of the last existence test or the temporary folder.
    char m_scratch[1025];
};
