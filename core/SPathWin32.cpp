#include "core/SPath.h"

#include <windows.h>

bool SPath::GetFullPath(const char* text, SString& fullPath)
{
    char buffer[1024];
    const DWORD length = GetFullPathNameA(text, sizeof(buffer), buffer, nullptr);
    // A result that does not fit gives the size it would need.
    if (length == 0 || length >= sizeof(buffer))
        return false;
    fullPath.Set(buffer);
    return true;
}
