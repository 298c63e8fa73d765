/*
 * Lets worker threads post a code and a value to a window's thread.
 */
#include "app/PWorkerReport.h"

void PPostWorkerCode(HWND window, int code, int value)
{
    if (window)
        PostMessageA(window, APP_MSG_WORKER, WPARAM(code), LPARAM(value));
}
