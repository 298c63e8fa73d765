#include "gui/SInit.h"

#include <winsock2.h>
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>

#include "core/SPath.h"
#include "core/SRegistry.h"
#include "core/SStream.h"
#include "core/SThread.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/controls/SGuiTip.h"
#include "gui/SLocale.h"
#include "platform/SCursor.h"
#include "platform/SFont.h"
#include "platform/SGpuApp.h"
#include "platform/SWnd.h"
#include "platform/SWndApp.h"

HINSTANCE g_hInstance = nullptr;
uint32_t g_initFlags = 0;
char g_appId[SAPP_ID_SIZE] = {};
SString g_fontName;
float g_fontSize = 0.0f;
bool g_netStarted = false;
SString g_emptyString;
uint64_t g_bitMask[64] = {};
int g_argc = 0;
SString g_exePath;
SString g_exeFolder;
SString g_modulePath;
SString g_findText;
SString g_replaceText;
bool g_matchCase = false;

namespace
{
// The single-instance name, held from SActivateRunningInstance to SExit.
HANDLE s_instanceMutex = nullptr;
constexpr DWORD SINSTANCE_POLL_MS = 20;

// Whether SInit's CoInitializeEx succeeded, so SExit balances exactly that.
bool s_comStarted = false;

void ActivateApplication(SGui* application)
{
    application->OnEvent(GUI_EVENT_ACTIVATE, 0, 0, nullptr);
}

void InitLocale()
{
    SRegistry registry;
    const char* key = "Control Panel\\International";
    const SString decimal = registry.Read(key, "sDecimal");
    const SString thousands = registry.Read(key, "sThousand");
    const SString digits = registry.Read(key, "iDigits");
    SSetLocaleNumbers(decimal, thousands, digits);
    SFillLocaleNames();
}

void InitArguments()
{
    g_exePath.SetStatic(true);
    g_exeFolder.SetStatic(true);
    const std::wstring prepared = SPrepareCommandLine();
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(prepared.c_str(), &count);
    g_argc = arguments ? count : 0;
    if (arguments && count > 0)
    {
        g_exePath.FromWide(arguments[0]);
        const SPath path(g_exePath);
        g_exeFolder = path.GetRoot() + path.GetFolders();
    }
    if (arguments)
        LocalFree(arguments);
    if (g_initFlags & SINIT_HOSTED)
    {
        g_modulePath.SetStatic(true);
        char name[MAX_PATH] = {};
        GetModuleFileNameA(g_hInstance, name, MAX_PATH);
        g_modulePath = name;
    }
}

bool RegisterGuiClass()
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = SGuiWindowProc;
    windowClass.hInstance = g_hInstance;
    windowClass.hCursor = g_cursors[CURSOR_ARROW]->GetHandle();
    windowClass.lpszClassName = GUI_CLASS_NAME;
    return RegisterClassExA(&windowClass) != 0;
}

}  // namespace

SString SInstanceMutexName(const char* appId)
{
    // "Local\\" keeps the name inside the user's session; the user name keeps
    // two users of one session apart.
    SString name("Local\\@");
    name.Append(appId);
    char user[257] = {};
    DWORD size = sizeof(user);
    if (GetUserNameA(user, &size))
    {
        name.Append(".");
        name.Append(user);
    }
    return name;
}

bool SActivateRunningInstance(const char* appId, DWORD waitMs)
{
    SString windowName("@");
    windowName.Append(appId);
    const SString mutexName = SInstanceMutexName(appId);
    // Owned from the start: a later start that opens the name sees it held
    // until this instance releases it in SExit or ends.
    SetLastError(ERROR_SUCCESS);
    HANDLE mutex = CreateMutexA(nullptr, TRUE, mutexName);
    const bool held = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    if (!held)
    {
        // An instance that runs without the name (or a name that cannot be
        // made) is still reached through its window.
        if (HWND running = FindWindowA(SWND_CLASS_NAME, windowName))
        {
            PostMessageA(running, GUI_MSG_ACTIVATE, GUI_ACTIVATE_FORWARD, 0);
            if (mutex)
            {
                ReleaseMutex(mutex);
                CloseHandle(mutex);
            }
            return true;
        }
        s_instanceMutex = mutex;
        return false;
    }
    // Another start holds the name: its window may not exist yet. Wait for
    // it, unless that start ends (releases the name) first.
    const DWORD start = GetTickCount();
    for (;;)
    {
        if (HWND running = FindWindowA(SWND_CLASS_NAME, windowName))
        {
            PostMessageA(running, GUI_MSG_ACTIVATE, GUI_ACTIVATE_FORWARD, 0);
            CloseHandle(mutex);
            return true;
        }
        const DWORD taken = WaitForSingleObject(mutex, 0);
        if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED)
        {
            // The other start is over (or ended without releasing it): this
            // one is the running instance now.
            s_instanceMutex = mutex;
            return false;
        }
        if (GetTickCount() - start >= waitMs)
            break;
        Sleep(SINSTANCE_POLL_MS);
    }
    // A start that holds the name without ever showing its window is not
    // answered by a second instance either.
    CloseHandle(mutex);
    return true;
}

bool SInit(HINSTANCE instance, uint32_t flags, const char* appId, const char* fontName, float fontSize)
{
    g_hInstance = instance ? instance : GetModuleHandleA(nullptr);
    g_initFlags = flags;
    std::memset(g_appId, 0, sizeof(g_appId));
    if (appId)
        std::strncpy(g_appId, appId, SAPP_ID_SIZE - 1);
    g_fontName = fontName ? fontName : "";
    g_fontSize = fontSize;

    g_netStarted = false;
    InitializeCriticalSection(&g_threadMapLock);
    InitializeCriticalSection(&g_guiMapLock);
    InitializeCriticalSection(&g_wndMapLock);
    SThreadRegister(GetCurrentThreadId());
    InitLocale();
    SCreateCursors();
    std::srand(timeGetTime());
    g_emptyString = "";
    g_emptyString.SetStatic(true);
    SInitCollation();
    InitArguments();
    for (int i = 0; i < 64; i++)
        g_bitMask[i] = 1ull << i;
    if (HDC screen = GetDC(nullptr))
    {
        g_dpiScale = GetDeviceCaps(screen, LOGPIXELSY) / 96.0f;
        ReleaseDC(nullptr, screen);
    }
    SRegisterWndClass(g_hInstance, g_cursors[CURSOR_ARROW]->GetHandle());
    g_ctrlSerial = ID_USER;
    g_drawFocusMark = (flags & SINIT_FOCUSMARK) != 0;
    RegisterGuiClass();
    g_focusCtrl = nullptr;

    g_appWnd = new SWndApp;
    SString windowName("@");
    windowName.Append(g_appId);
    g_appWnd->Create(windowName, nullptr);
    // Installed by a call: a registration from a static initialiser of this
    // library would be dropped by the linker.
    SWndApp::s_activateHandler = ActivateApplication;

    s_comStarted = false;
    if (!(flags & SINIT_HOSTED))
    {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        s_comStarted = result == S_OK || result == S_FALSE;
    }
    g_gpuApp = new SGpuApp;
    g_gpuApp->Init();
    SCreateDefaultFonts(g_fontName, g_fontSize);

    if (flags & SINIT_NETWORK)
    {
        WSADATA data;
        g_netStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    if (flags & SINIT_AUDIO)
        SStartAudioService(g_appWnd ? g_appWnd->GetHandle() : nullptr);
    // The application stops both media services itself before SExit, once
    // every sound and video object is gone.
    if (flags & SINIT_VIDEO)
        SStartVideoService();
    return true;
}

void SExit()
{
    // The tooltip's renderer and the fonts hold Direct2D and DirectWrite
    // objects: they go before their factories and before COM.
    delete g_tooltip;
    g_tooltip = nullptr;
    SFreeDefaultFonts();
    delete g_gpuApp;
    g_gpuApp = nullptr;
    if (s_comStarted && !(g_initFlags & SINIT_HOSTED))
        CoUninitialize();
    s_comStarted = false;
    SWndApp::s_activateHandler = nullptr;
    delete g_appWnd;
    g_appWnd = nullptr;
    // Released after the window is gone: a start that waits for the window
    // then takes the name and runs instead.
    if (s_instanceMutex)
    {
        ReleaseMutex(s_instanceMutex);
        CloseHandle(s_instanceMutex);
        s_instanceMutex = nullptr;
    }
    SUnregisterWndClass();
    // g_guiLock is a root lock that deletes its section in its destructor, at
    // process exit; focus changes after SExit find it still usable.
    UnregisterClassA(GUI_CLASS_NAME, g_hInstance);
    SDeleteCursors();
    SThreadUnregisterAll();
    g_guiMap.RemoveAll();
    g_wndMap.RemoveAll();
    // g_emptyString and the fonts' names are static strings.
    SReleaseStaticStrings();
    DeleteCriticalSection(&g_threadMapLock);
    DeleteCriticalSection(&g_guiMapLock);
    DeleteCriticalSection(&g_wndMapLock);
    g_hInstance = nullptr;
}

bool SLoadResource(HMODULE module, const char* type, int id, SStream* stream)
{
    if (!stream)
        return false;
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!resource)
        return false;
    HGLOBAL loaded = LoadResource(module, resource);
    if (!loaded)
        return false;
    const void* data = LockResource(loaded);
    if (!data)
    {
        FreeResource(loaded);
        return false;
    }
    stream->WriteRaw(data, static_cast<int>(SizeofResource(module, resource)));
    FreeResource(loaded);
    return true;
}
