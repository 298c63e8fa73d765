#pragma once

#include <windows.h>

#include <string>

#include "tests/platform/PlatformTestSetup.h"

// A media file made by tests/fixtures/make-media.py.
inline std::string MediaFile(const char* name)
{
    return std::string(KANDREL_MEDIA_DIR) + "/" + name;
}

// Polls the condition every millisecond, pumping this thread's messages,
// until it holds or the time limit runs out (a watchdog, not a measure);
// returns whether it held. With spin the poll only yields the processor
// between tries, for conditions that hold for a few milliseconds only.
template <class Condition>
bool WaitUntil(Condition condition, DWORD limitMs = 10000, bool spin = false)
{
    const DWORD start = GetTickCount();
    while (!condition())
    {
        if (GetTickCount() - start > limitMs)
            return false;
        PumpMessages();
        if (spin)
            SwitchToThread();
        else
            Sleep(1);
    }
    return true;
}
