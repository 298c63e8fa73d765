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
