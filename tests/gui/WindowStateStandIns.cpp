// Stand-ins for window operations built elsewhere in the toolkit that the
// modal loop calls (disabling a window, its saved placement); the placement
// ones record their calls so the loop's order can be checked.
#include "tests/gui/WindowStateStandIns.h"

#include "gui/SGui.h"

std::vector<PlacementCall> g_placementCalls;

void SGui::SetDisabled(bool disabled)
{
    if (disabled == m_disabled)
        return;
    SetFocusCtrl(nullptr, true);
    m_disabled = disabled;
    m_inputEnabled = !disabled;
    Invalidate();
}

bool SGui::SavePlacement(const char* company, const char* application, const char* name)
{
    g_placementCalls.push_back(PlacementCall{false, company, application, name, m_hwnd && IsWindowVisible(m_hwnd)});
    return m_hwnd != nullptr;
}

bool SGui::LoadPlacement(const char* company, const char* application, const char* name, bool, bool)
{
    g_placementCalls.push_back(PlacementCall{true, company, application, name, m_hwnd && IsWindowVisible(m_hwnd)});
    return false;
}

