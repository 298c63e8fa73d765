/*
 * Wraps a DirectWrite text format created by g_gpuApp and measures text with it. Create builds the
 * format and takes an average character width and line height from laying out "ABC".
 * ReadFaceMetrics then replaces the line height and sets the ascent from the face's design metrics
 * when it can. Each measuring method temporarily sets the format's alignment through SetAlign,
 * lays the text out through g_gpuApp under the device lock, then restores the alignment; 8-bit
 * text goes through WideText first. g_fonts holds the default fonts, filled by SCreateDefaultFonts
 * and freed by SFreeDefaultFonts.
 */
#include "platform/SFont.h"

#include <windows.h>

#include <dwrite_1.h>

#include <cmath>
#include <cwchar>

#include "core/SUniString.h"
#include "platform/SGpuApp.h"
#include "platform/SParagraphLayout.h"

// Read by Create and ReadFaceMetrics, so a change affects only fonts created afterwards.
float g_dpiScale = 1.0f;
// SCreateDefaultFonts fills entries 0 to 3.
SFont g_fonts[DEFAULT_FONT_COUNT];

namespace
{
// Layouts measured "unbounded" get this maximum width and height.
constexpr float UNBOUNDED = -1.0f;

// 8-bit text converted from the active code page; short texts stay on the
// stack.
class WideText
{
public:
    explicit WideText(const char* text) : m_heap(nullptr), m_length(0)
    {
        m_text = m_inline;
        // A length of -1 converts through the terminator, so a positive count includes it. A
        // result of 0 means the text needs more than 256 characters or could not be converted.
        const int converted = MultiByteToWideChar(CP_ACP, 0, text, -1, m_inline, INLINE_SIZE);
        if (converted > 0)
        {
            m_length = converted - 1;
            return;
        }
        // For 300 ASCII characters, the inline attempt fails, needed is 301, the heap buffer holds
        // the text and the length is 300. A failed size query leaves an empty text.
        const int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        if (needed <= 0)
        {
            m_inline[0] = 0;
            return;
        }
        m_heap = new wchar_t[needed];
        m_text = m_heap;
        m_length = MultiByteToWideChar(CP_ACP, 0, text, -1, m_heap, needed) - 1;
        if (m_length < 0)
        {
            m_length = 0;
            m_heap[0] = 0;
        }
    }
    ~WideText() { delete[] m_heap; }
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;

    const wchar_t* Get() const { return m_text; }
    int GetLength() const { return m_length; }
    // The caller's length, kept inside the converted text (the 8-bit length
    // may exceed it, for one when a multi-byte code page folds two bytes
    // into one character).
    int Clamp(int length) const { return length < 0 || length > m_length ? m_length : length; }

private:
    static constexpr int INLINE_SIZE = 256;
    wchar_t m_inline[INLINE_SIZE];
    wchar_t* m_heap;
    wchar_t* m_text;
    int m_length;
};

// The GPU context's device lock for the scope. Layouts are measured and face
// metrics read under it too, not only created: DirectWrite computes them
// lazily, and they must not run while another thread rebuilds the shared
// factory.
class DeviceLockScope
{
public:
    // Without g_gpuApp nothing is locked.
    DeviceLockScope() : m_lock(g_gpuApp ? &g_gpuApp->GetDeviceLock() : nullptr)
    {
        if (m_lock)
            m_lock->Lock();
    }
    ~DeviceLockScope()
    {
        if (m_lock)
            m_lock->Unlock();
    }
    DeviceLockScope(const DeviceLockScope&) = delete;
    DeviceLockScope& operator=(const DeviceLockScope&) = delete;

private:
    SLock* m_lock;
};

int Ceil(float value)
{
    return static_cast<int>(std::ceil(value));
}

// Half up: the floor below a fraction of 0.5, else the ceiling.
int RoundHalfUp(float value)
{
    const float floor = std::floor(value);
    return static_cast<int>(value - floor < 0.5f ? floor : std::ceil(value));
}
}  // namespace

SFont::SFont()
    : m_format(nullptr), m_size(0.0f), m_scaledSize(0.0f), m_flags(0), m_monospaced(false),
      m_averageCharWidth(0.0f), m_lineHeight(0.0f), m_ascent(0.0f), m_weight(0), m_style(0), m_align(0)
{
}

SFont::~SFont()
{
    if (m_format)
        m_format->Release();
}

// Returns the font to its just-constructed state; with m_format null, every measuring method
// returns zero sizes.
void SFont::Free()
{
    if (m_format)
    {
        m_format->Release();
        m_format = nullptr;
    }
    m_name.Set("");
    m_size = m_scaledSize = 0.0f;
    m_flags = 0;
    m_monospaced = false;
    m_averageCharWidth = m_lineHeight = m_ascent = 0.0f;
    m_weight = m_style = 0;
    m_align = 0;
}

bool SFont::Create(const char* name, float size, unsigned int flags)
{
    // Checked before Free, so an empty name leaves the current font untouched; a missing g_gpuApp
    // fails after Free and leaves the font empty.
    if (!name || !*name)
        return false;
    Free();
    if (!g_gpuApp)
        return false;
    // The call also reports the weight and style, which ReadFaceMetrics needs to find the face.
    m_format = g_gpuApp->CreateTextFormat(name, size, flags, &m_weight, &m_style);
    if (!m_format)
    {
        m_weight = m_style = 0;
        return false;
    }
    float width = 0.0f;
    float height = 0.0f;
    // If this fails, the average width and line height stay 0 while Create still succeeds.
    if (MeasureLayout(L"ABC", 3, &width, &height))
    {
        m_averageCharWidth = width / 3.0f;
        m_lineHeight = height;
    }
    ReadFaceMetrics(size);
    m_name.Set(name);
    m_size = size;
    // For example, size 12 at scale 1.5 gives 18.
    m_scaledSize = size * g_dpiScale;
    m_flags = flags;
    return true;
}

void SFont::ReadFaceMetrics(float size)
{
    const DeviceLockScope locked;
    // The format's own family: the one drawn with, a stand-in included.
    SUniString family;
    // The buffer passed below is one character longer, for the terminator DirectWrite writes.
    family.SetLength(static_cast<int>(m_format->GetFontFamilyNameLength()));
    // If the face cannot be found or read, the line height measured in Create stays and the ascent
    // stays 0.
    if (FAILED(m_format->GetFontFamilyName(family.GetBuffer(), family.GetLength() + 1)))
        return;
    IDWriteFontCollection* collection = nullptr;
    if (FAILED(m_format->GetFontCollection(&collection)) || !collection)
        return;
    UINT32 index = 0;
    BOOL exists = FALSE;
    IDWriteFontFamily* fontFamily = nullptr;
    IDWriteFont* font = nullptr;
    if (SUCCEEDED(collection->FindFamilyName(family.GetText(), &index, &exists)) && exists &&
        SUCCEEDED(collection->GetFontFamily(index, &fontFamily)) &&
        SUCCEEDED(fontFamily->GetFirstMatchingFont(static_cast<DWRITE_FONT_WEIGHT>(m_weight),
                                                   DWRITE_FONT_STRETCH_NORMAL,
                                                   static_cast<DWRITE_FONT_STYLE>(m_style), &font)))
    {
        // mingw's DWRITE_FONT_METRICS1 does not derive from the plain record:
        // copy the four fields used.
        unsigned int unitsPerEm = 0;
        unsigned int ascent = 0;
        unsigned int descent = 0;
        int lineGap = 0;
        IDWriteFont1* font1 = nullptr;
        // Only IDWriteFont1 reports whether the face is monospaced; otherwise m_monospaced stays
        // false from Free.
        if (SUCCEEDED(font->QueryInterface(__uuidof(IDWriteFont1), reinterpret_cast<void**>(&font1))))
        {
            DWRITE_FONT_METRICS1 metrics = {};
            font1->GetMetrics(&metrics);
            unitsPerEm = metrics.designUnitsPerEm;
            ascent = metrics.ascent;
            descent = metrics.descent;
            lineGap = metrics.lineGap;
            m_monospaced = font1->IsMonospacedFont() != FALSE;
            font1->Release();
        }
        else
        {
            DWRITE_FONT_METRICS metrics = {};
            font->GetMetrics(&metrics);
            unitsPerEm = metrics.designUnitsPerEm;
            ascent = metrics.ascent;
            descent = metrics.descent;
            lineGap = metrics.lineGap;
        }
        // The scale cancels out: height = (lineGap + ascent + descent) / unitsPerEm × size. With
        // 2048 units per em, ascent 2210, descent 514, gap 0 and size 12, the line is 2724 / 2048
        // × 12 ≈ 15.96 and the ascent ≈ 12.95. Zero units per em keeps the values from Create.
        if (unitsPerEm)
        {
            const float scale = g_dpiScale;
            const float unitsPerPixel = unitsPerEm * scale;
            const int lineUnits = lineGap + static_cast<int>(ascent) + static_cast<int>(descent);
            m_lineHeight = lineUnits / unitsPerPixel * (size * scale);
            m_ascent = ascent / unitsPerPixel * (size * scale);
        }
    }
    if (font)
        font->Release();
    if (fontFamily)
        fontFamily->Release();
    // Reached on every path once the collection is obtained; the font and family are released only
    // if they were obtained.
    collection->Release();
}

unsigned int SFont::SetAlign(unsigned int flags)
{
    // Without a format nothing is stored and 0 is returned.
    if (!m_format)
        return 0;
    const unsigned int previous = m_align;
    m_align = flags;
    DWRITE_TEXT_ALIGNMENT text = DWRITE_TEXT_ALIGNMENT_LEADING;
    // Centre and right together select justified text; below, middle wins over bottom.
    if ((flags & (ALIGN_CENTER | ALIGN_RIGHT)) == (ALIGN_CENTER | ALIGN_RIGHT))
        text = DWRITE_TEXT_ALIGNMENT_JUSTIFIED;
    else if (flags & ALIGN_CENTER)
        text = DWRITE_TEXT_ALIGNMENT_CENTER;
    else if (flags & ALIGN_RIGHT)
        text = DWRITE_TEXT_ALIGNMENT_TRAILING;
    DWRITE_PARAGRAPH_ALIGNMENT paragraph = DWRITE_PARAGRAPH_ALIGNMENT_NEAR;
    if (flags & ALIGN_MIDDLE)
        paragraph = DWRITE_PARAGRAPH_ALIGNMENT_CENTER;
    else if (flags & ALIGN_BOTTOM)
        paragraph = DWRITE_PARAGRAPH_ALIGNMENT_FAR;
    // These settings stay on the format after the call, which is why each measuring method
    // restores the previous flags.
    m_format->SetTextAlignment(text);
    m_format->SetParagraphAlignment(paragraph);
    m_format->SetWordWrapping((flags & ALIGN_WRAP) ? DWRITE_WORD_WRAPPING_WRAP : DWRITE_WORD_WRAPPING_NO_WRAP);
    return previous;
}

bool SFont::MeasureLayout(const wchar_t* text, int length, float* width, float* height)
{
    const DeviceLockScope locked;
    // The layout is unbounded in width and height, and the outputs are written only on success.
    IDWriteTextLayout* layout = g_gpuApp ? g_gpuApp->CreateTextLayout(text, m_format, UNBOUNDED, UNBOUNDED, length)
                                         : nullptr;
    if (!layout)
        return false;
    DWRITE_TEXT_METRICS metrics = {};
    const bool measured = SUCCEEDED(layout->GetMetrics(&metrics));
    layout->Release();
    if (!measured)
        return false;
    *width = metrics.width;
    *height = metrics.height;
    return true;
}

VEC2 SFont::Measure(const wchar_t* text, int length)
{
    VEC2 size = {0, 0};
    // Null, empty or zero-length text gives (0, 0); a negative length measures up to the
    // terminator.
    if (!m_format || !text || !*text || length == 0)
        return size;
    if (length < 0)
        length = static_cast<int>(std::wcslen(text));
    // Flags 0 mean leading, top and no wrapping, so the text is measured unwrapped.
    const unsigned int saved = SetAlign(0);
    float width = 0.0f;
    float height = 0.0f;
    if (MeasureLayout(text, length, &width, &height))
        size = {Ceil(width), Ceil(height)};
    SetAlign(saved);
    return size;
}

VEC2 SFont::Measure(const char* text, int length)
{
    if (!text || !*text || length == 0)
        return {0, 0};
    const WideText wide(text);
    // A 4-byte text made of two double-byte characters converts to 2 characters, so a length of 4
    // is cut to 2.
    return Measure(wide.Get(), wide.Clamp(length));
}

REC2 SFont::MeasureInRect(const wchar_t* text, const REC2* box, unsigned int flags, int length)
{
    REC2 result = {0, 0, 0, 0};
    if (!m_format || !box || !text || !*text || length == 0)
        return result;
    if (length < 0)
        length = static_cast<int>(std::wcslen(text));
    // Unlike Measure, this applies the caller's flags, so wrapping happens within box->w.
    const unsigned int saved = SetAlign(flags);
    const DeviceLockScope locked;
    IDWriteTextLayout* layout = g_gpuApp ? g_gpuApp->CreateTextLayout(text, m_format, static_cast<float>(box->w),
                                                                      static_cast<float>(box->h), length)
                                         : nullptr;
    if (layout)
    {
        DWRITE_TEXT_METRICS metrics = {};
        if (SUCCEEDED(layout->GetMetrics(&metrics)))
        {
            // The layout's offset inside the box moves the result: text 60 wide, centred in a box
            // 100 wide at x 10, has left 20 and gives x 30.
            result.x = box->x + static_cast<int>(metrics.left);
            result.y = box->y + static_cast<int>(metrics.top);
            result.w = Ceil(metrics.width);
            result.h = Ceil(metrics.height);
        }
        layout->Release();
    }
    SetAlign(saved);
    return result;
}

REC2 SFont::MeasureInRect(const char* text, const REC2* box, unsigned int flags, int length)
{
    if (!text || !*text || length == 0)
        return {0, 0, 0, 0};
    const WideText wide(text);
    return MeasureInRect(wide.Get(), box, flags, wide.Clamp(length));
}

VEC2 SFont::MeasureExact(const wchar_t* text)
{
    VEC2 size = {0, 0};
    if (!m_format || !text || !*text)
        return size;
    const int length = static_cast<int>(std::wcslen(text));
    const unsigned int saved = SetAlign(0);
    float width = 0.0f;
    float height = 0.0f;
    // The dots are used only when a blank sits at either end.
    if (text[0] == L' ' || text[length - 1] == L' ')
    {
        // DirectWrite's width leaves out trailing blanks: enclose the text in
        // dots and take the dots' width off again.
        wchar_t* dotted = new wchar_t[length + 3];
        dotted[0] = L'.';
        std::wmemcpy(dotted + 1, text, length);
        dotted[length + 1] = L'.';
        dotted[length + 2] = 0;
        float dotsWidth = 0.0f;
        float dotsHeight = 0.0f;
        // " a " is measured as ". a ." and the width of ".." is subtracted; the width is ceiled
        // but the dots are rounded half up. Either failure gives (0, 0).
        if (MeasureLayout(dotted, length + 2, &width, &height) && MeasureLayout(L"..", 2, &dotsWidth, &dotsHeight))
            size = {Ceil(width) - RoundHalfUp(dotsWidth), Ceil(height)};
        delete[] dotted;
    }
    else if (MeasureLayout(text, length, &width, &height))
    {
        size = {Ceil(width), Ceil(height)};
    }
    SetAlign(saved);
    return size;
}

bool SFont::LayoutParagraphs(const char* text, int boxWidth, SParagraphLayout* layout) const
{
    if (!m_format || !layout)
        return false;
    // SParagraphLayout::Build does the breaking with this font's average width and line height;
    // its result is returned as is.
    return layout->Build(text, boxWidth, m_averageCharWidth, m_lineHeight);
}

REC2 SFont::MeasureParagraphs(const char* text, const REC2* box)
{
    REC2 result = {0, 0, 0, 0};
    SParagraphLayout layout;
    // A null box or a failed layout gives an empty rectangle; otherwise the box keeps its position
    // and width and takes the layout's height.
    if (!box || !LayoutParagraphs(text, box->w, &layout))
        return result;
    result = *box;
    result.h = layout.GetHeight();
    return result;
}

bool SCreateDefaultFonts(const char* customName, float customSize)
{
    // A custom name comes with its size taken as given; otherwise Segoe UI at 12.
    const bool custom = customName && *customName;
    const char* family = custom ? customName : "Segoe UI";
    const float size = custom ? customSize : 12.0f;
    for (SFont& font : g_fonts)
        font.SetNameStatic();
    // Entries 0 and 1 are the family in plain and bold; entries 2 and 3 are Consolas 13 in plain
    // and bold. The &= evaluates every call, so a failure does not skip the others, and the result
    // is true only if all four succeed.
    bool created = g_fonts[0].Create(family, size, 0);
    created &= g_fonts[1].Create(family, size, FONT_BOLD);
    created &= g_fonts[2].Create("Consolas", 13.0f, 0);
    created &= g_fonts[3].Create("Consolas", 13.0f, FONT_BOLD);
    return created;
}

void SFreeDefaultFonts()
{
    // Each Free releases the format and clears the font's fields.
    for (SFont& font : g_fonts)
        font.Free();
}
