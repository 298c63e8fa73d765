/*
 * Converts between colour values and the hex text the layout editor's property grid shows, builds
 * one #define line per control identifier, and replaces a layout's marked block inside the
 * identifier header text.
 */
#include "editors/layout/SLayoutEditorText.h"

#include "core/SColor.h"

#include <cstring>

SString SEditorColorText(uint32_t color)
{
    SString text;
    // Byte 0 is red and byte 3 is alpha: 0x80112233 gives r 0x33, g 0x22, b 0x11 and a 0x80, and
    // so the text 80332211.
    const unsigned r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF, a = color >> 24;
    // Any value up to 0xFFFFFF has a zero alpha byte, so the six-digit form loses nothing.
    if (color <= 0xFFFFFF)
        text.Format("%.2X%.2X%.2X", r, g, b);
    else
        text.Format("%.2X%.2X%.2X%.2X", a, r, g, b);
    return text;
}

uint32_t SEditorParseColor(const char* text)
{
    if (!text)
        return 0;
    if (*text == '#')
        ++text;
    const size_t length = strlen(text);
    if (length == 6)
        return SHexToRGB(text);
    if (length == 8)
    {
        // The form puts the alpha pair first.
        char rgba[9];
        // Reorders AARRGGBB into RRGGBBAA for SHexToRGBA: "80332211" becomes "33221180".
        memcpy(rgba, text + 2, 6);
        memcpy(rgba + 6, text, 2);
        rgba[8] = '\0';
        return SHexToRGBA(rgba);
    }
    return 0;
}

SString SEditorDefineLine(const char* title, const char* name, uint32_t id)
{
    SString line;
    if (!name || !*name)
        return line;
    for (const char* c = name; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20)
            return line;
    line = "#define GUI_";
    line.Append(SString(title ? title : "").ToUpper());
    line.Append("_");
    line.Append(name);
    // Pads the identifier out to column 80: "#define GUI_MAIN_OK" has 19 characters and gets 61
    // spaces.
    if (line.GetLength() < 80)
        line.InsertChars(' ', line.GetLength(), 80 - line.GetLength());
    else
        line.Append(" ");
    line.Append(SString(static_cast<unsigned int>(id)));
    return line;
}

std::string SEditorRewriteHeader(const std::string& content, const char* title, const std::string& lines)
{
    const std::string begin = std::string("//<") + title + "\r\n";
    const std::string end = std::string("//>") + title + "\r\n";
    std::string out = content;
    const size_t b = out.find(begin);
    const size_t e = out.find(end);
    // When either marker is missing or they are out of order, nothing is erased and the new block
    // is only appended.
    if (b != std::string::npos && e != std::string::npos && e > b)
        out.erase(b, e + end.size() - b);
    out += begin;
    out += lines;
    out += end;
    return out;
}
