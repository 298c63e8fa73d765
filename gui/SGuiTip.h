#pragma once

#include "gui/SGui.h"

// The toolkit's single tooltip window (g_tooltip), made on first use. Its
// text label is a control of its root cell, which owns it.
class SGuiTip : public SGui
{
public:
    SGuiTip();
    ~SGuiTip() override;
    // The tooltip has no message handling of its own.
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The tooltip window, or null before its first use; deleted by SExit.
extern SGuiTip* g_tooltip;

// Hides the tooltip window when it is shown.
void SHideTooltip();
