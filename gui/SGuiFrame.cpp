// The own frame of toolkit windows: the client origin, size states and
// tracking limits, the hit test that gives Windows resize edges, caption and
// buttons, the caption buttons' actions, and showing or hiding the window
// from its notification-area icon or on request.

#include "gui/SGui.h"

#include <windowsx.h>

#include "gui/GuiCodes.h"
#include "gui/SGuiBase.h"
#include "gui/SGuiFrameGeometry.h"
#include "gui/SMonitor.h"
#include "platform/SWndApp.h"

namespace
{
// Type code of the text control: three letters, the first highest.
constexpr uint32_t TEXT_TYPE_CODE = ('T' << 16) | ('X' << 8) | 'T';
// The size grip of a status text reaches this far in from the corner.
constexpr int SIZE_GRIP = 16;
// With no minimum a window cannot be tracked smaller than this.
constexpr int DEFAULT_MIN_TRACK = 100;

bool Contains(const REC2& rect, int x, int y)
{
    return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}
}  // namespace

// ---------------------------------------------------------------------------
// Creation, size and tracking limits

void SGui::OnFrameCreate()
{
    m_clientOriginX = 0;
    m_clientOriginY = 0;
    m_restored = !(IsIconic(m_hwnd) || IsZoomed(m_hwnd));
}

void SGui::OnFrameSize(WPARAM kind)
{
    UpdateClientOrigin();
    if (m_gpu.GetMode() == GPU_MODE_WINDOW)
        m_gpu.Resize();
    else if (m_gpu.GetMode() == GPU_MODE_NONE && !m_designMode && m_hwnd)
        m_gpu.AttachToWindow(this, m_hwnd);
    UpdateLayout(nullptr, nullptr);
    switch (kind)
    {
    case SIZE_RESTORED:
        if (!m_restored)
        {
            m_restored = true;
            OnEvent(GUI_EVENT_RESTORE, 0, 0, nullptr);
        }
        break;
    case SIZE_MINIMIZED:
        m_restored = false;
        OnEvent(GUI_EVENT_MINIMIZE, 0, 0, nullptr);
        break;
    case SIZE_MAXIMIZED:
        m_restored = false;
        OnEvent(GUI_EVENT_MAXIMIZE, 0, 0, nullptr);
        break;
    default:
        break;
    }
}

void SGui::OnMinMaxInfo(MINMAXINFO* info)
{
    if (!info)
        return;
    int side = 0;
    int top = 0;
    GetFrameInsets(&side, &top);
    info->ptMinTrackSize.x = m_minWidth > 0 ? m_minWidth + 2 * side : DEFAULT_MIN_TRACK;
    info->ptMinTrackSize.y = m_minHeight > 0 ? m_minHeight + top + side : DEFAULT_MIN_TRACK;
    if (m_maxWidth > 0)
        info->ptMaxTrackSize.x = m_maxWidth + 2 * side;
    if (m_maxHeight > 0)
        info->ptMaxTrackSize.y = m_maxHeight + top + side;

    // Without a system frame Windows would maximise over the whole monitor:
    // the work area of the window's monitor, relative to that monitor, keeps
    // the task bar free. Windows carries these values over to the monitor
    // the window maximises on.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!m_hwnd || !GetMonitorInfoA(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const REC2 work = SRectFromEdges(monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right,
                                     monitor.rcWork.bottom);
    info->ptMaxPosition.x = work.x - monitor.rcMonitor.left;
    info->ptMaxPosition.y = work.y - monitor.rcMonitor.top;
    info->ptMaxSize.x = work.w;
    info->ptMaxSize.y = work.h;
}

void SGui::OnPosChanging(WINDOWPOS* pos)
{
    if (!pos || (pos->flags & SWP_NOSIZE) || !IsZoomed(m_hwnd))
        return;
    // A maximised window keeps filling the work area of its monitor. Under
    // Wine the X11 side hands an earlier size back once the renderer's first
    // frame has made its drawable for a window that was maximised while
    // hidden; taking it would leave the window maximised at its normal size.
    RECT proposed = {pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy};
    if (pos->flags & SWP_NOMOVE)
        GetWindowRect(m_hwnd, &proposed);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoA(MonitorFromRect(&proposed, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    pos->cx = monitor.rcWork.right - monitor.rcWork.left;
    pos->cy = monitor.rcWork.bottom - monitor.rcWork.top;
    if (!(pos->flags & SWP_NOMOVE))
    {
        pos->x = monitor.rcWork.left;
        pos->y = monitor.rcWork.top;
    }
}

// ---------------------------------------------------------------------------
// Hit test

LRESULT SGui::FrameHitTest(LPARAM lParam)
{
    if (!(m_style & GUI_STYLE_BORDER))
        return DefWindowProcA(m_hwnd, WM_NCHITTEST, 0, lParam);
    RECT outer = {};
    GetWindowRect(m_hwnd, &outer);
    const REC2 rect = SRectFromEdges(outer.left, outer.top, outer.right, outer.bottom);
    const bool zoomed = IsZoomed(m_hwnd) != FALSE;
    // The frame as it is painted, in window coordinates.
    const FRAME_GEOMETRY frame =
        SGetFrameGeometry(m_style, m_borderWidth, m_captionHeight, rect.w, zoomed, m_icon != nullptr);
    const int px = GET_X_LPARAM(lParam) - rect.x;
    const int py = GET_Y_LPARAM(lParam) - rect.y;
    const int b = frame.border;
    const bool resizable = (m_style & GUI_STYLE_RESIZE) && !zoomed;
    const int border = m_borderWidth;

    if (px >= b && px < rect.w - b && py >= frame.top && py < rect.h - b)
    {
        if (resizable && px > rect.w - border - SIZE_GRIP && py > rect.h - border - SIZE_GRIP)
        {
            VEC2 point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            MapFromScreen(&point);
            const SGuiBase* ctrl = FindCtrlAt(point.x, point.y);
            if (ctrl && ctrl->m_typeCode == TEXT_TYPE_CODE && (ctrl->m_style & TEXT_STYLE_STATUS))
                return HTBOTTOMRIGHT;
        }
        return HTCLIENT;
    }

    if (resizable)
    {
        const bool atTop = py <= border;
        const bool atBottom = py >= rect.h - border;
        if (px <= border)
            return atTop ? HTTOPLEFT : (atBottom ? HTBOTTOMLEFT : HTLEFT);
        if (px >= rect.w - border)
            return atTop ? HTTOPRIGHT : (atBottom ? HTBOTTOMRIGHT : HTRIGHT);
        if (atTop)
            return HTTOP;
        if (atBottom)
            return HTBOTTOM;
    }

    // The caption strip lies inside the border wherever the frame has one,
    // resizable or not.
    if (!frame.hasCaption || !Contains(frame.caption, px, py))
        return HTBORDER;
    for (int button = 0; button < FRAME_BUTTON_COUNT; button++)
    {
        if (!frame.hasButton[button] || !Contains(frame.slots[button], px, py))
            continue;
        switch (button)
        {
        case FRAME_BUTTON_CLOSE:
            // A disabled close button leaves its square to the caption.
            return m_closeEnabled ? HTCLOSE : HTCAPTION;
        case FRAME_BUTTON_MAXIMIZE:
            return HTMAXBUTTON;
        default:
            return HTMINBUTTON;
        }
    }
    if (m_icon && Contains(frame.icon, px, py))
        return HTSYSMENU;
    return HTCAPTION;
}

// ---------------------------------------------------------------------------
// Caption presses and buttons

void SGui::OnNcMouseMove()
{
    SetMouseCursor(nullptr);
    if ((g_appWnd && g_appWnd->m_captureWnd) || !m_hwnd)
        return;
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_QUERY;
    TrackMouseEvent(&track);
    if ((track.dwFlags & TME_LEAVE) && (track.dwFlags & TME_NONCLIENT) && track.hwndTrack == m_hwnd)
        return;
    track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE | TME_NONCLIENT;
    track.hwndTrack = m_hwnd;
    TrackMouseEvent(&track);
}

bool SGui::OnNcButtonDown(WPARAM hit)
{
    m_captionPressed = true;
    // Swallowed, so that Windows runs no button tracking of its own.
    return hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE;
}

bool SGui::OnNcButtonUp(WPARAM hit, LPARAM lParam)
{
    const bool pressed = m_captionPressed;
    m_captionPressed = false;
    if (!pressed || !m_hwnd)
        return false;
    switch (hit)
    {
    case HTCLOSE:
        SendMessageA(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case HTMAXBUTTON:
        SendMessageA(m_hwnd, WM_SYSCOMMAND, IsZoomed(m_hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
        return true;
    case HTMINBUTTON:
    {
        if (!(m_style & GUI_STYLE_TRAY))
        {
            SendMessageA(m_hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return true;
        }
        // The minimise and hide squares share the code: the pointer decides,
        // by the squares as they are painted (no border while maximised).
        RECT outer = {};
        GetWindowRect(m_hwnd, &outer);
        const FRAME_GEOMETRY frame = SGetFrameGeometry(m_style, m_borderWidth, m_captionHeight,
                                                       static_cast<int>(outer.right - outer.left),
                                                       IsZoomed(m_hwnd) != FALSE, m_icon != nullptr);
        const REC2& hide = frame.slots[FRAME_BUTTON_TRAY];
        const int minimiseLeft = static_cast<int>(outer.left) + hide.x + hide.w;
        if (GET_X_LPARAM(lParam) >= minimiseLeft)
            SendMessageA(m_hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else
            HideToTray();
        return true;
    }
    default:
        return false;
    }
}

bool SGui::OnNcDoubleClick(WPARAM hit)
{
    if (hit != HTCAPTION)
        return false;
    const uint64_t needed = GUI_STYLE_BORDER | GUI_STYLE_CAPTION | GUI_STYLE_MAXIMIZE;
    if ((m_style & needed) == needed && m_hwnd)
        SendMessageA(m_hwnd, WM_SYSCOMMAND, IsZoomed(m_hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
    return true;
}

// ---------------------------------------------------------------------------
// Notification-area icon and show requests

void SGui::HideToTray()
{
    if (!m_hwnd || !m_visible)
        return;
    m_visible = false;
    ShowWindow(m_hwnd, SW_HIDE);
}

void SGui::ShowRequested()
{
    if (!m_hwnd || m_visible)
        return;
    m_visible = true;
    ShowWindow(m_hwnd, IsZoomed(m_hwnd) ? SW_MAXIMIZE : SW_SHOWNOACTIVATE);
    SetForegroundWindow(m_hwnd);
}

void SGui::OnTrayMessage(LPARAM lParam)
{
    if (LOWORD(lParam) != WM_LBUTTONUP)
        return;
    if (m_hwnd && m_visible)
        HideToTray();
    else
        ShowRequested();
}
