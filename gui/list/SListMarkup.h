#pragma once

#include <cstdint>

#include "core/SArray.h"

// One run of a marked-up cell text: bytes [start, start + length) of the
// text, drawn in the colour (before the list's text colour rule) and, while
// bold, in the bold font.
struct LIST_MARKUP_RUN
{
    int start;
    int length;
    uint32_t color;
    bool bold;
};

// Splits a cell text with inline markup into the runs to draw, in order.
// "<#rrggbb" opens a colour span (fewer than six characters before the end
// of the text, or digits that are not hexadecimal, give black), '<' followed
// by anything else opens a bold span, '>' closes the innermost open span
// (nothing when none is open). The markup characters are never drawn. The
// bottom colour is baseColor; empty runs are left out.
void SListParseMarkup(const char* text, uint32_t baseColor, SArray<LIST_MARKUP_RUN>* runs);
