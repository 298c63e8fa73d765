#include "platform/SWndApp.h"

#include <windowsx.h>

SWndApp* g_appWnd = nullptr;
SWndApp::ActivateHandler SWndApp::s_activateHandler = nullptr;

SWndApp::SWndApp()
    : m_captureWnd(nullptr), m_captureCtrl(nullptr), m_captureButton(0), m_application(nullptr)
{
}

void SWndApp::SendCaptureMessage(HWND target, UINT message, POINT point) const
{
    // A failed conversion leaves the point as it is: the receiver still gets
    // the message.
    ClientToScreen(m_hwnd, &point);
    ScreenToClient(target, &point);
    const LPARAM packed = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    SendMessageA(target, message, static_cast<WPARAM>(m_captureButton), packed);
}

void SWndApp::OnButtonUp(int button, LPARAM lParam)
{
    if (button != m_captureButton)
        return;
    // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes is
    // not taken for a loss.
    HWND target = m_captureWnd;
    m_captureWnd = nullptr;
    ReleaseCapture();
    if (!target)
        return;
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    SendCaptureMessage(target, GUI_MSG_CAPTURE_MOVE, point);
    SendCaptureMessage(target, GUI_MSG_CAPTURE_UP, point);
}

LRESULT SWndApp::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_MOUSEMOVE:
        if (m_captureWnd)
        {
            const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SendCaptureMessage(m_captureWnd, GUI_MSG_CAPTURE_MOVE, point);
        }
        break;
    case WM_LBUTTONUP:
        OnButtonUp(MOUSE_LEFT, lParam);
        break;
    case WM_MBUTTONUP:
        OnButtonUp(MOUSE_MIDDLE, lParam);
        break;
    case WM_RBUTTONUP:
        OnButtonUp(MOUSE_RIGHT, lParam);
        break;
    case WM_CAPTURECHANGED:
        if (m_captureWnd)
        {
            HWND target = m_captureWnd;
            m_captureWnd = nullptr;
            POINT cursor = {0, 0};
            GetCursorPos(&cursor);
            ScreenToClient(target, &cursor);
            const LPARAM packed = MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y));
            SendMessageA(target, GUI_MSG_CAPTURE_LOST, static_cast<WPARAM>(m_captureButton), packed);
        }
        break;
    case GUI_MSG_ACTIVATE:
        if (wParam == GUI_ACTIVATE_FORWARD && m_application && s_activateHandler)
            s_activateHandler(m_application);
        break;
    default:
        break;
    }
    return SWnd::WndProc(message, wParam, lParam);
}
