#pragma once

#include "gui/SGui.h"

class SGuiText;

// The toolkit's single tooltip window (g_tooltip): a bordered, topmost tool
// window holding one text label, made anew by every SShowTooltip.
class SGuiTip : public SGui
{
public:
    SGuiTip();
    ~SGuiTip() override;
    // The tooltip has no message handling of its own.
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The text label: the control of the root cell, which owns it; null
    // before SShowTooltip has made it. Read from the cell each time, so no
    // pointer outlives the label.
    SGuiText* GetLabel() const;
};

// The tooltip window, or null before its first use; deleted by SExit.
extern SGuiTip* g_tooltip;

// Shows the text in a new tooltip window whose top-left corner is the screen
// point, moved inside the work area of the owner's monitor; the previous
// tooltip window is deleted. False without an owner or when the window
// cannot be made.
bool SShowTooltip(SGui* owner, int x, int y, const char* text);
// Hides the tooltip window when it is shown.
void SHideTooltip();
