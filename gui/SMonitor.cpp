/*
 * Reads the Win32 work area of a given monitor, of the primary monitor, or of the monitor nearest
 * a window, and converts its edges into {x, y, width, height} with SRectFromEdges.
 */
#include "gui/SMonitor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

REC2 SRectFromEdges(long left, long top, long right, long bottom)
{
    // The subtraction is done in long long so it cannot overflow long, and swapped edges still
    // work: left 100 and right 50 give x 50 and width 50.
    const long long width = std::llabs(static_cast<long long>(right) - left);
    const long long height = std::llabs(static_cast<long long>(bottom) - top);
    return REC2{static_cast<int>(std::min(left, right)), static_cast<int>(std::min(top, bottom)),
                width > INT_MAX ? 0 : static_cast<int>(width), height > INT_MAX ? 0 : static_cast<int>(height)};
}

REC2 SGetWorkAreaOf(HMONITOR monitor)
{
    if (!monitor)
    {
        RECT area = {};
        if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
            return REC2{0, 0, 0, 0};
        return SRectFromEdges(area.left, area.top, area.right, area.bottom);
    }
    MONITORINFO info = {};
    // GetMonitorInfoA needs cbSize set before the call.
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoA(monitor, &info))
        return REC2{0, 0, 0, 0};
    return SRectFromEdges(info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom);
}

REC2* SGetMonitorWorkArea(REC2* out, HWND window)
{
    *out = SGetWorkAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
    return out;
}
