/*
 * Keeps the tooltip window's global pointer, finds its text label in the root cell, and hides the
 * window.
 */
#include "gui/controls/SGuiTip.h"

#include "gui/GuiCodes.h"
#include "gui/text/SGuiText.h"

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

SGuiText* SGuiTip::GetLabel() const
{
    // Null unless the root's first control is text, so the cast below never meets another type.
    if (m_root.m_kind != GUI_CELL_CTRL || m_root.m_ctrls.IsEmpty() || m_root.m_ctrls[0]->m_typeCode != CTRL_TYPE_TXT)
        return nullptr;
    return static_cast<SGuiText*>(m_root.m_ctrls[0]);
}

void SHideTooltip()
{
    if (!g_tooltip || !g_tooltip->m_visible)
        return;
    // Cleared before hiding, so a repeated call returns at once.
    g_tooltip->m_visible = false;
    ShowWindow(g_tooltip->m_hwnd, SW_HIDE);
}
