#pragma once

#include <windows.h>

#include "tests/core/SentMessageWait.h"

// Every test program of a run shares one display, one mouse, one keyboard
// state, one foreground window and one Win32 focus: a test that injects input
// with SendInput, moves the cursor, or relies on the global button or key
// state, the foreground window or the focus holds this lock for its whole
// body, so that tests running in parallel processes cannot press each other's
// buttons or steal each other's focus. A process that dies holding it
// abandons it, which still hands it to the next waiter. Waiters answer the
// messages sent to their windows meanwhile (see SentMessageWait.h).
class DesktopInputLock
{
public:
    DesktopInputLock() : m_mutex(CreateMutexA(nullptr, FALSE, "Local\\KandrelDesktopInput"))
    {
        if (m_mutex)
            WaitAnsweringSentMessages(m_mutex, INFINITE);
    }
    ~DesktopInputLock()
    {
        if (m_mutex)
        {
            ReleaseMutex(m_mutex);
            CloseHandle(m_mutex);
        }
    }
    DesktopInputLock(const DesktopInputLock&) = delete;
    DesktopInputLock& operator=(const DesktopInputLock&) = delete;

private:
    HANDLE m_mutex;
};
