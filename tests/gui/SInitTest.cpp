#include "gui/SInit.h"

#include <winsock2.h>
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/SMem.h"
#include "core/SThread.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/controls/SGuiTip.h"
#include "platform/SMediaServices.h"
#include "platform/SCursor.h"
#include "platform/SFont.h"
#include "platform/SGpuApp.h"
#include "platform/SWndApp.h"
#include "tests/gui/GuiTestResources.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// Exit codes of the start-up scenario: the step that failed.
enum
{
    STEP_OK = 0,
    STEP_CLASSES = 1,
    STEP_APP_WINDOW = 2,
    STEP_STATE = 3,
    STEP_WINDOW = 4,
    STEP_AUDIO = 5,
    STEP_CLASSES_GONE = 6,
    STEP_GLOBALS_GONE = 7,
    STEP_BUFFERS_GONE = 8,
    STEP_NOT_FOUND = 9,
    STEP_COM = 10,
    STEP_HOSTED = 11,
    STEP_NOT_ACTIVATED = 12,
    STEP_NAME_TAKEN = 13,
    STEP_LATE_WORKER = 14,
};

// The scenario's argument after the colon: the application identifier that
// the single-instance scenarios share with the test that started them.
const char* ScenarioArgument(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : "";
}

// A first start that takes the single-instance name and makes its window only
// after delayMs (as a slow start-up would); it answers once its window got
// one activation request. Without a window it holds the name for delayMs and
// ends without SExit, leaving the name abandoned.
int StartLate(const char* appId, DWORD delayMs, bool makeWindow)
{
    if (SActivateRunningInstance(appId))
        return STEP_NAME_TAKEN;
    Sleep(delayMs);
    if (!makeWindow)
        return STEP_OK;
    SInit(nullptr, 0, appId, "", 12.0f);
    int result = STEP_NOT_ACTIVATED;
    {
        ProbeGui main;
        g_appWnd->m_application = &main;
        const DWORD start = GetTickCount();
        while (main.m_activations == 0 && GetTickCount() - start < 10000)
        {
            PumpGuiMessages();
            Sleep(10);
        }
        if (main.m_activations == 1)
            result = STEP_OK;
        g_appWnd->m_application = nullptr;
    }
    SExit();
    return result;
}

// The test's signal that ends a HoldTheName child.
std::string ReleaseEventName(const char* appId)
{
    return std::string("Local\\") + appId + ".release";
}

// Takes the single-instance name and keeps it, without a window, until the
// test signals the release: however slowly a second start comes up, it finds
// the name held for as long as the test needs.
int HoldTheName(const char* appId)
{
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, ReleaseEventName(appId).c_str());
    if (!release)
        return STEP_NAME_TAKEN;
    const bool took = !SActivateRunningInstance(appId);
    if (took)
        WaitForSingleObject(release, 20000);
    CloseHandle(release);
    return took ? STEP_OK : STEP_NAME_TAKEN;
}

bool ClassExists(const char* name)
{
    WNDCLASSEXA info = {};
    info.cbSize = sizeof(info);
    return GetClassInfoExA(GetModuleHandleA(nullptr), name, &info) != FALSE;
}

int StartAndStop(uint32_t flags)
{
    char appId[SAPP_ID_SIZE];
    std::snprintf(appId, sizeof(appId), "KC%lX", GetCurrentProcessId());
    SInit(nullptr, flags, appId, "", 12.0f);
    if (!ClassExists(SWND_CLASS_NAME) || !ClassExists(GUI_CLASS_NAME))
        return STEP_CLASSES;
    const std::string name = std::string("@") + appId;
    if (!g_appWnd || FindWindowA(SWND_CLASS_NAME, name.c_str()) != g_appWnd->GetHandle())
        return STEP_APP_WINDOW;
    if (g_cursors.GetCount() != 21 || g_ctrlSerial != 32 || !g_gpuApp || g_bitMask[63] != (1ull << 63) ||
        g_exePath.IsEmpty() || g_exeFolder.IsEmpty() || SGui::GetFocusCtrl() != nullptr)
        return STEP_STATE;
    {
        ProbeGui window;
        const REC2 rect = {0, 0, 40, 30};
        if (!window.Create("child", GUI_STYLE_BORDER, &rect, nullptr, 4, false))
            return STEP_WINDOW;
    }
    // The tooltip holds a renderer: SExit deletes it before the GPU context.
    g_tooltip = new SGuiTip;
    if (!g_tooltip->Create("", GUI_STYLE_TOOL | GUI_STYLE_TOPMOST, nullptr, nullptr, 0, false))
        return STEP_WINDOW;
    if (g_drawFocusMark != ((flags & SINIT_FOCUSMARK) != 0))
        return STEP_STATE;
    if ((flags & SINIT_HOSTED) && g_modulePath.IsEmpty())
        return STEP_HOSTED;
    if (flags & SINIT_AUDIO)
    {
        // No sound device under Wine: the first failure is not one that may
        // pass, so there are no tries after it and no waits.
        // The start is timed again on its own: the whole SInit also makes the
        // Direct3D device, which a loaded machine slows down by seconds, while
        // retrying would take ten half-second waits.
        if (g_directSound)
        {
            g_directSound->Release();
            g_directSound = nullptr;
        }
        else
        {
            const DWORD audioStart = GetTickCount();
            SStartAudioService(g_appWnd->GetHandle());
            if (GetTickCount() - audioStart >= 2500)
                return STEP_AUDIO;
            SStopAudioService();
        }
    }
    if (g_netStarted)
        WSACleanup();
    SExit();
    if (ClassExists(SWND_CLASS_NAME) || ClassExists(GUI_CLASS_NAME))
        return STEP_CLASSES_GONE;
    if (g_appWnd || g_gpuApp || g_hInstance || g_threadMap.GetCount() != 0)
        return STEP_GLOBALS_GONE;
    for (const SFont& font : g_fonts)
    {
        if (font.GetName().GetCapacity() != 0)
            return STEP_BUFFERS_GONE;
    }
    if (g_emptyString.GetCapacity() != 0 || g_exePath.GetCapacity() != 0 || g_tooltip)
        return STEP_BUFFERS_GONE;
    return STEP_OK;
}

// The thread's apartment is entered before SInit (the host's, or one SInit
// cannot change); SExit must leave it entered: a further initialisation then
// only counts up (S_FALSE).
int StartAndStopInsideAnApartment(uint32_t flags, DWORD model)
{
    if (FAILED(CoInitializeEx(nullptr, model)))
        return STEP_COM;
    const int result = StartAndStop(flags);
    if (result != STEP_OK)
        return result;
    return CoInitializeEx(nullptr, model) == S_FALSE ? STEP_OK : STEP_COM;
}
// Stalls in a blocking call until the gate opens, whatever is asked of it.
class StalledWorker : public SThread
{
public:
    explicit StalledWorker(HANDLE gate) : m_gate(gate) {}
    bool Run() override
    {
        WaitForSingleObject(m_gate, INFINITE);
        return false;
    }

private:
    HANDLE m_gate;
};

// The client's exit: a worker that outlasts the wait for it is let go, the
// framework shuts down, and then the worker wakes and ends. After SExit the
// registry lock's memory is no lock any more; here it is filled with a
// pattern, so a worker that still entered it would change it, hang in it or
// crash.
int WakeALetGoWorkerAfterTheExit()
{
    char appId[SAPP_ID_SIZE];
    std::snprintf(appId, sizeof(appId), "KG%lX", GetCurrentProcessId());
    SInit(nullptr, 0, appId, "", 12.0f);
    HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Let go, the object is never deleted.
    StalledWorker* worker = new StalledWorker(gate);
    if (!gate || !worker->Start())
        return STEP_LATE_WORKER;
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, worker->GetThreadId());
    worker->RequestStop();
    worker->Wait(100);
    worker->LetGo();
    SExit();

    unsigned char pattern[sizeof(g_threadMapLock)];
    std::memset(pattern, 0xA5, sizeof(pattern));
    std::memcpy(&g_threadMapLock, pattern, sizeof(pattern));
    SetEvent(gate);
    const bool ended = thread && WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
    const bool untouched = std::memcmp(&g_threadMapLock, pattern, sizeof(pattern)) == 0;
    if (thread)
        CloseHandle(thread);
    CloseHandle(gate);
    return ended && untouched ? STEP_OK : STEP_LATE_WORKER;
}
}  // namespace

int RunChildScenario(const char* name)
{
    if (std::strncmp(name, "late-worker", 11) == 0)
        return WakeALetGoWorkerAfterTheExit();
    if (std::strncmp(name, "startup", 7) == 0)
        return StartAndStop(SINIT_NETWORK);
    if (std::strncmp(name, "audio", 5) == 0)
        return StartAndStop(SINIT_AUDIO);
    if (std::strncmp(name, "hosted", 6) == 0)
        return StartAndStopInsideAnApartment(SINIT_HOSTED | SINIT_FOCUSMARK, COINIT_APARTMENTTHREADED);
    if (std::strncmp(name, "multithreaded", 13) == 0)
        return StartAndStopInsideAnApartment(0, COINIT_MULTITHREADED);
    if (std::strncmp(name, "activate:", 9) == 0)
        return SActivateRunningInstance(ScenarioArgument(name)) ? STEP_OK : STEP_NOT_FOUND;
    if (std::strncmp(name, "activate-briefly:", 17) == 0)
        return SActivateRunningInstance(ScenarioArgument(name), 300) ? STEP_OK : STEP_NOT_FOUND;
    if (std::strncmp(name, "activate", 8) == 0)
        return SActivateRunningInstance() ? STEP_OK : STEP_NOT_FOUND;
    if (std::strncmp(name, "late-window:", 12) == 0)
        return StartLate(ScenarioArgument(name), 1500, true);
    if (std::strncmp(name, "no-window:", 10) == 0)
        return StartLate(ScenarioArgument(name), 1500, false);
    if (std::strncmp(name, "hold:", 5) == 0)
        return HoldTheName(ScenarioArgument(name));
    return -1;
}

TEST(Startup, StartsAndStopsTheFramework)
{
    EXPECT_EQ(RunChildProcess("startup"), static_cast<DWORD>(STEP_OK));
}

TEST(Startup, AudioWithoutADeviceEndsAtOnce)
{
    EXPECT_EQ(RunChildProcess("audio"), static_cast<DWORD>(STEP_OK));
}

TEST(Startup, HostedStartLeavesComToTheHost)
{
    EXPECT_EQ(RunChildProcess("hosted"), static_cast<DWORD>(STEP_OK));
}

TEST(Startup, ComIsUninitialisedOnlyWhenStartUpInitialisedIt)
{
    // SInit's apartment-threaded initialisation fails on a multithreaded
    // thread; SExit must not end the apartment that it did not enter.
    EXPECT_EQ(RunChildProcess("multithreaded"), static_cast<DWORD>(STEP_OK));
}

TEST(Startup, WorkerLetGoAtTheExitEndsSafelyAfterIt)
{
    EXPECT_EQ(RunChildProcess("late-worker"), static_cast<DWORD>(STEP_OK));
}

TEST(Startup, SecondStartActivatesTheRunningApplicationOnce)
{
    // Nothing answers to the client's identifier yet.
    EXPECT_EQ(RunChildProcess("activate"), static_cast<DWORD>(STEP_NOT_FOUND));

    // Stands in for the running client's application window.
    SWndApp running;
    ASSERT_TRUE(running.Create((std::string("@") + SAPP_ID).c_str(), nullptr));
    ProbeGui main;
    running.m_application = &main;
    EXPECT_EQ(RunChildProcess("activate"), static_cast<DWORD>(STEP_OK));
    PumpGuiMessages();
    EXPECT_EQ(main.m_activations, 1);

    running.m_application = nullptr;
    EXPECT_EQ(RunChildProcess("activate"), static_cast<DWORD>(STEP_OK));
    PumpGuiMessages();
    EXPECT_EQ(main.m_activations, 1);
}

// A child scenario running while the test goes on.
class ChildRun
{
public:
    explicit ChildRun(const std::string& scenario)
    {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string command = std::string("\"") + path + "\" --gtest_filter=" + CHILD_TEST_FILTER + " " +
                              CHILD_SWITCH + scenario;
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        m_started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &m_process) != FALSE;
    }
    ~ChildRun()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_process.hProcess, 30000) != WAIT_OBJECT_0)
            TerminateProcess(m_process.hProcess, CHILD_NOT_STARTED);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    DWORD Wait()
    {
        DWORD code = CHILD_NOT_STARTED;
        if (m_started && WaitForSingleObject(m_process.hProcess, 30000) == WAIT_OBJECT_0)
            GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }
    bool m_started;
    PROCESS_INFORMATION m_process = {};
};

// True once the single-instance name of the identifier exists.
bool WaitForInstanceName(const std::string& appId)
{
    const SString name = SInstanceMutexName(appId.c_str());
    for (int i = 0; i < 500; i++)
    {
        if (HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name))
        {
            CloseHandle(mutex);
            return true;
        }
        Sleep(10);
    }
    return false;
}

std::string OwnAppId(const char* prefix)
{
    char appId[SAPP_ID_SIZE];
    std::snprintf(appId, sizeof(appId), "%s%lX", prefix, GetCurrentProcessId());
    return appId;
}

TEST(Startup, SecondStartWaitsForTheWindowOfAStartThatHoldsTheName)
{
    // Two quick starts: the first holds the name but makes its window only
    // later; the second must neither run nor give up before the window exists.
    const std::string appId = OwnAppId("KL");
    ChildRun first("late-window:" + appId);
    ASSERT_TRUE(first.m_started);
    ASSERT_TRUE(WaitForInstanceName(appId));
    EXPECT_EQ(RunChildProcess(("activate:" + appId).c_str()), static_cast<DWORD>(STEP_OK));
    EXPECT_EQ(first.Wait(), static_cast<DWORD>(STEP_OK)) << "the first start got the activation";

    // The first start is over and released the name in SExit: a new start runs.
    EXPECT_EQ(RunChildProcess(("activate:" + appId).c_str()), static_cast<DWORD>(STEP_NOT_FOUND));
}

TEST(Startup, SecondStartRunsWhenTheHolderEndsWithoutAWindow)
{
    // The holder ends without releasing the name (abandoned): the waiting
    // start takes it over and runs.
    const std::string appId = OwnAppId("KA");
    ChildRun first("no-window:" + appId);
    ASSERT_TRUE(first.m_started);
    ASSERT_TRUE(WaitForInstanceName(appId));
    EXPECT_EQ(RunChildProcess(("activate:" + appId).c_str()), static_cast<DWORD>(STEP_NOT_FOUND));
    EXPECT_EQ(first.Wait(), static_cast<DWORD>(STEP_OK));
}

TEST(Startup, SecondStartGivesUpWaitingWithoutRunning)
{
    // The holder keeps the name longer than the second start waits and shows
    // no window: the second start still does not run.
    const std::string appId = OwnAppId("KW");
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, ReleaseEventName(appId.c_str()).c_str());
    ASSERT_NE(release, nullptr);
    ChildRun first("hold:" + appId);
    ASSERT_TRUE(first.m_started);
    ASSERT_TRUE(WaitForInstanceName(appId));
    EXPECT_EQ(RunChildProcess(("activate-briefly:" + appId).c_str()), static_cast<DWORD>(STEP_OK))
        << "a start that took the name over would answer that nothing runs";
    SetEvent(release);
    EXPECT_EQ(first.Wait(), static_cast<DWORD>(STEP_OK));
    CloseHandle(release);
}

TEST(Startup, InstanceNameIsPerUserAndIdentifier)
{
    const std::string name = SInstanceMutexName("KANDREL").GetText();
    char user[257] = {};
    DWORD size = sizeof(user);
    ASSERT_TRUE(GetUserNameA(user, &size));
    EXPECT_EQ(name, std::string("Local\\@KANDREL.") + user);
    EXPECT_NE(name, std::string(SInstanceMutexName("KANDREX").GetText()));
}

TEST(Startup, LoadResourceWritesAtThePositionOrNothing)
{
    SMem stream;
    stream.WriteRaw("ab", 2);
    EXPECT_FALSE(SLoadResource(nullptr, "BINARY", GUI_TEST_MISSING, &stream));
    EXPECT_EQ(stream.GetSize(), 2);
    EXPECT_FALSE(SLoadResource(nullptr, "PNG", GUI_TEST_BINARY, &stream));
    EXPECT_EQ(stream.GetSize(), 2);
    ASSERT_TRUE(SLoadResource(nullptr, "BINARY", GUI_TEST_BINARY, &stream));
    ASSERT_EQ(stream.GetSize(), 2 + 13);
    EXPECT_EQ(std::memcmp(stream.GetBuffer(), "ablayout bytes\n", 15), 0);
}
