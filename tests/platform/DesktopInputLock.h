#pragma once

#include <windows.h>

// Every test program of a run shares one display, one mouse and one keyboard
// state: a test that injects input with SendInput, or reads the global button
// or key state, holds this lock for its whole body so that tests running in
// parallel processes cannot press each other's buttons. A process that dies
// holding it abandons it, which still hands it to the next waiter.
class DesktopInputLock
{
public:
    DesktopInputLock() : m_mutex(CreateMutexA(nullptr, FALSE, "Local\\KandrelDesktopInput"))
    {
        if (m_mutex)
            WaitForSingleObject(m_mutex, INFINITE);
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
