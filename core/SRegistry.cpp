/*
 * Reads and writes string values under HKEY_CURRENT_USER. Each call opens the key, works on it and
 * closes it again.
 */
#include "core/SRegistry.h"

#include <windows.h>

#include <cstring>

SRegistry::~SRegistry()
{
}

SString SRegistry::Read(const char* subKey, const char* valueName)
{
    SString text;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return text;
    DWORD size = 0;
    // The first query asks only for the size; a zero size leaves the text empty.
    if (RegQueryValueExA(key, valueName, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size > 0) {
        text.SetLength(int(size));
        if (RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(text.GetBuffer()), &size) ==
            ERROR_SUCCESS) {
            // A value stored without its terminating zero keeps every byte.
            const char* data = text.GetText();
            // The second query updates size to the byte count actually stored. One trailing zero
            // is dropped, so "ab\0" gives "ab".
            text.SetLength(size > 0 && data[size - 1] == 0 ? int(size) - 1 : int(size));
        } else {
            text.Set("");
        }
    }
    RegCloseKey(key);
    return text;
}

bool SRegistry::Write(const char* subKey, const char* valueName, const char* text)
{
    if (!subKey || !*subKey)
        return false;
    if (!text)
        text = "";
    HKEY key;
    // This opens the key if it exists and creates it otherwise.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, const_cast<char*>(""), 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The byte count includes the terminator, so "ab" is stored as 3 bytes.
    bool stored = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                 DWORD(strlen(text) + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return stored;
}
