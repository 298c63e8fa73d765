/*
 * Starts the framework once per test process through a global test environment, unless the process
 * is a child started to run one start-up scenario. Probe controls and windows append what they
 * receive to g_seen so tests can check order. A deleted probe's memory is never freed; instead its
 * virtual table pointer is switched to DeadProbe's, so any later virtual call through a stale
 * pointer fails the running test rather than touching freed memory.
 */
#include "tests/gui/GuiTestSetup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SInit.h"

std::vector<SeenEvent> g_seen;

namespace
{
class GuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // A child process runs one start-up scenario of its own and ends.
        const char* child = std::strstr(GetCommandLineA(), CHILD_SWITCH);
        // The child exits here, before SInit, so its scenario performs its own start-up, and gtest
        // never reaches the filtered tests.
        if (child)
            ExitProcess(static_cast<UINT>(RunChildScenario(child + std::strlen(CHILD_SWITCH))));
        char appId[SAPP_ID_SIZE];
        // The identifier is "KT" followed by the process id in hex; process 4660 gives "KT1234".
        std::snprintf(appId, sizeof(appId), "KT%lX", GetCurrentProcessId());
        SInit(nullptr, 0, appId, "", 12.0f);
    }
    void TearDown() override { SExit(); }
};

// Registration happens during static initialisation, before main runs the tests; gtest owns the
// environment from then on.
testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new GuiEnvironment);

// What a deleted probe turns into: every virtual call fails the test.
class DeadProbe : public ProbeCtrl
{
public:
    int64_t OnEvent(int code, int64_t, int64_t, void*) override
    {
        ADD_FAILURE() << "event " << code << " sent to a deleted control";
        return 0;
    }
    int64_t OnNotify(SGuiBase*, int code, int64_t, int64_t, void*) override
    {
        ADD_FAILURE() << "notification " << code << " sent to a deleted control";
        return 0;
    }
    void FreeResources() override { ADD_FAILURE() << "FreeResources of a deleted control"; }
    void Enable(bool) override { ADD_FAILURE() << "Enable of a deleted control"; }
    void DrawCaret(SGpu*) override { ADD_FAILURE() << "DrawCaret of a deleted control"; }
    void Draw(SGpu*, REC2*) override { ADD_FAILURE() << "Draw of a deleted control"; }
};

// The first word of a polymorphic object is its virtual table pointer
// (the ABI of both compilers the project uses).
void MarkDead(void* memory)
{
    // A single model is created on first use and never deleted; only its virtual table pointer is
    // used.
    static DeadProbe* model = new DeadProbe;
    // Only the first pointer-sized word is overwritten, so the rest of the destroyed object stays
    // as the destructor left it.
    std::memcpy(memory, static_cast<void*>(model), sizeof(void*));
}
}  // namespace

DWORD RunChildProcess(const char* scenario)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    // The filter keeps the child's test run non-empty, and the switch carries the scenario name.
    std::string command = std::string("\"") + path + "\" --gtest_filter=" + CHILD_TEST_FILTER + " " + CHILD_SWITCH +
                          scenario;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return CHILD_NOT_STARTED;
    DWORD code = CHILD_NOT_STARTED;
    // The wait is 60 seconds. On timeout the child is killed and the result stays
    // CHILD_NOT_STARTED, as it does if the exit code cannot be read.
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, CHILD_NOT_STARTED);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

ProbeCtrl::ProbeCtrl() : m_answerCode(0), m_answer(0), m_destroyed(nullptr)
{
}

ProbeCtrl::~ProbeCtrl()
{
    // Lets a test observe that the framework deleted the control.
    if (m_destroyed)
        *m_destroyed = true;
}

void* ProbeCtrl::operator new(size_t size)
{
    return ::operator new(size);
}

void ProbeCtrl::operator delete(void* memory)
{
    // Kept, never freed: a stale pointer then reaches DeadProbe instead of
    // freed memory.
    MarkDead(memory);
}

int64_t ProbeCtrl::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    SeenEvent seen = {code, a, this, nullptr, nullptr};
    // The focus-change data is read only for focus events that carry it.
    if (code == CTRL_EVENT_FOCUS && data)
    {
        seen.changeWindow = static_cast<FOCUS_CHANGE*>(data)->window;
        seen.changeCtrl = static_cast<FOCUS_CHANGE*>(data)->control;
    }
    g_seen.push_back(seen);
    // The base handler still runs, but its result is dropped: only m_answerCode answers m_answer,
    // and every other code answers 0.
    SGuiBase::OnEvent(code, a, b, data);
    return code == m_answerCode ? m_answer : 0;
}

int64_t ProbeCtrl::OnNotify(SGuiBase* sender, int code, int64_t a, int64_t, void*)
{
    // The notifying control is recorded in changeCtrl, and the receiving probe is recorded as
    // sender.
    g_seen.push_back(SeenEvent{code, a, this, nullptr, sender});
    return 0;
}

ProbeGui::ProbeGui() : m_createAnswer(0), m_createHandle(nullptr), m_activations(0)
{
}

int64_t ProbeGui::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    if (code == GUI_EVENT_ACTIVATE)
        m_activations++;
    g_seen.push_back(SeenEvent{code, a, this, nullptr, nullptr});
    if (code == GUI_EVENT_CREATE)
    {
        // The handle is captured as seen during creation, and SGui's handler is skipped for this
        // event.
        m_createHandle = m_hwnd;
        return m_createAnswer;
    }
    return SGui::OnEvent(code, a, b, data);
}

int64_t ProbeGui::OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t, void* data)
{
    // Here sender is the control that raised the event, not this window.
    SeenEvent seen = {code, a, ctrl, nullptr, nullptr};
    if (code == GUI_NOTIFY_FOCUS && data)
    {
        seen.changeWindow = static_cast<FOCUS_CHANGE*>(data)->window;
        seen.changeCtrl = static_cast<FOCUS_CHANGE*>(data)->control;
    }
    g_seen.push_back(seen);
    return 0;
}

ProbeCtrl* AddProbe(SGui* window, SGuiCell* cell)
{
    // Without a cell, a new one is split off the window's root and made a control cell.
    if (!cell)
    {
        cell = window->m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        cell->m_kind = GUI_CELL_CTRL;
    }
    ProbeCtrl* ctrl = new ProbeCtrl;
    ctrl->Create(0);
    ctrl->m_cell = cell;
    // A given cell is forced to the control kind as well, so the control added to it counts.
    cell->m_kind = GUI_CELL_CTRL;
    cell->m_ctrls.Add(ctrl);
    return ctrl;
}
