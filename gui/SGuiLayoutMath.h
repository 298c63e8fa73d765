#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/SString.h"

// The arithmetic of the layout engine and of the layout reader, kept free of
// windows so that it can be checked on its own.

// Spaces between the sub-cells of a split cell: after sub-cell i the sizer
// gap when it is marked as a sizer, the plain gap otherwise, nothing after
// the last one.
int SSplitGap(const SArray<bool>& sizers, int index, int gap, int sizerGap);

// Sizes along the axis of a split cell of extent total. work holds the
// configured (or adjusted) sizes, -1 for flexible; flexible sub-cells share
// what the fixed ones and the gaps leave, the division's remainder going to
// the first flexible sub-cell whose minimum size it satisfies, and none
// ending below its minimum. Fills sizes and gaps (one per sub-cell) and
// answers the space used, which differs from total when the sub-cells do not
// fit or do not fill it.
int SSplitSizes(int total, const SArray<int>& work, const SArray<bool>& sizers, const SArray<int>& minSizes,
                int gap, int sizerGap, SArray<int>* sizes, SArray<int>* gaps);

// One step of a sizer drag by delta pixels between two neighbours whose
// current extents are first and second, with configured sizes *firstSize
// and *secondSize (-1 flexible). A flexible neighbour stays flexible; when
// the second is flexible only the first changes. False, and nothing changes,
// when either neighbour would end below its minimum size.
bool SDragSizes(int first, int second, int delta, int firstMin, int secondMin, int* firstSize, int* secondSize);

// Values read from a layout file, which its editor's users write: a
// sub-cell size limited to -1 .. 32767 and every other length to 0 .. 32767,
// so that the engine's sums stay far from overflow.
int SLayoutSize(int64_t value);
int SLayoutLength(int64_t value);

// The alignment a button or text control takes from its "align" key: the
// horizontal bits as given, of the vertical ones ALIGN_BOTTOM before
// ALIGN_MIDDLE; every other bit dropped.
uint32_t SLayoutAlign(int64_t align);

// A caption as written in a layout: each backslash followed by "n" becomes
// CR LF.
SString SLayoutCaption(const char* text);
