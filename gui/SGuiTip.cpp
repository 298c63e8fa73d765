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
