/*
 * Holds the geometry and editing rules of the curve editor, apart from the control itself. They
 * convert between field pixels and normalised points (y upwards, with the field 5 pixels in),
 * hit-test control points, insert a point when a press lands on the curve, make one constrained
 * drag step, and build the hue background image. SGuiCurve calls them with its own point array,
 * field and column table. The functions change nothing beyond the array or image passed to them.
 */
#include "gui/controls/SCurveEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/SColor.h"
#include "platform/SImage.h"
#include "platform/SImageBlur.h"

uint64_t SCurveOptionsForMode(int mode)
{
    switch (mode)
    {
    case 1:
    case 2:
        return CURVE_OPTION_FIRST_Y | CURVE_OPTION_FIRST_X | CURVE_OPTION_LAST_Y | CURVE_OPTION_LAST_X;
    case 3:
        return CURVE_OPTION_FIRST_Y | CURVE_OPTION_LAST_Y | CURVE_OPTION_LINK_Y;
    default:
        return 0;
    }
}

REC2 SCurveField(const REC2& inner)
{
    REC2 field = inner;
    field.Inflate(-5);
    return field;
}

bool SCurveFieldUsable(const REC2& field)
{
    return field.w >= 2 && field.h >= 2;
}

VEC2 SCurvePointPlace(const REC2& field, VEC2F point)
{
    // This uses the full width and height, so x 1 lands on field.x + w. For example, w 100, h 100
    // and point (0.5, 0.25) give field.x + 50 and field.y + 75.
    return VEC2{field.x + static_cast<int>(static_cast<float>(field.w) * point.x),
                field.y + static_cast<int>((1.0f - point.y) * static_cast<float>(field.h))};
}

VEC2F SCurvePointerFraction(const REC2& field, VEC2 point)
{
    // The 5 is subtracted because the pointer is in control coordinates. The spans are W - 1 and H
    // - 1 so the last pixel column maps to exactly 1, and max(1, …) prevents a division by zero.
    // For example, W 101 and pointer x 55 give (55 - 5) / 100 = 0.5.
    const int spanX = std::max(1, field.w - 1);
    const int spanY = std::max(1, field.h - 1);
    const int x = std::min(std::max(point.x - 5, 0), spanX);
    const int y = std::min(std::max(point.y - 5, 0), spanY);
    return VEC2F{static_cast<float>(x) / static_cast<float>(spanX),
                 1.0f - static_cast<float>(y) / static_cast<float>(spanY)};
}

int SCurveFindPoint(const SArray<VEC2F>& points, const REC2& field, int x, int y)
{
    if (!SCurveFieldUsable(field))
        return -1;
    for (int i = 0; i < points.GetCount(); i++)
    {
        // Here positions scale by W - 1 and H - 1, unlike SCurvePointPlace. The hit box reaches 10
        // pixels right of and below that position.
        const int px = static_cast<int>(static_cast<float>(field.w - 1) * points[i].x);
        const int py = static_cast<int>((1.0f - points[i].y) * static_cast<float>(field.h - 1));
        if (x < px || x > px + 10)
            continue;
        // The search stops at the first matching column, so when two points' columns overlap, a
        // vertical miss on the earlier point hides the later one.
        return y >= py && y <= py + 10 ? i : -1;
    }
    return -1;
}

int SCurvePressOnCurve(SArray<VEC2F>& points, const int* columns, int columnCount, const REC2& field, VEC2 point,
                       bool* inserted)
{
    if (inserted)
        *inserted = false;
    if (!SCurveFieldUsable(field) || points.GetCount() < 2 || !columns)
        return -1;
    // This is the press's pixel column in the field. columns[c] holds the curve's row there, or -1
    // where no curve was drawn.
    const int c = point.x - 5;
    if (c < 0 || c > field.w - 1 || c >= columnCount)
        return -1;
    if (columns[c] == -1 || std::abs(columns[c] - (point.y - 5)) > 5)
        return -1;
    const VEC2F f = SCurvePointerFraction(field, point);
    int i = 0;
    // i becomes the first point strictly right of the press. If i is 0 or past the end, the press
    // lies outside the span of the points.
    while (i < points.GetCount() && !(points[i].x > f.x))
        i++;
    if (i >= points.GetCount() || i == 0)
        return -1;
    // Only gaps wider than 0.19 take a new point, so it can sit 0.1 from its left neighbour and
    // still leave room. For example, neighbours at 0.2 and 0.5 and a press at 0.25 insert at x
    // 0.3. In a narrower gap, i is the right neighbour.
    if (points[i].x - points[i - 1].x > 0.19f)
    {
        const float x = f.x < points[i - 1].x + 0.1f ? points[i - 1].x + 0.1f : f.x;
        points.InsertAt(VEC2F{x, f.y}, i);
        if (inserted)
            *inserted = true;
    }
    return i;
}

bool SCurveDragStep(SArray<VEC2F>& points, int i, VEC2F f, uint64_t options)
{
    const int n = points.GetCount();
    if (n < 2 || i < 0 || i >= n)
        return false;
    const VEC2F before = points[i];
    const bool first = i == 0;
    const bool last = i == n - 1;
    VEC2F& p = points[i];

    // These are exact float comparisons, made before the point moves.
    const bool onBottomOrTop = p.y == 0.0f || p.y == 1.0f;
    bool movesX = !first && !last;
    if (first && (options & CURVE_OPTION_FIRST_X) && onBottomOrTop)
        movesX = true;
    if (last && (options & CURVE_OPTION_LAST_X) && onBottomOrTop)
        movesX = true;
    if (movesX)
    {
        // The first point takes f.x but stays 0.1 left of the second; with the second at 0.3, f.x
        // 0.25 gives 0.2. The last point stays between its neighbour + 0.1 and 1. An interior
        // point is clamped between its neighbours ± 0.1, and the left limit wins if the two cross.
        if (first)
            p.x = std::min(points[1].x - 0.1f, f.x);
        else if (last)
            p.x = points[n - 2].x + 0.1f > f.x ? points[n - 2].x + 0.1f : std::min(1.0f, f.x);
        else
            p.x = points[i - 1].x + 0.1f > f.x ? points[i - 1].x + 0.1f : std::min(points[i + 1].x - 0.1f, f.x);
    }

    // onSide is tested after the x move, so an end point that just slid off the side cannot also
    // move vertically in the same step.
    const bool onSide = p.x == 0.0f || p.x == 1.0f;
    bool movesY = !first && !last;
    if (first && (options & CURVE_OPTION_FIRST_Y) && onSide)
        movesY = true;
    if (last && (options & CURVE_OPTION_LAST_Y) && onSide)
        movesY = true;
    if (movesY)
    {
        p.y = f.y;
        // With LINK_Y, the opposite end point takes the same y, so both ends stay level.
        if ((first || last) && (options & CURVE_OPTION_LINK_Y))
            points[first ? n - 1 : 0].y = f.y;
    }
    const VEC2F after = points[i];
    // The result compares the point with its value before the step, so callers recompute and
    // notify only on a real change.
    return after.x != before.x || after.y != before.y;
}

bool SCurveRemovable(const SArray<VEC2F>& points, int i)
{
    return i > 0 && i < points.GetCount() - 1;
}

bool SCurveHueImage(SImage* image, int width, int height)
{
    if (!image)
        return false;
    if (width < 1 || height < 1 || !image->Create(width, height, 24))
    {
        image->Free();
        return false;
    }
    uint8_t* pixels = image->GetPixels();
    for (int i = 0; i < width; i++)
    {
        // The product is computed in 64 bits. For example, width 720 gives column 360 the hue 180.
        const uint32_t hue = static_cast<uint32_t>(static_cast<int64_t>(i) * 360 / width);
        // SHSLToRGB takes hue from bit 16 up, saturation in bits 8–15 and lightness in bits 0–7.
        const uint32_t rgb = SHSLToRGB((hue << 16) | (0xC0 << 8) | 0x28);
        for (int y = 0; y < height; y++)
        {
            // The pixels are addressed at four bytes each, with rows width pixels apart. The low
            // byte of rgb is written first and alpha is set to 0xFF.
            uint8_t* pixel = pixels + (static_cast<size_t>(y) * width + i) * 4;
            pixel[0] = static_cast<uint8_t>(rgb & 0xFF);
            pixel[1] = static_cast<uint8_t>((rgb >> 8) & 0xFF);
            pixel[2] = static_cast<uint8_t>((rgb >> 16) & 0xFF);
            pixel[3] = 0xFF;
        }
    }
    SImageBlur blur;
    // If the blur fails, the image is freed, so the caller never keeps an unblurred background.
    if (!blur.Allocate(width, height, 20) || !blur.Blur(image))
    {
        image->Free();
        return false;
    }
    return true;
}
