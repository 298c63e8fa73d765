#pragma once

// A benchmark's control alone in a window of its own, drawn by an offscreen
// renderer of the given size.

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/SGuiCell.h"

namespace bench
{
// Creates the window and puts the control, not yet created, into its one
// cell; the window owns the control from then on.
inline void PlaceInOffscreenWindow(SGui& window, const char* title, int width, int height, SGuiBase* ctrl)
{
    window.Create(title, 0, nullptr, nullptr, 4, false);
    window.m_gpu.CreateOffscreen(width, height);
    SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    cell->m_kind = GUI_CELL_CTRL;
    cell->m_rect = REC2{0, 0, width, height};
    cell->m_localRect = REC2{0, 0, width, height};
    ctrl->m_cell = cell;
    cell->m_ctrls.Add(ctrl);
}
}  // namespace bench
