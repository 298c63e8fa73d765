/*
 * Arithmetic helpers for the graph control's zoom steps, its control-to-board conversion and the
 * grid snapping of drags. None of them keeps state.
 */
#include "editors/graph/SGraphView.h"

#include <algorithm>
#include <cstdint>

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

int SGraphPendingLinkEnd(int last, float zoom, int offset)
{
    if (zoom == 1.0f)
        return last;
    const int64_t scaled = static_cast<int64_t>((int64_t(last) + offset) * zoom);
    const int64_t twice = static_cast<int64_t>(scaled * zoom);
    return static_cast<int>(static_cast<int64_t>(twice / zoom) - offset);
}

int SGraphGridRemainder(int d, int grid)
{
    // C++ % keeps the sign of d: d = -13 on grid 8 gives -5, so d less the remainder is -8.
    return d % std::max(grid, 1);
}
