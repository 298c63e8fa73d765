#pragma once

#include "core/SString.h"

// Arrangement of comment paragraphs in a box: the text is cut into lines of a
// fixed number of characters, spread over one or more columns, and given a
// height of whole pixels. SFont::MeasureParagraphs reports the height and the
// renderer draws the lines; both build the same arrangement here, so what is
// measured is what is drawn.
//
// Pure arithmetic over the font's average character width and line height:
// no font or device is needed.
class SParagraphLayout
{
public:
    // Characters per column line. Past this many a box is split into columns.
    static constexpr int COLUMN_CHARS = 60;
    // Gap between columns, in characters.
    static constexpr int COLUMN_GAP = 3;
    // A column is given room for at least this many lines (fewer when the
    // text has fewer).
    static constexpr int MIN_COLUMN_LINES = 15;
    // Stands for a blank at which no line may break; drawn as a blank.
    static constexpr char HARD_BLANK = '\xB0';

    SParagraphLayout();

    // Lays the text out for a box width. False (layout emptied) for an empty
    // text. A non-positive average width gives one column of non-positive
    // width, so the wrap falls back to the longest line.
    bool Build(const char* text, int boxWidth, float averageCharWidth, float lineHeight);

    // Characters per line and column count for a box width (first step of
    // Build).
    static void ComputeColumns(int boxWidth, float averageCharWidth, int* charsPerLine, int* columns);
    // A TAB before the text and after every LF (each paragraph is indented),
    // and the blank next to a bullet, a guillemet or before : ; ! made a hard
    // blank.
    static void PrepareText(const char* text, SString* out);
    // 1 + the line breaks (CR LF and a lone LF each once, a lone CR never);
    // the last character is not examined.
    static int CountLines(const char* text, int length);
    // Lines per column for a line count spread over the columns, raised to
    // MIN_COLUMN_LINES (or the line count when smaller).
    static int LinesPerColumn(int lineCount, int columns);

    int GetCharsPerLine() const { return m_charsPerLine; }
    int GetColumns() const { return m_columns; }
    int GetLineCount() const { return m_lineCount; }
    int GetLinesPerColumn() const { return m_linesPerColumn; }
    // ceil(lines per column x line height), in pixels.
    int GetHeight() const { return m_height; }
    // The wrapped text: lines of exactly GetCharsPerLine characters joined by
    // CR LF, hard blanks still marked.
    const SString& GetText() const { return m_text; }

private:
    int m_charsPerLine;
    int m_columns;
    int m_lineCount;
    int m_linesPerColumn;
    int m_height;
    SString m_text;
};
