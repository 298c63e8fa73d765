/*
 * Builds and samples the Bezier control points of the curve. Compute solves the first control
 * point of every segment from m_points as one tridiagonal system, then derives each second control
 * point from the first control point of the next segment. Evaluate and Trace read those arrays.
 * When the array counts no longer match the points, Evaluate returns a zero point and Trace draws
 * nothing, so Compute must follow each edit of m_points. Trace turns pixel-column samples into
 * lines for a sink and can fill a table giving the row for each column.
 */
#include "platform/SCurve.h"

#include <algorithm>
#include <vector>

SCurve::~SCurve() = default;

bool SCurve::Compute()
{
    const int n = m_points.GetCount();
    // Segments are one fewer than points; sizing both arrays before the check leaves them empty
    // for 0 or 1 point.
    const int s = n > 0 ? n - 1 : 0;
    m_first.SetCount(s);
    m_second.SetCount(s);
    if (n < 2)
        return false;
    const VEC2F* p = m_points.GetData();
    if (n == 2)
    {
        // Two points give a straight segment with the control points at the thirds: (0,0) to
        // (0.9,0.3) gives (0.3,0.1) and (0.6,0.2).
        m_first[0].x = 0.6666667f * p[0].x + 0.33333334f * p[1].x;
        m_first[0].y = 0.6666667f * p[0].y + 0.33333334f * p[1].y;
        m_second[0].x = 2.0f * m_first[0].x - p[0].x;
        m_second[0].y = 2.0f * m_first[0].y - p[0].y;
        return true;
    }

    // The tridiagonal system for the first control points, solved for x and
    // y together by the Thomas algorithm.
    std::vector<float> sub(s), diag(s), super(s);
    std::vector<VEC2F> rhs(s);
    // The rows are 2c0 + c1 = p0 + 2p1, then c(i-1) + 4ci + c(i+1) = 4pi + 2p(i+1), then 2c(s-2) +
    // 7c(s-1) = 8p(s-1) + ps. Each diagonal outweighs its neighbours, so elimination without
    // pivoting never divides by zero.
    for (int i = 0; i < s; i++)
    {
        if (i == 0)
        {
            sub[i] = 0.0f;
            diag[i] = 2.0f;
            super[i] = 1.0f;
            rhs[i] = VEC2F{p[0].x + 2.0f * p[1].x, p[0].y + 2.0f * p[1].y};
        }
        else if (i == s - 1)
        {
            sub[i] = 2.0f;
            diag[i] = 7.0f;
            super[i] = 0.0f;
            rhs[i] = VEC2F{8.0f * p[s - 1].x + p[s].x, 8.0f * p[s - 1].y + p[s].y};
        }
        else
        {
            sub[i] = 1.0f;
            diag[i] = 4.0f;
            super[i] = 1.0f;
            rhs[i] = VEC2F{4.0f * p[i].x + 2.0f * p[i + 1].x, 4.0f * p[i].y + 2.0f * p[i + 1].y};
        }
    }
    // For x values 0, 0.5, 1 (s = 2): m = 1, diag[1] = 6, rhs[1] = 5 - 1 = 4. Back substitution
    // then gives c1 = 4/6 ≈ 0.667 and c0 = (1 - 0.667)/2 ≈ 0.167.
    for (int i = 1; i < s; i++)
    {
        const float m = sub[i] / diag[i - 1];
        diag[i] -= m * super[i - 1];
        rhs[i].x -= m * rhs[i - 1].x;
        rhs[i].y -= m * rhs[i - 1].y;
    }
    std::vector<VEC2F> c(s);
    c[s - 1] = VEC2F{rhs[s - 1].x / diag[s - 1], rhs[s - 1].y / diag[s - 1]};
    for (int i = s - 2; i >= 0; i--)
        c[i] = VEC2F{(rhs[i].x - super[i] * c[i + 1].x) / diag[i], (rhs[i].y - super[i] * c[i + 1].y) / diag[i]};

    // An inner second control point mirrors the next first control point through the shared point,
    // so the tangents meet. The last one lies halfway between the end point and its own first
    // control point. In the example, this gives 2·0.5 - 0.667 ≈ 0.333 and (1 + 0.667)/2 ≈ 0.833.
    for (int i = 0; i < s; i++)
    {
        m_first[i] = c[i];
        if (i < s - 1)
            m_second[i] = VEC2F{2.0f * p[i + 1].x - c[i + 1].x, 2.0f * p[i + 1].y - c[i + 1].y};
        else
            m_second[i] = VEC2F{(p[s].x + c[s - 1].x) / 2.0f, (p[s].y + c[s - 1].y) / 2.0f};
    }
    return true;
}

VEC2F SCurve::Evaluate(int segment, float t) const
{
    const int n = m_points.GetCount();
    // Control points are stale (or missing) until Compute has run.
    if (n < 2 || m_first.GetCount() != n - 1 || m_second.GetCount() != n - 1)
        return VEC2F{0.0f, 0.0f};
    const int i = std::clamp(segment, 0, n - 2);
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    // These are the cubic Bernstein weights: 1/8, 3/8, 3/8, 1/8 at t = 0.5.
    const float a = u * u * u;
    const float b = 3.0f * u * u * t;
    const float c = 3.0f * u * t * t;
    const float d = t * t * t;
    const VEC2F& p0 = m_points[i];
    const VEC2F& p1 = m_first[i];
    const VEC2F& p2 = m_second[i];
    const VEC2F& p3 = m_points[i + 1];
    return VEC2F{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

void SCurve::Trace(const REC2& rect, int* lookUp, const LineSink& sink) const
{
    const int w = rect.w;
    const int h = rect.h;
    if (w < 1)
        return;
    if (lookUp)
        std::fill(lookUp, lookUp + w + 1, -1);
    const int n = m_points.GetCount();

    int previousColumn = 0;
    int previousRow = 0;
    // lineTo emits a line from the pen, records the row if its column lies within the table, then
    // moves the pen; so the first sample of a segment yields a line from the segment's start to
    // itself.
    auto moveTo = [&](int column, int row) {
        previousColumn = column;
        previousRow = row;
    };
    auto lineTo = [&](int column, int row) {
        if (lookUp && column >= 0 && column <= w)
            lookUp[column] = row;
        if (sink)
            sink(rect.x + previousColumn, rect.y + previousRow, rect.x + column, rect.y + row);
        moveTo(column, row);
    };

    // Drawn straight from the raw points, needing no Compute and with no clamping; off-range
    // samples are only kept out of the table. With w = 100 and h = 50, the point (0.25, 0.5) lands
    // at column 25, row 25.
    if (n == 2)
    {
        const VEC2F& p0 = m_points[0];
        const VEC2F& p1 = m_points[1];
        moveTo(static_cast<int>(p0.x * w), static_cast<int>((1.0f - p0.y) * h));
        for (int i = 0; i <= w; i++)
        {
            const float x = p0.x + (p1.x - p0.x) * i / w;
            const float y = p0.y + (p1.y - p0.y) * i / w;
            lineTo(static_cast<int>(x * w), static_cast<int>((1.0f - y) * h));
        }
    }
    else if (n > 2 && m_first.GetCount() == n - 1 && m_second.GetCount() == n - 1)
    {
        for (int i = 0; i < n - 1; i++)
        {
            // One sample per spanned column, truncated; a segment narrower than one column still
            // gets a single sample at t = 0.
            const int columns = static_cast<int>(w * (m_points[i + 1].x - m_points[i].x));
            // A segment running leftwards is not drawn.
            if (columns < 0)
                continue;
            const VEC2F& start = m_points[i];
            moveTo(static_cast<int>(w * std::clamp(start.x, 0.0f, 1.0f)),
                   static_cast<int>(h * (1.0f - std::clamp(start.y, 0.0f, 1.0f))));
            for (int j = 0; j <= columns; j++)
            {
                const float t = columns > 0 ? static_cast<float>(j) / static_cast<float>(columns) : 0.0f;
                const VEC2F point = Evaluate(i, t);
                const float x = std::clamp(point.x, 0.0f, 1.0f);
                const float y = std::clamp(point.y, 0.0f, 1.0f);
                lineTo(static_cast<int>(w * x), static_cast<int>(h * (1.0f - y)));
            }
        }
    }

    // Unsampled columns take the row to their left; a -1 at column 0 spreads rightwards until the
    // first sampled column.
    if (lookUp)
    {
        for (int column = 1; column <= w; column++)
        {
            if (lookUp[column] == -1)
                lookUp[column] = lookUp[column - 1];
        }
    }
}
