#include "core/Types.h"

#include <algorithm>

namespace
{

// One axis of Inflate: amount > 0 moves both edges out; amount < 0 moves the
// first edge in, then the second, each by at most the size that is left.
void InflateAxis(int& position, int& size, int amount)
{
    if (amount > 0)
    {
        position -= amount;
        size += 2 * amount;
    }
    else if (amount < 0)
    {
        const int inward = -amount;
        const int first = std::min(inward, size);
        position += first;
        size -= first;
        size -= std::min(inward, size);
    }
}

// The near edge (left or top) moves outward by amount; inward it stops where
// the size reaches 0.
void GrowNearEdge(int& position, int& size, int amount)
{
    if (amount >= 0)
    {
        position -= amount;
        size += amount;
    }
    else
    {
        const int inward = std::min(-amount, size);
        position += inward;
        size -= inward;
    }
}

void GrowFarEdge(int& size, int amount)
{
    if (amount >= 0)
        size += amount;
    else
        size -= std::min(-amount, size);
}

}  // namespace

void REC2::Inflate(int n)
{
    Inflate(n, n);
}

void REC2::Inflate(int dx, int dy)
{
    InflateAxis(x, w, dx);
    InflateAxis(y, h, dy);
}

void REC2::Grow(int left, int top, int right, int bottom)
{
    GrowNearEdge(x, w, left);
    GrowNearEdge(y, h, top);
    GrowFarEdge(w, right);
    GrowFarEdge(h, bottom);
}

void REC2::Fit(VEC2 sourceSize, bool zoom)
{
    const float ratio = sourceSize.y > 0 ? static_cast<float>(sourceSize.x) / static_cast<float>(sourceSize.y) : 1.0f;
    REC2 box = *this;
    // Without zoom the box first shrinks to the source's own size along the
    // axis that will be filled, so the image is never scaled up.
    if (!zoom)
    {
        if (ratio < 1.0f && h > sourceSize.y)
            box = {x, y + h / 2 - sourceSize.y / 2, w, sourceSize.y};
        else if (ratio >= 1.0f && w > sourceSize.x)
            box = {x + w / 2 - sourceSize.x / 2, y, sourceSize.x, h};
    }
    // A source of width 0 makes the full-width height infinite (or not a
    // number), which no integer holds: the full-height case then applies and
    // gives width 0.
    const float fullWidthHeight = static_cast<float>(box.w) / ratio;
    if (fullWidthHeight > -2147483648.0f && fullWidthHeight < 2147483648.0f &&
        static_cast<int>(fullWidthHeight) <= box.h)
    {
        const int height = static_cast<int>(fullWidthHeight);
        *this = {box.x, box.y + box.h / 2 - height / 2, box.w, height};
        return;
    }
    const int fullHeightWidth = static_cast<int>(static_cast<float>(box.h) * ratio);
    *this = {box.x + box.w / 2 - fullHeightWidth / 2, box.y, fullHeightWidth, box.h};
}
