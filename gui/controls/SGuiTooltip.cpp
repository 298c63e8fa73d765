#include "gui/controls/SGuiTip.h"

#include <algorithm>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/text/SGuiText.h"
#include "gui/SMonitor.h"
#include "platform/SFont.h"

namespace
{
// Border, tool window (no taskbar button), topmost.
constexpr uint64_t TOOLTIP_STYLE = GUI_STYLE_BORDER | GUI_STYLE_TOOL | GUI_STYLE_TOPMOST;
constexpr int TOOLTIP_BORDER = 1;
// Added to the text's extent in each direction.
constexpr int TOOLTIP_PADDING = 5;
constexpr uint32_t TOOLTIP_BACK = 0xE1E1E1;
constexpr uint32_t TOOLTIP_TEXT = 0x606060;

// Moves a span of the length starting at start inside [low, low + extent):
// a start before low becomes low, else a span passing the far end ends there.
int KeepInside(int start, int length, int low, int extent)
{
    if (start < low)
        return low;
    if (start + length > low + extent)
        return low + extent - length;
    return start;
}
}  // namespace

bool SShowTooltip(SGui* owner, int x, int y, const char* text)
{
    if (!owner)
        return false;
    const VEC2 extent = g_fonts[0].Measure(text);
    REC2 rect = {x, y, std::max(0, extent.x + TOOLTIP_PADDING), std::max(0, extent.y + TOOLTIP_PADDING)};
    REC2 area = {0, 0, 0, 0};
    SGetMonitorWorkArea(&area, owner->m_hwnd);
    // The rectangle is the client area: the border around it stays on the
    // screen too.
    rect.x = KeepInside(rect.x, rect.w + 2 * TOOLTIP_BORDER, area.x, area.w);
    rect.y = KeepInside(rect.y, rect.h + 2 * TOOLTIP_BORDER, area.y, area.h);

    delete g_tooltip;
    g_tooltip = new SGuiTip;
    if (!g_tooltip->Create(text, TOOLTIP_STYLE, &rect, nullptr, TOOLTIP_BORDER, false))
        return false;

    SGuiText* label = new SGuiText;
    label->Create(0);
    label->SetCaption(text);
    label->m_backColor = TOOLTIP_BACK;
    label->m_textColor = TOOLTIP_TEXT;
    SGuiCell& root = g_tooltip->m_root;
    root.Clear(true);
    root.m_kind = GUI_CELL_CTRL;
    root.m_color = GUI_DEFAULT_COLOR;
    root.m_ctrls.Add(label);
    label->m_cell = &root;

    g_tooltip->UpdateLayout(nullptr, nullptr);
    if (!g_tooltip->m_visible)
    {
        g_tooltip->m_visible = true;
        ShowWindow(g_tooltip->m_hwnd, SW_SHOWNOACTIVATE);
    }
    g_tooltip->Redraw();
    return true;
}
