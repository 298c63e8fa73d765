#pragma once

#include "core/SArray.h"
#include "core/Types.h"

// B-spline of order k over 3-D control points with a clamped knot vector,
// evaluated by the de Boor recursion: it starts at the first control point
// and ends at the last. Use: set the order, Clear, SetPoints, then Evaluate
// as often as needed.
class SSpline
{
public:
    explicit SSpline(int order = 3);
    SSpline(const SSpline&) = delete;
    SSpline& operator=(const SSpline&) = delete;
    virtual ~SSpline();

    // Empties points and knots, sizes the scratch arrays for the order and
    // resets the length.
    void Clear();
    // With at least k points (and k >= 1): copies them, computes the length
    // and the clamped knots. With fewer the spline stays empty.
    void SetPoints(const SArray<VEC3F>& points);
    // The curve point at t, clamped to [0, 1]; (0, 0, 0) without points.
    VEC3F Evaluate(float t);
    // The de Boor recursion over k points and their 2k - 2 knots.
    static VEC3F DeBoor(float t, const VEC3F* points, int k, const float* knots);

    // Only the clamped knot vector is built.
    bool m_clamped;
    // Number of control points that shape each span (3: quadratic).
    int m_order;
    // Square root of the summed squared x and y steps between consecutive
    // control points (not the polygon's length); set by SetPoints, read by
    // no operation here.
    float m_length;
    SArray<VEC3F> m_points;
    // points + k values: k zeros, the interior knots evenly spaced, k ones.
    SArray<float> m_knots;

private:
    // Reduces the k points in place to the curve point (de Boor's triangle).
    static VEC3F DeBoorInPlace(float t, VEC3F* points, int k, const float* knots);

    // Scratch for one evaluation: k points and 2k - 2 knots.
    SArray<VEC3F> m_workPoints;
    SArray<float> m_workKnots;
};
