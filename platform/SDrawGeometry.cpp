/*
 * Rectangle and point arithmetic for drawing. It places an image by mode, splits a rectangle
 * around a hole, rounds half up, finds the corners of an arrow head and places a paragraph block.
 * Each function reads only its arguments. The fit modes of SPlaceImage defer to REC2::Fit, and
 * SArrowHead rounds through SRoundHalfUp.
 */
#include "platform/SDrawGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Indexed by image mode, so the order must follow the enum.
const char* const IMAGE_MODE_NAMES[IMAGE_MODE_COUNT] = {
    "Top Left",
    "Top Center",
    "Top Right",
    "Middle Left",
    "Middle Right",
    "Bottom Left",
    "Bottom Center",
    "Bottom Right",
    "Center",
    "Stretch",
    "Tile",
    "Fit",
    "Fit Zoom",
};

REC2 SPlaceImage(const REC2& destination, int width, int height, int mode)
{
    const int left = destination.x;
    // For a destination with x 10 and w 101 and an image 40 wide: centre = 10 + 50 - 20 = 40 and
    // right = 10 + 101 - 40 = 71.
    const int centre = destination.x + destination.w / 2 - (width >> 1);
    const int right = destination.x + destination.w - width;
    const int top = destination.y;
    const int middle = destination.y + destination.h / 2 - (height >> 1);
    const int bottom = destination.y + destination.h - height;
    switch (mode)
    {
    case IMAGE_MODE_TOP_LEFT:
        return {left, top, width, height};
    case IMAGE_MODE_TOP_CENTER:
        return {centre, top, width, height};
    case IMAGE_MODE_TOP_RIGHT:
        return {right, top, width, height};
    case IMAGE_MODE_MIDDLE_LEFT:
        return {left, middle, width, height};
    case IMAGE_MODE_MIDDLE_RIGHT:
        return {right, middle, width, height};
    case IMAGE_MODE_BOTTOM_LEFT:
        return {left, bottom, width, height};
    case IMAGE_MODE_BOTTOM_CENTER:
        return {centre, bottom, width, height};
    case IMAGE_MODE_BOTTOM_RIGHT:
        return {right, bottom, width, height};
    case IMAGE_MODE_CENTER:
        return {centre, middle, width, height};
    case IMAGE_MODE_FIT:
    case IMAGE_MODE_FIT_ZOOM:
    {
        REC2 placed = destination;
        // The enlarging flag is true only for IMAGE_MODE_FIT_ZOOM.
        placed.Fit(VEC2{width, height}, mode == IMAGE_MODE_FIT_ZOOM);
        return placed;
    }
    // Stretch, Tile and unknown modes all return the destination itself.
    default:
        return destination;
    }
}

int SRectBands(const REC2& outer, const REC2& hole, REC2 bands[4])
{
    // An empty outer yields no bands at all, even when the hole misses it.
    if (outer.w <= 0 || outer.h <= 0)
        return 0;
    // The hole clipped to outer, kept in 64 bits so far-off holes cannot
    // overflow.
    const int64_t right = static_cast<int64_t>(outer.x) + outer.w;
    const int64_t bottom = static_cast<int64_t>(outer.y) + outer.h;
    const int64_t left = std::max<int64_t>(outer.x, hole.x);
    const int64_t top = std::max<int64_t>(outer.y, hole.y);
    // Negative hole sizes count as zero.
    const int64_t holeRight = std::min<int64_t>(right, static_cast<int64_t>(hole.x) + std::max(hole.w, 0));
    const int64_t holeBottom = std::min<int64_t>(bottom, static_cast<int64_t>(hole.y) + std::max(hole.h, 0));
    if (left >= holeRight || top >= holeBottom)
    {
        bands[0] = outer;
        return 1;
    }
    int count = 0;
    auto add = [&](int64_t x, int64_t y, int64_t x2, int64_t y2) {
        if (x2 > x && y2 > y)
            bands[count++] = REC2{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x2 - x),
                                  static_cast<int>(y2 - y)};
    };
    // Empty bands are dropped by add. Outer (0,0,100,100) with hole (20,30,50,40) gives four
    // bands: (0,0,100,30), (0,70,100,30), (0,30,20,40) and (70,30,30,40).
    add(outer.x, outer.y, right, top);
    add(outer.x, holeBottom, right, bottom);
    add(outer.x, top, left, holeBottom);
    add(holeRight, top, right, holeBottom);
    return count;
}

int SRoundHalfUp(float value)
{
    const float below = std::floor(value);
    // 2.4 gives 2, 2.5 gives 3 and -2.5 gives -2.
    return static_cast<int>(value - below < 0.5f ? below : std::ceil(value));
}

void SArrowHead(int x, int y, float angle, VEC2 corners[3])
{
    const float pi = 3.14159265358979f;
    // The direction points from the tip back along the shaft: angle pi/2 gives pi. From the tip
    // (100,100) the corners land near (90.76, 96.17) and (90.76, 103.83), which round to (91, 96)
    // and (91, 104).
    const float direction = (pi / 2 - angle) + pi;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    corners[0] = {x, y};
    corners[1] = {SRoundHalfUp(fx + 10.0f * std::cos(direction + pi / 8)),
                  SRoundHalfUp(fy + 10.0f * std::sin(direction + pi / 8))};
    corners[2] = {SRoundHalfUp(fx + 10.0f * std::cos(direction - pi / 8)),
                  SRoundHalfUp(fy + 10.0f * std::sin(direction - pi / 8))};
}

PARAGRAPH_PLACEMENT SPlaceParagraphs(const REC2& box, const REC2* limits, int charsPerLine, int columns, int height,
                                     float averageCharWidth, int filledColumns)
{
    PARAGRAPH_PLACEMENT placement;
    placement.columnWidth = static_cast<int>(std::ceil(charsPerLine * averageCharWidth));
    placement.columnGap = static_cast<int>(std::ceil(3 * averageCharWidth));
    // Columns plus gaps of 3 characters, ceiled once, so this can differ from the sum of the
    // ceiled column widths and gaps.
    const int blockWidth = static_cast<int>(std::ceil(((charsPerLine + 3) * columns - 3) * averageCharWidth));
    // The width stays the box's width here; only the limits branch narrows it.
    placement.rect = {box.x + (box.w - blockWidth) / 2, box.y + box.h - height, box.w, height};
    if (limits && placement.rect.x < limits->x)
    {
        // Example: average width 7, 40 characters per line, 2 columns give column 280, gap 21 and
        // block 581. Box (0,0,500,300) with height 100 gives x -40 and y 200. With limits
        // (0,0,400,300) and one filled column: span 280, right = min(460, 400) = 400, x = 200 -
        // 140 = 60.
        const int used = std::max(filledColumns, 0);
        const int span = used * placement.columnWidth + std::max(used - 1, 0) * placement.columnGap;
        const int right = std::min(placement.rect.x + box.w, limits->x + limits->w);
        placement.rect.x = (limits->x + right) / 2 - span / 2;
        placement.rect.w = span;
        // Keeps the block 2 pixels clear of the right edge.
        if (placement.rect.x + span > right - 2)
            placement.rect.x = right - span - 2;
    }
    return placement;
}
