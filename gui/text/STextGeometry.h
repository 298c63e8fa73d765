#pragma once

#include "core/SString.h"
#include "core/Types.h"

class STextModel;

// Character-grid arithmetic of the text editor. Every character is one
// character width W wide and every row one line height H high. A font that
// gave no metrics has W or H of 0: a division by such a metric divides by 1.

// Display column of a byte column: walking from column 0, a TAB advances to
// the next multiple of the tab width, every other byte adds 1, and columns
// beyond the line's end count 1 each.
int STextDisplayColumn(const char* line, int length, int column, int tabWidth);
// Byte column for a display column: the number of characters whose end
// stays at or before it, so a point inside a character lands before it.
int STextColumnAtDisplay(const char* line, int length, int display, int tabWidth);
// The text with each TAB replaced by spaces up to the next tab stop, counted
// from *displayColumn, which advances by the expanded length.
SString STextExpandTabs(const char* text, int length, int* displayColumn, int tabWidth);

// Nearest column boundary at a pixel offset from the text area's left edge:
// the whole columns, plus one from half a column on.
int STextColumnBoundary(int offset, float charWidth);
// Row at a pixel offset from the text area's top (whole rows).
int STextRowAt(int offset, float lineHeight);
// Whole rows (or columns) that fit into an extent; 1 for a metric of 0.
int STextVisibleCount(int extent, float metric);
// The same, a partly visible row (or column) counted.
int STextVisibleCountCeil(int extent, float metric);
// How many characters of a run that starts at runX lie left of the text
// area's left edge, to the nearest whole character.
int STextCharsLeftOf(int areaLeft, int runX, float charWidth);
// Width of the line-number gutter: the digits of the line count times W,
// plus 4, at least the minimum.
int STextGutterWidth(int lineCount, float charWidth, int minimum);

// Where an editor's text lies: the text area in control coordinates, the
// first visible line and display column, the font metrics, the tab width.
struct STextGrid
{
    REC2 area;
    int scrollX;
    int scrollY;
    float charWidth;
    float lineHeight;
    int tabWidth;
};

// Pixel position of a text position (top-left corner of its cell); a line or
// column of -1 gives the point of line -1 and display column -1.
VEC2 STextPointFromPos(const STextGrid& grid, const STextModel& model, int line, int column);
// Text position under a pixel: (-1, -1) outside the text area; below the
// last line, the end of the last line; else the nearest column boundary in
// the row's line.
void STextPosFromPoint(const STextGrid& grid, const STextModel& model, int x, int y, int* line, int* column);
// STextPosFromPoint; a point beyond the middle of a TAB's cell puts the
// position after the TAB.
void STextPosFromPointTab(const STextGrid& grid, const STextModel& model, int x, int y, int* line, int* column);
// The position a drag reaches at a point: the point is first brought inside
// the text area (onto its first or last row, first or last column), then
// as STextPosFromPointTab. (-1, -1) for an empty text area.
void STextDragPos(const STextGrid& grid, const STextModel& model, int x, int y, int* line, int* column);

// A scroll position limited to 0 .. content - visible, and to 0 when the
// content is smaller than the view.
int STextLimitScroll(long long position, int content, int visible);
// Automatic scrolling at perSecond steps: the whole steps that the elapsed
// time gives, the fraction carried in *carry to the next pass.
int STextAutoScrollSteps(double* carry, unsigned int elapsedMs, int perSecond);
// Lines per second of a drag held above or below the text area: 60 when the
// pointer is more than 40 pixels away, else 20.
int STextDragLineRate(int distance);
