#pragma once

#include "core/SString.h"

// Text values under HKEY_CURRENT_USER. Every failure gives false or the empty
// text.
class SRegistry
{
public:
    virtual ~SRegistry();

    // The value's text (whatever its registry type), without the terminating
    // zero it was stored with; empty when the key or value is missing or
    // holds no data.
    SString Read(const char* subKey, const char* valueName);
    // Stores the text as REG_SZ with its terminating zero, creating the key
    // when needed. False for a null or empty sub-key.
    bool Write(const char* subKey, const char* valueName, const char* text);
};
