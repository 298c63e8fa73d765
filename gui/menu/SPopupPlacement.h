#pragma once

#include "core/Types.h"

// Where the toolkit's popup windows (menus and the combo box's drop-down)
// go on the screen. Every rectangle is a window's outer rectangle in screen
// coordinates; area is the work area of the monitor the popup opens on.

// The client width of a popup menu: the widest row text (measured) + 4,
// + 20 with check boxes, + 19 for the icon column and the frame, + 32 when
// a row opens a submenu or shows a shortcut after a TAB; at least 70.
int SMenuPopupWidth(int widestText, bool check, bool wide);

// A menu opened at a point (the rectangle's top-left corner): past the
// area's right edge it opens to the left of the point, past its bottom
// above the point; then it is kept inside the area on every side, and a
// menu taller than the area is cut to the area's height.
REC2 SMenuRootPlace(const REC2& popup, const REC2& area);

// A submenu opened beside its parent popup: past the area's right edge it
// opens on the parent's left side, overlapping it by one pixel; past the
// area's bottom its bottom lines up with the parent's, and when its top
// then lies above the area it starts at the area's top, cut by the
// difference.
REC2 SMenuSubPlace(const REC2& popup, const REC2& parent, const REC2& area);

// The drop-down of a combo box whose cell is at anchor (screen
// coordinates): one pixel below the cell, or one pixel above it when its
// bottom would pass the area's bottom; kept inside the area horizontally
// and never above the area's top.
VEC2 SComboDropPlace(const REC2& anchor, int width, int height, const REC2& area);
