#pragma once

#include <cstdint>

#include "core/Types.h"

// Where a check box draws its parts inside the rectangle it is given.
struct CHECKBOX_PLACES
{
    REC2 box;        // the 12-pixel square, frame included
    REC2 caption;    // the caption's rectangle
    uint32_t flags;  // ALIGN_ flags of the caption
};

// The check box's square stands 12 pixels wide, centred vertically when the
// rectangle is taller than 12, and keeps a 4-pixel gap to its caption. The
// align word places it: ALIGN_CENTER centres square and caption together
// (captionWidth is the caption's width in the control's normal font; only
// this placement uses it), ALIGN_RIGHT puts the square at the right edge with
// the caption right-aligned before it, anything else puts it at the left.
CHECKBOX_PLACES SCheckBoxPlaces(const REC2& rect, uint32_t align, int captionWidth);
