#include "gui/controls/SButtonGeometry.h"

#include <algorithm>

#include "platform/SFont.h"

namespace
{
constexpr int BOX_SIDE = 12;
// The square and the gap after it.
constexpr int BOX_ADVANCE = 16;
}  // namespace

CHECKBOX_PLACES SCheckBoxPlaces(const REC2& rect, uint32_t align, int captionWidth)
{
    CHECKBOX_PLACES places = {};
    places.box = {0, rect.y, BOX_SIDE, rect.h};
    if (rect.h > BOX_SIDE)
    {
        places.box.h = BOX_SIDE;
        places.box.y += (rect.h - BOX_SIDE) / 2;
    }
    places.flags = align | ALIGN_MIDDLE;
    if (align & ALIGN_CENTER)
    {
        places.box.x = rect.x + rect.w / 2 - (captionWidth + BOX_ADVANCE) / 2;
        // The caption starts right after the square, so it is drawn
        // left-aligned from there to the control's right edge.
        const int left = places.box.x + BOX_ADVANCE;
        places.caption = {left, rect.y, std::max(captionWidth, rect.x + rect.w - left), rect.h};
        places.flags &= ~static_cast<uint32_t>(ALIGN_CENTER | ALIGN_RIGHT);
    }
    else if (align & ALIGN_RIGHT)
    {
        places.box.x = rect.x + rect.w - BOX_ADVANCE;
        places.caption = {rect.x, rect.y, std::max(0, rect.w - BOX_ADVANCE - 4), rect.h};
    }
    else
    {
        places.box.x = rect.x + 4;
        // The caption keeps the rectangle's width; the clip cuts what passes
        // the control.
        places.caption = {places.box.x + BOX_ADVANCE, rect.y, rect.w, rect.h};
    }
    return places;
}
