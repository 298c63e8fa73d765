/*
 * Drives real mouse and keyboard input for the GUI tests while this thread keeps pumping its
 * messages, so windows created on this thread can react during every wait. Waits run against
 * GetTickCount deadlines. Key and button presses go out from a helper thread, and this thread
 * pumps between the down and up events. BringForward and MapOnce repeat or prepare foreground
 * requests, because the first mapping of a window can take back an early request.
 */
#include "tests/gui/menu/MenuTestInput.h"

#include <atomic>
#include <thread>

#include "tests/gui/GuiTestSetup.h"

void PumpFor(int milliseconds)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    // The cast to int turns a passed deadline negative even after the tick counter wraps; e.g. end
    // 10 after a wrap with the count at 0xFFFFFFF0 gives 26 ms still left.
    while (static_cast<int>(end - GetTickCount()) > 0)
    {
        PumpGuiMessages();
        Sleep(5);
    }
    // One last pump after the deadline, so messages posted during the final sleep are handled
    // before returning.
    PumpGuiMessages();
}

bool PumpUntil(const std::function<bool()>& condition, int milliseconds)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    while (!condition() && static_cast<int>(end - GetTickCount()) > 0)
    {
        PumpGuiMessages();
        Sleep(5);
    }
    // The condition is asked again instead of reusing the loop's answer, so a state reached in the
    // last pump still counts.
    return condition();
}

void MoveMouseTo(int x, int y)
{
    SetCursorPos(x, y);
    // The pause lets the mouse-move messages caused by the jump reach the windows.
    PumpFor(150);
}

namespace
{
// Sends the inputs from another thread, pausing between them, while this
// thread pumps.
void SendFromUser(INPUT first, INPUT second)
{
    std::atomic<bool> done(false);
    // The lambda captures by reference; the join below keeps first, second and done alive for as
    // long as the thread runs.
    std::thread user([&] {
        SendInput(1, &first, sizeof(first));
        Sleep(80);
        SendInput(1, &second, sizeof(second));
        Sleep(30);
        done = true;
    });
    // Pumps instead of blocking, because the receiving windows belong to this thread and would
    // stall otherwise.
    while (!done)
    {
        PumpGuiMessages();
        Sleep(5);
    }
    user.join();
    // Lets the effects of the release settle before the caller checks them.
    PumpFor(150);
}
}  // namespace

void ClickAt(int x, int y)
{
    MoveMouseTo(x, y);
    INPUT down = {};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendFromUser(down, up);
}

void PressKey(WORD key)
{
    INPUT down = {};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    INPUT up = down;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    SendFromUser(down, up);
}

bool BringForward(HWND hwnd)
{
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // Wine maps the window on the X server asynchronously; a foreground
    // request before that is taken back by the X server's focus events.
    PumpFor(200);
    // steady counts consecutive checks, 50 ms apart, that find hwnd in the foreground. Three in a
    // row, or 40 tries (about 2 s), end the loop. Any loss resets the count and asks again.
    int steady = 0;
    for (int i = 0; i < 40 && steady < 3; i++)
    {
        if (GetForegroundWindow() != hwnd)
        {
            steady = 0;
            SetForegroundWindow(hwnd);
        }
        else
        {
            steady++;
        }
        PumpFor(50);
    }
    return GetForegroundWindow() == hwnd;
}

void MapOnce(HWND hwnd)
{
    HWND previous = GetForegroundWindow();
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    SetForegroundWindow(hwnd);
    PumpFor(300);
    ShowWindow(hwnd, SW_HIDE);
    // Hands the foreground back afterwards, so mapping the hidden window leaves the focus where it
    // was.
    if (previous)
        SetForegroundWindow(previous);
    PumpFor(100);
}
