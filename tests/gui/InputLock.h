#pragma once

#include <windows.h>

// Tests that rely on the pointer, the keyboard state, the foreground window
// or the Win32 focus share one display and one Wine server with the test
// processes running beside them: such tests hold this lock, so they run one
// at a time.
class InputLock
{
public:
    InputLock() : m_mutex(CreateMutexA(nullptr, FALSE, "KandrelTestInputLock"))
    {
        // An owner that died leaves the mutex abandoned, which still hands
        // it over.
        if (m_mutex)
            WaitForSingleObject(m_mutex, 90000);
    }
    ~InputLock()
    {
        if (!m_mutex)
            return;
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }
    InputLock(const InputLock&) = delete;
    InputLock& operator=(const InputLock&) = delete;

private:
    HANDLE m_mutex;
};
