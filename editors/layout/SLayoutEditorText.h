#pragma once

#include <cstdint>
#include <string>

#include "core/SString.h"

// The text work of the layout editor, free of windows: the cell colour as
// the property grid shows and reads it, and the identifier header's lines
// and block.

// A colour 0xAABBGGRR as the grid shows it, upper case: RRGGBB when the
// alpha byte is 0, else AARRGGBB.
SString SEditorColorText(uint32_t color);
// The colour of a typed text: one leading "#" skipped, then eight hex digits
// AARRGGBB or six RRGGBB (alpha 0); any other length gives 0, and a pair that
// does not start with a hex digit gives 0 for its byte.
uint32_t SEditorParseColor(const char* text);

// A control's identifier line for the layout whose file title is given:
// "#define GUI_" + TITLE in upper case + "_" + name, padded with spaces to 80
// characters (one space when already that long), then the identifier. Empty
// for an empty name and for a name holding a character below 0x20, which
// could break the line or the block's markers.
SString SEditorDefineLine(const char* title, const char* name, uint32_t id);

// The header content with the layout's block replaced: the first block
// "//<TITLE" CR LF ... "//>TITLE" CR LF is removed when both markers are
// found in that order, and a new block holding the lines (each followed by
// CR LF) is appended at the end. Everything else stays byte for byte.
std::string SEditorRewriteHeader(const std::string& content, const char* title, const std::string& lines);
