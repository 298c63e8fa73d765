#pragma once

#include <cstdint>
#include <vector>

#include "core/Types.h"

// Where a slider draws its parts, in the control's coordinates: the inner
// area (the control's inner rectangle less 2 pixels on every side), the
// one-pixel track through its middle and the 6-pixel thumb on the track.
struct SLIDER_GEOMETRY
{
    REC2 inner;
    REC2 track;
    REC2 thumb;
};

// The thumb's fraction of the range: value / maximum within 0 .. 1, 0 for a
// maximum of 0 or below.
float SSliderFraction(int value, int maximum);

// The parts of a slider whose inner rectangle is given. A vertical slider
// grows upwards: value 0 puts the thumb at the bottom.
SLIDER_GEOMETRY SSliderGeometry(const REC2& innerRect, bool vertical, int value, int maximum);

// The value a press or drag at the point asks for: the point's fraction
// along the track (upwards when vertical) times the maximum, truncated and
// kept within 0 .. maximum, worked out in double precision so that a
// maximum near the top of the int range cannot overflow. A track shorter
// than one pixel asks for nothing: the current value comes back.
int SSliderValueAt(const SLIDER_GEOMETRY& geometry, bool vertical, VEC2 point, int maximum, int current);

// The value after one wheel step: a vertical slider grows with the wheel
// turned away from the user, a horizontal one with the wheel turned towards
// the user. The value stays within 0 .. maximum.
int SSliderWheelValue(int value, int maximum, bool vertical, bool towardUser);

// The progress bar's fraction: value / (maximum - 1) within 0 .. 1, so that
// the bar is full at maximum - 1; 0 for a maximum of 0 and the value itself
// (0 or 1) for a maximum of 1.
float SSliderBarFraction(int value, int maximum);

// The filled parts of a progress bar drawn into the rectangle (origin 0, 0):
// one continuous fill when smooth, else blocks of 14 pixels every 16. A
// horizontal bar fills from the left margin, a vertical one stands on the
// bottom margin and grows upwards. A full bar adds one block, which may run
// past the margin (the control's clip cuts it).
std::vector<REC2> SSliderBarRects(const REC2& rect, bool vertical, bool smooth, int value, int maximum);
