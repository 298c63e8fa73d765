/*
 * Exercises SFont, the wrapper around a DirectWrite text format, with gtest. The tests check face
 * metrics, how alignment flags map onto the format, and the plain, exact, in-rectangle and
 * paragraph measurements. They also cover drawing with families the system lacks, the global
 * default font table, and creating fonts on worker threads while the shared GPU context is
 * released and rebuilt. Every test first calls StartPlatformForTests so the shared platform
 * objects and g_fonts exist. A 12-point Segoe UI face built by the fixture is the baseline the
 * other faces are compared against.
 */
#include "platform/SFont.h"

#include <gtest/gtest.h>

#include <dwrite.h>

#include <cmath>

#include "platform/SGpu.h"
#include "platform/SParagraphLayout.h"
#include "tests/platform/GpuTestPixels.h"
#include "tests/platform/PlatformTestSetup.h"

namespace
{
class FontTest : public testing::Test
{
protected:
    // A fatal assertion here skips the test body, so no test runs against a font whose Create
    // failed.
    void SetUp() override
    {
        StartPlatformForTests();
        ASSERT_TRUE(font.Create("Segoe UI", 12.0f, 0));
    }

    SFont font;
};

TEST_F(FontTest, MetricsAreConsistentWithTheSize)
{
    EXPECT_EQ(std::string(font.GetName().GetText()), "Segoe UI");
    EXPECT_FLOAT_EQ(font.GetSize(), 12.0f);
    // The scaled size is the point size times g_dpiScale, so at a scale of 1.0 both read 12.
    EXPECT_FLOAT_EQ(font.GetScaledSize(), 12.0f * g_dpiScale);
    // 400 and 0 are the DirectWrite normal weight and upright style.
    EXPECT_EQ(font.GetWeight(), 400u);
    EXPECT_EQ(font.GetStyle(), 0u);
    EXPECT_GT(font.GetAverageCharWidth(), 3.0f);
    EXPECT_LT(font.GetAverageCharWidth(), 12.0f);
    EXPECT_GT(font.GetLineHeight(), 12.0f);
    EXPECT_LT(font.GetLineHeight(), 24.0f);
    EXPECT_GT(font.GetAscent(), 6.0f);
    EXPECT_LT(font.GetAscent(), font.GetLineHeight());
    EXPECT_FALSE(font.IsMonospaced());

    SFont large;
    ASSERT_TRUE(large.Create("Segoe UI", 24.0f, 0));
    // Doubling the point size must roughly double every metric: the ascent within 5 percent, the
    // average width and line height within 15 percent.
    EXPECT_NEAR(large.GetAverageCharWidth() / font.GetAverageCharWidth(), 2.0, 0.15);
    EXPECT_NEAR(large.GetLineHeight() / font.GetLineHeight(), 2.0, 0.15);
    EXPECT_NEAR(large.GetAscent() / font.GetAscent(), 2.0, 0.05);

    SFont bold;
    ASSERT_TRUE(bold.Create("Segoe UI", 12.0f, FONT_BOLD | FONT_ITALIC));
    // FONT_BOLD must give weight 700 and FONT_ITALIC style 2 (DWRITE_FONT_STYLE_ITALIC), while
    // GetFlags returns the flags as passed.
    EXPECT_EQ(bold.GetWeight(), 700u);
    EXPECT_EQ(bold.GetStyle(), 2u);
    EXPECT_EQ(bold.GetFlags(), static_cast<unsigned int>(FONT_BOLD | FONT_ITALIC));
    EXPECT_GE(bold.GetAverageCharWidth(), font.GetAverageCharWidth());
}

TEST_F(FontTest, FixedPitchFaceIsMonospaced)
{
    SFont fixed;
    ASSERT_TRUE(fixed.Create("Consolas", 13.0f, 0));
    EXPECT_TRUE(fixed.IsMonospaced());
    // In a fixed-pitch face eight narrow and eight wide glyphs measure the same, while the
    // proportional baseline face must make the W run wider.
    EXPECT_EQ(fixed.Measure("iiiiiiii").x, fixed.Measure("WWWWWWWW").x);
    EXPECT_LT(font.Measure("iiiiiiii").x, font.Measure("WWWWWWWW").x);
}

TEST_F(FontTest, EmptyNameFailsAndKeepsTheFont)
{
    // A failed Create must leave the existing format pointer and size in place, so a bad name
    // never costs a working font.
    IDWriteTextFormat* format = font.GetFormat();
    EXPECT_FALSE(font.Create("", 20.0f, FONT_BOLD));
    EXPECT_FALSE(font.Create(nullptr, 20.0f, FONT_BOLD));
    EXPECT_EQ(font.GetFormat(), format);
    EXPECT_FLOAT_EQ(font.GetSize(), 12.0f);
}

// A font that was never created ignores SetAlign (it returns 0 and stores nothing), and every
// measuring call returns a zero size.
TEST(Font, EmptyFontMeasuresNothing)
{
    StartPlatformForTests();
    SFont empty;
    EXPECT_EQ(empty.SetAlign(ALIGN_CENTER), 0u);
    EXPECT_EQ(empty.GetAlign(), 0u);
    EXPECT_EQ(empty.Measure("text").x, 0);
    const REC2 box = {0, 0, 100, 20};
    EXPECT_EQ(empty.MeasureInRect("text", &box, 0).w, 0);
    EXPECT_EQ(empty.MeasureExact(L" text").x, 0);
    EXPECT_EQ(empty.MeasureParagraphs("text", &box).h, 0);
}

// One table row: a flag word and the three DirectWrite settings SetAlign must put on the format
// for it.
struct AlignCase
{
    unsigned int flags;
    DWRITE_TEXT_ALIGNMENT text;
    DWRITE_PARAGRAPH_ALIGNMENT paragraph;
    DWRITE_WORD_WRAPPING wrapping;
};

class FontAlign : public FontTest, public testing::WithParamInterface<AlignCase>
{
};

TEST_P(FontAlign, SetsTheFormatAndReturnsThePreviousFlags)
{
    const AlignCase& row = GetParam();
    // A fresh font has flags 0, so the first call returns 0 and the second must return the 0x123
    // stored by the first.
    EXPECT_EQ(font.SetAlign(0x123), 0u);
    EXPECT_EQ(font.SetAlign(row.flags), 0x123u);
    EXPECT_EQ(font.GetAlign(), row.flags);
    IDWriteTextFormat* format = font.GetFormat();
    EXPECT_EQ(format->GetTextAlignment(), row.text);
    EXPECT_EQ(format->GetParagraphAlignment(), row.paragraph);
    EXPECT_EQ(format->GetWordWrapping(), row.wrapping);
}

// Each row pairs flags with their expected settings, e.g. 0x322 expects trailing text, far
// paragraph and wrapping together, and 0 expects leading, near and no wrapping.
INSTANTIATE_TEST_SUITE_P(
    Table, FontAlign,
    testing::Values(
        AlignCase{0, DWRITE_TEXT_ALIGNMENT_LEADING, DWRITE_PARAGRAPH_ALIGNMENT_NEAR, DWRITE_WORD_WRAPPING_NO_WRAP},
        AlignCase{0x3, DWRITE_TEXT_ALIGNMENT_JUSTIFIED, DWRITE_PARAGRAPH_ALIGNMENT_NEAR, DWRITE_WORD_WRAPPING_NO_WRAP},
        AlignCase{0x11, DWRITE_TEXT_ALIGNMENT_CENTER, DWRITE_PARAGRAPH_ALIGNMENT_CENTER,
                  DWRITE_WORD_WRAPPING_NO_WRAP},
        AlignCase{0x2, DWRITE_TEXT_ALIGNMENT_TRAILING, DWRITE_PARAGRAPH_ALIGNMENT_NEAR, DWRITE_WORD_WRAPPING_NO_WRAP},
        AlignCase{0x30, DWRITE_TEXT_ALIGNMENT_LEADING, DWRITE_PARAGRAPH_ALIGNMENT_CENTER,
                  DWRITE_WORD_WRAPPING_NO_WRAP},
        AlignCase{0x20, DWRITE_TEXT_ALIGNMENT_LEADING, DWRITE_PARAGRAPH_ALIGNMENT_FAR, DWRITE_WORD_WRAPPING_NO_WRAP},
        AlignCase{0x200, DWRITE_TEXT_ALIGNMENT_LEADING, DWRITE_PARAGRAPH_ALIGNMENT_NEAR, DWRITE_WORD_WRAPPING_WRAP},
        AlignCase{0x322, DWRITE_TEXT_ALIGNMENT_TRAILING, DWRITE_PARAGRAPH_ALIGNMENT_FAR, DWRITE_WORD_WRAPPING_WRAP}));

TEST_F(FontTest, TrailingBlanksCountOnlyForExactMeasuring)
{
    // Measure drops trailing blanks, whatever their count, while MeasureExact keeps every blank at
    // either end.
    const VEC2 plain = font.Measure("Hello");
    EXPECT_GT(plain.x, 0);
    EXPECT_GT(plain.y, 0);
    EXPECT_EQ(font.Measure("Hello ").x, plain.x);
    EXPECT_EQ(font.Measure(L"Hello  ").x, plain.x);

    const VEC2 exact = font.MeasureExact(L"Hello");
    EXPECT_EQ(exact.x, plain.x);
    EXPECT_EQ(exact.y, plain.y);
    const VEC2 trailing = font.MeasureExact(L"Hello ");
    const VEC2 leading = font.MeasureExact(L" Hello");
    // The width of one blank, found as the exact width of "Hello" plus two blanks minus "Hello"
    // plus one blank.
    const int blank = font.MeasureExact(L"Hello  ").x - trailing.x;
    EXPECT_GT(trailing.x, plain.x);
    EXPECT_EQ(trailing.y, plain.y);
    EXPECT_NEAR(leading.x, trailing.x, 1);
    EXPECT_GT(blank, 0);
    // One trailing blank must add that same single-blank width, within a pixel of rounding.
    EXPECT_NEAR(trailing.x - plain.x, blank, 1);
}

TEST_F(FontTest, LengthLimitsTheMeasuredText)
{
    EXPECT_EQ(font.Measure("Hello", 2).x, font.Measure("He").x);
    EXPECT_EQ(font.Measure(L"Hello", 2).x, font.Measure(L"He").x);
    // An 8-bit length past the text stops at its end.
    EXPECT_EQ(font.Measure("Hi", 500).x, font.Measure("Hi").x);
    // A zero length, an empty string and a null pointer all measure as zero width.
    EXPECT_EQ(font.Measure("Hello", 0).x, 0);
    EXPECT_EQ(font.Measure("").x, 0);
    EXPECT_EQ(font.Measure(static_cast<const char*>(nullptr)).x, 0);
    // Active code page text: "é" (0xE9 in 1252) measures as a letter.
    EXPECT_GT(font.Measure("\xE9\xE9\xE9").x, font.Measure("...").x);
}

TEST_F(FontTest, MeasuringKeepsTheFontsAlignment)
{
    // The measuring calls below use other flags internally, e.g. ALIGN_RIGHT for MeasureInRect,
    // yet the font's own flags and format settings must come back unchanged.
    font.SetAlign(ALIGN_CENTER | ALIGN_MIDDLE | ALIGN_WRAP);
    font.Measure("Hello");
    font.MeasureExact(L"Hello ");
    const REC2 box = {0, 0, 200, 40};
    font.MeasureInRect("Hello", &box, ALIGN_RIGHT);
    EXPECT_EQ(font.GetAlign(), static_cast<unsigned int>(ALIGN_CENTER | ALIGN_MIDDLE | ALIGN_WRAP));
    EXPECT_EQ(font.GetFormat()->GetTextAlignment(), DWRITE_TEXT_ALIGNMENT_CENTER);
    EXPECT_EQ(font.GetFormat()->GetWordWrapping(), DWRITE_WORD_WRAPPING_WRAP);
}

TEST_F(FontTest, MeasureInRectPlacesTheTextByTheFlags)
{
    const REC2 box = {10, 20, 300, 80};
    const VEC2 size = font.Measure("Place me");
    // With flags 0 the text sits at the box's top-left corner and keeps its plain measured size.
    const REC2 topLeft = font.MeasureInRect("Place me", &box, 0);
    EXPECT_EQ(topLeft.x, 10);
    EXPECT_EQ(topLeft.y, 20);
    EXPECT_EQ(topLeft.w, size.x);
    EXPECT_EQ(topLeft.h, size.y);

    const REC2 bottomRight = font.MeasureInRect("Place me", &box, ALIGN_RIGHT | ALIGN_BOTTOM);
    // Right and bottom alignment must put the text's far edges on the box's far edges within one
    // pixel.
    EXPECT_LE(std::abs(bottomRight.x + bottomRight.w - (box.x + box.w)), 1);
    EXPECT_LE(std::abs(bottomRight.y + bottomRight.h - (box.y + box.h)), 1);

    const REC2 centred = font.MeasureInRect(L"Place me", &box, ALIGN_CENTER | ALIGN_MIDDLE);
    // Centred, the gaps on the two sides of each axis may differ by at most 2 pixels.
    EXPECT_LE(std::abs((centred.x - box.x) - (box.x + box.w - centred.x - centred.w)), 2);
    EXPECT_LE(std::abs((centred.y - box.y) - (box.y + box.h - centred.y - centred.h)), 2);

    // Wrapped into a narrow box: several lines.
    const REC2 narrow = {0, 0, size.x / 2, 200};
    EXPECT_GE(font.MeasureInRect("Place me", &narrow, ALIGN_WRAP).h, size.y * 2 - 1);
    // A null box or empty text yields an empty rectangle.
    EXPECT_EQ(font.MeasureInRect("Place me", nullptr, 0).w, 0);
    EXPECT_EQ(font.MeasureInRect("", &box, 0).w, 0);
}

TEST_F(FontTest, ParagraphHeightFollowsTheSharedLayout)
{
    const REC2 box = {5, 6, 300, 200};
    // One line: the result keeps the box's x, y and width, and its height is one line height
    // rounded up.
    const REC2 one = font.MeasureParagraphs("A short comment.", &box);
    EXPECT_EQ(one.x, 5);
    EXPECT_EQ(one.y, 6);
    EXPECT_EQ(one.w, 300);
    EXPECT_EQ(one.h, static_cast<int>(std::ceil(font.GetLineHeight())));

    // Twenty "line" entries each ending in a newline, then "last", make 21 lines.
    std::string twenty;
    for (int i = 0; i < 20; i++)
        twenty += "line\n";
    twenty += "last";
    SParagraphLayout layout;
    ASSERT_TRUE(font.LayoutParagraphs(twenty.c_str(), box.w, &layout));
    // All 21 lines fit one column at width 300, so the height is 21 line heights rounded up once,
    // not line by line.
    EXPECT_EQ(layout.GetLinesPerColumn(), 21);
    EXPECT_EQ(font.MeasureParagraphs(twenty.c_str(), &box).h, static_cast<int>(std::ceil(21 * font.GetLineHeight())));
    EXPECT_EQ(font.MeasureParagraphs("", &box).h, 0);
    EXPECT_EQ(font.MeasureParagraphs("text", nullptr).h, 0);
}

// Pixels of a line of text drawn in the font, white on black.
int TextPixels(SFont& drawn)
{
    SGpu gpu;
    if (!gpu.CreateOffscreen(200, 40) || !gpu.BeginDraw())
        return -1;
    gpu.GetDeviceContext()->Clear(D2D1::ColorF(0, 0, 0, 1));
    // Resets the alignment so the text starts at the top-left of the rectangle and is not wrapped.
    drawn.SetAlign(0);
    // 13 is the character count of the drawn string.
    gpu.GetDeviceContext()->DrawText(L"Visible words", 13, drawn.GetFormat(), D2D1::RectF(2, 2, 198, 38),
                                     gpu.GetBrush(0xFFFFFFFF));
    gpu.EndDraw();
    TargetPixels pixels;
    if (!ReadTargetPixels(gpu, &pixels))
        return -1;
    int lit = 0;
    for (int y = 0; y < pixels.height; y++)
        for (int x = 0; x < pixels.width; x++)
            lit += pixels.Red(x, y) > 64;
    return lit;
}

// A family the system has no face for, and whether the font made for it must report itself
// monospaced.
struct MissingCase
{
    const char* family;
    bool monospaced;
};

class MissingFamily : public testing::TestWithParam<MissingCase>
{
};

TEST_P(MissingFamily, IsDrawnWithOneTheSystemHas)
{
    StartPlatformForTests();
    SFont missing;
    // Create still succeeds and keeps the requested name, while the metrics, measurement and drawn
    // pixels must come from a face the system has.
    ASSERT_TRUE(missing.Create(GetParam().family, 14.0f, 0));
    EXPECT_EQ(std::string(missing.GetName().GetText()), GetParam().family);
    EXPECT_GT(missing.GetAverageCharWidth(), 0.0f);
    EXPECT_GT(missing.GetAscent(), 0.0f);
    // The result must follow the row, so the Sans and Mono rows must differ in pitch.
    EXPECT_EQ(missing.IsMonospaced(), GetParam().monospaced);
    EXPECT_GT(missing.Measure("Visible words").x, 40);
    EXPECT_GT(TextPixels(missing), 100);
}

INSTANTIATE_TEST_SUITE_P(Table, MissingFamily,
                         testing::Values(MissingCase{"Kandrel Absent Sans", false},
                                         MissingCase{"Kandrel Absent Mono", true},
                                         // Longer than a GDI face name: still a family name.
                                         MissingCase{"Kandrel Absent Sans With A Family Name Past Thirty-One", false}));

TEST(Font, MappedDefaultFamiliesDrawToo)
{
    StartPlatformForTests();
    // Indices 0 and 2 are the default text and fixed-pitch faces.
    EXPECT_GT(TextPixels(g_fonts[0]), 100);
    EXPECT_GT(TextPixels(g_fonts[2]), 100);
}

// The default table holds text and fixed-pitch pairs, with the odd entries bold and every name
// static.
TEST(Font, DefaultFontsAreTheTextAndFixedPitchPairs)
{
    StartPlatformForTests();
    const char* names[] = {"Segoe UI", "Segoe UI", "Consolas", "Consolas"};
    const float sizes[] = {12.0f, 12.0f, 13.0f, 13.0f};
    for (int i = 0; i < DEFAULT_FONT_COUNT; i++)
    {
        EXPECT_EQ(std::string(g_fonts[i].GetName().GetText()), names[i]) << i;
        EXPECT_FLOAT_EQ(g_fonts[i].GetSize(), sizes[i]) << i;
        EXPECT_EQ(g_fonts[i].GetWeight(), i % 2 ? 700u : 400u) << i;
        EXPECT_TRUE(g_fonts[i].GetName().IsStatic()) << i;
    }
    EXPECT_TRUE(g_fonts[2].IsMonospaced());

    // A new family and size replace only the text pair; the fixed-pitch pair keeps size 13.
    ASSERT_TRUE(SCreateDefaultFonts("Liberation Serif", 15.0f));
    EXPECT_EQ(std::string(g_fonts[1].GetName().GetText()), "Liberation Serif");
    EXPECT_FLOAT_EQ(g_fonts[1].GetSize(), 15.0f);
    EXPECT_FLOAT_EQ(g_fonts[3].GetSize(), 13.0f);
    // Freeing clears each format and name.
    SFreeDefaultFonts();
    EXPECT_EQ(g_fonts[0].GetFormat(), nullptr);
    EXPECT_TRUE(g_fonts[0].GetName().IsEmpty());
    // An empty family still succeeds and keeps the 12-point default rather than the requested 20.
    ASSERT_TRUE(SCreateDefaultFonts("", 20.0f));
    EXPECT_FLOAT_EQ(g_fonts[0].GetSize(), 12.0f);
}

// Per-thread results. stop is shared by all workers, and createdAfterwards records one attempt
// made after the rebuilding has ended.
struct FontWorker
{
    volatile LONG* stop;
    int created = 0;
    int failed = 0;
    bool createdAfterwards = false;
};

// i varies the family by parity, the size over 10 to 14 points by i modulo 5, and the weight to
// bold for every third i. Success needs both Create and a nonzero measure.
bool CreateAndMeasure(int i)
{
    SFont font;
    return font.Create(i % 2 ? "Consolas" : "Segoe UI", 10.0f + i % 5, i % 3 == 0 ? FONT_BOLD : 0) &&
           font.Measure("thread").x > 0;
}

DWORD WINAPI CreateFonts(LPVOID parameter)
{
    FontWorker* worker = static_cast<FontWorker*>(parameter);
    // Each thread writes only its own FontWorker, so the counters need no locking.
    for (int i = 0; !*worker->stop; i++)
    {
        if (CreateAndMeasure(i))
            worker->created++;
        else
            worker->failed++;
    }
    // By now the main thread has finished its last Init, so this attempt must succeed.
    worker->createdAfterwards = CreateAndMeasure(1);
    return 0;
}

TEST(Font, FontsCanBeMadeWhileTheContextIsRebuilt)
{
    StartPlatformForTests();
    volatile LONG stop = 0;
    FontWorker workers[3];
    HANDLE threads[3];
    for (int i = 0; i < 3; i++)
    {
        workers[i].stop = &stop;
        threads[i] = CreateThread(nullptr, 0, CreateFonts, &workers[i], 0, nullptr);
    }
    // Four release and init cycles, 50 ms apart, while the three workers keep creating fonts.
    for (int i = 0; i < 4; i++)
    {
        Sleep(50);
        g_gpuApp->Release();
        Sleep(5);
        g_gpuApp->Init();
    }
    Sleep(50);
    // The interlocked write publishes the flag that the workers poll through a volatile read.
    InterlockedExchange(&stop, 1);
    // Waits for all three threads with a 60-second limit; WAIT_OBJECT_0 means every one ended.
    EXPECT_EQ(WaitForMultipleObjects(3, threads, TRUE, 60000), WAIT_OBJECT_0);
    for (int i = 0; i < 3; i++)
    {
        CloseHandle(threads[i]);
        // Fonts made while the context was down fail cleanly; the others work.
        EXPECT_GT(workers[i].created, 0);
        EXPECT_TRUE(workers[i].createdAfterwards);
    }
    EXPECT_TRUE(g_gpuApp->HasDevice());
}
}  // namespace
