#pragma once

#include "core/SString.h"
#include "core/Types.h"

struct IDWriteTextFormat;
struct IDWriteTextLayout;
class SParagraphLayout;

// Text alignment flags: the "align" key of control layouts and the flags of
// the renderer's text operations.
enum
{
    // Horizontal centre; with ALIGN_RIGHT: justified.
    ALIGN_CENTER = 0x1,
    ALIGN_RIGHT = 0x2,
    // Vertical centre; wins over ALIGN_BOTTOM.
    ALIGN_MIDDLE = 0x10,
    ALIGN_BOTTOM = 0x20,
    // Drawn without clipping (the renderer's concern; no effect on the format).
    ALIGN_NOCLIP = 0x100,
    // Word wrapping.
    ALIGN_WRAP = 0x200,
};

// Style flags of SFont::Create.
enum
{
    FONT_BOLD = 0x1,
    FONT_ITALIC = 0x2,
};

// A DirectWrite text format with the metrics the toolkit lays out with
// (average character width, line height, ascent, fixed pitch) and the
// alignment the format currently carries.
//
// Formats and layouts are made through the GPU context under its device
// lock, so fonts may be created and measured from any thread; the object
// itself is not locked, and its alignment is shared by every user of the
// font: each drawing call sets the alignment it needs.
class SFont
{
public:
    SFont();
    // Releases the format.
    virtual ~SFont();

    // Builds the format and the metrics for the family (8-bit text), the size
    // in device-independent pixels and the FONT_ flags. False for an empty
    // name (nothing changes) or when no format can be made (the font is then
    // empty). A family missing from the system is drawn with one it has.
    bool Create(const char* name, float size, unsigned int flags);
    // Releases the format and the name; every metric and flag back to zero.
    void Free();

    // Applies ALIGN_ flags to the format; returns the flags set before. 0 and
    // nothing done without a format.
    unsigned int SetAlign(unsigned int flags);

    // Size of the text on one line, top-left, unwrapped, in whole pixels
    // (rounded up); trailing blanks do not count. Length -1: up to the NUL.
    // The 8-bit text is converted from the active code page.
    VEC2 Measure(const char* text, int length = -1);
    VEC2 Measure(const wchar_t* text, int length = -1);
    // Where the text lands in the box with the ALIGN_ flags: position
    // truncated, size rounded up. {0, 0, 0, 0} without a format or box, for an
    // empty text or on failure.
    REC2 MeasureInRect(const char* text, const REC2* box, unsigned int flags, int length = -1);
    REC2 MeasureInRect(const wchar_t* text, const REC2* box, unsigned int flags, int length = -1);
    // Like Measure, but leading and trailing blanks count.
    VEC2 MeasureExact(const wchar_t* text);
    // The box with its height replaced by the height of the text's comment
    // paragraphs (SParagraphLayout) in this font; {0, 0, 0, 0} without a
    // format, box or text.
    REC2 MeasureParagraphs(const char* text, const REC2* box);
    // The paragraph arrangement of the text for a box width in this font's
    // metrics; false without a format or for an empty text.
    bool LayoutParagraphs(const char* text, int boxWidth, SParagraphLayout* layout) const;

    IDWriteTextFormat* GetFormat() const { return m_format; }
    const SString& GetName() const { return m_name; }
    float GetSize() const { return m_size; }
    float GetScaledSize() const { return m_scaledSize; }
    unsigned int GetFlags() const { return m_flags; }
    bool IsMonospaced() const { return m_monospaced; }
    float GetAverageCharWidth() const { return m_averageCharWidth; }
    float GetLineHeight() const { return m_lineHeight; }
    float GetAscent() const { return m_ascent; }
    unsigned int GetWeight() const { return m_weight; }
    unsigned int GetStyle() const { return m_style; }
    unsigned int GetAlign() const { return m_align; }

    // Marks the name as a static string, released by the framework's
    // shut-down (the default fonts).
    void SetNameStatic() { m_name.SetStatic(true); }

private:
    // Width and height of an unbounded layout of the text, not rounded;
    // false when the layout or its metrics fail.
    bool MeasureLayout(const wchar_t* text, int length, float* width, float* height);
    // Line height, ascent and pitch from the face's design metrics.
    void ReadFaceMetrics(float size);

    IDWriteTextFormat* m_format;
    SString m_name;
    float m_size;
    float m_scaledSize;
    unsigned int m_flags;
    bool m_monospaced;
    float m_averageCharWidth;
    float m_lineHeight;
    float m_ascent;
    unsigned int m_weight;
    unsigned int m_style;
    unsigned int m_align;
};

// The screen's logical pixels per inch / 96; 1 until the framework's
// start-up measures it.
extern float g_dpiScale;

// The default fonts: 0 regular and 1 bold text font, 2 regular and 3 bold
// fixed-pitch font.
constexpr int DEFAULT_FONT_COUNT = 4;
extern SFont g_fonts[DEFAULT_FONT_COUNT];

// Creates the default fonts after the GPU context: "Segoe UI" 12 (or the
// custom name at the custom size when the name is not empty) regular and
// bold, and "Consolas" 13 regular and bold; their names become static
// strings. True when all four were made.
bool SCreateDefaultFonts(const char* customName, float customSize);
// Releases the default fonts' formats and names (framework shut-down).
void SFreeDefaultFonts();
