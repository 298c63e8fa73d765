#include <windows.h>

#include <gtest/gtest.h>

#include "core/SThread.h"

namespace {

// Workers register in the thread registry, whose lock the framework's
// start-up makes; these tests run without the framework.
class ThreadRegistryEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        InitializeCriticalSection(&g_threadMapLock);
        SThreadRegister(GetCurrentThreadId());
    }
    void TearDown() override
    {
        SThreadUnregisterAll();
        DeleteCriticalSection(&g_threadMapLock);
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ThreadRegistryEnvironment);

}  // namespace
