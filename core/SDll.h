#pragma once

#include <windows.h>

#include "core/SDisk.h"
#include "core/SString.h"

// Holder of one dynamically loaded library. The owner loads the library
// itself (LoadLibraryA) and stores the handle in m_module; when the library's
// code was written to a temporary file for loading, the owner stores that
// path in m_tempPath and the file is deleted with the library.
class SDll
{
public:
    SDll() : m_module(nullptr) {}
    // Unloads a library still held.
    virtual ~SDll();
    // One holder per loaded library: a copy would free it a second time.
    SDll(const SDll&) = delete;
    SDll& operator=(const SDll&) = delete;

    // Frees the library, forgets its handle and deletes the temporary file
    // (clearing a read-only attribute when needed), then empties the path.
    // False, with nothing changed, when no library is held or FreeLibrary
    // fails.
    bool Unload();

    SDisk m_disk;
    SString m_tempPath;
    HMODULE m_module;
};
