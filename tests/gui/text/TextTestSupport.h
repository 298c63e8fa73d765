#pragma once

#include <string>

#include "gui/text/STextModel.h"

// The lines of a text model or text control joined with '|', so a table row
// shows line breaks at a glance.
template <class Text>
std::string Lines(Text& text)
{
    std::string joined;
    for (int i = 0; i < text.GetLineCount(); i++)
        joined += std::string(i ? "|" : "") + text.GetLine(i)->GetText();
    return joined;
}

// The selection as "line,column-line,column", or "line,column" for a plain
// caret.
template <class Text>
std::string SelectionRange(const Text& text)
{
    const STextSelection& s = text.GetSelection();
    const std::string start = std::to_string(s.startLine) + "," + std::to_string(s.startColumn);
    if (s.endLine == -1)
        return start;
    return start + "-" + std::to_string(s.endLine) + "," + std::to_string(s.endColumn);
}
