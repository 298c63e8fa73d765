#pragma once

// Clipboard calls for tests. Wine's own clipboard synchronisation with the X
// display may hold the clipboard open for a moment, so opening, setting and
// reading retry briefly.

#include "core/SClipboard.h"

#include <windows.h>

inline bool OpenClipboardWhenFree()
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(10);
    }
    return false;
}

inline bool SetClipboardTextWhenFree(const char* text)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        if (SSetClipboardText(text))
            return true;
        Sleep(10);
    }
    return false;
}

// An empty answer may only mean that the clipboard was busy.
inline SString GetClipboardTextWhenFree()
{
    SString text;
    for (int attempt = 0; attempt < 100 && text.IsEmpty(); ++attempt)
    {
        if (attempt)
            Sleep(10);
        text = SGetClipboardText();
    }
    return text;
}
