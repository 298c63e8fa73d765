#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "tests/platform/PumpGuiMessages.h"
#include "tests/gui/RealMouse.h"

// The toolkit's tests run with the framework started once per test process
// (SInit at the start of the run, SExit at its end) under an application
// identifier of their own, so parallel test processes do not find each
// other's application windows.

// Start-up runs once per process, so its tests run this test program again
// with CHILD_SWITCH and a scenario name: the child skips the shared start-up,
// runs RunChildScenario and ends with its result as the exit code.
constexpr const char* CHILD_SWITCH = "--gui-child=";
// A test of the program that exists, so the child's test run is not empty.
constexpr const char* CHILD_TEST_FILTER = "Startup.*";
constexpr DWORD CHILD_NOT_STARTED = 0xDEAD;
// Defined by the start-up tests: 0 for success, another value names the
// step that failed.
int RunChildScenario(const char* name);
// Runs the scenario in a child process and answers its exit code.
DWORD RunChildProcess(const char* scenario);

// One event or notification as a probe saw it.
struct SeenEvent
{
    int code;
    int64_t a;
    const void* sender;  // the control or window that received it
    SGui* changeWindow;  // FOCUS_CHANGE data, when given
    SGuiBase* changeCtrl;
};

// Everything the probes of a test saw, in order.
extern std::vector<SeenEvent> g_seen;

// A control that records its events and notifications in g_seen and answers
// m_answer (per code when listed). Once deleted, its memory stays and any
// virtual call through a stale pointer fails the running test.
class ProbeCtrl : public SGuiBase
{
public:
    ProbeCtrl();
    ~ProbeCtrl() override;
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    void Draw(SGpu*, REC2*) override {}
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    int64_t OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data) override;

    // The answer to one code; other codes answer 0.
    int m_answerCode;
    int64_t m_answer;
    // Set by the destructor when given.
    bool* m_destroyed;
};

// A window that records its events and owner notifications in g_seen and
// answers m_createAnswer to GUI_EVENT_CREATE.
class ProbeGui : public SGui
{
public:
    ProbeGui();
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override;

    int64_t m_createAnswer;
    // The window handle as GUI_EVENT_CREATE saw it.
    HWND m_createHandle;
    int m_activations;
};

// A created, shown probe control placed in a new control cell split off the
// window's root (or appended to the cell when given).
ProbeCtrl* AddProbe(SGui* window, SGuiCell* cell = nullptr);
