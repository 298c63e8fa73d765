#pragma once

#include <windows.h>

// Dispatches the messages waiting for this thread.
inline void PumpGuiMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
