#include "core/SAtomicFile.h"

#include <windows.h>

namespace {

// While another handle holds the target open, the replace fails with
// ERROR_ACCESS_DENIED (or a sharing violation); such holders (a virus
// scanner, an indexer, a reader that is just done) let go quickly.
constexpr int REPLACE_TRIES = 20;
constexpr DWORD REPLACE_PAUSE_MS = 50;

bool IsHeldByAnotherHandle(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

}  // namespace

bool SMoveFileReplacing(const char* source, const char* target)
{
    for (int attempt = 1;; attempt++) {
        if (MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        if (attempt == REPLACE_TRIES || !IsHeldByAnotherHandle(GetLastError()))
            return false;
        Sleep(REPLACE_PAUSE_MS);
    }
}
