#pragma once

// Drags with the real mouse for the toolkit's and the editors' tests, which
// run on a desktop of their own.

#include <windows.h>

#include <vector>

class SGui;
class SGuiBase;

// How the dragged control follows the pointer while the button is down.
enum class DragLoop
{
    // From the capture's messages, which this thread dispatches.
    Messages,
    // In a loop of its own that polls the button and the pointer until the
    // release (the text editor, the curve editor, the tab strip).
    Polling,
};

// Drags with the real left button, as a person does: presses where the
// cursor is, then, once the window has marked target as pressed (a press can
// take a while to arrive under load), moves through the points, each held
// 150 ms from when this thread took the move, and releases; this thread
// pumps meanwhile.
void DragWithRealMouse(SGui* window, SGuiBase* target, const std::vector<POINT>& path, DragLoop loop);
