/*
 * Windows-bound parts of the catalogue model: saving user.jsn through an atomic file replace,
 * probing paths by their file attributes, running jobs on a worker pool and asking the shell for
 * the application-data folder.
 */
#include "app/PAppData.h"

#include <windows.h>
#include <shlobj.h>

#include "core/SAtomicFile.h"
#include "core/SMem.h"
#include "core/SWorkerPool.h"

bool PAPP_DATA::SaveUserList() const
{
    SMem text;
    if (!WriteUserList(&text))
        return false;
    return SWriteFileAtomic(userJsnPath, text.GetBuffer(), text.GetSize());
}

bool PPathExists(const char* path)
{
    return path && *path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

void PRunParallel(int count, const std::function<void(int)>& job, const std::function<void()>& alongside)
{
    SWorkerPool pool;
    pool.Run(count, job, alongside);
}

SString PAppDataBase()
{
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA, &list)) || !list)
        return SString();
    char path[MAX_PATH + 1] = {};
    BOOL found = SHGetPathFromIDListA(list, path);
    // The item list is freed before the path result is checked, so both the success and the
    // failure path release it.
    CoTaskMemFree(list);
    if (!found)
        return SString();
    return SString(path) + "\\";
}
