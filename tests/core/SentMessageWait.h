#pragma once

#include <windows.h>

// Waits for the object like WaitForSingleObject, but answers the messages
// that other threads send to this thread's windows meanwhile; posted
// messages stay queued. Tests of parallel processes wait for each other's
// named locks while their windows are shown: the holder's foreground,
// activation and clipboard calls send messages to those windows, and a
// waiter that answers none would keep the holder waiting for good.
inline DWORD WaitAnsweringSentMessages(HANDLE object, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        DWORD left = INFINITE;
        if (milliseconds != INFINITE)
        {
            const DWORD spent = GetTickCount() - start;
            left = spent >= milliseconds ? 0 : milliseconds - spent;
        }
        const DWORD result = MsgWaitForMultipleObjectsEx(1, &object, left, QS_SENDMESSAGE, 0);
        if (result != WAIT_OBJECT_0 + 1)
            return result;
        // Peeking delivers the sent messages; nothing is taken from the queue.
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
