/*
 * Holds the tooltip window pointer, passes the tooltip's messages on to SGui, and hides the
 * tooltip when it exists and is shown.
 */
#include "gui/SGuiTip.h"

SGuiTip* g_tooltip = nullptr;

SGuiTip::SGuiTip()
{
}

SGuiTip::~SGuiTip()
{
}

LRESULT SGuiTip::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SGui::WndProc(message, wParam, lParam);
}

void SHideTooltip()
{
    if (!g_tooltip || !g_tooltip->m_visible)
        return;
    g_tooltip->m_visible = false;
    ShowWindow(g_tooltip->m_hwnd, SW_HIDE);
}
