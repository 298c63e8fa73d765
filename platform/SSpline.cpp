#include "platform/SSpline.h"

#include <algorithm>
#include <cmath>

SSpline::SSpline(int order) : m_clamped(true), m_order(order), m_length(0.0f)
{
}

SSpline::~SSpline() = default;

void SSpline::Clear()
{
    m_points.SetCount(0);
    m_knots.SetCount(0);
    m_workPoints.SetSize(std::max(m_order, 0), false);
    m_workKnots.SetSize(std::max(2 * m_order - 2, 0), false);
    m_length = 0.0f;
}

void SSpline::SetPoints(const SArray<VEC3F>& points)
{
    const int n = points.GetCount();
    const int k = m_order;
    if (k < 1 || n < k)
        return;
    m_points.Copy(points);

    float squares = 0.0f;
    for (int i = 1; i < n; i++)
    {
        const float dx = points[i].x - points[i - 1].x;
        const float dy = points[i].y - points[i - 1].y;
        squares += dx * dx + dy * dy;
    }
    m_length = std::sqrt(squares);

    m_knots.SetSize(n + k, false);
    for (int i = 0; i < n + k; i++)
    {
        if (i < k)
            m_knots[i] = 0.0f;
        else if (i <= n)
            m_knots[i] = static_cast<float>(i - k + 1) / static_cast<float>(n - k + 1);
        else
            m_knots[i] = 1.0f;
    }
    m_workPoints.SetSize(k, false);
    m_workKnots.SetSize(2 * k - 2, false);
}

VEC3F SSpline::Evaluate(float t)
{
    const int n = m_points.GetCount();
    const int k = m_order;
    if (n == 0 || k < 1 || n < k)
        return VEC3F{0.0f, 0.0f, 0.0f};
    t = std::clamp(t, 0.0f, 1.0f);

    // The span: the first d with t <= knots[k + d]; knots[n] is 1, so d
    // never passes n - k.
    int d = 0;
    while (d < n - k && t > m_knots[k + d])
        d++;
    for (int i = 0; i < k; i++)
        m_workPoints[i] = m_points[d + i];
    for (int i = 0; i < 2 * k - 2; i++)
        m_workKnots[i] = m_knots[d + 1 + i];
    return DeBoorInPlace(t, m_workPoints.GetData(), k, m_workKnots.GetData());
}

VEC3F SSpline::DeBoor(float t, const VEC3F* points, int k, const float* knots)
{
    if (!points || k < 1)
        return VEC3F{0.0f, 0.0f, 0.0f};
    SArray<VEC3F> work;
    work.SetSize(k, false);
    std::copy(points, points + k, work.GetData());
    return DeBoorInPlace(t, work.GetData(), k, knots);
}

VEC3F SSpline::DeBoorInPlace(float t, VEC3F* points, int k, const float* knots)
{
    // Level m combines m points into m - 1 with the knots U[o .. o + 2m - 3],
    // o being the number of knots dropped from the front so far. Q[i] only
    // needs P[i] and P[i + 1], so it overwrites P[i].
    int offset = 0;
    for (int m = k; m > 1; m--, offset++)
    {
        for (int i = 0; i < m - 1; i++)
        {
            const float low = knots[offset + i];
            const float high = knots[offset + i + m - 1];
            const float span = high - low;
            // A zero-length span contributes only its first point.
            const float a = span != 0.0f ? (t - low) / span : 0.0f;
            const float b = span != 0.0f ? (high - t) / span : 1.0f;
            points[i].x = a * points[i + 1].x + b * points[i].x;
            points[i].y = a * points[i + 1].y + b * points[i].y;
            points[i].z = a * points[i + 1].z + b * points[i].z;
        }
    }
    return points[0];
}
