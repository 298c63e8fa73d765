#pragma once

#include "core/SString.h"

class SGui;
class SJsonObj;

// Runs the section dialog modally over the parent: the name, the free text
// and a diagram editor for the section's diagram. The outputs are read
// however the dialog was closed; true when the name, the text or the diagram
// changed. False, with the outputs untouched, when the dialog cannot be
// built. A given diagram that the dialog's diagram control cannot load, and
// that the user left alone, comes back unchanged.
bool SEditSection(SString* nameOut, SString* textOut, SJsonObj* diagramOut, SGui* parent, const char* name,
                  const char* text, SJsonObj* diagram, const char* placement);

// Before the dialog shows: centres the diagram's boxes in its diagram area.
void SCenterSectionDiagram(SGui* dialog, int64_t a, int64_t b);
