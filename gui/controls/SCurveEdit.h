#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/Types.h"

class SCurve;
class SImage;

// End-point option bits of the curve editor (the low five bits of its
// option word); interior points always move freely.
constexpr uint64_t CURVE_OPTION_FIRST_Y = 0x1;  // the first point moves vertically while on the left or right edge
constexpr uint64_t CURVE_OPTION_FIRST_X = 0x2;  // the first point moves horizontally while on the bottom or top edge
constexpr uint64_t CURVE_OPTION_LAST_Y = 0x4;   // the same for the last point
constexpr uint64_t CURVE_OPTION_LAST_X = 0x8;
constexpr uint64_t CURVE_OPTION_LINK_Y = 0x10;  // an end point moved vertically takes the other along
constexpr uint64_t CURVE_OPTION_MASK = 0x1F;

// The option bits a mode stands for: 0 none, 1 and 2 the end points sliding
// along the border, 3 both ends moving up and down together (hue curves);
// any other mode none.
uint64_t SCurveOptionsForMode(int mode);

// The field of a curve editor whose inner rectangle is given: that
// rectangle less 5 pixels on every side, never of negative size.
REC2 SCurveField(const REC2& inner);
// A field smaller than 2 x 2 takes no presses, drags or background: its
// pixel positions cannot be turned into fractions.
bool SCurveFieldUsable(const REC2& field);
// Where a point (normalised, y upwards) is drawn in the field.
VEC2 SCurvePointPlace(const REC2& field, VEC2F point);
// The pointer's fractions in a usable field: x from the field's left and
// y from its bottom, each within 0 .. 1.
VEC2F SCurvePointerFraction(const REC2& field, VEC2 point);

// The point a press at (x, y) (control coordinates) hits: for the points in
// order, the first whose 11-pixel column from (W - 1) x decides, hitting
// when y lies within 10 pixels below (1 - y_i)(H - 1); -1 otherwise and in
// an unusable field.
int SCurveFindPoint(const SArray<VEC2F>& points, const REC2& field, int x, int y);

// A press that hit no point: when it lies on the curve (within 5 pixels of
// the column table's row) between two points more than 0.19 apart, a point
// is inserted there (at least 0.1 right of its left neighbour) and
// inserted is set; the caller recomputes the curve. Answers the point the
// press goes on to drag (the new point, or the right neighbour of a
// narrower gap), or -1 when the press is not on the curve. A curve of
// fewer than two points, or a field that is not usable, takes nothing.
int SCurvePressOnCurve(SArray<VEC2F>& points, const int* columns, int columnCount, const REC2& field, VEC2 point,
                       bool* inserted);

// One step of a drag of point i towards the fractions f: an interior point
// follows, keeping 0.1 from its neighbours; an end point moves only as the
// option bits allow. False when no coordinate changed (also for a curve of
// fewer than two points or an index outside it).
bool SCurveDragStep(SArray<VEC2F>& points, int i, VEC2F f, uint64_t options);

// Whether a right press may remove point i: interior points only.
bool SCurveRemovable(const SArray<VEC2F>& points, int i);

// The hue background of a usable field size: column i in the hue
// i x 360 / width (saturation 0xC0, lightness 0x28), blurred with a radius
// of 20. False (image emptied) when the image or the blur cannot be made.
bool SCurveHueImage(SImage* image, int width, int height);
