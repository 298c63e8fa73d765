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
#include "gui/SGuiTip.h"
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
};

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
}  // namespace

int RunChildScenario(const char* name)
{
    if (std::strncmp(name, "startup", 7) == 0)
        return StartAndStop(SINIT_NETWORK);
    if (std::strncmp(name, "audio", 5) == 0)
        return StartAndStop(SINIT_AUDIO);
    if (std::strncmp(name, "hosted", 6) == 0)
        return StartAndStopInsideAnApartment(SINIT_HOSTED | SINIT_FOCUSMARK, COINIT_APARTMENTTHREADED);
    if (std::strncmp(name, "multithreaded", 13) == 0)
        return StartAndStopInsideAnApartment(0, COINIT_MULTITHREADED);
    if (std::strncmp(name, "activate", 8) == 0)
        return SActivateRunningInstance() ? STEP_OK : STEP_NOT_FOUND;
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
