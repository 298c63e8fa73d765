/*
 * Computes slider and progress-bar geometry from a value and a maximum, apart from any drawing.
 * The slider track is a one-pixel line through the middle of the inner rectangle, with a 6-pixel
 * thumb placed by the value's fraction. SSliderValueAt maps a point back onto that track, and
 * SSliderWheelValue steps by one. The bar functions return the filled rectangles: one smooth strip
 * or 14-pixel blocks at a 16-pixel pitch.
 */
#include "gui/controls/SSliderGeometry.h"

#include <algorithm>

namespace
{
float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}
}  // namespace

float SSliderFraction(int value, int maximum)
{
    // A maximum of 0 or less gives 0 instead of a division by zero.
    if (maximum <= 0)
        return 0.0f;
    return Clamp01(static_cast<float>(value) / static_cast<float>(maximum));
}

SLIDER_GEOMETRY SSliderGeometry(const REC2& innerRect, bool vertical, int value, int maximum)
{
    SLIDER_GEOMETRY parts = {};
    parts.inner = innerRect;
    parts.inner.Inflate(-2);
    const REC2& inner = parts.inner;
    const float fraction = SSliderFraction(value, maximum);
    if (vertical)
    {
        parts.track = REC2{inner.x + inner.w / 2, inner.y, 1, inner.h};
        // Vertical sliders grow upward: fraction 1 puts the thumb at the top. Example: track h 106
        // at fraction 0.5 gives y = track.y + 50.
        const int y = parts.track.y + static_cast<int>(static_cast<float>(parts.track.h - 6) * (1.0f - fraction));
        parts.thumb = REC2{inner.x, y, inner.w, 6};
    }
    else
    {
        parts.track = REC2{inner.x, inner.y + inner.h / 2, inner.w, 1};
        const int x = parts.track.x + static_cast<int>(static_cast<float>(parts.track.w - 6) * fraction);
        parts.thumb = REC2{x, inner.y, 6, inner.h};
    }
    return parts;
}

int SSliderValueAt(const SLIDER_GEOMETRY& geometry, bool vertical, VEC2 point, int maximum, int current)
{
    const REC2& track = geometry.track;
    const int length = vertical ? track.h : track.w;
    if (length < 1)
        return current;
    float fraction = 0.0f;
    if (vertical)
        fraction = 1.0f - Clamp01(static_cast<float>(point.y - track.y) / static_cast<float>(length));
    else
        fraction = Clamp01(static_cast<float>(point.x - track.x) / static_cast<float>(length));
    // Example: a horizontal track at x 10, w 100, a point at x 60 and maximum 20 give fraction 0.5
    // and value 10.
    const double high = std::max(0, maximum);
    const double wanted = std::min(high, std::max(0.0, high * static_cast<double>(fraction)));
    return static_cast<int>(wanted);
}

int SSliderWheelValue(int value, int maximum, bool vertical, bool towardUser)
{
    // Wheel toward the user raises a horizontal slider but lowers a vertical one.
    const bool grows = vertical ? !towardUser : towardUser;
    const int high = std::max(0, maximum);
    // The value is clamped into 0..maximum before stepping, so the answer stays in range.
    const int low = std::min(std::max(value, 0), high);
    if (grows)
        return low < high ? low + 1 : low;
    return low > 0 ? low - 1 : low;
}

float SSliderBarFraction(int value, int maximum)
{
    if (maximum <= 0)
        return 0.0f;
    // A maximum of 1 would divide by 0 below, so the value itself is the fraction.
    if (maximum == 1)
        return Clamp01(static_cast<float>(value));
    return Clamp01(static_cast<float>(value) / static_cast<float>(maximum - 1));
}

std::vector<REC2> SSliderBarRects(const REC2& rect, bool vertical, bool smooth, int value, int maximum)
{
    const float fraction = SSliderBarFraction(value, maximum);
    const int length = std::max(0, (vertical ? rect.h : rect.w) - 4);
    const int across = std::max(0, (vertical ? rect.w : rect.h) - 4);
    // Vertical bars fill up from the bottom inside a 2-pixel margin; the rectangles are relative
    // to rect's origin.
    const int bottom = rect.h - 2;
    std::vector<REC2> parts;
    if (smooth)
    {
        const int filled = static_cast<int>(static_cast<float>(length) * fraction);
        if (filled > 0)
            parts.push_back(vertical ? REC2{2, bottom - filled, across, filled} : REC2{2, 2, filled, across});
        return parts;
    }
    int blocks = static_cast<int>(static_cast<float>(length) * fraction / 16.0f);
    // Example: length 100 at fraction 1 gives trunc(6.25) = 6 blocks, then 7.
    if (fraction == 1.0f)
        blocks++;
    for (int k = 0; k < blocks; k++)
    {
        if (vertical)
            parts.push_back(REC2{2, bottom - 16 * k - 14, across, 14});
        else
            parts.push_back(REC2{2 + 16 * k, 2, 14, across});
    }
    return parts;
}
