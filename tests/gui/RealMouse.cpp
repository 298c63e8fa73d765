#include "tests/gui/RealMouse.h"

#include <atomic>
#include <thread>

#include "gui/SGui.h"
#include "tests/platform/PumpGuiMessages.h"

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

bool MoveTaken(POINT point)
{
    return g_takenMoveX == point.x && g_takenMoveY == point.y;
}

// Sets the pointer; false when it was there already (no move comes).
bool SetPointer(POINT point)
{
    POINT now = {};
    GetCursorPos(&now);
    SetCursorPos(point.x, point.y);
    return now.x != point.x || now.y != point.y;
}

// Pumps this thread's messages until the condition holds, at most about 5 s.
template <class Condition>
void PumpUntilOrGiveUp(Condition condition)
{
    for (int i = 0; i < 1000 && !condition(); i++)
    {
        PumpGuiMessages();
        Sleep(5);
    }
}

void PumpForMs(int milliseconds)
{
    const DWORD start = GetTickCount();
    PumpUntilOrGiveUp([&] { return GetTickCount() - start >= static_cast<DWORD>(milliseconds); });
}
}  // namespace

void DragWithRealMouse(SGui* window, SGuiBase* target, const std::vector<POINT>& path, DragLoop loop)
{
    window->m_pressedLeft = nullptr;
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, RecordTakenMove, nullptr, GetCurrentThreadId());
    // The press comes from the thread that takes it. Wine keeps each
    // thread's last answer of GetAsyncKeyState for up to 50 ms and a press
    // that another thread injects does not renew it: a control that polls
    // the button as soon as the press arrives could read it as still up and
    // end its drag at once (seen in Wine's server trace: no key state was
    // asked for after the press). A release stays visible either way.
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    if (loop == DragLoop::Messages)
    {
        // This thread moves the pointer too. Wine turns the X server's
        // pointer events into moves when the thread reads them, and drops
        // only those older than the thread's own last warp: after a warp by
        // another thread, a late crossing event took the pointer back to the
        // point before (seen in Wine's cursor trace).
        PumpUntilOrGiveUp([&] { return window->m_pressedLeft == target; });
        PumpForMs(100);
        for (const POINT& point : path)
        {
            if (SetPointer(point))
                PumpUntilOrGiveUp([&] { return MoveTaken(point); });
            PumpForMs(150);
        }
        SendMouseButton(MOUSEEVENTF_LEFTUP);
        PumpGuiMessages();
    }
    else
    {
        // The control's own loop runs on this thread until the release: the
        // pointer is moved from another. The loop reads the pointer from the
        // X server itself, so late X events cannot take it back.
        std::atomic<bool> done(false);
        std::thread user([&] {
            for (int i = 0; i < 500 && *static_cast<SGuiBase* volatile*>(&window->m_pressedLeft) != target; i++)
                Sleep(10);
            Sleep(100);
            for (const POINT& point : path)
            {
                if (SetPointer(point))
                {
                    for (int i = 0; i < 1000 && !MoveTaken(point); i++)
                        Sleep(5);
                }
                Sleep(150);
            }
            SendMouseButton(MOUSEEVENTF_LEFTUP);
            done = true;
        });
        PumpUntilOrGiveUp([&] { return done.load(); });
        user.join();
    }
    if (hook)
        UnhookWindowsHookEx(hook);
}

