#pragma once

#include <windows.h>

// What the framework's start-up provides to windows, the renderer and fonts,
// brought up once per test process: the window and thread registry locks,
// the main thread's record, the cursors, the hidden-window class, the COM
// apartment, the GPU context and the default fonts. Tests call it first.
void StartPlatformForTests();

// A topmost, visible pop-up window at that place on the screen, for tests
// that check what a renderer puts on the screen; null when Windows refuses.
HWND CreateVisibleWindow(int x, int y, int width, int height);

// Dispatches the messages waiting for this thread.
void PumpMessages();
