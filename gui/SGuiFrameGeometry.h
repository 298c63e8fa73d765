#pragma once

#include <cstdint>

#include "core/Types.h"

// The caption buttons, in their order from the right edge leftwards.
enum
{
    FRAME_BUTTON_CLOSE = 0,
    FRAME_BUTTON_MAXIMIZE = 1,
    FRAME_BUTTON_MINIMIZE = 2,
    FRAME_BUTTON_TRAY = 3,
    FRAME_BUTTON_COUNT = 4,
};

// Where the own frame of a toolkit window lies, in window coordinates (the
// window's top-left corner is 0, 0). Painting and the hit test both read it,
// so what is drawn is where it is hit.
struct FRAME_GEOMETRY
{
    // The border drawn and felt: the border width with GUI_STYLE_BORDER
    // unless maximised, else 0.
    int border;
    // The client area's top: border, plus the caption height when the window
    // has a caption.
    int top;
    // GUI_STYLE_BORDER and GUI_STYLE_CAPTION together.
    bool hasCaption;
    // The caption strip {border, border, width - 2 * border, caption height};
    // zero without a caption.
    REC2 caption;
    // Each button's square slot of caption height, the first ending at
    // width - border; zero for a button the style lacks.
    REC2 slots[FRAME_BUTTON_COUNT];
    bool hasButton[FRAME_BUTTON_COUNT];
    // Left edge of the leftmost slot (width - border without buttons).
    int buttonsLeft;
    // The icon's square at the caption's left end; zero without an icon.
    REC2 icon;
    // Where the caption text goes: from 2 pixels after the icon (or the
    // border) to 2 pixels before the leftmost slot, never narrower than 0.
    REC2 text;
};

// The frame of a window of the style (GUI_STYLE_ bits) and outer width.
FRAME_GEOMETRY SGetFrameGeometry(uint64_t style, int borderWidth, int captionHeight, int width, bool maximised,
                                 bool hasIcon);

// The drawn box inside a button slot: {slot x, slot y + 2, K - 4, K - 4}
// for a slot of side K.
REC2 SGetFrameButtonBox(const REC2& slot);
