#pragma once

// Arithmetic of the graph editor's view: zoom steps, board points and the
// grid remainders that drags carry from one pointer event to the next.

constexpr float GRAPH_ZOOM_MIN = 0.1f;

// The zoom after one wheel step: toward the user 0.9 times, not below 0.1;
// away 1.1 times, and 1.0 once it passes 0.99. Compared in float, so that
// 0.9 steps to 0.99 and only the next step reaches 1.0.
float SGraphNextZoom(float zoom, bool towardUser);

// Board coordinate of a control coordinate: p / zoom truncated toward zero,
// less the view offset of that axis.
int SGraphToBoard(int p, float zoom, int offset);

// The free end handed to the pending link's drawing for the last board
// coordinate of a link drag: the coordinate itself at zoom 1, else
// trunc(trunc(trunc((last + offset) x zoom) x zoom) / zoom) - offset, so that
// with the offset added back it lands at about the pointer's control
// position.
int SGraphPendingLinkEnd(int last, float zoom, int offset);

// d less a whole number of grid steps, with the sign of d; a grid below 1
// counts as 1.
int SGraphGridRemainder(int d, int grid);
