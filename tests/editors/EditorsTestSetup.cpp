// The editors' Windows tests start the framework once per test process, under
// an application identifier of their own, and register the editor controls
// with the factory as the program does right after SInit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "editors/SEditorControls.h"
#include "gui/SInit.h"
#include "tests/platform/PlatformTestSetup.h"

namespace
{
class EditorsEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        char appId[SAPP_ID_SIZE];
        std::snprintf(appId, sizeof(appId), "KE%lX", GetCurrentProcessId());
        SInit(nullptr, 0, appId, "", 12.0f);
        SRegisterEditorControls();
    }
    void TearDown() override { SExit(); }
};

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new EditorsEnvironment);
}  // namespace

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
