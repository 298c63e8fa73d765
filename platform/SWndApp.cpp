/*
 * Specialises the hidden window as the process's application window. It relays mouse input
 * captured on behalf of another window, steps sound effects on a timer and passes activation
 * requests to the installed handler. A capture is active while m_captureWnd is set. The button-up
 * and capture-change paths clear it before telling the target, so a capture ends with either an up
 * message or a lost message.
 */
#include "platform/SWndApp.h"

#include <windowsx.h>

#include "platform/SWave.h"

SWndApp* g_appWnd = nullptr;
SWndApp::ActivateHandler SWndApp::s_activateHandler = nullptr;

SWndApp::SWndApp()
    : m_captureWnd(nullptr), m_captureCtrl(nullptr), m_captureButton(0), m_application(nullptr), m_waveStep(-1)
{
}

SWndApp::~SWndApp()
{
    m_waves.Free();
}

void SWndApp::AddWave(SWave* wave)
{
    if (!wave || m_waves.Find(wave) >= 0)
        return;
    m_waves.Add(wave);
    // Only the change from an empty list to one wave starts the timer.
    if (m_waves.GetCount() == 1 && m_hwnd)
        SetTimer(m_hwnd, WAVE_TIMER, WAVE_TIMER_PERIOD, nullptr);
}

void SWndApp::RemoveWave(SWave* wave)
{
    const int index = m_waves.Find(wave);
    if (index < 0)
        return;
    m_waves.RemoveAt(index);
    // Example: while stepping at index 2, removing index 1 or 2 sets it to 1, so the loop's
    // increment lands on the wave that moved into index 2.
    if (m_waveStep >= 0 && index <= m_waveStep)
        m_waveStep--;
    if (m_waves.IsEmpty() && m_hwnd)
        KillTimer(m_hwnd, WAVE_TIMER);
}

void SWndApp::StepWaves()
{
    // The count is re-read each turn, so a wave added during a step is stepped in the same pass.
    for (m_waveStep = 0; m_waveStep < m_waves.GetCount(); m_waveStep++)
        m_waves[m_waveStep]->Update();
    m_waveStep = -1;
}

void SWndApp::SendCaptureMessage(HWND target, UINT message, POINT point) const
{
    // A failed conversion leaves the point as it is: the receiver still gets
    // the message.
    ClientToScreen(m_hwnd, &point);
    ScreenToClient(target, &point);
    // Each coordinate keeps its low 16 bits: x = -5 travels as 0xFFFB, which GET_X_LPARAM reads
    // back as -5.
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
    // The move goes first, so the target has the release point before the up.
    SendCaptureMessage(target, GUI_MSG_CAPTURE_MOVE, point);
    SendCaptureMessage(target, GUI_MSG_CAPTURE_UP, point);
}

LRESULT SWndApp::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_TIMER:
        if (wParam == WAVE_TIMER)
            StepWaves();
        break;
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
            // WM_CAPTURECHANGED carries no point, so the cursor position is read now.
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
