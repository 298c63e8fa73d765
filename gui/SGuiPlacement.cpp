/*
 * Saves and restores a window's placement as a JSON text stored in the registry under
 * Software\company\application, one value per name. SavePlacement writes the normal-position
 * rectangle, the visible, minimised and maximised flags, the GetDesktopId value as GUID text and
 * the cell sizes of m_root. LoadPlacement checks the record, fits the rectangle into the work area
 * of the nearest monitor and applies it. It then reloads the cell sizes and restores the
 * minimised, maximised and visible states, in that order. Both answer false when the window has no
 * handle.
 */
#include <objbase.h>

#include <algorithm>

#include "core/SJsonObj.h"
#include "core/SRegistry.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SMonitor.h"

namespace
{
// Screen coordinates fit in signed 16 bits; a record beyond them was not
// written by this program.
constexpr int64_t MAX_COORDINATE = 32767;
constexpr int64_t MIN_COORDINATE = -32768;
// "{" + 36 characters + "}" and the terminating zero.
constexpr int GUID_TEXT_SIZE = 39;

// A null company or application is written as empty text.
SString PlacementKey(const char* company, const char* application)
{
    SString key;
    key.Format("Software\\%s\\%s", company ? company : "", application ? application : "");
    return key;
}

bool InCoordinateRange(int64_t value)
{
    return value >= MIN_COORDINATE && value <= MAX_COORDINATE;
}

// Fits one axis of the rectangle into the work area: moved inside it, and
// shrunk to it when larger unless the size is fixed (then it starts at the
// work area's edge).
void FitAxis(int* position, int* length, int areaStart, int areaLength, bool fixedSize)
{
    // A rectangle that fits is only moved. With an area from 0 of 1920 and x 1800, w 400: 2200
    // exceeds 1920, so x becomes 1520. With w 2000, x becomes 0 and w becomes 1920 unless the size
    // is fixed.
    if (*length <= areaLength)
    {
        *position = std::max(*position, areaStart);
        if (*position + *length > areaStart + areaLength)
            *position = areaStart + areaLength - *length;
        return;
    }
    *position = areaStart;
    if (!fixedSize)
        *length = areaLength;
}
}  // namespace

bool SGui::SavePlacement(const char* company, const char* application, const char* name)
{
    if (!m_hwnd)
        return false;
    SJsonObj record;
    const GUID desktop = GetDesktopId();
    wchar_t wideId[GUID_TEXT_SIZE] = {};
    char desktopText[GUID_TEXT_SIZE] = {};
    // When either conversion fails, the desktop field is stored empty.
    if (StringFromGUID2(desktop, wideId, GUID_TEXT_SIZE) <= 0 ||
        WideCharToMultiByte(CP_ACP, 0, wideId, -1, desktopText, GUID_TEXT_SIZE, nullptr, nullptr) <= 0)
        desktopText[0] = '\0';
    record.SetString("desktop", desktopText);

    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    // rcNormalPosition is the restored rectangle, so a minimised or maximised window still saves
    // its normal size and position.
    GetWindowPlacement(m_hwnd, &placement);
    record.SetInt("left", placement.rcNormalPosition.left);
    record.SetInt("top", placement.rcNormalPosition.top);
    record.SetInt("right", placement.rcNormalPosition.right);
    record.SetInt("bottom", placement.rcNormalPosition.bottom);
    record.SetBool("visible", m_visible);
    record.SetBool("minimized", IsIconic(m_hwnd) != FALSE);
    record.SetBool("maximized", IsZoomed(m_hwnd) != FALSE);
    // The layout's cell sizes are nested under "root" and read back by LoadPlacement.
    m_root.SaveSizes(record.SetObject("root"));

    SString text;
    record.AppendText(text);
    SRegistry registry;
    return registry.Write(PlacementKey(company, application), name, text);
}

bool SGui::LoadPlacement(const char* company, const char* application, const char* name, bool keepVisibility,
                         bool keepMinimised)
{
    if (!m_hwnd)
        return false;
    SRegistry registry;
    const SString text = registry.Read(PlacementKey(company, application), name);
    // A value that does not start with '{' is refused before it is parsed.
    if (text.GetText()[0] != '{')
        return false;
    SJsonObj record;
    if (!record.Parse(text))
        return false;

    const int64_t left = record.ReadInt("left");
    const int64_t top = record.ReadInt("top");
    const int64_t right = record.ReadInt("right");
    const int64_t bottom = record.ReadInt("bottom");
    // After this check right - left and bottom - top are nonnegative and fit in int.
    if (!InCoordinateRange(left) || !InCoordinateRange(top) || !InCoordinateRange(right) ||
        !InCoordinateRange(bottom) || right < left || bottom < top)
        return false;
    const bool visible = record.ReadFlag("visible");
    const bool minimized = record.ReadFlag("minimized");
    const bool maximized = record.ReadFlag("maximized");

    int x = static_cast<int>(left);
    int y = static_cast<int>(top);
    int width = static_cast<int>(right - left);
    int height = static_cast<int>(bottom - top);
    // A window that cannot be resized keeps its real size, and is fitted to
    // the work area with it.
    const bool fixedSize = (m_style & (GUI_STYLE_BORDER | GUI_STYLE_RESIZE)) != (GUI_STYLE_BORDER | GUI_STYLE_RESIZE);
    if (fixedSize)
    {
        RECT current = {};
        GetWindowRect(m_hwnd, &current);
        width = current.right - current.left;
        height = current.bottom - current.top;
    }
    const RECT stored = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                         static_cast<LONG>(bottom)};
    // The stored rectangle, not the fitted one, picks the monitor, and the nearest one is used
    // when it lies on none.
    const REC2 area = SGetWorkAreaOf(MonitorFromRect(&stored, MONITOR_DEFAULTTONEAREST));
    FitAxis(&x, &width, area.x, area.w, fixedSize);
    FitAxis(&y, &height, area.y, area.h, fixedSize);

    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    placement.flags = 0;
    // A window already on screen stays there while it moves.
    placement.showCmd = IsWindowVisible(m_hwnd) ? SW_SHOWNOACTIVATE : SW_HIDE;
    placement.rcNormalPosition = RECT{x, y, x + width, y + height};
    SetWindowPlacement(m_hwnd, &placement);

    // The sizes are optional; when they are present the layout is rebuilt from them at once.
    if (const SJsonObj* sizes = record.ReadObject("root"))
    {
        m_root.LoadSizes(sizes);
        UpdateLayout(nullptr, nullptr);
    }

    // Minimise comes before maximise. Both branches show a hidden window and set m_visible, which
    // the visibility step below then compares.
    if (!keepMinimised && minimized)
    {
        if (m_visible)
        {
            ShowWindow(m_hwnd, SW_MINIMIZE);
        }
        else
        {
            m_visible = true;
            ShowWindow(m_hwnd, SW_SHOWMINIMIZED);
        }
    }
    // A hidden window is first shown without activation, then maximised, laid out and brought to
    // the foreground.
    if (maximized)
    {
        if (m_visible)
        {
            ShowWindow(m_hwnd, SW_SHOWMAXIMIZED);
        }
        else
        {
            m_visible = true;
            ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
            ShowWindow(m_hwnd, SW_SHOWMAXIMIZED);
            UpdateLayout(nullptr, nullptr);
            SetForegroundWindow(m_hwnd);
        }
    }
    // Runs last, so it can undo the showing done above: a record with visible false and maximized
    // true ends up maximised but hidden.
    if (!keepVisibility && visible != m_visible)
    {
        m_visible = visible;
        if (visible)
        {
            ShowWindow(m_hwnd, IsZoomed(m_hwnd) ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
            SetForegroundWindow(m_hwnd);
        }
        else
        {
            ShowWindow(m_hwnd, SW_HIDE);
        }
    }
    return true;
}
