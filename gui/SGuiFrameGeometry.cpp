/*
 * Computes where a window's own frame lies for a style and outer width: the border, the client
 * top, the caption strip, the right-aligned button squares, the icon square and the text span. It
 * also gives the drawn box inside a button slot.
 */
#include "gui/SGuiFrameGeometry.h"

#include <algorithm>

#include "gui/WindowStyles.h"

namespace
{
// One style bit per button, indexed as FRAME_BUTTON_; a button whose bit is missing takes no slot
// and leaves no gap.
constexpr uint64_t BUTTON_STYLES[FRAME_BUTTON_COUNT] = {GUI_STYLE_CLOSE, GUI_STYLE_MAXIMIZE, GUI_STYLE_MINIMIZE,
                                                        GUI_STYLE_TRAY};
constexpr int TEXT_MARGIN = 2;
constexpr int BUTTON_BOX_INSET = 2;
}  // namespace

FRAME_GEOMETRY SGetFrameGeometry(uint64_t style, int borderWidth, int captionHeight, int width, bool maximised,
                                 bool hasIcon)
{
    FRAME_GEOMETRY frame = {};
    const bool bordered = (style & GUI_STYLE_BORDER) != 0;
    frame.border = bordered && !maximised ? borderWidth : 0;
    frame.hasCaption = bordered && (style & GUI_STYLE_CAPTION) != 0;
    frame.top = frame.border + (frame.hasCaption ? captionHeight : 0);
    const int b = frame.border;
    frame.buttonsLeft = width - b;
    if (!frame.hasCaption)
        return frame;

    const int k = captionHeight;
    frame.caption = REC2{b, b, std::max(0, width - 2 * b), k};
    for (int button = 0; button < FRAME_BUTTON_COUNT; button++)
    {
        if (!(style & BUTTON_STYLES[button]))
            continue;
        // Slots stack leftwards from width - border, one caption height each. For example, width
        // 400, border 4 and caption 24 with close and minimise give close at x 372 and minimise at
        // x 348, and the text span runs from x 6 with width 340.
        frame.buttonsLeft -= k;
        frame.slots[button] = REC2{frame.buttonsLeft, b, k, k};
        frame.hasButton[button] = true;
    }
    int textLeft = b + TEXT_MARGIN;
    if (hasIcon)
    {
        frame.icon = REC2{b, b, k, k};
        textLeft = b + k + TEXT_MARGIN;
    }
    frame.text = REC2{textLeft, b, std::max(0, frame.buttonsLeft - TEXT_MARGIN - textLeft), k};
    return frame;
}

REC2 SGetFrameButtonBox(const REC2& slot)
{
    // Only the top and height are inset; the box keeps the slot's left edge.
    return REC2{slot.x, slot.y + BUTTON_BOX_INSET, slot.w - 2 * BUTTON_BOX_INSET, slot.h - 2 * BUTTON_BOX_INSET};
}
