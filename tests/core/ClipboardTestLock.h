#pragma once

// The clipboard is shared by the whole session and the tests run in parallel
// processes: a test that puts something on the clipboard and reads it back
// holds this named mutex meanwhile. Wine's own clipboard synchronisation may
// still open the clipboard for a moment, so setting and reading retry briefly.

#include "core/SClipboard.h"
#include "tests/core/SentMessageWait.h"

#include <windows.h>

#include <gtest/gtest.h>

class ClipboardTestLock
{
public:
    ClipboardTestLock() : m_mutex(CreateMutexA(nullptr, FALSE, "Local\\KandrelClipboardTests"))
    {
        EXPECT_NE(nullptr, m_mutex);
        if (m_mutex)
        {
            EXPECT_NE(WAIT_TIMEOUT, WaitAnsweringSentMessages(m_mutex, 30000));
        }
    }
    ~ClipboardTestLock()
    {
        if (m_mutex)
        {
            ReleaseMutex(m_mutex);
            CloseHandle(m_mutex);
        }
    }
    ClipboardTestLock(const ClipboardTestLock&) = delete;
    ClipboardTestLock& operator=(const ClipboardTestLock&) = delete;

private:
    HANDLE m_mutex;
};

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
