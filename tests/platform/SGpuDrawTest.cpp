/*
 * Draws into offscreen SGpu targets and reads the pixels back to check, often pixel by pixel,
 * where strokes, fills, text, password bullets, paragraph layouts and surfaces land. DrawTest
 * gives each test a 128 x 96 target drawing with g_fonts[0]. Begin clears it to black, and End
 * finishes the frame and copies out the pixels, so every check follows End. SurfaceDrawTest builds
 * solid SImages and turns them into surfaces. EffectPathTest installs PassThroughEffect objects on
 * shaders so a test can read the inputs, values and output count the effect path used. The last
 * test draws into a visible window and reads the screen.
 */
#include "platform/SGpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/SFont.h"
#include "platform/SImage.h"
#include "platform/SParagraphLayout.h"
#include "platform/SShader.h"
#include "platform/SSurface.h"
#include "tests/platform/GpuTestPixels.h"
#include "tests/platform/PassThroughEffect.h"
#include "tests/platform/PlatformTestSetup.h"

namespace
{
constexpr unsigned int WHITE = 0xFFFFFFFF;
constexpr float PI = 3.14159265358979f;

class DrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartPlatformForTests();
        ASSERT_TRUE(g_gpuApp->HasDevice());
        ASSERT_TRUE(gpu.CreateOffscreen(128, 96));
        // The target draws text with the shared global font.
        gpu.m_font = &g_fonts[0];
    }

    // Drawing text leaves its flags on the shared g_fonts[0], so they are reset here or they would
    // carry into later tests.
    void TearDown() override { g_fonts[0].SetAlign(0); }

    // Begins a frame cleared to opaque black.
    void Begin()
    {
        ASSERT_TRUE(gpu.BeginDraw());
        gpu.GetDeviceContext()->Clear(D2D1::ColorF(0, 0, 0, 1));
    }

    // The pixels are returned even when ending or reading failed, so a test's own checks still run
    // and report.
    TargetPixels End()
    {
        EXPECT_TRUE(gpu.EndDraw());
        TargetPixels pixels;
        EXPECT_TRUE(ReadTargetPixels(gpu, &pixels));
        return pixels;
    }

    // The pixels of a row (or column) from..to that are lit, as a string of
    // '#' and '.', so a failure shows the stroke.
    static std::string Row(const TargetPixels& pixels, int y, int from, int to)
    {
        std::string row;
        for (int x = from; x <= to; x++)
            row += pixels.Red(x, y) > 127 ? '#' : '.';
        return row;
    }

    static std::string Column(const TargetPixels& pixels, int x, int from, int to)
    {
        std::string column;
        for (int y = from; y <= to; y++)
            column += pixels.Red(x, y) > 127 ? '#' : '.';
        return column;
    }

    // Unlike Row, any nonzero channel counts here, so faint antialiased edges count as lit. The
    // area is half-open: x from area.x to area.x + area.w - 1.
    static int LitPixels(const TargetPixels& pixels, const REC2& area)
    {
        int lit = 0;
        for (int y = area.y; y < area.y + area.h; y++)
            for (int x = area.x; x < area.x + area.w; x++)
                lit += pixels.Red(x, y) + pixels.Green(x, y) + pixels.Blue(x, y) > 0;
        return lit;
    }

    SGpu gpu;
};

TEST_F(DrawTest, RectWidthOneCoversExactlyTheEdgePixels)
{
    Begin();
    const REC2 rect = {2, 2, 10, 10};
    gpu.DrawRect(&rect, WHITE, 1.0f);
    const TargetPixels pixels = End();
    // A width-1 stroke on the 10 x 10 rectangle at (2, 2) must light exactly columns and rows 2 to
    // 11. Red at 255 shows the stroke is not split over two half-lit pixels.
    EXPECT_EQ(Row(pixels, 2, 0, 13), "..##########..");
    EXPECT_EQ(Row(pixels, 6, 0, 13), "..#........#..");
    EXPECT_EQ(Row(pixels, 11, 0, 13), "..##########..");
    EXPECT_EQ(Row(pixels, 12, 0, 13), "..............");
    EXPECT_EQ(pixels.Red(2, 6), 255);
}

TEST_F(DrawTest, RectWidthTwoStraddlesTheEdges)
{
    Begin();
    const REC2 rect = {2, 2, 10, 10};
    gpu.DrawRect(&rect, WHITE, 2.0f);
    const TargetPixels pixels = End();
    // The edges lie on x = 2 and x = 12: one pixel each side of them.
    EXPECT_EQ(Row(pixels, 6, 0, 14), ".##........##..");
    EXPECT_EQ(Column(pixels, 1, 0, 14), ".############..");
}

TEST_F(DrawTest, LinesGoThroughPixelCentres)
{
    Begin();
    gpu.DrawLine(1, 5, 8, 5, WHITE, 1.0f);
    gpu.DrawLineDot(1, 8, 8, 8, WHITE, 1.0f);
    gpu.DrawLineDash(20, 1, 20, 6, WHITE, 1.0f);
    const TargetPixels pixels = End();
    // One whole row (the caps at the ends are the stroke style's business,
    // which Wine's Direct2D ignores).
    for (int x = 2; x <= 7; x++)
        EXPECT_EQ(pixels.Red(x, 5), 255) << x;
    // The rows above and below the horizontal line stay dark, so the line covers exactly one row.
    EXPECT_EQ(Row(pixels, 4, 0, 10), "...........");
    EXPECT_EQ(Row(pixels, 6, 0, 10), "...........");
    // The dotted line lights part of row 8 and nothing in row 7, and the dashed vertical line
    // stays within column 20.
    EXPECT_GT(LitPixels(pixels, {0, 8, 12, 1}), 0);
    EXPECT_EQ(LitPixels(pixels, {0, 7, 12, 1}), 0);
    EXPECT_GT(LitPixels(pixels, {20, 1, 1, 6}), 0);
    EXPECT_EQ(LitPixels(pixels, {19, 0, 1, 8}) + LitPixels(pixels, {21, 0, 1, 8}), 0);
}

TEST_F(DrawTest, OutlinesAndFillsOfEveryShape)
{
    Begin();
    const REC2 rounded = {4, 4, 40, 30};
    gpu.DrawRoundRect(&rounded, WHITE, 1.0f);
    const REC2 dashed = {50, 4, 30, 30};
    gpu.DrawRectDash(&dashed, WHITE, 1.0f);
    gpu.DrawTriangle({90, 4}, {120, 4}, {90, 34}, WHITE, 1.0f);
    const REC2 filled = {4, 50, 10, 10};
    gpu.FillRectangle(&filled, 0xFF00FF00);
    const TargetPixels pixels = End();
    // Rounded corners leave the corner pixel dark; the straight edge is lit.
    EXPECT_EQ(pixels.Red(4, 4), 0);
    EXPECT_EQ(pixels.Red(24, 4), 255);
    EXPECT_EQ(pixels.Red(4, 19), 255);
    EXPECT_GT(LitPixels(pixels, {50, 4, 30, 1}), 0);
    EXPECT_GT(LitPixels(pixels, {79, 4, 1, 30}), 0);
    EXPECT_EQ(LitPixels(pixels, {52, 6, 26, 26}), 0);
    EXPECT_EQ(pixels.Red(100, 4), 255);
    EXPECT_EQ(pixels.Red(100, 20), 0);
    EXPECT_EQ(pixels.Green(4, 50), 255);
    EXPECT_EQ(pixels.Green(13, 59), 255);
    EXPECT_EQ(pixels.Green(14, 59), 0);
}

TEST_F(DrawTest, FillTriangleTakesTheCoordinatesAsTheyAreInBothForms)
{
    Begin();
    gpu.FillTriangle({0, 0}, {20, 0}, {0, 20}, 0xFF0000FF);
    gpu.FillTriangle({40, 0}, {60, 0}, {40, 20}, 3.0f, 0xFF0000FF);
    const TargetPixels pixels = End();
    // Points on the legs and at (9, 9) are inside. (11, 11) lies past the hypotenuse x + y = 20,
    // and the corner at x = 20 is outside the fill.
    for (int shift : {0, 40})
    {
        EXPECT_EQ(pixels.Red(shift, 0), 255);
        EXPECT_EQ(pixels.Red(shift + 9, 9), 255);
        EXPECT_EQ(pixels.Red(shift + 11, 11), 0);
        EXPECT_EQ(pixels.Red(shift + 20, 0), 0);
    }
    // The overload with the extra 3.0f must fill the same pixels as the plain one.
    EXPECT_EQ(Row(pixels, 5, 0, 19), Row(pixels, 5, 40, 59));
}

TEST_F(DrawTest, ArrowHeadsPointByTheirAngle)
{
    Begin();
    gpu.FillArrow(30, 20, PI / 2);
    gpu.FillArrow(30, 60, 3 * PI / 2);
    const TargetPixels pixels = End();
    // Right: the head spreads to the left of the tip; left: to the right.
    EXPECT_EQ(pixels.Red(25, 20), 0xF8);
    EXPECT_EQ(pixels.Red(34, 20), 0);
    EXPECT_EQ(pixels.Red(35, 60), 0xF8);
    EXPECT_EQ(pixels.Red(26, 60), 0);
    EXPECT_EQ(pixels.Red(22, 15), 0);
}

TEST_F(DrawTest, SplinesRunFromTheFirstPointToTheLast)
{
    Begin();
    gpu.DrawSpline({5, 80}, {30, 10}, {90, 10}, {120, 80}, WHITE, 1.0f);
    const TargetPixels pixels = End();
    // Both end points must be lit within a 5 x 5 box around them.
    EXPECT_GT(LitPixels(pixels, {3, 78, 5, 5}), 0);
    EXPECT_GT(LitPixels(pixels, {118, 78, 5, 5}), 0);
    // The curve rises between them and leaves the chord below dark.
    EXPECT_GT(LitPixels(pixels, {40, 10, 50, 30}), 0);
    EXPECT_EQ(LitPixels(pixels, {20, 79, 90, 3}), 0);
}

TEST_F(DrawTest, TextLeavesItsAlignmentOnTheFont)
{
    Begin();
    const REC2 box = {0, 0, 128, 40};
    gpu.DrawString("Kandrel", &box, WHITE, ALIGN_CENTER | ALIGN_MIDDLE | ALIGN_NOCLIP);
    const TargetPixels pixels = End();
    // The flags passed to DrawString stay on the font afterwards.
    EXPECT_EQ(g_fonts[0].GetAlign(), 0x111u);
    // Centred: lit pixels on both halves, none at the far left.
    EXPECT_GT(LitPixels(pixels, {30, 0, 34, 40}), 20);
    EXPECT_GT(LitPixels(pixels, {64, 0, 34, 40}), 20);
    EXPECT_EQ(LitPixels(pixels, {0, 0, 20, 40}), 0);
}

TEST_F(DrawTest, TextNeedsAFontAndCharacters)
{
    Begin();
    const REC2 box = {0, 0, 128, 40};
    // Each call draws nothing: empty text, an explicit length of 0, a bullet count of 0 or below,
    // or no font on the target.
    gpu.DrawString("", &box, WHITE, 0);
    gpu.DrawString("Kandrel", &box, WHITE, 0, 0);
    gpu.DrawString(L"", &box, WHITE, 0);
    gpu.DrawPassword(&box, WHITE, 0, 0);
    gpu.DrawPassword(&box, WHITE, 0, -3);
    gpu.m_font = nullptr;
    gpu.DrawString("Kandrel", &box, WHITE, 0);
    gpu.DrawPassword(&box, WHITE, 0, 5);
    const TargetPixels pixels = End();
    EXPECT_EQ(LitPixels(pixels, {0, 0, 128, 96}), 0);
}

TEST_F(DrawTest, PasswordsShowOneBulletPerCharacter)
{
    ASSERT_TRUE(gpu.CreateOffscreen(2000, 90));
    gpu.m_font = &g_fonts[0];
    Begin();
    // 100 and 200 bullets: more than the scratch text holds.
    const REC2 rows[3] = {{0, 0, 2000, 20}, {0, 30, 2000, 20}, {0, 60, 2000, 20}};
    const int counts[3] = {3, 100, 200};
    for (int i = 0; i < 3; i++)
        gpu.DrawPassword(&rows[i], WHITE, 0, counts[i]);
    const TargetPixels pixels = End();
    int right[3] = {-1, -1, -1};
    for (int i = 0; i < 3; i++)
        for (int y = rows[i].y; y < rows[i].y + rows[i].h; y++)
            for (int x = 0; x < 2000; x++)
                if (pixels.Red(x, y) > 0)
                    right[i] = std::max(right[i], x);
    ASSERT_GT(right[0], 0);
    // Each further bullet moves the end by the same advance.
    const double advance = (right[1] - right[0]) / 97.0;
    EXPECT_GT(advance, 1.0);
    EXPECT_NEAR(right[2] - right[1], 100 * advance, 3.0);
}

TEST_F(DrawTest, ParagraphsSitOnTheBottomOfTheBox)
{
    ASSERT_TRUE(gpu.CreateOffscreen(300, 200));
    gpu.m_font = &g_fonts[0];
    const int lineHeight = static_cast<int>(std::ceil(g_fonts[0].GetLineHeight()));
    Begin();
    const REC2 box = {0, 0, 300, 200};
    const REC2 used = gpu.DrawParagraphs("One line of comment.", &box, nullptr);
    const TargetPixels pixels = End();
    // The used rectangle ends at the box's bottom, spans the full width and is one rounded-up line
    // high, with nothing drawn above it.
    EXPECT_EQ(used.y + used.h, 200);
    EXPECT_EQ(used.h, lineHeight);
    EXPECT_EQ(used.w, 300);
    EXPECT_GT(LitPixels(pixels, used), 0);
    EXPECT_EQ(LitPixels(pixels, {0, 0, 300, used.y}), 0);
    // Grey text.
    int grey = 0;
    for (int y = used.y; y < 200; y++)
        for (int x = 0; x < 300; x++)
            grey = std::max(grey, pixels.Red(x, y));
    // No colour is passed, and the text must come out with red at most 0x80, not white.
    EXPECT_LE(grey, 0x80);
    // Unlike DrawString, this call leaves the font's alignment at 0.
    EXPECT_EQ(g_fonts[0].GetAlign(), 0u);
}

TEST_F(DrawTest, TwentyLinesInTwoColumnsFillFifteenLines)
{
    // Room for two columns: more than 120 characters across.
    const float average = g_fonts[0].GetAverageCharWidth();
    ASSERT_GT(average, 0.0f);
    // 130 average characters give the width ComputeColumns must split into exactly two columns.
    const int width = static_cast<int>(std::ceil(130 * average));
    ASSERT_TRUE(gpu.CreateOffscreen(width, 600));
    gpu.m_font = &g_fonts[0];
    std::string text;
    for (int i = 1; i <= 20; i++)
        text += "Line " + std::to_string(i) + (i < 20 ? "\n" : "");
    Begin();
    const REC2 box = {0, 0, width, 600};
    const REC2 used = gpu.DrawParagraphs(text.c_str(), &box, nullptr);
    const TargetPixels pixels = End();
    const float lineHeight = g_fonts[0].GetLineHeight();
    // The test expects 20 lines laid out in two columns to take 15 line heights, again anchored to
    // the box's bottom.
    EXPECT_EQ(used.h, static_cast<int>(std::ceil(15 * lineHeight)));
    EXPECT_EQ(used.y + used.h, 600);

    // The first column shows lines 1 to 15 (down to its bottom), the second
    // lines 16 to 20 (its lower part stays empty).
    int chars = 0;
    int columns = 0;
    SParagraphLayout::ComputeColumns(width, average, &chars, &columns);
    ASSERT_EQ(columns, 2);
    // The second column's left edge: the first column's character count times the average width,
    // rounded up, plus a gap of three average widths, rounded up.
    const int second = used.x + static_cast<int>(std::ceil(chars * average)) + static_cast<int>(std::ceil(3 * average));
    // The top of the fifteenth line of the first column.
    const int lastLineTop = used.y + static_cast<int>(14 * lineHeight);
    // Just below the fifth line of the second column, past which that column must stay empty.
    const int sixthLineTop = used.y + static_cast<int>(std::ceil(5 * lineHeight)) + 1;
    EXPECT_GT(LitPixels(pixels, {0, lastLineTop, second, used.y + used.h - lastLineTop}), 0);
    EXPECT_GT(LitPixels(pixels, {second, used.y, width - second, static_cast<int>(lineHeight)}), 0);
    EXPECT_EQ(LitPixels(pixels, {second, sixthLineTop, width - second, 600 - sixthLineTop}), 0);
}

// --- Surfaces ---------------------------------------------------------------------

class SurfaceDrawTest : public DrawTest
{
protected:
    // Fills every pixel with the same four bytes, which the tests treat as red, green, blue and
    // alpha. Returns the surface made from the image.
    SSurface* Solid(SImage* image, int width, int height, const uint8_t rgba[4])
    {
        EXPECT_TRUE(image->Create(width, height, 32));
        for (int i = 0; i < width * height; i++)
            std::memcpy(image->GetPixels() + i * 4, rgba, 4);
        return gpu.CreateSurface(image);
    }
};

TEST_F(SurfaceDrawTest, AStraightAlphaPixelShowsItsColour)
{
    SImage image;
    const uint8_t colour[4] = {200, 100, 50, 128};
    SSurface* surface = Solid(&image, 1, 1, colour);
    ASSERT_NE(surface, nullptr);
    Begin();
    const REC2 white = {0, 0, 64, 96};
    gpu.FillRectangle(&white, WHITE);
    const REC2 one = {10, 10, 1, 1};
    const REC2 other = {70, 10, 1, 1};
    gpu.DrawSurface(surface, &one, IMAGE_MODE_TOP_LEFT, nullptr, nullptr);
    gpu.DrawSurface(surface, &other, IMAGE_MODE_TOP_LEFT, nullptr, nullptr);
    const TargetPixels pixels = End();
    // Half-transparent over white and over black.
    const double alpha = 128.0 / 255.0;
    // 128 / 255 is about 0.502. Over white, red is 200 x 0.502 + 255 x 0.498, about 227. Over
    // black it is about 100. The colour is applied as straight alpha, not as already multiplied.
    EXPECT_NEAR(pixels.Red(10, 10), 200 * alpha + 255 * (1 - alpha), 2);
    EXPECT_NEAR(pixels.Green(10, 10), 100 * alpha + 255 * (1 - alpha), 2);
    EXPECT_NEAR(pixels.Blue(10, 10), 50 * alpha + 255 * (1 - alpha), 2);
    EXPECT_NEAR(pixels.Red(70, 10), 200 * alpha, 2);
    EXPECT_NEAR(pixels.Blue(70, 10), 50 * alpha, 2);
    EXPECT_EQ(pixels.Red(71, 10), 0);
}

TEST_F(SurfaceDrawTest, ImageModesPlaceAndScaleTheBitmap)
{
    SImage image;
    const uint8_t red[4] = {255, 0, 0, 255};
    SSurface* surface = Solid(&image, 10, 10, red);
    Begin();
    const REC2 centre = {0, 0, 100, 50};
    gpu.DrawSurface(surface, &centre, IMAGE_MODE_CENTER, nullptr, nullptr);
    const REC2 stretch = {0, 60, 100, 30};
    gpu.DrawSurface(surface, &stretch, 13, nullptr, nullptr);
    const TargetPixels pixels = End();
    // Centre mode puts the 10 x 10 image at 45 to 54 across and 20 to 29 down in the 100 x 50 box.
    EXPECT_EQ(Row(pixels, 25, 40, 59), ".....##########.....");
    EXPECT_EQ(Column(pixels, 50, 15, 34), ".....##########.....");
    // Mode 13 must cover the whole 100 x 30 box: rows 60 to 89 and all 100 columns.
    EXPECT_EQ(Row(pixels, 75, 0, 99), std::string(100, '#'));
    EXPECT_EQ(Column(pixels, 50, 58, 92), "..##############################...");
}

TEST_F(SurfaceDrawTest, ASourcePartFillsThePlacedRectangle)
{
    // Left half red, right half blue; only the right half is drawn.
    SImage image;
    ASSERT_TRUE(image.Create(8, 4, 32));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++)
        {
            uint8_t* pixel = image.GetPixels() + (y * 8 + x) * 4;
            pixel[0] = x < 4 ? 255 : 0;
            pixel[2] = x < 4 ? 0 : 255;
            pixel[3] = 255;
        }
    SSurface* surface = gpu.CreateSurface(&image);
    Begin();
    const REC2 destination = {0, 0, 40, 20};
    const REC2 part = {4, 0, 4, 4};
    // The blue right half, 4 x 4 pixels, stretched to 40 x 20. Blue must stop at the destination's
    // edge at x = 40.
    gpu.DrawSurface(surface, &destination, IMAGE_MODE_STRETCH, &part, nullptr);
    const REC2 nothing = {0, 0, 0, 4};
    const REC2 elsewhere = {60, 0, 20, 20};
    // A part of zero width must draw nothing at all.
    gpu.DrawSurface(surface, &elsewhere, IMAGE_MODE_STRETCH, &nothing, nullptr);
    const TargetPixels pixels = End();
    // Away from the part's left edge, where filtering may take in a little
    // of the red neighbour.
    EXPECT_EQ(pixels.Blue(20, 10), 255);
    EXPECT_EQ(pixels.Red(20, 10), 0);
    EXPECT_EQ(pixels.Blue(37, 17), 255);
    EXPECT_EQ(pixels.Blue(41, 10), 0);
    EXPECT_EQ(LitPixels(pixels, elsewhere), 0);
}

TEST_F(SurfaceDrawTest, ChainsAndImagesDrawWithoutCustomEffectsToo)
{
    SImage image;
    const uint8_t green[4] = {0, 200, 0, 255};
    SSurface* surface = Solid(&image, 4, 4, green);
    SShader* head = SShader::Create(&gpu, SHADER_NONE);
    SShader* grey = SShader::Create(&gpu, SHADER_GRAYSCALE);
    head->AddFollower(grey);
    Begin();
    const REC2 first = {0, 0, 4, 4};
    gpu.DrawSurface(surface, &first, IMAGE_MODE_TOP_LEFT, nullptr, head);
    const REC2 second = {10, 0, 4, 4};
    gpu.DrawSurface(surface, &second, IMAGE_MODE_TOP_LEFT, nullptr, grey);
    // The translation must place the image at x = 20 to 23, and the pop must bring the transform
    // depth back to 0.
    gpu.PushTranslate(20, 0);
    gpu.DrawImage(&image);
    gpu.PopTransform(1);
    const TargetPixels pixels = End();
    EXPECT_EQ(gpu.GetTransformDepth(), 0);
    if (gpu.CanDrawEffects())
    {
        // Through the grayscale effect: g = 0.59 x 200.
        EXPECT_NEAR(pixels.Green(1, 1), 118, 2);
        EXPECT_NEAR(pixels.Red(1, 1), 118, 2);
    }
    else
    {
        // Without custom effects the plain image shows.
        EXPECT_EQ(pixels.Green(1, 1), 200);
        EXPECT_EQ(pixels.Red(1, 1), 0);
        EXPECT_EQ(pixels.Green(11, 1), 200);
    }
    // The plain image ignores the shaders either way, and 4 pixels wide it ends before x = 24.
    EXPECT_EQ(pixels.Green(21, 1), 200);
    EXPECT_EQ(pixels.Green(24, 1), 0);
    delete head;
    delete grey;
}

// --- The effect path, over stand-in effects ---------------------------------------

class EffectPathTest : public SurfaceDrawTest
{
protected:
    void SetUp() override
    {
        SurfaceDrawTest::SetUp();
        const uint8_t clear[4] = {0, 0, 0, 0};
        // A clear 1 x 1 surface whose bitmap each PassThroughEffect is built with. A chain test
        // reads it back as the output one element hands to the next.
        m_placeholder = Solid(&m_placeholderImage, 1, 1, clear);
        ASSERT_NE(m_placeholder, nullptr);
    }

    // A stand-in effect for the instance, owned by it; the test keeps a
    // pointer for reading (valid while the instance holds it).
    PassThroughEffect* StandIn(SShader* shader)
    {
        PassThroughEffect* effect = new PassThroughEffect(m_placeholder->GetBitmap());
        shader->SetEffect(effect);
        effect->Release();
        return effect;
    }

    SImage m_placeholderImage;
    SSurface* m_placeholder = nullptr;
};

TEST_F(EffectPathTest, UnchainedSurfacesGoThroughTheDefaultEffect)
{
    PassThroughEffect* blend = StandIn(gpu.GetDefaultEffect());
    ASSERT_TRUE(gpu.CanDrawEffects());
    SImage blueImage;
    const uint8_t blue[4] = {0, 0, 255, 255};
    SSurface* surface = Solid(&blueImage, 2, 2, blue);
    SImage translucentImage;
    const uint8_t translucent[4] = {200, 100, 50, 128};
    SSurface* pixel = Solid(&translucentImage, 1, 1, translucent);
    Begin();
    const REC2 destination = {10, 10, 20, 20};
    gpu.DrawSurface(surface, &destination, IMAGE_MODE_STRETCH, nullptr, nullptr);
    const REC2 one = {40, 10, 1, 1};
    gpu.DrawSurface(pixel, &one, IMAGE_MODE_TOP_LEFT, nullptr, nullptr);
    const TargetPixels pixels = End();

    // Two unchained draws use the default effect. Each sets input 0 to its bitmap and clears it
    // after drawing, giving 4 log entries, two outputs, and an empty input at the end.
    EXPECT_EQ(blend->values[0], 1.0f);
    ASSERT_EQ(blend->inputLog.size(), 4u);
    EXPECT_EQ(blend->inputLog[0].second, surface->GetBitmap());
    EXPECT_EQ(blend->inputLog[1].second, nullptr);
    EXPECT_EQ(blend->inputLog[2].second, pixel->GetBitmap());
    EXPECT_EQ(blend->Input(0), nullptr);
    EXPECT_EQ(blend->outputs, 2);
    // The output lands on the placed rectangle, scaled to it.
    EXPECT_EQ(pixels.Blue(12, 12), 255);
    EXPECT_EQ(pixels.Blue(27, 27), 255);
    EXPECT_EQ(pixels.Blue(8, 20), 0);
    EXPECT_EQ(pixels.Blue(32, 20), 0);
    // The effect receives the straight bitmap (not the premultiplied copy
    // drawn where effects are missing): passed through unmultiplied, its red
    // reaches the target whole.
    EXPECT_NEAR(pixels.Red(40, 10), 200, 2);
    EXPECT_EQ(gpu.GetTransformDepth(), 0);
}

TEST_F(EffectPathTest, ChainsFeedEachOutputToTheNextElement)
{
    // A 3 x 5 surface: the larger power of two of its sides is 8.
    SImage image;
    const uint8_t green[4] = {0, 200, 0, 255};
    SSurface* surface = Solid(&image, 3, 5, green);
    ASSERT_NE(surface, nullptr);
    // Chains go through their effects only where the blend effect exists.
    StandIn(gpu.GetDefaultEffect());
    SShader* fire = SShader::Create(&gpu, SHADER_FIRE);
    SShader* grey = SShader::Create(&gpu, SHADER_GRAYSCALE);
    SShader* soft = SShader::Create(&gpu, SHADER_SOFTLIGHT);
    SShader* rain = SShader::Create(&gpu, SHADER_RAIN);
    PassThroughEffect* fireEffect = StandIn(fire);
    // Without a Direct2D effect of its own: drawn as nothing, read as nothing.
    grey->SetEffect(nullptr);
    PassThroughEffect* softEffect = StandIn(soft);
    PassThroughEffect* rainEffect = StandIn(rain);
    fire->AddFollower(grey);
    fire->AddFollower(soft);
    fire->AddFollower(rain);
    const int surfaces = gpu.GetSurfaceCount();

    Begin();
    const REC2 destination = {20, 10, 60, 40};
    gpu.DrawSurface(surface, &destination, IMAGE_MODE_STRETCH, nullptr, fire);
    const TargetPixels pixels = End();

    // The head reads the bitmap and is scaled 1 x 1 with the placed aspect.
    ASSERT_FALSE(fireEffect->inputLog.empty());
    EXPECT_EQ(fireEffect->inputLog[0].second, surface->GetBitmap());
    // Values 4 and 5 are the head's 1 x 1 scale, and value 6 is the placed aspect 60 / 40 = 1.5.
    EXPECT_EQ(fireEffect->values[0], 1.0f);
    EXPECT_EQ(fireEffect->values[4], 1.0f);
    EXPECT_EQ(fireEffect->values[5], 1.0f);
    EXPECT_EQ(fireEffect->values[6], 60.0f / 40.0f);
    // After an element without an effect the next one reads nothing, and
    // gets a capture of the target under the placed rectangle as input 1.
    ASSERT_GE(softEffect->inputLog.size(), 3u);
    EXPECT_EQ(softEffect->inputLog[0], std::make_pair(0u, static_cast<ID2D1Image*>(nullptr)));
    EXPECT_EQ(softEffect->inputLog[1].first, 1u);
    EXPECT_NE(softEffect->inputLog[1].second, nullptr);
    EXPECT_EQ(softEffect->inputLog[2], std::make_pair(1u, static_cast<ID2D1Image*>(nullptr)));
    // The capture of the target leaves no extra surface registered behind.
    EXPECT_EQ(gpu.GetSurfaceCount(), surfaces);
    // A later element reads its predecessor's output and is scaled by the
    // power of two over each side.
    ASSERT_FALSE(rainEffect->inputLog.empty());
    EXPECT_EQ(rainEffect->inputLog[0].second, m_placeholder->GetBitmap());
    // The larger side of 3 x 5 rounds up to a power of two, 8, giving 8 / 3 across and 8 / 5 down.
    EXPECT_EQ(rainEffect->values[7], 8.0f / 3.0f);
    EXPECT_EQ(rainEffect->values[8], 8.0f / 5.0f);
    // Each element with an effect was drawn, and let go of its input after.
    EXPECT_EQ(fireEffect->outputs, 1);
    EXPECT_EQ(softEffect->outputs, 1);
    EXPECT_EQ(rainEffect->outputs, 1);
    for (PassThroughEffect* effect : {fireEffect, softEffect, rainEffect})
    {
        EXPECT_EQ(effect->Input(0), nullptr);
        EXPECT_EQ(effect->Input(1), nullptr);
    }
    // Pixels inside the placed rectangle show green 200, while those outside it stay dark.
    EXPECT_EQ(pixels.Green(50, 30), 200);
    EXPECT_EQ(pixels.Green(18, 30), 0);
    EXPECT_EQ(gpu.GetTransformDepth(), 0);
    delete fire;
    delete grey;
    delete soft;
    delete rain;
}

TEST_F(SurfaceDrawTest, NothingIsDrawnWithoutABitmap)
{
    SImage image;
    const uint8_t red[4] = {255, 0, 0, 255};
    SSurface* surface = Solid(&image, 4, 4, red);
    // The surface keeps existing but has no bitmap to draw.
    surface->ReleaseBitmaps();
    Begin();
    const REC2 destination = {0, 0, 40, 40};
    gpu.DrawSurface(surface, &destination, IMAGE_MODE_STRETCH, nullptr, nullptr);
    // Neither a null surface nor an empty image may draw anything.
    gpu.DrawSurface(nullptr, &destination, IMAGE_MODE_STRETCH, nullptr, nullptr);
    SImage empty;
    gpu.DrawImage(&empty);
    const TargetPixels pixels = End();
    EXPECT_EQ(LitPixels(pixels, destination), 0);
}

// --- On screen ------------------------------------------------------------------

TEST(DrawOnScreen, ImagesShapesAndTextReachTheScreen)
{
    StartPlatformForTests();
    const int left = 400;
    const int top = 200;
    const int width = 320;
    const int height = 200;
    // The window is placed so that screen coordinates translate to target pixels by left and top.
    HWND window = CreateVisibleWindow(left, top, width, height);
    ASSERT_NE(window, nullptr);
    PumpMessages();
    SGpu gpu;
    ASSERT_TRUE(gpu.AttachToWindow(nullptr, window));
    gpu.m_font = &g_fonts[0];

    // A thumbnail: a blue image with an opaque yellow centre.
    SImage image;
    ASSERT_TRUE(image.Create(20, 20, 32));
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++)
        {
            uint8_t* pixel = image.GetPixels() + (y * 20 + x) * 4;
            const bool centre = x >= 5 && x < 15 && y >= 5 && y < 15;
            pixel[0] = centre ? 255 : 0;
            pixel[1] = centre ? 255 : 0;
            pixel[2] = centre ? 0 : 255;
            pixel[3] = 255;
        }
    SSurface* thumbnail = gpu.CreateSurface(&image);
    ASSERT_NE(thumbnail, nullptr);

    const REC2 imageBox = {20, 20, 80, 80};
    const REC2 frame = {10, 10, 100, 100};
    const REC2 textBox = {130, 20, 180, 40};
    const auto drawFrame = [&]
    {
        ASSERT_TRUE(gpu.BeginDraw());
        gpu.GetDeviceContext()->Clear(D2D1::ColorF(0.2f, 0.2f, 0.2f, 1.0f));
        gpu.DrawSurface(thumbnail, &imageBox, IMAGE_MODE_STRETCH, nullptr, nullptr);
        gpu.DrawRect(&frame, 0xFF00FF00, 1.0f);
        gpu.FillTriangle({130, 180}, {170, 100}, {210, 180}, 0xFF0000FF);
        gpu.DrawString("Thumbnail", &textBox, WHITE, ALIGN_MIDDLE);
        ASSERT_TRUE(gpu.EndDraw());
    };
    // Redraws until the screen pixel at (60, 60) reads yellow, then returns the window area as
    // 0xRRGGBB values, one per pixel, row by row.
    const std::vector<uint32_t> screen = DrawUntilOnScreen(drawFrame, left, top, width, height, 60, 60, 0xFFFF00u);

    auto at = [&](int x, int y) { return screen[static_cast<size_t>(y) * width + x]; };
    // The 20-pixel image stretched to 80 pixels scales by 4. Its yellow centre, pixels 5 to 14,
    // lands on 40 to 79.
    EXPECT_EQ(at(60, 60), 0xFFFF00u);  // the image's centre, scaled by 4
    EXPECT_EQ(at(25, 25), 0x0000FFu);  // its blue border
    EXPECT_EQ(at(10, 60), 0x00FF00u);  // the frame's left edge
    // The clear colour 0.2 per channel is 51, 0x33, in every byte.
    EXPECT_EQ(at(11, 60), 0x333333u);
    EXPECT_EQ(at(170, 160), 0xFF0000u);  // the triangle
    int text = 0;
    for (int y = textBox.y; y < textBox.y + textBox.h; y++)
        for (int x = textBox.x; x < textBox.x + textBox.w; x++)
            text += (at(x, y) & 0xFF) > 0xC0;
    EXPECT_GT(text, 50);
    gpu.Release();
    DestroyWindow(window);
}
}  // namespace
