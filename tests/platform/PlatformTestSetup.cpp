#include "tests/platform/PlatformTestSetup.h"

#include <windows.h>

#include <objbase.h>

#include <cstdlib>

#include "core/SThread.h"
#include "platform/SCursor.h"
#include "platform/SFont.h"
#include "platform/SGpuApp.h"
#include "platform/SWnd.h"

namespace
{
// The framework's shut-down order for what the tests started. The Direct3D
// device must be gone before the process exits: its renderer thread running
// into the exit can bring the process down after the tests passed.
void StopPlatform()
{
    SFreeDefaultFonts();
    delete g_gpuApp;
    g_gpuApp = nullptr;
    CoUninitialize();
    SUnregisterWndClass();
    SDeleteCursors();
}
}  // namespace

void StartPlatformForTests()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    InitializeCriticalSection(&g_threadMapLock);
    InitializeCriticalSection(&g_wndMapLock);
    SThreadRegister(GetCurrentThreadId());
    SCreateCursors();
    SRegisterWndClass(GetModuleHandleA(nullptr), g_cursors[CURSOR_ARROW]->GetHandle());
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    g_gpuApp = new SGpuApp;
    g_gpuApp->Init();
    SCreateDefaultFonts("", 12.0f);
    std::atexit(StopPlatform);
}

HWND CreateVisibleWindow(int x, int y, int width, int height)
{
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "KandrelScreenProbe";
        RegisterClassA(&windowClass);
        registered = true;
    }
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "KandrelScreenProbe", "probe", WS_POPUP | WS_VISIBLE, x, y, width,
                                  height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(window);
    return window;
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}
