#pragma once

#include <windows.h>

#include "core/SArray.h"

// Cursor types: the index into g_cursors. 0-13 are system cursors, 14-20
// the framework's own.
enum
{
    CURSOR_ARROW = 0,
    CURSOR_APPSTARTING = 1,
    CURSOR_CROSS = 2,
    CURSOR_HAND = 3,
    CURSOR_HELP = 4,
    CURSOR_IBEAM = 5,
    CURSOR_NO = 6,
    CURSOR_SIZEALL = 7,
    CURSOR_SIZENESW = 8,
    CURSOR_SIZENS = 9,
    CURSOR_SIZENWSE = 10,
    CURSOR_SIZEWE = 11,
    CURSOR_UPARROW = 12,
    CURSOR_WAIT = 13,
    // Arrow with a small framed plus below right of it.
    CURSOR_CUSTOM14 = 14,
    // The same arrow with an empty small frame.
    CURSOR_CUSTOM15 = 15,
    // Pencil pointing down-left.
    CURSOR_CUSTOM16 = 16,
    // Broad block pen pointing down-left, inverting along its left edge.
    CURSOR_CUSTOM17 = 17,
    // Open hand.
    CURSOR_CUSTOM18 = 18,
    // Thin pen pointing down-left.
    CURSOR_CUSTOM19 = 19,
    // Magnifying glass; the hot spot is the centre of the lens.
    CURSOR_CUSTOM20 = 20,
    CURSOR_COUNT = 21,
};

// One mouse cursor: a shared system cursor (never destroyed) or one of the
// framework's own 32 x 32 monochrome cursors, which it owns.
class SCursor
{
public:
    SCursor();
    // Destroys the handle unless it is a shared system cursor.
    virtual ~SCursor();

    // Releases the current cursor, then loads or builds the one of the type;
    // a type outside 1 to 20 gives the arrow. Whatever LoadCursorA or
    // CreateCursor returns is kept, null included; always true.
    bool Create(int type);

    HCURSOR GetHandle() const { return m_cursor; }
    bool IsShared() const { return m_shared; }

private:
    void Destroy();

    bool m_shared;
    HCURSOR m_cursor;
};

// The 21 cursors, index = cursor type.
extern SArray<SCursor*> g_cursors;

// Fills g_cursors with the 21 cursors in type order (framework start-up,
// before the window classes, which use CURSOR_ARROW).
void SCreateCursors();
// Deletes every cursor and releases the array (framework shut-down).
void SDeleteCursors();

// Hot spot and planes of a built-in cursor, for checking its shape: AND and
// XOR planes of 128 bytes each, rows top to bottom, most significant bit
// leftmost. False for a type that is not built in.
bool SGetBuiltinCursorShape(int type, int* hotX, int* hotY, unsigned char* andPlane, unsigned char* xorPlane);
