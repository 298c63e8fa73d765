#include "core/SAtomicFile.h"

#include "core/SFile.h"
#include "core/SString.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Sends the file's bytes from the operating system's cache to the disk, so
// that the move never makes a target whose content is still only in memory.
bool SyncToDisk(FILE* file)
{
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

}  // namespace

bool SWriteFileAtomic(const char* path, const void* data, int size)
{
    if (!path || !*path || size < 0 || (size > 0 && !data))
        return false;
    const SString target(path);
    const SString temporary(target, ".tmp");
    SFile file;
    if (!file.Open(temporary, true, true, false))
        return false;
    bool written = size == 0 || file.WriteRaw(data, size) == size;
    written = file.Flush() && written;
    written = written && SyncToDisk(file.GetHandle());
    file.Close();
    if (written && SMoveFileReplacing(temporary, target))
        return true;
    std::remove(temporary);
    return false;
}

#ifndef _WIN32
// The host build (tests only) has no other handles to wait for.
bool SMoveFileReplacing(const char* source, const char* target)
{
    return std::rename(source, target) == 0;
}
#endif
