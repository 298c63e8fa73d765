/*
 * Graph zoom steps (×0.9 down to GRAPH_ZOOM_MIN, ×1.1 up to exactly 1), screen-to-board conversion
 * and grid remainders.
 */
#include "editors/SGraphView.h"

#include <algorithm>

float SGraphNextZoom(float zoom, bool towardUser)
{
    if (towardUser)
        return std::max(zoom * 0.9f, GRAPH_ZOOM_MIN);
    const float next = zoom * 1.1f;
    return next > 0.99f ? 1.0f : next;
}

int SGraphToBoard(int p, float zoom, int offset)
{
    return static_cast<int>(p / zoom) - offset;
}

int SGraphGridRemainder(int d, int grid)
{
    return d % std::max(grid, 1);
}
