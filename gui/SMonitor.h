#pragma once

#include <windows.h>

#include "core/Types.h"

// Fills out with the work area (the screen less the task bars) of the
// monitor nearest the window and returns out. Without a monitor, the primary
// work area; when the monitor's information cannot be read, {0, 0, 0, 0}.
REC2* SGetMonitorWorkArea(REC2* out, HWND window);
// The work area of the monitor, or of the primary one for a null monitor,
// as {x, y, width, height}; {0, 0, 0, 0} when it cannot be read.
REC2 SGetWorkAreaOf(HMONITOR monitor);
// {left, top, right, bottom} as {x, y, width, height}: the smaller edges and
// the distances between them; a distance that does not fit an int is 0.
REC2 SRectFromEdges(long left, long top, long right, long bottom);
