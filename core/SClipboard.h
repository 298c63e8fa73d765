#pragma once

#include "core/SString.h"

// 8-bit text on the clipboard (CF_TEXT), for the GUI thread.

// Replaces the clipboard's content with the text (null counts as empty).
// False when the clipboard cannot be opened or emptied, or does not take the
// text.
bool SSetClipboardText(const char* text);
// The clipboard's text up to its terminating zero, never past the end of the
// clipboard's block; empty when the clipboard is busy or holds no text.
SString SGetClipboardText();
