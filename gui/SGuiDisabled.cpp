/*
 * Disables or enables a window. It first releases the application's mouse capture, sends the
 * hovered control a leave event and calls SetFocusCtrl with no control, then stores the state and
 * repaints.
 */
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "platform/SWndApp.h"

void SGui::SetDisabled(bool disabled)
{
    // A call with the current state releases no capture, sends no event and keeps the focus.
    if (disabled == m_disabled)
        return;
    if (g_appWnd && g_appWnd->m_captureWnd && GetCapture() == g_appWnd->GetHandle())
        ReleaseCapture();
    if (SGuiBase* hovered = m_hoverCtrl)
    {
        // Forgotten first: the control's answer may already move the pointer.
        m_hoverCtrl = nullptr;
        hovered->OnEvent(CTRL_EVENT_LEAVE, 0, 0, nullptr);
    }
    SetFocusCtrl(nullptr, true);
    m_disabled = disabled;
    m_inputEnabled = !disabled;
    Invalidate();
}
