#include "tests/gui/GuiTestSetup.h"

#include <atomic>
#include <thread>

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
        if (child)
            ExitProcess(static_cast<UINT>(RunChildScenario(child + std::strlen(CHILD_SWITCH))));
        char appId[SAPP_ID_SIZE];
        std::snprintf(appId, sizeof(appId), "KT%lX", GetCurrentProcessId());
        SInit(nullptr, 0, appId, "", 12.0f);
    }
    void TearDown() override { SExit(); }
};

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
    static DeadProbe* model = new DeadProbe;
    std::memcpy(memory, static_cast<void*>(model), sizeof(void*));
}
}  // namespace

DWORD RunChildProcess(const char* scenario)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string command = std::string("\"") + path + "\" --gtest_filter=" + CHILD_TEST_FILTER + " " + CHILD_SWITCH +
                          scenario;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return CHILD_NOT_STARTED;
    DWORD code = CHILD_NOT_STARTED;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, CHILD_NOT_STARTED);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

void PumpGuiMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

namespace
{
void SendMouseButton(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
}

// The screen point of the last pointer move the dragging thread took from
// its queue. Moves waiting in a queue are merged into the newest, so each
// point of a drag is set only once the one before has been taken.
std::atomic<LONG> g_takenMoveX{0};
std::atomic<LONG> g_takenMoveY{0};

LRESULT CALLBACK RecordTakenMove(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == WM_MOUSEMOVE)
    {
        g_takenMoveX = message->pt.x;
        g_takenMoveY = message->pt.y;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Sets the pointer and waits until the dragging thread has taken the move.
void MovePointerTaken(POINT point)
{
    POINT now = {};
    GetCursorPos(&now);
    SetCursorPos(point.x, point.y);
    if (now.x == point.x && now.y == point.y)
        return;
    for (int i = 0; i < 1000 && (g_takenMoveX != point.x || g_takenMoveY != point.y); i++)
        Sleep(5);
}
}  // namespace

void DragWithRealMouse(SGui* window, SGuiBase* target, const std::vector<POINT>& path)
{
    std::atomic<bool> done(false);
    window->m_pressedLeft = nullptr;
    // The press comes from the thread that takes it. Wine keeps each
    // thread's last answer of GetAsyncKeyState for up to 50 ms and a press
    // that another thread injects does not renew it: a control that polls
    // the button as soon as the press arrives could read it as still up and
    // end its drag at once (seen in Wine's server trace: no key state was
    // asked for after the press). A release stays visible either way.
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, RecordTakenMove, nullptr, GetCurrentThreadId());
    std::thread user([&] {
        for (int i = 0; i < 500 && *static_cast<SGuiBase* volatile*>(&window->m_pressedLeft) != target; i++)
            Sleep(10);
        Sleep(100);
        for (const POINT& point : path)
        {
            MovePointerTaken(point);
            Sleep(150);
        }
        SendMouseButton(MOUSEEVENTF_LEFTUP);
        done = true;
    });
    for (int i = 0; i < 2000 && !done; i++)
    {
        PumpGuiMessages();
        Sleep(5);
    }
    user.join();
    if (hook)
        UnhookWindowsHookEx(hook);
}

ProbeCtrl::ProbeCtrl() : m_answerCode(0), m_answer(0), m_destroyed(nullptr)
{
}

ProbeCtrl::~ProbeCtrl()
{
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
    if (code == CTRL_EVENT_FOCUS && data)
    {
        seen.changeWindow = static_cast<FOCUS_CHANGE*>(data)->window;
        seen.changeCtrl = static_cast<FOCUS_CHANGE*>(data)->control;
    }
    g_seen.push_back(seen);
    SGuiBase::OnEvent(code, a, b, data);
    return code == m_answerCode ? m_answer : 0;
}

int64_t ProbeCtrl::OnNotify(SGuiBase* sender, int code, int64_t a, int64_t, void*)
{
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
        m_createHandle = m_hwnd;
        return m_createAnswer;
    }
    return SGui::OnEvent(code, a, b, data);
}

int64_t ProbeGui::OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t, void* data)
{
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
    if (!cell)
    {
        cell = window->m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        cell->m_kind = GUI_CELL_CTRL;
    }
    ProbeCtrl* ctrl = new ProbeCtrl;
    ctrl->Create(0);
    ctrl->m_cell = cell;
    cell->m_kind = GUI_CELL_CTRL;
    cell->m_ctrls.Add(ctrl);
    return ctrl;
}
