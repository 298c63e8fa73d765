// The renderer's drawing operations: lines and outlines on pixel centres,
// fills, the arrow head, splines, text, password bullets, comment paragraphs
// and surfaces through their effects. All draw with the renderer's one brush
// in the current transform and clip, inside a frame.

#include "platform/SGpu.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "core/SHelpers.h"
#include "core/SUniString.h"
#include "platform/SFont.h"
#include "platform/SImage.h"
#include "platform/SParagraphLayout.h"
#include "platform/SShader.h"
#include "platform/SSpline.h"
#include "platform/SSurface.h"

namespace
{
// Fixed colours: the arrow head and paragraph text never use a caller's colour.
constexpr unsigned int ARROW_COLOUR = 0xF8F8F8;
constexpr unsigned int PARAGRAPH_COLOUR = 0x808080;
// DrawPassword repeats this once per hidden character, so the drawn text has the length of the
// real one.
constexpr wchar_t BULLET = 0x2022;
// DrawSpline samples the curve at 1/31 through 31/31, so at most 31 segments join p0 to the end of
// the curve.
constexpr int SPLINE_SEGMENTS = 31;

// Adds half a pixel so that a one-pixel line at integer coordinates covers a single row or column
// instead of blending across two: (3, 4) becomes (3.5, 4.5).
D2D1_POINT_2F Centre(int x, int y)
{
    return D2D1::Point2F(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
}

// Converts x, y, w, h into left, top, right and bottom edges: {2, 3, 10, 5} becomes (2, 3, 12, 8).
D2D1_RECT_F RectOf(const REC2& rect)
{
    return D2D1::RectF(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.x + rect.w),
                       static_cast<float>(rect.y + rect.h));
}

// Only a one-unit stroke is inset by half a pixel, so it lies wholly inside: {0, 0, 10, 10}
// becomes (0.5, 0.5, 9.5, 9.5), covering pixels 0 to 9. Other widths are centred on the plain
// edges.
D2D1_RECT_F OutlineOf(const REC2& rect, float width)
{
    if (width != 1.0f)
        return RectOf(rect);
    return D2D1::RectF(static_cast<float>(rect.x) + 0.5f, static_cast<float>(rect.y) + 0.5f,
                       static_cast<float>(rect.x + rect.w) - 0.5f, static_cast<float>(rect.y + rect.h) - 0.5f);
}
}  // namespace

// --- Lines and outlines -------------------------------------------------------

void SGpu::DrawLine(int x1, int y1, int x2, int y2, unsigned int colour, float width)
{
    // Every drawing method does nothing when the renderer has no device context.
    if (m_context)
        m_context->DrawLine(Centre(x1, y1), Centre(x2, y2), GetBrush(colour), width, m_strokeStyles[STROKE_SOLID]);
}

void SGpu::DrawLineDot(int x1, int y1, int x2, int y2, unsigned int colour, float width)
{
    if (m_context)
        m_context->DrawLine(Centre(x1, y1), Centre(x2, y2), GetBrush(colour), width, m_strokeStyles[STROKE_DOT]);
}

void SGpu::DrawLineDash(int x1, int y1, int x2, int y2, unsigned int colour, float width)
{
    if (m_context)
        m_context->DrawLine(Centre(x1, y1), Centre(x2, y2), GetBrush(colour), width, m_strokeStyles[STROKE_DASH]);
}

void SGpu::DrawRect(const REC2* rect, unsigned int colour, float width)
{
    if (m_context && rect)
        m_context->DrawRectangle(OutlineOf(*rect, width), GetBrush(colour), width, m_strokeStyles[STROKE_SOLID]);
}

void SGpu::DrawRoundRect(const REC2* rect, unsigned int colour, float width)
{
    // The corner radius is fixed at 10 on both axes, whatever the rectangle's size.
    if (m_context && rect)
        m_context->DrawRoundedRectangle(D2D1::RoundedRect(OutlineOf(*rect, width), 10.0f, 10.0f), GetBrush(colour),
                                        width, m_strokeStyles[STROKE_SOLID]);
}

void SGpu::DrawRectDash(const REC2* rect, unsigned int colour, float width)
{
    if (!m_context || !rect)
        return;
    // Drawn as four dashed lines, each starting its own dash pattern at a corner. right and bottom
    // are the last pixels inside, so {0, 0, 10, 4} gives lines spanning x 0 to 9 and y 0 to 3.
    const int right = rect->x + rect->w - 1;
    const int bottom = rect->y + rect->h - 1;
    DrawLineDash(rect->x, rect->y, right, rect->y, colour, width);
    DrawLineDash(rect->x, bottom, right, bottom, colour, width);
    DrawLineDash(rect->x, rect->y, rect->x, bottom, colour, width);
    DrawLineDash(right, rect->y, right, bottom, colour, width);
}

ID2D1PathGeometry* SGpu::CreateTriangle(VEC2 a, VEC2 b, VEC2 c, float offset)
{
    // Returns a closed, filled triangle whose reference the caller owns, or null when there is no
    // GPU context or the geometry cannot be built. offset shifts every corner: 0.5 puts outlines
    // on pixel centres, and 0 keeps fill edges on pixel boundaries.
    ID2D1PathGeometry* geometry = g_gpuApp ? g_gpuApp->CreatePathGeometry() : nullptr;
    if (!geometry)
        return nullptr;
    ID2D1GeometrySink* sink = nullptr;
    if (FAILED(geometry->Open(&sink)))
    {
        geometry->Release();
        return nullptr;
    }
    const auto point = [offset](VEC2 p) {
        return D2D1::Point2F(static_cast<float>(p.x) + offset, static_cast<float>(p.y) + offset);
    };
    sink->BeginFigure(point(a), D2D1_FIGURE_BEGIN_FILLED);
    sink->AddLine(point(b));
    sink->AddLine(point(c));
    sink->EndFigure(D2D1_FIGURE_END_CLOSED);
    // Close's result decides success; the sink is released either way before the geometry is
    // returned or dropped.
    const HRESULT closed = sink->Close();
    sink->Release();
    if (FAILED(closed))
    {
        geometry->Release();
        return nullptr;
    }
    return geometry;
}

void SGpu::DrawTriangle(VEC2 a, VEC2 b, VEC2 c, unsigned int colour, float width)
{
    if (!m_context)
        return;
    ID2D1PathGeometry* geometry = CreateTriangle(a, b, c, 0.5f);
    if (!geometry)
        return;
    m_context->DrawGeometry(geometry, GetBrush(colour), width, m_strokeStyles[STROKE_SOLID]);
    geometry->Release();
}

void SGpu::DrawSpline(VEC2 p0, VEC2 p1, VEC2 p2, VEC2 p3, unsigned int colour, float width)
{
    if (!m_context)
        return;
    SSpline spline(3);
    spline.Clear();
    SArray<VEC3F> points;
    for (const VEC2& p : {p0, p1, p2, p3})
        points.Add(VEC3F{static_cast<float>(p.x), static_cast<float>(p.y), 0.0f});
    spline.SetPoints(points);

    // The curve is drawn as a chain of solid, pixel-centred lines starting from p0 itself.
    int previousX = p0.x;
    int previousY = p0.y;
    for (int i = 1; i <= SPLINE_SEGMENTS; i++)
    {
        // i runs from 1 to 31, so the parameter goes from 1/31 up to 1.
        const VEC3F sample = spline.Evaluate(static_cast<float>(i) / SPLINE_SEGMENTS);
        // The casts truncate toward zero: 12.9 becomes 12. Samples that land on the previous pixel
        // are skipped, so no zero-length segment is drawn.
        const int x = static_cast<int>(sample.x);
        const int y = static_cast<int>(sample.y);
        if (x == previousX && y == previousY)
            continue;
        DrawLine(previousX, previousY, x, y, colour, width);
        previousX = x;
        previousY = y;
    }
}

// --- Fills ----------------------------------------------------------------------

void SGpu::FillRectangle(const REC2* rect, unsigned int colour)
{
    if (m_context && rect)
        m_context->FillRectangle(RectOf(*rect), GetBrush(colour));
}

void SGpu::FillTriangle(VEC2 a, VEC2 b, VEC2 c, unsigned int colour)
{
    if (!m_context)
        return;
    ID2D1PathGeometry* geometry = CreateTriangle(a, b, c, 0.0f);
    if (!geometry)
        return;
    m_context->FillGeometry(geometry, GetBrush(colour), nullptr);
    geometry->Release();
}

void SGpu::FillTriangle(VEC2 a, VEC2 b, VEC2 c, float, unsigned int colour)
{
    // The float argument is ignored; this overload draws exactly as the four-argument one does.
    FillTriangle(a, b, c, colour);
}

void SGpu::FillArrow(int x, int y, float angle)
{
    VEC2 corners[3];
    // SArrowHead computes the three corners from x, y and angle; the head is always filled in
    // ARROW_COLOUR.
    SArrowHead(x, y, angle, corners);
    FillTriangle(corners[0], corners[1], corners[2], ARROW_COLOUR);
}

// --- Text --------------------------------------------------------------------------

void SGpu::DrawString(const wchar_t* text, const REC2* box, unsigned int colour, unsigned int flags, int length)
{
    // Nothing is drawn without a context, a font that has a format, text or a box.
    if (!m_context || !m_font || !m_font->GetFormat() || !text || !box)
        return;
    // A negative length means the text is null-terminated, so it is measured with wcslen.
    if (length < 0)
        length = static_cast<int>(std::wcslen(text));
    if (length == 0)
        return;
    // The alignment lives in the font's format, so it is set from flags before each draw.
    m_font->SetAlign(flags);
    // Text is clipped to the box unless flags contain ALIGN_NOCLIP.
    const D2D1_DRAW_TEXT_OPTIONS options =
        (flags & ALIGN_NOCLIP) ? D2D1_DRAW_TEXT_OPTIONS_NONE : D2D1_DRAW_TEXT_OPTIONS_CLIP;
    m_context->DrawText(text, static_cast<UINT32>(length), m_font->GetFormat(), RectOf(*box), GetBrush(colour),
                        options, DWRITE_MEASURING_MODE_NATURAL);
}

void SGpu::DrawString(const char* text, const REC2* box, unsigned int colour, unsigned int flags, int length)
{
    // An empty string or a zero length draws nothing and skips the conversion.
    if (!text || !*text || length == 0)
        return;
    const SUniString wide(text);
    // A multi-byte code page can give fewer units than bytes.
    if (length < 0 || length > wide.GetLength())
        length = wide.GetLength();
    DrawString(wide.GetText(), box, colour, flags, length);
}

void SGpu::DrawPassword(const REC2* box, unsigned int colour, unsigned int flags, int count)
{
    // A count of 0 reaches DrawString, which then draws nothing.
    if (count < 0 || !m_context || !m_font)
        return;
    // Up to SCRATCH_TEXT_LENGTH bullets reuse the renderer's buffer; longer runs allocate one that
    // is freed after drawing, and a failed allocation draws nothing. No terminator is written
    // because the count is passed explicitly.
    wchar_t* bullets = count <= SCRATCH_TEXT_LENGTH ? m_scratchText : new (std::nothrow) wchar_t[count];
    if (!bullets)
        return;
    for (int i = 0; i < count; i++)
        bullets[i] = BULLET;
    DrawString(bullets, box, colour, flags, count);
    if (bullets != m_scratchText)
        delete[] bullets;
}

REC2 SGpu::DrawParagraphs(const char* text, const REC2* box, const REC2* limits)
{
    // Stays all zeros when there is nothing to lay out or no context, font or box; otherwise it
    // becomes the rectangle the paragraphs were placed in.
    REC2 result = {0, 0, 0, 0};
    SParagraphLayout layout;
    if (!m_context || !m_font || !box || !text || !*text || !m_font->LayoutParagraphs(text, box->w, &layout))
        return result;
    SString wrapped = layout.GetText();
    char* characters = wrapped.GetBuffer();
    for (int i = 0; i < wrapped.GetLength(); i++)
    {
        // HARD_BLANK characters from the layout are shown as ordinary spaces.
        if (characters[i] == SParagraphLayout::HARD_BLANK)
            characters[i] = ' ';
    }

    // The first pass counts the columns that actually receive lines, stopping at the first empty
    // one, so the placement is sized for those. Example: with 3 columns of 10 lines and 14 wrapped
    // lines, filledColumns is 2.
    const int columns = layout.GetColumns();
    const int linesPerColumn = layout.GetLinesPerColumn();
    int filledColumns = 0;
    for (int column = 0, position = 0; column < columns; column++)
    {
        if (wrapped.GetLines(position, &position, linesPerColumn).GetLength() == 0)
            break;
        filledColumns++;
    }
    const PARAGRAPH_PLACEMENT placement =
        SPlaceParagraphs(*box, limits, layout.GetCharsPerLine(), columns, layout.GetHeight(),
                         m_font->GetAverageCharWidth(), filledColumns);
    result = placement.rect;

    // The alignment flags are reset to 0 so that an alignment left by DrawString does not carry
    // over.
    m_font->SetAlign(0);
    ID2D1SolidColorBrush* brush = GetBrush(PARAGRAPH_COLOUR);
    int x = result.x;
    // The second pass walks the same lines again. Each non-empty column is drawn in its own box of
    // placement.columnWidth, and x advances by the width plus the gap.
    for (int column = 0, position = 0; column < columns; column++)
    {
        const SString lines = wrapped.GetLines(position, &position, linesPerColumn);
        if (lines.GetLength() > 0)
        {
            const SUniString wide(lines.GetText());
            const REC2 area = {x, result.y, placement.columnWidth, result.h};
            m_context->DrawText(wide.GetText(), static_cast<UINT32>(wide.GetLength()), m_font->GetFormat(),
                                RectOf(area), brush, D2D1_DRAW_TEXT_OPTIONS_NONE, DWRITE_MEASURING_MODE_NATURAL);
        }
        x += placement.columnWidth + placement.columnGap;
    }
    return result;
}

// --- Surfaces ------------------------------------------------------------------------

void SGpu::DrawPlainSurface(SSurface* surface, const REC2& source)
{
    // Draws the premultiplied bitmap rather than GetBitmap's; without one, nothing is drawn.
    ID2D1Bitmap* bitmap = surface->GetPremultipliedBitmap();
    if (!bitmap)
        return;
    // The destination starts at the origin because DrawSurface has already translated and scaled
    // to the placed rectangle.
    const D2D1_RECT_F destination =
        D2D1::RectF(0.0f, 0.0f, static_cast<float>(source.w), static_cast<float>(source.h));
    const D2D1_RECT_F part = RectOf(source);
    // At the opacity the blend effect would be given.
    m_context->DrawBitmap(bitmap, &destination, 1.0f, D2D1_INTERPOLATION_MODE_HIGH_QUALITY_CUBIC, &part, nullptr);
}

void SGpu::DrawSurface(SSurface* surface, const REC2* destination, int mode, const REC2* source, SShader* chain)
{
    if (!m_context || !surface || !surface->GetBitmap() || !destination)
        return;
    // A null source means the whole surface; a part with no width or height draws nothing.
    const REC2 part = source ? *source : REC2{0, 0, surface->GetWidth(), surface->GetHeight()};
    if (part.w <= 0 || part.h <= 0)
        return;
    // SPlaceImage fits the part into the destination according to mode; an empty result draws
    // nothing.
    const REC2 placed = SPlaceImage(*destination, part.w, part.h, mode);
    if (placed.w <= 0 || placed.h <= 0)
        return;

    // The source part's corner lands on the placed corner and the scale maps
    // its size onto the placed size.
    const float scaleX = static_cast<float>(placed.w) / static_cast<float>(part.w);
    const float scaleY = static_cast<float>(placed.h) / static_cast<float>(part.h);
    // The two transforms pushed here are popped together by PopTransform(2) at the end, on every
    // branch.
    PushTranslate(placed.x, placed.y);
    PushScale(scaleX, scaleY);
    // imageRect is in surface pixels and the transforms map it onto placed: part {0, 0, 100, 50}
    // placed at 200 by 100 draws with scales 2 and 2.
    const D2D1_RECT_F imageRect = RectOf(part);

    if (!CanDrawEffects())
    {
        // Direct2D without custom effects (Wine) could not draw the
        // straight-colour bitmap correctly, nor any chain: show the image.
        DrawPlainSurface(surface, part);
    }
    else if (!chain || (chain->IsPseudo() && chain->GetFollowers().IsEmpty()))
    {
        // No chain, or a pseudo shader with no followers, draws through the default effect at full
        // opacity. The input is detached afterwards so the effect keeps no reference to this
        // bitmap.
        ID2D1Effect* effect = m_defaultEffect->GetEffect();
        m_defaultEffect->SetOpacity(1.0f);
        effect->SetInput(0, surface->GetBitmap());
        ID2D1Image* output = nullptr;
        // GetOutput returns a referenced image, which is released after drawing.
        effect->GetOutput(&output);
        m_context->DrawImage(output, nullptr, &imageRect, D2D1_INTERPOLATION_MODE_HIGH_QUALITY_CUBIC,
                             D2D1_COMPOSITE_MODE_SOURCE_OVER);
        output->Release();
        effect->SetInput(0, nullptr);
    }
    else
    {
        // A pseudo head contributes only its followers; a real head runs first, then each follower
        // in order.
        SArray<SShader*> elements;
        if (!chain->IsPseudo())
            elements.Add(chain);
        for (SShader* follower : chain->GetFollowers())
            elements.Add(follower);

        // Example: if SNextPowerOfTwo gives 512 and 256 for a 300 by 200 surface, largest is 512,
        // and later scaled elements get 512/300 and 512/200 while the first gets 1 and 1.
        const int largest = std::max(SNextPowerOfTwo(surface->GetWidth()), SNextPowerOfTwo(surface->GetHeight()));
        // Aspect ratio of the placed rectangle: 200 by 100 gives 2.
        const float ratio = static_cast<float>(placed.w) / static_cast<float>(placed.h);
        ID2D1Image* previousOutput = nullptr;
        for (int i = 0; i < elements.GetCount(); i++)
        {
            SShader* element = elements[i];
            ID2D1Effect* effect = element->GetEffect();
            if (!effect)
            {
                // Nothing to draw, and nothing for the next element to read.
                if (previousOutput)
                    previousOutput->Release();
                previousOutput = nullptr;
                continue;
            }
            // The first element reads the surface bitmap; each later one reads the previous
            // element's output, which is null after an element without an effect.
            ID2D1Image* input = i == 0 ? static_cast<ID2D1Image*>(surface->GetBitmap()) : previousOutput;
            effect->SetInput(0, input);
            // External elements keep their own opacity and scale; only internal ones are set here.
            if (!element->IsExternal())
            {
                element->SetOpacity(1.0f);
                if (element->NeedsScale())
                {
                    if (i == 0)
                        element->SetScale(1.0f, 1.0f, ratio);
                    else
                        element->SetScale(static_cast<float>(largest) / surface->GetWidth(),
                                          static_cast<float>(largest) / surface->GetHeight(), ratio);
                }
            }
            SSurface* background = nullptr;
            if (element->NeedsBackground())
            {
                // The background is captured in target coordinates, so both transforms are popped
                // first and pushed back afterwards, keeping the stack balanced for the final
                // PopTransform(2).
                PopTransform(2);
                background = CreateSurfaceFromTarget(&placed);
                PushTranslate(placed.x, placed.y);
                PushScale(scaleX, scaleY);
                // Input 1 receives the captured background, or null if capturing it failed.
                effect->SetInput(1, background ? background->GetBitmap() : nullptr);
            }
            ID2D1Image* output = nullptr;
            effect->GetOutput(&output);
            // A soft light without its background would put the frame in error.
            if (!element->NeedsBackground() || (background && background->GetBitmap()))
                m_context->DrawImage(output, nullptr, &imageRect, D2D1_INTERPOLATION_MODE_HIGH_QUALITY_CUBIC,
                                     D2D1_COMPOSITE_MODE_SOURCE_OVER);
            // The background input is cleared before its surface is deleted, so the effect does
            // not keep that bitmap.
            if (element->NeedsBackground())
            {
                effect->SetInput(1, nullptr);
                DeleteSurface(background);
            }
            // Each output replaces the previous one and is held until the next element has taken
            // it as input.
            if (previousOutput)
                previousOutput->Release();
            previousOutput = output;
        }
        // Releases the last element's output, which no element reads.
        if (previousOutput)
            previousOutput->Release();
        // Input 0 is cleared on every element, so no effect keeps the surface's bitmap or an
        // intermediate output.
        for (SShader* element : elements)
        {
            if (element->GetEffect())
                element->GetEffect()->SetInput(0, nullptr);
        }
    }
    PopTransform(2);
}

void SGpu::DrawImage(SImage* image)
{
    if (!m_context || !image || image->IsEmpty())
        return;
    // Wraps the image in a temporary surface and draws it stretched into a rectangle of its own
    // size at the origin, then deletes the surface.
    SSurface* surface = new (std::nothrow) SSurface(this, image, false, false);
    if (!surface)
        return;
    const REC2 whole = {0, 0, image->GetWidth(), image->GetHeight()};
    DrawSurface(surface, &whole, IMAGE_MODE_STRETCH, nullptr, nullptr);
    delete surface;
}
