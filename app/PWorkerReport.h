#pragma once

#include <windows.h>

// The message a worker posts to a window (wParam a code, lParam a value);
// the toolkit hands it to the window on its own thread as the worker event.
constexpr UINT APP_MSG_WORKER = WM_APP + 2020;

// Posts the worker message to the window; nothing for a null window. Workers
// copy the handle before they start and never look at window objects, which
// belong to the GUI thread.
void PPostWorkerCode(HWND window, int code, int value);
