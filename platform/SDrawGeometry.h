#pragma once

#include "core/Types.h"

// The arithmetic of the renderer's drawing operations that needs no device:
// where an image lands by its image mode, the corners of the arrow head and
// where comment paragraphs sit in their box.

// Image modes: the "imageMode" value of control layouts.
enum
{
    IMAGE_MODE_TOP_LEFT = 0,
    IMAGE_MODE_TOP_CENTER = 1,
    IMAGE_MODE_TOP_RIGHT = 2,
    IMAGE_MODE_MIDDLE_LEFT = 3,
    IMAGE_MODE_MIDDLE_RIGHT = 4,
    IMAGE_MODE_BOTTOM_LEFT = 5,
    IMAGE_MODE_BOTTOM_CENTER = 6,
    IMAGE_MODE_BOTTOM_RIGHT = 7,
    IMAGE_MODE_CENTER = 8,
    IMAGE_MODE_STRETCH = 9,
    // Drawn exactly as IMAGE_MODE_STRETCH.
    IMAGE_MODE_TILE = 10,
    // Aspect fit that never enlarges.
    IMAGE_MODE_FIT = 11,
    // Aspect fit, enlarged or reduced.
    IMAGE_MODE_FIT_ZOOM = 12,
    IMAGE_MODE_COUNT = 13,
};

// The names the layout editor shows, by mode.
extern const char* const IMAGE_MODE_NAMES[IMAGE_MODE_COUNT];

// Where a width x height source lands in the destination. Modes 0 to 8 keep
// the source size (halves: W/2 rounds toward zero, w/2 is w >> 1); 9 and 10
// fill the destination; 11 and 12 are REC2::Fit without and with enlarging.
// Any other mode fills the destination.
REC2 SPlaceImage(const REC2& destination, int width, int height, int mode);

// The parts of outer that hole does not cover, as up to four disjoint
// rectangles (the band above the hole, the one below, then the left and right
// ones between them); returns their number. A hole outside outer, or empty,
// leaves outer whole; one covering it leaves nothing.
int SRectBands(const REC2& outer, const REC2& hole, REC2 bands[4]);

// Floor when the fraction is below 0.5, else ceiling.
int SRoundHalfUp(float value);

// The arrow head that SGpu::FillArrow fills: the tip (x, y) and two corners
// 10 pixels back, pi/8 to either side of the direction the angle gives
// (pi/2 points right, 3pi/2 left), every coordinate rounded half up.
void SArrowHead(int x, int y, float angle, VEC2 corners[3]);

// Where SGpu::DrawParagraphs draws a paragraph block of charsPerLine x
// columns characters, height pixels high, of which filledColumns leading
// columns hold lines.
struct PARAGRAPH_PLACEMENT
{
    // The block: on the box's bottom, centred across it; moved between the
    // limits when it would start left of them.
    REC2 rect;
    // ceil(charsPerLine x average character width).
    int columnWidth;
    // ceil(3 x average character width) between columns.
    int columnGap;
};

PARAGRAPH_PLACEMENT SPlaceParagraphs(const REC2& box, const REC2* limits, int charsPerLine, int columns, int height,
                                     float averageCharWidth, int filledColumns);
