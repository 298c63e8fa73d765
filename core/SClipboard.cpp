/*
 * Copies zero-terminated 8-bit text to and from the Windows clipboard as CF_TEXT; each function
 * opens the clipboard, does its work and closes it again on every path that opened it.
 */
#include "core/SClipboard.h"

#include <windows.h>

#include <cstring>

bool SSetClipboardText(const char* text)
{
    if (!text)
        text = "";
    if (!OpenClipboard(nullptr))
        return false;
    // A failed empty still leaves the clipboard open, so it is closed before returning.
    if (!EmptyClipboard()) {
        CloseClipboard();
        return false;
    }
    // The size counts the terminating zero, so an empty text still gives a one-byte block.
    size_t size = strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
    bool handedOver = false;
    if (block) {
        memcpy(reinterpret_cast<void*>(block), text, size);
        // The clipboard owns the block only once it has taken it.
        handedOver = SetClipboardData(CF_TEXT, block) != nullptr;
        if (!handedOver)
            GlobalFree(block);
    }
    CloseClipboard();
    return handedOver;
}

SString SGetClipboardText()
{
    SString text;
    if (!OpenClipboard(nullptr))
        return text;
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data) {
        const char* chars = static_cast<const char*>(GlobalLock(data));
        if (chars) {
            // Text put there by another program need not end with a zero.
            size_t size = GlobalSize(data);
            const void* end = memchr(chars, 0, size);
            // Without a zero the whole block is taken, so a 16-byte block holding no zero gives 16
            // characters.
            size_t length = end ? size_t(static_cast<const char*>(end) - chars) : size;
            text.SetLength(int(length));
            memcpy(text.GetBuffer(), chars, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}
