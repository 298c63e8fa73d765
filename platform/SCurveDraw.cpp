// The curve drawn through the renderer; where its lines go is worked out by
// the portable SCurve::Trace.
#include "platform/SCurve.h"

#include "platform/SGpu.h"

namespace
{
constexpr float CURVE_LINE_WIDTH = 1.25f;
}

void SCurve::Draw(SGpu* gpu, unsigned int colour, const REC2* rect, int* lookUp) const
{
    if (!gpu || !rect)
        return;
    Trace(*rect, lookUp, [gpu, colour](int x0, int y0, int x1, int y1) {
        gpu->DrawLine(x0, y0, x1, y1, colour, CURVE_LINE_WIDTH);
    });
}
