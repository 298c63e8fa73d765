#pragma once

#include <windows.h>

#include <functional>

// Real input for the popup tests, which run on a desktop of their own.

// Pumps this thread's messages for about the given time.
void PumpFor(int milliseconds);
// Pumps until the condition holds or the time is up; the condition's last
// answer.
bool PumpUntil(const std::function<bool()>& condition, int milliseconds);
// Moves the pointer to the screen point and lets the windows see it.
void MoveMouseTo(int x, int y);
// Presses and releases the left button at the screen point, with a pause
// between, this thread pumping meanwhile.
void ClickAt(int x, int y);
// Presses and releases a key, this thread pumping meanwhile.
void PressKey(WORD key);
// Shows the window and makes it the foreground window; false when it does
// not become one.
bool BringForward(HWND hwnd);
// Shows the hidden window once, brings it forward and hides it again.
// Under Wine the first mapping of a window on the X server takes back a
// foreground request made right after it, so a popup that is to take the
// focus in a test has been mapped before.
void MapOnce(HWND hwnd);
