#pragma once

#include <functional>

#include "core/SArray.h"
#include "core/Types.h"

#ifdef _WIN32
class SGpu;
#endif

// Smooth curve through points (normalised: x 0..1 to the right, y 0..1
// upwards) made of cubic Bezier segments that meet with equal first and
// second derivatives. Segment i runs from point i to point i + 1 with the
// control points m_first[i] and m_second[i]. The owner edits m_points and
// calls Compute after every change.
class SCurve
{
public:
    // Receives one line of a traced curve, from (x0, y0) to (x1, y1) in
    // pixels.
    typedef std::function<void(int x0, int y0, int x1, int y1)> LineSink;

    SCurve() = default;
    SCurve(const SCurve&) = delete;
    SCurve& operator=(const SCurve&) = delete;
    virtual ~SCurve();

    // Recomputes both control-point arrays from the points; false (both
    // arrays empty) with fewer than 2 points.
    bool Compute();
    // The point at t (clamped to [0, 1]) of the segment (clamped to the
    // segments); (0, 0) with fewer than 2 points.
    VEC2F Evaluate(int segment, float t) const;
    // Walks the curve as drawn into the rectangle: one sample per pixel
    // column a segment spans, joined by lines handed to the sink (may be
    // empty) at positions offset by the rectangle's origin. With a look-up
    // table of rect.w + 1 entries, every entry is first set to -1, each
    // sampled column gets its row (pixels below the rectangle's top), and
    // entries 1 .. w still at -1 then repeat the entry before them. Samples
    // that fall outside the table's columns (points outside 0..1) are drawn
    // but not recorded. Nothing happens for a rectangle narrower than 1 pixel.
    void Trace(const REC2& rect, int* lookUp, const LineSink& sink) const;
#ifdef _WIN32
    // Trace with the renderer's solid lines 1.25 pixels wide in the colour
    // (0xAABBGGRR), inside the caller's frame. Nothing at all, the table
    // untouched, without a renderer or a rectangle.
    void Draw(SGpu* gpu, unsigned int colour, const REC2* rect, int* lookUp) const;
#endif

    SArray<VEC2F> m_points;
    SArray<VEC2F> m_first;
    SArray<VEC2F> m_second;
};
